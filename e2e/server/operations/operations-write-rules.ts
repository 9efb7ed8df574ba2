// Why a write is refused, decided before anything is stored: a missing
// record, a draft taken over into the ERP, a stale or exhausted version, and
// references that do not hold. Each refusal names the detail code the
// controller reads. The ERP store may use the same checks.
import type {
  ContactReplaceRequest,
  WorkOrderCreateRequest,
  WorkOrderReplaceRequest,
} from '../../../client/operations';
import { maxVersion, operationsDetailCodes } from '../../../client/operations';
import type { OperationsStore, StoredContact, StoredWorkOrder } from './operations-store';

export type WriteRefusal =
  | { readonly kind: 'not-found' }
  | { readonly kind: 'version-conflict'; readonly limit: boolean }
  | {
      readonly kind: 'rule';
      readonly code: string;
      readonly field: string;
      readonly message: string;
    };

const codes = operationsDetailCodes;

function versionRefusal(
  stored: { readonly version: number },
  expectedVersion: number,
): WriteRefusal | null {
  if (expectedVersion !== stored.version) return { kind: 'version-conflict', limit: false };
  if (stored.version >= maxVersion) return { kind: 'version-conflict', limit: true };
  return null;
}

export function contactReplaceRefusal(
  store: OperationsStore,
  id: string,
  request: Readonly<ContactReplaceRequest>,
): WriteRefusal | null {
  const stored = store.contact(id);
  if (stored === undefined) return { kind: 'not-found' };
  const version = versionRefusal(stored, request.expectedVersion);
  if (version !== null) return version;
  const persons = request.contact.contactPersons;
  const storedIds = new Set(stored.contactPersons.map((person) => person.id));
  const unknown = persons.findIndex((person) => person.id !== null && !storedIds.has(person.id));
  if (unknown >= 0) {
    return {
      kind: 'rule',
      code: codes.referenceNotFound,
      field: `contactPersons.${unknown}.id`,
      message: 'The contact person is not one of this contact.',
    };
  }
  const kept = new Set(persons.map((person) => person.id));
  const removedInUse = stored.contactPersons.find(
    (person) => !kept.has(person.id) && store.workOrdersUsingPerson(person.id).length > 0,
  );
  if (removedInUse !== undefined) {
    return {
      kind: 'rule',
      code: codes.referenceInUse,
      field: 'contactPersons',
      message: 'A removed contact person is still named by a work order.',
    };
  }
  return null;
}

/** The references of a work order; an archived contact only for an archived draft. */
function referenceRefusal(
  store: OperationsStore,
  fields: Readonly<WorkOrderCreateRequest> & { readonly archived: boolean },
): WriteRefusal | null {
  const contact: StoredContact | undefined = store.contact(fields.contactId);
  if (contact === undefined) {
    return {
      kind: 'rule',
      code: codes.referenceNotFound,
      field: 'contactId',
      message: 'The contact does not exist.',
    };
  }
  if (contact.archived && !fields.archived) {
    return {
      kind: 'rule',
      code: codes.referenceArchived,
      field: 'contactId',
      message: 'The contact is archived.',
    };
  }
  const personId = fields.contactPersonId;
  if (personId !== null && !contact.contactPersons.some((person) => person.id === personId)) {
    const belongsElsewhere = store.contactOfPerson(personId) !== undefined;
    return {
      kind: 'rule',
      code: belongsElsewhere ? codes.contactPersonMismatch : codes.referenceNotFound,
      field: 'contactPersonId',
      message: belongsElsewhere
        ? 'The contact person belongs to another contact.'
        : 'The contact person does not exist.',
    };
  }
  return null;
}

export function workOrderCreateRefusal(
  store: OperationsStore,
  request: Readonly<WorkOrderCreateRequest>,
): WriteRefusal | null {
  return referenceRefusal(store, { ...request, archived: false });
}

export function workOrderReplaceRefusal(
  store: OperationsStore,
  id: string,
  request: Readonly<WorkOrderReplaceRequest>,
): WriteRefusal | null {
  const stored: StoredWorkOrder | undefined = store.workOrder(id);
  if (stored === undefined) return { kind: 'not-found' };
  if (stored.takenOverAt !== null) {
    return {
      kind: 'rule',
      code: codes.stateConflict,
      field: 'workOrder',
      message: 'The work order has been taken over into the ERP.',
    };
  }
  return (
    versionRefusal(stored, request.expectedVersion) ?? referenceRefusal(store, request.workOrder)
  );
}
