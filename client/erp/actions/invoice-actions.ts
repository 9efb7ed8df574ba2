// Invoices: drafts, issuing with a checked PDF, incoming invoices, payments,
// credit notes, mail and the DATEV hand-over.
import type { ErpRecord, Invoice } from '../contract';
import type { ErpCommandAction, ErpFieldDefinition } from '../catalogue/command-actions';
import { invoiceKindLabels, optionsOf } from '../catalogue/label-tables';
import type { ErpDialogValues } from '../controller/erp-state';
import { itemOf, textOf } from '../dialog/editors/edit-values';
import { amountEntry, parseAmount } from '../dialog/editors/entry-forms';
import {
  chosenId,
  expectedVersion,
  invalid,
  lineInputs,
  linesField,
  mailFields,
  mailPart,
  newPosition,
  notesField,
  partyItem,
  positionEntries,
  sends,
  today,
  trimmed,
  type ActionClock,
} from './shared-rules';

const invoiceOf = (record: ErpRecord | null) => record as Invoice | null;
const isDraft = (record: ErpRecord) => invoiceOf(record)?.state === 'draft';
const isSettled = (record: ErpRecord) => {
  const state = invoiceOf(record)?.state;
  return state !== 'draft' && state !== 'cancelled';
};

const contactField: ErpFieldDefinition = {
  key: 'contact',
  label: 'Kontakt',
  type: 'ref',
  source: 'contacts',
};
const externalNumberField: ErpFieldDefinition = {
  key: 'externalNumber',
  label: 'Fremde Rechnungsnummer (nur Eingangsrechnung)',
  type: 'text',
};

/** The contact and the positions a draft needs, checked in this order. */
function draftParts(values: ErpDialogValues) {
  const contact = itemOf(values, 'contact');
  if (contact === null) return invalid('contact');
  const lines = lineInputs(values, false);
  if (lines === null) return invalid('lines');
  return { contactId: contact.id, lines };
}

function issueDateFields(dueHint: string | null): readonly ErpFieldDefinition[] {
  const due: ErpFieldDefinition = {
    key: 'dueDate',
    label: 'Fällig am (leer = Zahlungsziel)',
    type: 'date',
  };
  return [
    { key: 'issueDate', label: 'Rechnungsdatum', type: 'date' },
    dueHint === null ? due : { ...due, hint: dueHint },
  ];
}

export function invoiceActions(clock: ActionClock): readonly ErpCommandAction[] {
  return [
    {
      id: 'invoices.createDraft',
      label: 'Rechnung anlegen',
      permissions: ['finance.write'],
      fields: () => [
        { key: 'kind', label: 'Art', type: 'select', options: optionsOf(invoiceKindLabels) },
        contactField,
        { key: 'order', label: 'Auftrag (optional)', type: 'ref', source: 'orders' },
        {
          key: 'original',
          label: 'Ursprungsrechnung (nur Gutschrift)',
          type: 'ref',
          source: 'invoices',
          filter: { kind: 'outgoing' },
        },
        externalNumberField,
        linesField,
        notesField,
      ],
      initial: () => ({
        kind: 'outgoing',
        contact: null,
        order: null,
        original: null,
        externalNumber: '',
        lines: [newPosition()],
        notes: '',
      }),
      build(values) {
        const parts = draftParts(values);
        if ('kind' in parts) return parts;
        return sends('invoices.createDraft', 'none', {
          kind: trimmed(values, 'kind') ?? 'outgoing',
          contactId: parts.contactId,
          orderId: chosenId(values, 'order'),
          originalInvoiceId: chosenId(values, 'original'),
          externalNumber: trimmed(values, 'externalNumber'),
          lines: parts.lines,
          notes: trimmed(values, 'notes'),
        });
      },
    },
    {
      id: 'invoices.updateDraft',
      label: 'Entwurf bearbeiten',
      permissions: ['finance.write'],
      when: isDraft,
      fields: () => [contactField, externalNumberField, linesField, notesField],
      initial(record) {
        const invoice = invoiceOf(record);
        return {
          contact: partyItem(invoice?.contact),
          externalNumber: invoice?.externalNumber ?? '',
          lines: positionEntries(invoice?.lines, false),
          notes: invoice?.notes ?? '',
        };
      },
      build(values, record) {
        const parts = draftParts(values);
        if ('kind' in parts) return parts;
        return sends('invoices.updateDraft', record, {
          contactId: parts.contactId,
          externalNumber: trimmed(values, 'externalNumber'),
          lines: parts.lines,
          notes: trimmed(values, 'notes'),
          expectedVersion: expectedVersion(record),
        });
      },
    },
    {
      id: 'invoices.issue',
      label: 'Ausstellen und festschreiben',
      permissions: ['finance.write', 'documents.write', 'contacts.read'],
      when: (record) => isDraft(record) && invoiceOf(record)?.kind !== 'incoming',
      primary: () => true,
      previewKind: 'invoice',
      description: () =>
        'Die Vorschau zeigt den Beleg mit Platzhaltern für Nummer und Ausgabedatum. Erst das Ausstellen vergibt die Nummer und schreibt das PDF unveränderlich fest.',
      fields: (record) => [
        ...issueDateFields(
          'Nach dem Ausstellen ist der Beleg unveränderlich; Korrekturen nur per Gutschrift.',
        ),
        {
          key: 'template',
          label: 'Vorlage (optional)',
          type: 'ref',
          source: 'templates',
          filter: { kind: invoiceOf(record)?.kind === 'credit_note' ? 'credit_note' : 'invoice' },
          autoSelect: true,
          hint: 'Ohne Vorlage: Standardlayout ohne Zusatztext. Beträge, Steuern und Pflichtangaben setzt immer das Programm.',
        },
      ],
      initial: () => ({
        issueDate: today(clock),
        dueDate: '',
        template: null,
        templateVersion: '',
      }),
      build(values, record) {
        const issueDate = trimmed(values, 'issueDate');
        if (issueDate === null) return invalid('issueDate');
        const template = itemOf(values, 'template');
        let templateVersion: number | null = null;
        if (template !== null) {
          const text = textOf(values, 'templateVersion').trim();
          templateVersion = /^\d+$/.test(text) ? Number(text) : null;
          if (templateVersion === null || templateVersion < 1) return invalid('template');
        }
        const previewSha256 = textOf(values, 'previewSha256');
        if (previewSha256 === '') return invalid('preview');
        return sends('invoices.issue', record, {
          issueDate,
          dueDate: trimmed(values, 'dueDate'),
          templateId: template?.id ?? null,
          templateVersion,
          previewSha256,
          expectedVersion: expectedVersion(record),
        });
      },
    },
    {
      id: 'invoices.issueIncoming',
      label: 'Buchen und festschreiben',
      permissions: [
        'finance.read',
        'finance.write',
        'settings.read',
        'documents.write',
        'contacts.read',
      ],
      when: (record) => isDraft(record) && invoiceOf(record)?.kind === 'incoming',
      fields: () => issueDateFields(null),
      initial: () => ({ issueDate: today(clock), dueDate: '' }),
      build(values, record) {
        const issueDate = trimmed(values, 'issueDate');
        if (issueDate === null) return invalid('issueDate');
        return sends('invoices.issue', record, {
          issueDate,
          dueDate: trimmed(values, 'dueDate'),
          expectedVersion: expectedVersion(record),
        });
      },
    },
    {
      id: 'invoices.discardDraft',
      label: 'Entwurf verwerfen',
      permissions: ['finance.write'],
      danger: true,
      when: isDraft,
      fields: () => [],
      initial: () => ({}),
      build: (_values, record) =>
        sends('invoices.discardDraft', record, { expectedVersion: expectedVersion(record) }),
    },
    {
      id: 'invoices.recordPayment',
      label: 'Zahlung erfassen',
      permissions: ['finance.write'],
      when: (record) => {
        const state = invoiceOf(record)?.state;
        return state === 'issued' || state === 'partially_paid';
      },
      fields: () => [
        { key: 'amount', label: 'Betrag', type: 'cents' },
        { key: 'paidOn', label: 'Zahlungsdatum', type: 'date' },
        { key: 'reference', label: 'Verwendungszweck / Referenz', type: 'text' },
      ],
      initial(record) {
        const invoice = invoiceOf(record);
        const open =
          invoice === null ? null : invoice.grossCents - invoice.paidCents - invoice.creditedCents;
        return { amount: amountEntry(open), paidOn: today(clock), reference: '' };
      },
      build(values, record) {
        const amountCents = parseAmount(textOf(values, 'amount'));
        if (amountCents === null || amountCents < 1) return invalid('amount');
        const paidOn = trimmed(values, 'paidOn');
        if (paidOn === null) return invalid('paidOn');
        return sends('invoices.recordPayment', record, {
          amountCents,
          paidOn,
          reference: trimmed(values, 'reference'),
          expectedVersion: expectedVersion(record),
        });
      },
    },
    {
      id: 'invoices.creditNote',
      label: 'Gutschrift erstellen',
      permissions: ['finance.write'],
      when: (record) => invoiceOf(record)?.kind === 'outgoing' && isSettled(record),
      fields: () => [linesField, notesField],
      initial: (record) => ({ lines: positionEntries(invoiceOf(record)?.lines, false), notes: '' }),
      build(values, record) {
        const invoice = invoiceOf(record);
        const lines = lineInputs(values, false);
        const contact = invoice?.contact;
        if (invoice === null || lines === null || contact?.state !== 'visible') {
          return invalid('lines');
        }
        return sends('invoices.createDraft', 'none', {
          kind: 'credit_note',
          contactId: contact.id,
          orderId: invoice.orderId,
          originalInvoiceId: invoice.id,
          externalNumber: null,
          lines,
          notes: trimmed(values, 'notes'),
        });
      },
    },
    {
      id: 'invoices.sendMail',
      label: 'Per E-Mail senden',
      permissions: ['integrations.write', 'contacts.read', 'settings.read'],
      previewKind: 'mail',
      when: (record) =>
        invoiceOf(record)?.kind !== 'incoming' && invoiceOf(record)?.documentId != null,
      fields: () => mailFields('invoice_mail'),
      initial: () => ({ template: null, templateVersion: '', recipient: '' }),
      build(values, record) {
        const mail = mailPart(values);
        if (!mail.ok) return mail.build;
        return sends('invoices.sendMail', record, {
          ...mail.value,
          expectedVersion: expectedVersion(record),
        });
      },
    },
    {
      id: 'invoices.queueDatev',
      label: 'An DATEV übergeben',
      permissions: ['integrations.write'],
      when: isSettled,
      fields: () => [],
      initial: () => ({}),
      build: (_values, record) =>
        sends('invoices.queueDatev', record, { expectedVersion: expectedVersion(record) }),
    },
  ];
}
