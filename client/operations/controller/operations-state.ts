// The operations controller's state record, its events and the predicates
// the transition, the runner and the screens share. Plain immutable data.
import type {
  ArchivedFilter,
  ContactCategory,
  ContactPage,
  ContactWorkOrderPage,
  OperationalContact,
  OperationalContactSummary,
  OperationalWorkOrder,
  OperationsContext,
  OperationsPermission,
  OperationsRequestBody,
  PartyKind,
  WorkOrderKind,
  WorkOrderListItem,
  WorkOrderPage,
  WorkOrderSummary,
} from '../contract';

/** Why a call failed, reduced to what the screens tell apart. */
export type OperationsFailure =
  | {
      readonly kind: 'authentication-required';
      readonly code: string;
      readonly reference: string | null;
    }
  | {
      readonly kind: 'version-conflict';
      readonly limit: boolean;
      readonly reference: string | null;
    }
  | { readonly kind: 'cursor-invalid'; readonly stale: boolean; readonly reference: string | null }
  | { readonly kind: 'reference'; readonly detail: string; readonly reference: string | null }
  | {
      readonly kind: 'unavailable' | 'rejected';
      readonly status: number;
      readonly reference: string | null;
    }
  | {
      readonly kind:
        | 'forbidden'
        | 'inactive'
        | 'not-found'
        | 'idempotency-conflict'
        | 'validation'
        | 'outcome-unknown'
        | 'busy'
        | 'network'
        | 'contract'
        | 'client-input'
        | 'unexpected';
      readonly reference: string | null;
    };

export type OperationsFailureKind = OperationsFailure['kind'];

/** The request channels, in the order in which a dispatch starts their runs. */
export const channels = [
  'context',
  'contactList',
  'workOrderList',
  'record',
  'write',
  'conflict',
  'contactOrders',
  'draftContact',
] as const;
export type Channel = (typeof channels)[number];

export const operationsAreas = ['contacts', 'workOrders'] as const;
export type OperationsArea = (typeof operationsAreas)[number];

export type ContextState =
  | { readonly kind: 'idle' }
  | { readonly kind: 'loading' }
  | { readonly kind: 'ready'; readonly permissions: readonly OperationsPermission[] }
  | { readonly kind: 'inactive' }
  | { readonly kind: 'failed'; readonly failure: OperationsFailure };

export interface ListState<Item> {
  readonly status: 'idle' | 'loading' | 'ready' | 'failed';
  /** The current page. */
  readonly items: readonly Item[];
  readonly nextCursor: string | null;
  /** Cursors of the pages after the first, oldest first; empty on page 1. */
  readonly history: readonly string[];
  readonly notice: 'cursor-reset' | null;
  readonly failure: OperationsFailure | null;
}

export interface ContactFilters {
  readonly search: string;
  readonly category: ContactCategory | null;
  readonly archived: ArchivedFilter;
}

export interface WorkOrderFilters {
  readonly search: string;
  readonly contactId: string | null;
  readonly kind: WorkOrderKind | null;
  readonly archived: ArchivedFilter;
}

export interface RecordOrderFilters {
  readonly kind: WorkOrderKind | null;
  readonly archived: ArchivedFilter;
}

export interface RecordTarget {
  readonly kind: 'contact' | 'workOrder';
  readonly id: string;
}

export type RecordState =
  | { readonly kind: 'none' }
  | { readonly kind: 'loading'; readonly target: RecordTarget }
  | {
      readonly kind: 'contact';
      readonly target: RecordTarget;
      readonly contact: OperationalContact;
      readonly workOrders: ListState<WorkOrderSummary>;
    }
  | {
      readonly kind: 'workOrder';
      readonly target: RecordTarget;
      readonly workOrder: OperationalWorkOrder;
    }
  | { readonly kind: 'failed'; readonly target: RecordTarget; readonly failure: OperationsFailure };

export interface ContactPersonDraft {
  readonly id: string | null;
  readonly name: string;
  readonly function: string;
  readonly email: string;
  readonly phone: string;
}

/** The contact form's values, all texts as typed (empty text: not given). */
export interface ContactDraftValue {
  readonly displayName: string;
  readonly partyKind: PartyKind;
  readonly givenName: string;
  readonly familyName: string;
  readonly companyName: string;
  readonly categories: readonly ContactCategory[];
  readonly email: string;
  readonly phone: string;
  readonly street: string;
  readonly postalCode: string;
  readonly city: string;
  readonly countryCode: string;
  readonly notes: string;
  readonly archived: boolean;
  readonly contactPersons: readonly ContactPersonDraft[];
}

/** The work-order form's values; the address parts are the site address. */
export interface WorkOrderDraftValue {
  readonly contactId: string;
  readonly contactPersonId: string | null;
  readonly kind: WorkOrderKind;
  readonly title: string;
  readonly description: string;
  readonly street: string;
  readonly postalCode: string;
  readonly city: string;
  readonly countryCode: string;
  readonly archived: boolean;
}

export type DraftMode =
  | { readonly kind: 'create' }
  | { readonly kind: 'replace'; readonly id: string; readonly expectedVersion: number };

/** The current server state of a record whose replacement met a version conflict. */
export type ConflictServerState =
  | { readonly kind: 'loading' }
  | { readonly kind: 'contact'; readonly contact: OperationalContact }
  | { readonly kind: 'workOrder'; readonly workOrder: OperationalWorkOrder }
  | { readonly kind: 'failed'; readonly failure: OperationsFailure };

export type DraftStatus =
  | { readonly kind: 'editing' }
  | { readonly kind: 'saving' }
  | { readonly kind: 'uncertain'; readonly failure: OperationsFailure }
  | {
      readonly kind: 'failed';
      readonly failure: OperationsFailure;
      /** The form field to mark (a draft member name, persons as contactPersons.n.member), or null. */
      readonly field: string | null;
    }
  | {
      readonly kind: 'conflict';
      readonly failure: OperationsFailure;
      readonly server: ConflictServerState;
    };

export type DraftState =
  | { readonly kind: 'none' }
  | {
      readonly kind: 'contact';
      readonly mode: DraftMode;
      readonly value: ContactDraftValue;
      readonly status: DraftStatus;
    }
  | {
      readonly kind: 'workOrder';
      readonly mode: DraftMode;
      readonly value: WorkOrderDraftValue;
      readonly status: DraftStatus;
    };

export type OpenDraft = Exclude<DraftState, { readonly kind: 'none' }>;

export type DraftContactState =
  | { readonly kind: 'none' }
  | { readonly kind: 'loading'; readonly id: string }
  | { readonly kind: 'ready'; readonly contact: OperationalContact }
  | { readonly kind: 'failed'; readonly id: string; readonly failure: OperationsFailure };

export type PendingOperation =
  'contact.create' | 'contact.replace' | 'workOrder.create' | 'workOrder.replace';

/** The write last submitted: resent unchanged (same key, same body) after an unclear outcome. */
export interface PendingWrite {
  readonly idempotencyKey: string;
  readonly operation: PendingOperation;
  /** The checked request body. */
  readonly payload: OperationsRequestBody;
  /** The record id of a replacement, else null. */
  readonly targetId: string | null;
}

export interface LastSaved {
  readonly operation: PendingOperation;
  readonly id: string;
}

export type ChannelRecord<T> = Readonly<Record<Channel, T>>;

export interface OperationsState {
  readonly lifecycle: 'idle' | 'ready' | 'blocked' | 'disposed';
  readonly saveBlocked: boolean;
  readonly open: boolean;
  readonly generation: number;
  readonly activation: number;
  readonly area: OperationsArea;
  readonly context: ContextState;
  readonly contacts: ListState<OperationalContactSummary>;
  readonly contactFilters: ContactFilters;
  readonly workOrders: ListState<WorkOrderListItem>;
  readonly workOrderFilters: WorkOrderFilters;
  readonly record: RecordState;
  readonly recordOrderFilters: RecordOrderFilters;
  readonly draft: DraftState;
  readonly draftContact: DraftContactState;
  readonly pending: PendingWrite | null;
  readonly sequence: ChannelRecord<number>;
  readonly inFlight: ChannelRecord<boolean>;
  readonly lastSaved: LastSaved | null;
}

export const emptyList: ListState<never> = {
  status: 'idle',
  items: [],
  nextCursor: null,
  history: [],
  notice: null,
  failure: null,
};

export const defaultContactFilters: ContactFilters = {
  search: '',
  category: null,
  archived: 'false',
};

export const defaultWorkOrderFilters: WorkOrderFilters = {
  search: '',
  contactId: null,
  kind: null,
  archived: 'false',
};

export const defaultRecordOrderFilters: RecordOrderFilters = { kind: null, archived: 'all' };

const zeroCounters: ChannelRecord<number> = {
  context: 0,
  contactList: 0,
  workOrderList: 0,
  record: 0,
  write: 0,
  conflict: 0,
  contactOrders: 0,
  draftContact: 0,
};

export const noneInFlight: ChannelRecord<boolean> = {
  context: false,
  contactList: false,
  workOrderList: false,
  record: false,
  write: false,
  conflict: false,
  contactOrders: false,
  draftContact: false,
};

export const initialOperationsState: OperationsState = {
  lifecycle: 'idle',
  saveBlocked: false,
  open: false,
  generation: 0,
  activation: 0,
  area: 'contacts',
  context: { kind: 'idle' },
  contacts: emptyList,
  contactFilters: defaultContactFilters,
  workOrders: emptyList,
  workOrderFilters: defaultWorkOrderFilters,
  record: { kind: 'none' },
  recordOrderFilters: defaultRecordOrderFilters,
  draft: { kind: 'none' },
  draftContact: { kind: 'none' },
  pending: null,
  sequence: zeroCounters,
  inFlight: noneInFlight,
  lastSaved: null,
};

/** Every list is asked for this many items at a time. */
export const pageSize = 25;

// --- events -------------------------------------------------------------------

/** A result carries the generation and channel counter of the request that produced it. */
interface Answer {
  readonly generation: number;
  readonly sequence: number;
}

export type OperationsEvent =
  | { readonly type: 'host-bound'; readonly activation: number }
  | { readonly type: 'host-released' }
  | { readonly type: 'host-suspended' }
  | { readonly type: 'update-blocked' }
  | { readonly type: 'update-block-ended' }
  | { readonly type: 'save-blocked-changed'; readonly blocked: boolean }
  | { readonly type: 'disposed' }
  | { readonly type: 'area-opened' }
  | { readonly type: 'area-closed' }
  | { readonly type: 'area-selected'; readonly area: OperationsArea }
  | { readonly type: 'retry-context' }
  | { readonly type: 'contact-filters-applied'; readonly filters: ContactFilters }
  | { readonly type: 'work-order-filters-applied'; readonly filters: WorkOrderFilters }
  | { readonly type: 'list-requested'; readonly area: OperationsArea }
  | { readonly type: 'page-first'; readonly area: OperationsArea }
  | { readonly type: 'page-next'; readonly area: OperationsArea }
  | { readonly type: 'record-opened'; readonly target: RecordTarget }
  | { readonly type: 'record-reloaded' }
  | { readonly type: 'record-closed' }
  | { readonly type: 'contact-orders-filters-applied'; readonly filters: RecordOrderFilters }
  | { readonly type: 'contact-orders-page-first' }
  | { readonly type: 'contact-orders-page-next' }
  | { readonly type: 'contact-draft-started'; readonly contact: OperationalContact | null }
  | {
      readonly type: 'work-order-draft-started';
      readonly contactId: string;
      readonly workOrder: OperationalWorkOrder | null;
    }
  | { readonly type: 'contact-draft-changed'; readonly value: ContactDraftValue }
  | { readonly type: 'work-order-draft-changed'; readonly value: WorkOrderDraftValue }
  | { readonly type: 'draft-discarded' }
  | { readonly type: 'draft-invalid'; readonly field: string | null }
  | { readonly type: 'draft-contact-requested'; readonly id: string }
  | { readonly type: 'write-submitted'; readonly pending: PendingWrite }
  | { readonly type: 'conflict-resolved'; readonly expectedVersion: number }
  | (Answer & { readonly type: 'context-succeeded'; readonly response: OperationsContext })
  | (Answer & { readonly type: 'context-failed'; readonly failure: OperationsFailure })
  | (Answer & { readonly type: 'contact-list-succeeded'; readonly response: ContactPage })
  | (Answer & { readonly type: 'work-order-list-succeeded'; readonly response: WorkOrderPage })
  | (Answer & {
      readonly type: 'list-failed';
      readonly area: OperationsArea;
      readonly failure: OperationsFailure;
    })
  | (Answer & {
      readonly type: 'contact-succeeded';
      readonly contact: OperationalContact;
      readonly workOrders: ContactWorkOrderPage | null;
    })
  | (Answer & { readonly type: 'work-order-succeeded'; readonly workOrder: OperationalWorkOrder })
  | (Answer & { readonly type: 'record-failed'; readonly failure: OperationsFailure })
  | (Answer & {
      readonly type: 'contact-orders-succeeded';
      readonly contactId: string;
      readonly response: ContactWorkOrderPage;
    })
  | (Answer & {
      readonly type: 'contact-orders-failed';
      readonly contactId: string;
      readonly failure: OperationsFailure;
    })
  | (Answer & { readonly type: 'draft-contact-succeeded'; readonly contact: OperationalContact })
  | (Answer & { readonly type: 'draft-contact-failed'; readonly failure: OperationsFailure })
  | (Answer & {
      readonly type: 'write-succeeded';
      readonly operation: PendingOperation;
      readonly id: string;
    })
  | (Answer & { readonly type: 'write-failed'; readonly failure: OperationsFailure })
  | (Answer & { readonly type: 'conflict-server-succeeded'; readonly view: ConflictServerState });

export type OperationsEventType = OperationsEvent['type'];

// --- predicates ---------------------------------------------------------------

const operationsIdText = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** The operations-id layout: lower-case hexadecimal in UUID groups. */
export function isOperationsIdText(value: unknown): value is string {
  return typeof value === 'string' && operationsIdText.test(value);
}

export function isOperationsArea(value: unknown): value is OperationsArea {
  return value === 'contacts' || value === 'workOrders';
}

/** The context's permissions while it is ready; none otherwise. */
export function permissionsOf(state: OperationsState): readonly OperationsPermission[] {
  return state.context.kind === 'ready' ? state.context.permissions : [];
}

function grants(state: OperationsState, ...needed: readonly OperationsPermission[]): boolean {
  const permissions = permissionsOf(state);
  return needed.every((permission) => permissions.includes(permission));
}

export function isAreaReadable(state: OperationsState, area: OperationsArea): boolean {
  return grants(state, area === 'contacts' ? 'contacts.read' : 'workOrders.read');
}

export function contactsWritable(state: OperationsState): boolean {
  return grants(state, 'contacts.read', 'contacts.write');
}

export function workOrdersWritable(state: OperationsState): boolean {
  return grants(state, 'contacts.read', 'workOrders.read', 'workOrders.write');
}

/** A draft whose write is on its way or whose outcome is open. */
export function isWriteHeld(draft: DraftState): boolean {
  return (
    draft.kind !== 'none' && (draft.status.kind === 'saving' || draft.status.kind === 'uncertain')
  );
}

export function holdsDraft(state: OperationsState): boolean {
  return state.draft.kind !== 'none';
}

export function holdsWrite(state: OperationsState): boolean {
  return isWriteHeld(state.draft);
}

/** The page number shown for a list: its history length plus one. */
export function pageNumberOf(list: ListState<unknown>): number {
  return list.history.length + 1;
}

export function areaOfTarget(target: RecordTarget): OperationsArea {
  return target.kind === 'contact' ? 'contacts' : 'workOrders';
}
