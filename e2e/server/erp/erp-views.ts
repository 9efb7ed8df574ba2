// Stored records in their wire form for one reader: party references are
// "restricted" without contacts.read, and state labels, allowed transitions,
// totals and the DATEV state are filled in from the current settings.
import type {
  ErpCollection,
  ErpRecordMap,
  Invoice,
  Order,
  PartyReference,
  Tender,
} from '../../../client/erp';
import {
  orderTotals,
  orderTransitions,
  orderWorkflowKey,
  stateLabel,
  tenderTransitions,
  tenderWorkflowKey,
  workflowOf,
} from './erp-rules';
import type { ErpStore } from './erp-store';
import type { StoredInvoice, StoredOrder, StoredTender } from './erp-stored';

export interface Reader {
  readonly canSeeContacts: boolean;
}

export function partyOf(store: ErpStore, contactId: string | null, reader: Reader): PartyReference {
  if (contactId === null) return null;
  const contact = store.operations.contact(contactId);
  if (contact === undefined) return null;
  if (!reader.canSeeContacts) return { state: 'restricted' };
  return {
    state: 'visible',
    id: contact.id,
    displayName: contact.displayName,
    archived: contact.archived,
  };
}

export function orderView(store: ErpStore, order: StoredOrder, reader: Reader): Order {
  const key = orderWorkflowKey(order);
  const workflow = workflowOf(store, key);
  const totals = orderTotals(store, order);
  return {
    id: order.id,
    version: order.version,
    createdAt: order.createdAt,
    updatedAt: order.updatedAt,
    kind: order.kind,
    title: order.title,
    contact: partyOf(store, order.contactId, reader),
    number: order.number,
    state: order.state,
    stateLabel: stateLabel(workflow, order.state),
    workflowConfirmed: store.setting(key)?.confirmed === true,
    assignee: order.assignee,
    dueDate: order.dueDate,
    notes: order.notes,
    items: order.items.map((item) => ({ ...item })),
    appointments: order.appointments.map((appointment) => ({ ...appointment })),
    allowedTransitions: orderTransitions(store, order),
    quote: order.quote,
    totals:
      totals === null
        ? null
        : { ...totals, taxGroups: totals.taxGroups.map((group) => ({ ...group })) },
  };
}

export function invoiceView(store: ErpStore, invoice: StoredInvoice, reader: Reader): Invoice {
  const { contactId, datevOutboxId, ...rest } = invoice;
  const outbox = datevOutboxId === null ? undefined : store.outbox.get(datevOutboxId);
  return {
    ...rest,
    contact: partyOf(store, contactId, reader),
    datev: outbox === undefined ? null : { outboxId: outbox.id, state: outbox.state },
  };
}

export function tenderView(store: ErpStore, tender: StoredTender, reader: Reader): Tender {
  const workflow = workflowOf(store, tenderWorkflowKey);
  return {
    ...tender,
    issuer: partyOf(store, tender.issuerContactId, reader),
    stateLabel: stateLabel(workflow, tender.state),
    workflowConfirmed: store.setting(tenderWorkflowKey)?.confirmed === true,
    allowedTransitions: tenderTransitions(store, tender),
  };
}

/** The wire record of any stored record of a collection. */
export function recordView<C extends ErpCollection>(
  store: ErpStore,
  collection: C,
  record: unknown,
  reader: Reader,
): ErpRecordMap[C] {
  switch (collection) {
    case 'orders':
      return orderView(store, record as StoredOrder, reader) as ErpRecordMap[C];
    case 'invoices':
      return invoiceView(store, record as StoredInvoice, reader) as ErpRecordMap[C];
    case 'tenders':
      return tenderView(store, record as StoredTender, reader) as ErpRecordMap[C];
    default:
      return record as ErpRecordMap[C];
  }
}
