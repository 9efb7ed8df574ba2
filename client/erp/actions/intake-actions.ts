// Incoming invoices: uploading a file, and taking over or rejecting what was
// read from it after a person checked the amounts.
import type { ErpRecord, IntakeItem } from '../contract';
import type { ErpCommandAction } from '../catalogue/command-actions';
import type { ErpDialogValues } from '../controller/erp-state';
import { fileOf, itemOf, listOf, readGroup, textOf } from '../dialog/editors/edit-values';
import { amountEntry, parseAmount } from '../dialog/editors/entry-forms';
import { expectedVersion, invalid, keyPattern, sends, trimmed } from './shared-rules';

const intakeOf = (record: ErpRecord | null) => record as IntakeItem | null;
const awaitsReview = (record: ErpRecord) => {
  const state = intakeOf(record)?.state;
  return state === 'structured' || state === 'manual';
};

function groupsInitial(item: IntakeItem | null) {
  const extracted = item?.extracted;
  if (extracted === undefined) return [{ taxKey: '', rate: null, net: '', tax: '' }];
  if (extracted.taxGroups.length === 0) {
    return [
      {
        taxKey: '',
        rate: null,
        net: amountEntry(extracted.netCents),
        tax: amountEntry(extracted.taxCents),
      },
    ];
  }
  return extracted.taxGroups.map((group) => ({
    taxKey: '',
    rate: group.basisPoints,
    net: amountEntry(group.netCents),
    tax: amountEntry(group.taxCents),
  }));
}

/** The groups as sent, or an invalid result; their sums must equal the totals. */
function taxGroups(values: ErpDialogValues, net: number, tax: number) {
  const groups = listOf(values, 'taxGroups', readGroup);
  if (groups === null) return invalid('taxGroups');
  const sent = [];
  for (const group of groups) {
    const taxKey = group.taxKey.trim();
    const netCents = parseAmount(group.net);
    const taxCents = parseAmount(group.tax);
    if (!keyPattern.test(taxKey) || netCents === null || taxCents === null) {
      return invalid('taxGroups');
    }
    sent.push({ taxKey, netCents, taxCents });
  }
  if (sent.length === 0) return invalid('taxGroups');
  const netSum = sent.reduce((sum, group) => sum + group.netCents, 0);
  const taxSum = sent.reduce((sum, group) => sum + group.taxCents, 0);
  if (netSum !== net || taxSum !== tax) return invalid('taxGroups', 'TOTALS_MISMATCH');
  return sent;
}

export const intakeActions: readonly ErpCommandAction[] = [
  {
    id: 'intake.upload',
    label: 'Eingangsrechnung erfassen',
    permissions: ['intake.write'],
    fields: () => [
      {
        key: 'file',
        label: 'Datei (XRechnung-XML wird ausgelesen; PDF/Bild zur manuellen Prüfung)',
        type: 'file',
      },
    ],
    initial: () => ({ file: null }),
    build(values) {
      const file = fileOf(values, 'file');
      if (file === null) return invalid('file');
      return sends('intake.upload', 'none', { ...file });
    },
  },
  {
    id: 'intake.accept',
    label: 'Prüfen und übernehmen',
    permissions: ['intake.write', 'finance.write'],
    when: awaitsReview,
    primary: () => true,
    description: () =>
      'Beträge exakt wie auf dem Beleg erfassen, je Steuersatz eine Zeile. Das Programm prüft Summen und Steuersätze; es wird nichts automatisch gebucht.',
    fields: () => [
      { key: 'contact', label: 'Lieferant (Kontakt)', type: 'ref', source: 'contacts' },
      { key: 'supplierName', label: 'Lieferant laut Beleg', type: 'text' },
      { key: 'supplierVatId', label: 'USt-IdNr.', type: 'text' },
      { key: 'invoiceNumber', label: 'Rechnungsnummer', type: 'text' },
      { key: 'issueDate', label: 'Rechnungsdatum', type: 'date' },
      { key: 'dueDate', label: 'Fällig am', type: 'date' },
      { key: 'net', label: 'Netto gesamt', type: 'cents', signed: true },
      { key: 'tax', label: 'Umsatzsteuer gesamt', type: 'cents', signed: true },
      { key: 'gross', label: 'Brutto gesamt', type: 'cents', signed: true },
      { key: 'taxGroups', label: 'Steuergruppen laut Beleg', type: 'taxGroups' },
      {
        key: 'deviationReason',
        label: 'Begründung einer Steuerabweichung (nur falls gemeldet)',
        type: 'text',
        hint: 'Nur nötig, wenn die ausgewiesene Steuer einer Gruppe von der Nachberechnung abweicht, etwa durch Rundung beim Lieferanten. Die Bestätigung wird protokolliert.',
      },
    ],
    initial(record) {
      const item = intakeOf(record);
      const extracted = item?.extracted;
      return {
        contact: null,
        supplierName: extracted?.supplierName ?? '',
        supplierVatId: extracted?.supplierVatId ?? '',
        invoiceNumber: extracted?.invoiceNumber ?? '',
        issueDate: extracted?.issueDate ?? '',
        dueDate: extracted?.dueDate ?? '',
        net: amountEntry(extracted?.netCents),
        tax: amountEntry(extracted?.taxCents),
        gross: amountEntry(extracted?.grossCents),
        taxGroups: groupsInitial(item),
        deviationReason: '',
      };
    },
    build(values, record) {
      const contact = itemOf(values, 'contact');
      if (contact === null) return invalid('contact');
      const netCents = parseAmount(textOf(values, 'net'), true);
      const taxCents = parseAmount(textOf(values, 'tax'), true);
      const grossCents = parseAmount(textOf(values, 'gross'), true);
      if (netCents === null || taxCents === null || grossCents === null) return invalid('gross');
      if (netCents + taxCents !== grossCents) return invalid('gross');
      const invoiceNumber = trimmed(values, 'invoiceNumber');
      if (invoiceNumber === null) return invalid('invoiceNumber');
      const issueDate = trimmed(values, 'issueDate');
      if (issueDate === null) return invalid('issueDate');
      const groups = taxGroups(values, netCents, taxCents);
      if (!Array.isArray(groups)) return groups;
      return sends('intake.accept', record, {
        contactId: contact.id,
        taxGroups: groups,
        deviationReason: trimmed(values, 'deviationReason'),
        expectedVersion: expectedVersion(record),
        fields: {
          supplierName: trimmed(values, 'supplierName'),
          supplierVatId: trimmed(values, 'supplierVatId'),
          invoiceNumber,
          issueDate,
          dueDate: trimmed(values, 'dueDate'),
          netCents,
          taxCents,
          grossCents,
        },
      });
    },
  },
  {
    id: 'intake.reject',
    label: 'Ablehnen',
    permissions: ['intake.write'],
    danger: true,
    when: awaitsReview,
    fields: () => [],
    initial: () => ({}),
    build: (_values, record) =>
      sends('intake.reject', record, { expectedVersion: expectedVersion(record) }),
  },
];
