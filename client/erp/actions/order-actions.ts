// Orders: taking over a work order, details, status, positions, appointments,
// material, the quote, mails and the invoice made from an order.
import type { AllowedTransition, ErpRecord, Order, OrderItem } from '../contract';
import type { ErpCommandAction, ErpFieldDefinition } from '../catalogue/command-actions';
import { formatMoney, formatQuantity, formatTimestamp } from '../catalogue/display-formats';
import { requirementLabels } from '../catalogue/label-tables';
import type { ErpDialogValues } from '../controller/erp-state';
import {
  itemOf,
  listOf,
  readAppointment,
  textOf,
  type AppointmentEntry,
} from '../dialog/editors/edit-values';
import {
  dateTimeEntry,
  parseDateTime,
  parseQuantity,
  quantityEntry,
} from '../dialog/editors/entry-forms';
import {
  expectedVersion,
  invalid,
  lineInputs,
  linesField,
  mailFields,
  mailPart,
  notesField,
  openMilli,
  positionEntries,
  returnableMilli,
  sends,
  templatePart,
  trimmed,
  withArticle,
} from './shared-rules';

const orderOf = (record: ErpRecord | null) => record as Order | null;

function requirementList(requirements: readonly string[]): string {
  return requirements
    .map((requirement) =>
      Object.hasOwn(requirementLabels, requirement)
        ? requirementLabels[requirement as keyof typeof requirementLabels]
        : requirement,
    )
    .join(', ');
}

/** "Montage einplanen (fehlt: Termin, Verantwortliche Person)". */
export function transitionOption(transition: AllowedTransition) {
  const missing =
    transition.missing.length > 0 ? ` (fehlt: ${requirementList(transition.missing)})` : '';
  return { value: transition.to, label: `${transition.label}${missing}` };
}

const issuable = (order: Order | null) =>
  withArticle(order?.items ?? []).filter((item) => openMilli(item) > 0);
const returnable = (order: Order | null) =>
  withArticle(order?.items ?? []).filter((item) => returnableMilli(item) > 0);

/** Waiting for the quote: the allowed transitions whose missing requirements include it. */
const waitingForQuote = (order: Order | null) =>
  (order?.allowedTransitions ?? []).filter((transition) => transition.missing.includes('quote'));

function materialFields(
  items: readonly OrderItem[],
  label: (item: OrderItem) => string,
  hint: string,
): readonly ErpFieldDefinition[] {
  return [
    {
      key: 'item',
      label: 'Position',
      type: 'select',
      options: items.map((item) => ({ value: item.id, label: label(item) })),
    },
    { key: 'quantity', label: 'Menge', type: 'quantity', hint },
  ];
}

function materialInitial(items: readonly OrderItem[], amount: (item: OrderItem) => number) {
  const [only] = items;
  return items.length === 1 && only !== undefined
    ? { item: only.id, quantity: quantityEntry(amount(only)) }
    : { item: '', quantity: '' };
}

function materialBuild(
  command: 'orders.issueMaterial' | 'orders.returnMaterial',
  values: ErpDialogValues,
  record: ErpRecord | null,
) {
  const itemId = trimmed(values, 'item');
  if (itemId === null) return invalid('item');
  const quantityMilli = parseQuantity(textOf(values, 'quantity'));
  if (quantityMilli === null || quantityMilli <= 0) return invalid('quantity');
  return sends(command, record, {
    itemId,
    quantityMilli,
    expectedVersion: expectedVersion(record),
  });
}

function appointmentOptions(order: Order | null) {
  return (order?.appointments ?? []).map((appointment) => ({
    value: appointment.id,
    label: formatTimestamp(appointment.startsAt),
  }));
}

const mailInitial = { template: null, templateVersion: '', recipient: '' };

const mailPermissions = [
  'orders.write',
  'integrations.write',
  'contacts.read',
  'settings.read',
] as const;

/** An appointment entry as sent, or null when a time is unreadable or the end is not after the start. */
function appointmentInput(entry: AppointmentEntry) {
  const startsAt = parseDateTime(entry.startsAt, entry.stored?.startsAt ?? null);
  const endsAt = parseDateTime(entry.endsAt, entry.stored?.endsAt ?? null);
  if (startsAt === null || endsAt === null || Date.parse(endsAt) <= Date.parse(startsAt)) {
    return null;
  }
  const note = entry.note.trim();
  return {
    id: entry.id,
    startsAt,
    endsAt,
    note: note === '' ? null : note,
    confirmed: entry.confirmed,
  };
}

export const orderActions: readonly ErpCommandAction[] = [
  {
    id: 'orders.open',
    label: 'Auftrag übernehmen',
    permissions: ['orders.write'],
    fields: () => [
      {
        key: 'workOrder',
        label: 'Auftragsentwurf aus „Kontakte & Auftragsentwürfe“',
        type: 'ref',
        source: 'workOrders',
      },
    ],
    initial: () => ({ workOrder: null }),
    build(values) {
      const workOrder = itemOf(values, 'workOrder');
      if (workOrder === null) return invalid('workOrder');
      return sends('orders.open', 'none', { workOrderId: workOrder.id });
    },
  },
  {
    id: 'orders.update',
    label: 'Angaben ändern',
    permissions: ['orders.write'],
    fields: () => [
      { key: 'assignee', label: 'Verantwortlich', type: 'text' },
      { key: 'dueDate', label: 'Fällig bis', type: 'date' },
      notesField,
    ],
    initial(record) {
      const order = orderOf(record);
      return {
        assignee: order?.assignee ?? '',
        dueDate: order?.dueDate ?? '',
        notes: order?.notes ?? '',
      };
    },
    build(values, record) {
      return sends('orders.update', record, {
        assignee: trimmed(values, 'assignee'),
        dueDate: trimmed(values, 'dueDate'),
        notes: trimmed(values, 'notes'),
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'orders.transition',
    label: 'Status wechseln',
    permissions: ['orders.write'],
    when: (record) => (orderOf(record)?.allowedTransitions.length ?? 0) > 0,
    fields: (record) => [
      {
        key: 'to',
        label: 'Neuer Status',
        type: 'select',
        options: (orderOf(record)?.allowedTransitions ?? []).map(transitionOption),
      },
    ],
    initial: (record) => ({ to: orderOf(record)?.allowedTransitions[0]?.to ?? '' }),
    build(values, record) {
      const to = trimmed(values, 'to');
      if (to === null) return invalid('to');
      return sends('orders.transition', record, { to, expectedVersion: expectedVersion(record) });
    },
  },
  {
    id: 'orders.setItems',
    label: 'Material & Positionen',
    permissions: ['orders.write'],
    fields: () => [linesField],
    initial: (record) => ({ lines: positionEntries(orderOf(record)?.items, true) }),
    build(values, record) {
      const items = lineInputs(values, true);
      if (items === null) return invalid('lines');
      return sends('orders.setItems', record, { items, expectedVersion: expectedVersion(record) });
    },
  },
  {
    id: 'orders.setAppointments',
    label: 'Termine',
    permissions: ['orders.write'],
    fields: () => [{ key: 'appointments', label: 'Termine', type: 'appointments' }],
    initial: (record) => ({
      appointments: (orderOf(record)?.appointments ?? []).map((appointment): AppointmentEntry => ({
        id: appointment.id,
        startsAt: dateTimeEntry(appointment.startsAt),
        endsAt: dateTimeEntry(appointment.endsAt),
        note: appointment.note ?? '',
        confirmed: appointment.confirmed,
        stored: { startsAt: appointment.startsAt, endsAt: appointment.endsAt },
      })),
    }),
    build(values, record) {
      const entries = listOf(values, 'appointments', readAppointment);
      if (entries === null) return invalid('appointments');
      const appointments = [];
      for (const entry of entries) {
        const input = appointmentInput(entry);
        if (input === null) return invalid('appointments');
        appointments.push(input);
      }
      return sends('orders.setAppointments', record, {
        appointments,
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'orders.issueMaterial',
    label: 'Material entnehmen',
    permissions: ['orders.write', 'inventory.write'],
    when: (record) => issuable(orderOf(record)).length > 0,
    fields: (record) =>
      materialFields(
        issuable(orderOf(record)),
        (item) =>
          `${item.description} (entnommen ${formatQuantity(item.issuedMilli)} von ${formatQuantity(item.quantityMilli)})`,
        'Vorbelegt mit der noch offenen Menge der Position.',
      ),
    initial: (record) => materialInitial(issuable(orderOf(record)), openMilli),
    build: (values, record) => materialBuild('orders.issueMaterial', values, record),
  },
  {
    id: 'orders.returnMaterial',
    label: 'Material zurückgeben',
    permissions: ['orders.write', 'inventory.write'],
    when: (record) => returnable(orderOf(record)).length > 0,
    description(record) {
      const legacy = withArticle(orderOf(record)?.items ?? []).some(
        (item) => item.material?.legacyUnresolved === true,
      );
      return (
        'Nicht verbrauchtes Material geht an das Lager zurück. Die Position zählt danach entsprechend weniger als ausgegeben; eine erneute Entnahme ist möglich.' +
        (legacy
          ? ' Bei Positionen mit Altbuchungen aus der Zeit vor dem Update ist nur seither über die Position Entnommenes rückgabefähig.'
          : '')
      );
    },
    fields: (record) =>
      materialFields(
        returnable(orderOf(record)),
        (item) => `${item.description} (rückgabefähig ${formatQuantity(returnableMilli(item))})`,
        'Höchstens die rückgabefähige Menge der Position.',
      ),
    initial: (record) => materialInitial(returnable(orderOf(record)), returnableMilli),
    build: (values, record) => materialBuild('orders.returnMaterial', values, record),
  },
  {
    id: 'orders.renderQuote',
    label: 'Angebot erstellen',
    permissions: ['orders.write', 'documents.write', 'settings.read', 'contacts.read'],
    when(record) {
      const order = orderOf(record);
      return order !== null && order.items.length > 0 && order.quote?.accepted == null;
    },
    primary: (record) => {
      const quote = orderOf(record)?.quote ?? null;
      return quote === null || !quote.latest.current;
    },
    description: (record) =>
      orderOf(record)?.quote == null
        ? 'Erzeugt das Angebots-PDF aus Kontakt, Positionen, Preisen und Summen dieses Vorgangs. Es wird keine eigene Angebotsnummer vergeben.'
        : 'Erzeugt eine neue Angebotsfassung aus den aktuellen Positionen und Preisen. Frühere Fassungen bleiben unverändert erhalten.',
    fields: () => [
      {
        key: 'template',
        label: 'Angebotsvorlage',
        type: 'ref',
        source: 'templates',
        filter: { kind: 'offer' },
        autoSelect: true,
        hint: 'Freitext der Vorlage steht vor und nach der Positionstabelle; Preise und Summen setzt das Programm.',
      },
    ],
    initial: () => ({ template: null, templateVersion: '' }),
    build(values, record) {
      const template = templatePart(values);
      if (!template.ok) return template.build;
      return sends('orders.renderQuote', record, {
        ...template.value,
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'orders.acceptQuote',
    label: 'Angebot annehmen',
    permissions: ['orders.write', 'documents.read'],
    when(record) {
      const quote = orderOf(record)?.quote ?? null;
      return (
        quote !== null &&
        quote.accepted === null &&
        quote.latest.current &&
        waitingForQuote(orderOf(record)).length > 0
      );
    },
    primary: () => true,
    description(record) {
      const latest = orderOf(record)?.quote?.latest;
      if (latest === undefined) return null;
      return `Angebotsfassung ${latest.version} über ${formatMoney(latest.grossCents)} brutto wird für diesen Vorgang angenommen. Positionen und Preise werden unverändert weitergeführt.`;
    },
    fields: (record) => [
      {
        key: 'to',
        label: 'Weiter mit',
        type: 'select',
        options: waitingForQuote(orderOf(record)).map((transition) => {
          const others = transition.missing.filter((requirement) => requirement !== 'quote');
          const suffix = others.length > 0 ? ` (fehlt außerdem: ${requirementList(others)})` : '';
          return { value: transition.to, label: `${transition.label}${suffix}` };
        }),
      },
    ],
    initial(record) {
      const waiting = waitingForQuote(orderOf(record));
      const ready = waiting.find((transition) =>
        transition.missing.every((requirement) => requirement === 'quote'),
      );
      return { to: (ready ?? waiting[0])?.to ?? '' };
    },
    build(values, record) {
      const latest = orderOf(record)?.quote?.latest ?? null;
      const to = trimmed(values, 'to');
      if (latest === null || to === null) return invalid('to');
      return sends('orders.acceptQuote', record, {
        documentId: latest.documentId,
        version: latest.version,
        sha256: latest.sha256,
        to,
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'orders.sendAppointmentMail',
    label: 'Terminbestätigung senden',
    permissions: mailPermissions,
    previewKind: 'mail',
    when: (record) => (orderOf(record)?.appointments.length ?? 0) > 0,
    fields: (record) => [
      {
        key: 'appointment',
        label: 'Termin',
        type: 'select',
        options: appointmentOptions(orderOf(record)),
      },
      ...mailFields('appointment_mail'),
    ],
    initial: (record) => ({
      appointment: orderOf(record)?.appointments[0]?.id ?? '',
      ...mailInitial,
    }),
    build(values, record) {
      const appointmentId = trimmed(values, 'appointment');
      if (appointmentId === null) return invalid('appointment');
      const mail = mailPart(values);
      if (!mail.ok) return mail.build;
      return sends('orders.sendAppointmentMail', record, {
        appointmentId,
        ...mail.value,
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'orders.sendInstallationMail',
    label: 'Einbau-Mail senden',
    permissions: mailPermissions,
    previewKind: 'mail',
    when: (record) => orderOf(record)?.kind === 'installation',
    fields: (record) => [
      {
        key: 'appointment',
        label: 'Termin (optional)',
        type: 'select',
        options: [{ value: '', label: 'Ohne Termin' }, ...appointmentOptions(orderOf(record))],
      },
      ...mailFields('installation_mail'),
    ],
    initial: () => ({ appointment: '', ...mailInitial }),
    build(values, record) {
      const mail = mailPart(values);
      if (!mail.ok) return mail.build;
      return sends('orders.sendInstallationMail', record, {
        appointmentId: trimmed(values, 'appointment'),
        ...mail.value,
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'orders.invoice',
    label: 'Rechnung erstellen',
    permissions: ['finance.write'],
    fields: () => [notesField],
    initial: () => ({ notes: '' }),
    build(values, record) {
      const order = orderOf(record);
      const contact = order?.contact;
      if (order === null || contact === null || contact?.state !== 'visible') {
        return invalid('contact');
      }
      return sends('invoices.createDraft', 'none', {
        kind: 'outgoing',
        contactId: contact.id,
        orderId: order.id,
        originalInvoiceId: null,
        externalNumber: null,
        lines: [],
        notes: trimmed(values, 'notes'),
      });
    },
  },
];
