// The closed word lists of the operations interface, in their canonical
// orders (screens reuse them), the operation names of the four writes, the
// detail codes the server puts into error envelopes, and the fixed messages
// of the request checks.

export const operationsPermissions = [
  'contacts.read',
  'contacts.write',
  'workOrders.read',
  'workOrders.write',
] as const;
export type OperationsPermission = (typeof operationsPermissions)[number];

/** This order is the canonical category order. */
export const contactCategories = ['customer', 'supplier', 'partner'] as const;
export type ContactCategory = (typeof contactCategories)[number];

export const workOrderKinds = ['installation', 'maintenance', 'service'] as const;
export type WorkOrderKind = (typeof workOrderKinds)[number];

export const recordOrigins = ['synthetic', 'entered'] as const;
export type RecordOrigin = (typeof recordOrigins)[number];

export const partyKinds = ['person', 'company'] as const;
export type PartyKind = (typeof partyKinds)[number];

/** The three-valued archive filter of the list queries. */
export const archivedFilters = ['false', 'true', 'all'] as const;
export type ArchivedFilter = (typeof archivedFilters)[number];

export const operationNames = {
  contactCreated: 'operations.contact.created',
  contactReplaced: 'operations.contact.replaced',
  workOrderCreated: 'operations.workOrder.created',
  workOrderReplaced: 'operations.workOrder.replaced',
} as const;
export type OperationName = (typeof operationNames)[keyof typeof operationNames];

/** Codes in the `details` entries of the server's error envelopes. */
export const operationsDetailCodes = {
  cursorStale: 'CURSOR_STALE',
  cursorInvalid: 'CURSOR_INVALID',
  referenceNotFound: 'REFERENCE_NOT_FOUND',
  referenceArchived: 'REFERENCE_ARCHIVED',
  referenceInUse: 'REFERENCE_IN_USE',
  contactPersonMismatch: 'CONTACT_PERSON_MISMATCH',
  stateConflict: 'STATE_CONFLICT',
  versionLimit: 'VERSION_LIMIT',
  outcomeUnknown: 'OUTCOME_UNKNOWN',
  busy: 'BUSY',
} as const;
export type OperationsDetailCode =
  (typeof operationsDetailCodes)[keyof typeof operationsDetailCodes];

/** The detail codes that name a refused reference, in the order the controller looks for them. */
export const referenceDetailCodes = [
  'REFERENCE_NOT_FOUND',
  'REFERENCE_ARCHIVED',
  'REFERENCE_IN_USE',
  'CONTACT_PERSON_MISMATCH',
  'STATE_CONFLICT',
] as const satisfies readonly OperationsDetailCode[];

export const operationsMessages = {
  contactCreate: 'Invalid operations contact request.',
  contactReplace: 'Invalid operations contact replacement.',
  workOrderCreate: 'Invalid operations work order request.',
  workOrderReplace: 'Invalid operations work order replacement.',
  envelope: 'Invalid operations request envelope.',
  listQuery: 'Invalid operations list query.',
} as const;

export const maxVersion = 2147483647;
export const maxPageLimit = 50;
export const maxCategories = 3;
export const maxContactPersons = 20;
export const maxQueryLength = 4096;
