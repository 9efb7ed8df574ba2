// States of the operations controller as the screens meet them.
import type { OperationsPermission } from '../../contract';
import {
  contact,
  contactSummary,
  cursor,
  ids,
  workOrder,
  workOrderListItem,
  workOrderSummary,
} from '../../contract/test-support/operations-fixtures';
import { contactDraftOf, workOrderDraftOf } from '../../controller/operations-drafts';
import {
  emptyList,
  initialOperationsState,
  type DraftState,
  type DraftStatus,
  type OperationsState,
} from '../../controller/operations-state';

export const allPermissions: readonly OperationsPermission[] = [
  'contacts.read',
  'contacts.write',
  'workOrders.read',
  'workOrders.write',
];

export const granted = (...permissions: OperationsPermission[]): Partial<OperationsState> => ({
  context: { kind: 'ready', permissions },
});

/** Bound, open, full grant, one contact shown on page 1 with a next page. */
export const browsing: OperationsState = {
  ...initialOperationsState,
  lifecycle: 'ready',
  open: true,
  generation: 1,
  activation: 1,
  context: { kind: 'ready', permissions: allPermissions },
  contacts: { ...emptyList, status: 'ready', items: [contactSummary()], nextCursor: cursor },
  workOrders: { ...emptyList, status: 'ready', items: [workOrderListItem()] },
};

export const with_ = (overrides: Partial<OperationsState>): OperationsState => ({
  ...browsing,
  ...overrides,
});

export const contactRecordState = (overrides: object = {}): Partial<OperationsState> => ({
  record: {
    kind: 'contact',
    target: { kind: 'contact', id: ids.contact },
    contact: contact(overrides),
    workOrders: { ...emptyList, status: 'ready', items: [workOrderSummary()], nextCursor: cursor },
  },
});

export const workOrderRecordState = (overrides: object = {}): Partial<OperationsState> => ({
  area: 'workOrders',
  record: {
    kind: 'workOrder',
    target: { kind: 'workOrder', id: ids.workOrder },
    workOrder: workOrder(overrides),
  },
});

export const contactDraft = (
  status: DraftStatus = { kind: 'editing' },
  replace = true,
  overrides: object = {},
): DraftState => ({
  kind: 'contact',
  mode: replace ? { kind: 'replace', id: ids.contact, expectedVersion: 3 } : { kind: 'create' },
  value: contactDraftOf(contact(overrides)),
  status,
});

export const workOrderDraft = (
  status: DraftStatus = { kind: 'editing' },
  replace = true,
): DraftState => ({
  kind: 'workOrder',
  mode: replace ? { kind: 'replace', id: ids.workOrder, expectedVersion: 1 } : { kind: 'create' },
  value: workOrderDraftOf(workOrder()),
  status,
});
