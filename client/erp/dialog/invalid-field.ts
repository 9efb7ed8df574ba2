// Which field a dialog failure points at. The server names members of the
// command; the dialog's fields have their own keys.
import type { ErpFailure } from '../controller/erp-state';

const serverFields: Readonly<Record<string, string>> = {
  quantityMilli: 'quantity',
  itemId: 'item',
  contactId: 'contact',
  templateId: 'template',
  externalNumber: 'invoiceNumber',
  'fields.grossCents': 'gross',
  'fields.netCents': 'net',
  'fields.invoiceNumber': 'invoiceNumber',
  'fields.issueDate': 'issueDate',
  'fields.dueDate': 'dueDate',
};

/** The key of the field to mark, or null when the failure names none. */
export function invalidFieldKey(failure: ErpFailure | null): string | null {
  if (failure === null) return null;
  if (failure.detail === 'TAX_DEVIATION') return 'deviationReason';
  const { field } = failure;
  if (field === null) return null;
  if (field.startsWith('taxGroups')) return 'taxGroups';
  return Object.hasOwn(serverFields, field) ? (serverFields[field] ?? field) : field;
}
