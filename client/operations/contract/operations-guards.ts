// The contract guards of the operations answers: the schema check, then the
// body's rules. None throws; the ERP API client accepts an answer only when
// the guard of its call says yes.
import { contractGuard } from '../../foundation/contract';
import {
  hasDistinctIds,
  isCanonicalCategoryList,
  isStrictlyAscending,
  keepsPageRule,
} from './operations-rules';
import {
  ContactEnvelope,
  ContactPage,
  ContactWorkOrderPage,
  OperationalContact,
  OperationalWorkOrder,
  OperationsContext,
  WorkOrderEnvelope,
  WorkOrderPage,
} from './operations-schemas';

const keepsContactRules = (contact: OperationalContact) =>
  isCanonicalCategoryList(contact.categories) && hasDistinctIds(contact.contactPersons);

export const isOperationsContext = contractGuard(OperationsContext, (context) =>
  isStrictlyAscending(context.permissions),
);

export const isOperationalContact = contractGuard(OperationalContact, keepsContactRules);

export const isContactEnvelope = contractGuard(ContactEnvelope, (envelope) =>
  keepsContactRules(envelope.contact),
);

/** The schema fixes state "draft" and number null. */
export const isOperationalWorkOrder = contractGuard(OperationalWorkOrder);

export const isWorkOrderEnvelope = contractGuard(WorkOrderEnvelope);

export const isContactPage = contractGuard(
  ContactPage,
  (page) =>
    keepsPageRule(page) && page.items.every((item) => isCanonicalCategoryList(item.categories)),
);

export const isContactWorkOrderPage = contractGuard(ContactWorkOrderPage, keepsPageRule);

export const isWorkOrderPage = contractGuard(WorkOrderPage, keepsPageRule);
