// Tenders: recording and editing them, and their status.
import type { ErpRecord, Tender } from '../contract';
import type { ErpCommandAction, ErpFieldDefinition } from '../catalogue/command-actions';
import type { ErpDialogValues } from '../controller/erp-state';
import { flagOf } from '../dialog/editors/edit-values';
import { transitionOption } from './order-actions';
import {
  chosenId,
  expectedVersion,
  invalid,
  notesField,
  partyItem,
  referenceItem,
  sends,
  trimmed,
} from './shared-rules';

const tenderOf = (record: ErpRecord | null) => record as Tender | null;

const tenderFields = (update: boolean): readonly ErpFieldDefinition[] => [
  { key: 'title', label: 'Titel', type: 'text' },
  {
    key: 'reference',
    label: 'Vergabenummer (extern)',
    type: 'text',
    hint: 'Nummer der ausschreibenden Stelle, z. B. aus der Bekanntmachung. Unabhängig von der internen Nummer.',
  },
  { key: 'issuer', label: 'Ausschreibende Stelle', type: 'ref', source: 'contacts' },
  { key: 'questionsDue', label: 'Frist für Fragen', type: 'date' },
  { key: 'submissionDue', label: 'Abgabefrist', type: 'date' },
  { key: 'bindingUntil', label: 'Bindefrist', type: 'date' },
  { key: 'order', label: 'Auftrag (optional)', type: 'ref', source: 'orders' },
  notesField,
  ...(update ? [{ key: 'archived', label: 'Archiviert', type: 'checkbox' } as const] : []),
];

function tenderPayload(values: ErpDialogValues) {
  const title = trimmed(values, 'title');
  if (title === null) return null;
  return {
    title,
    reference: trimmed(values, 'reference'),
    issuerContactId: chosenId(values, 'issuer'),
    questionsDue: trimmed(values, 'questionsDue'),
    submissionDue: trimmed(values, 'submissionDue'),
    bindingUntil: trimmed(values, 'bindingUntil'),
    orderId: chosenId(values, 'order'),
    notes: trimmed(values, 'notes'),
  };
}

export const tenderActions: readonly ErpCommandAction[] = [
  {
    id: 'tenders.create',
    label: 'Ausschreibung erfassen',
    permissions: ['tenders.write'],
    description: () =>
      'Die interne Nummer vergibt das Programm beim Speichern aus dem freigegebenen Nummernkreis „Ausschreibungen“. Ist er nicht freigegeben, bleibt die Ausschreibung ohne interne Nummer.',
    fields: () => tenderFields(false),
    initial: () => ({
      title: '',
      reference: '',
      issuer: null,
      questionsDue: '',
      submissionDue: '',
      bindingUntil: '',
      order: null,
      notes: '',
    }),
    build(values) {
      const payload = tenderPayload(values);
      if (payload === null) return invalid('title');
      return sends('tenders.create', 'none', payload);
    },
  },
  {
    id: 'tenders.update',
    label: 'Bearbeiten',
    permissions: ['tenders.write'],
    description: (record) =>
      `Interne Nr. ${tenderOf(record)?.internalNumber ?? '– (keine vergeben)'} bleibt unverändert, auch wenn sich die Vergabenummer ändert.`,
    fields: () => tenderFields(true),
    initial(record) {
      const tender = tenderOf(record);
      // A restricted issuer stays linked: saving unchanged keeps its id.
      const issuer =
        partyItem(tender?.issuer) ??
        referenceItem(tender?.issuerContactId, 'Kontakt ohne Leserecht (bleibt erhalten)');
      return {
        title: tender?.title ?? '',
        reference: tender?.reference ?? '',
        issuer,
        questionsDue: tender?.questionsDue ?? '',
        submissionDue: tender?.submissionDue ?? '',
        bindingUntil: tender?.bindingUntil ?? '',
        order: referenceItem(tender?.orderId, 'Auftrag'),
        notes: tender?.notes ?? '',
        archived: tender?.archived ?? false,
      };
    },
    build(values, record) {
      const payload = tenderPayload(values);
      if (payload === null) return invalid('title');
      return sends('tenders.update', record, {
        ...payload,
        archived: flagOf(values, 'archived'),
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'tenders.transition',
    label: 'Status wechseln',
    permissions: ['tenders.write'],
    when: (record) => (tenderOf(record)?.allowedTransitions.length ?? 0) > 0,
    fields: (record) => [
      {
        key: 'to',
        label: 'Neuer Status',
        type: 'select',
        options: (tenderOf(record)?.allowedTransitions ?? []).map(transitionOption),
      },
    ],
    initial: (record) => ({ to: tenderOf(record)?.allowedTransitions[0]?.to ?? '' }),
    build(values, record) {
      const to = trimmed(values, 'to');
      if (to === null) return invalid('to');
      return sends('tenders.transition', record, { to, expectedVersion: expectedVersion(record) });
    },
  },
];
