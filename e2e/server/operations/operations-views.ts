// The wire forms of stored records as one reader sees them: references to
// a contact or person are "restricted" for a reader without contacts.read.
import type {
  ContactPersonReference,
  ContactReference,
  OperationalContactSummary,
  OperationalWorkOrder,
  WorkOrderListItem,
  WorkOrderSummary,
} from '../../../client/operations';
import type { OperationsStore, StoredContact, StoredWorkOrder } from './operations-store';

export function contactSummary(contact: StoredContact): OperationalContactSummary {
  return {
    id: contact.id,
    version: contact.version,
    displayName: contact.displayName,
    partyKind: contact.party.kind,
    categories: contact.categories,
    email: contact.email,
    phone: contact.phone,
    city: contact.address?.city ?? null,
    archived: contact.archived,
    updatedAt: contact.updatedAt,
  };
}

function contactReference(
  store: OperationsStore,
  order: StoredWorkOrder,
  canSeeContacts: boolean,
): ContactReference {
  const contact = store.contact(order.contactId);
  if (!canSeeContacts || contact === undefined) return { state: 'restricted' };
  return {
    state: 'visible',
    id: contact.id,
    displayName: contact.displayName,
    archived: contact.archived,
  };
}

function personReference(
  store: OperationsStore,
  order: StoredWorkOrder,
  canSeeContacts: boolean,
): ContactPersonReference {
  if (order.contactPersonId === null) return null;
  const person = store
    .contact(order.contactId)
    ?.contactPersons.find((entry) => entry.id === order.contactPersonId);
  if (!canSeeContacts || person === undefined) return { state: 'restricted' };
  return { state: 'visible', id: person.id, name: person.name };
}

export function workOrderSummary(order: StoredWorkOrder): WorkOrderSummary {
  return {
    id: order.id,
    version: order.version,
    kind: order.kind,
    title: order.title,
    state: 'draft',
    archived: order.archived,
    updatedAt: order.updatedAt,
  };
}

export function workOrderListItem(
  store: OperationsStore,
  order: StoredWorkOrder,
  canSeeContacts: boolean,
): WorkOrderListItem {
  return { ...workOrderSummary(order), contact: contactReference(store, order, canSeeContacts) };
}

export function fullWorkOrder(
  store: OperationsStore,
  order: StoredWorkOrder,
  canSeeContacts: boolean,
): OperationalWorkOrder {
  return {
    id: order.id,
    version: order.version,
    origin: order.origin,
    createdAt: order.createdAt,
    updatedAt: order.updatedAt,
    state: 'draft',
    number: null,
    kind: order.kind,
    title: order.title,
    description: order.description,
    siteAddress: order.siteAddress,
    archived: order.archived,
    contact: contactReference(store, order, canSeeContacts),
    contactPerson: personReference(store, order, canSeeContacts),
  };
}
