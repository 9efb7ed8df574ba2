// Small valid records of the four collections the overview reads, built from
// a few members that a test cares about; everything else is a plain default.
import type {
  Appointment,
  ErpContext,
  ErpPage,
  IntakeItem,
  Invoice,
  Order,
  OutboxEntry,
} from '../../../erp';
import { erpPermissions } from '../../../erp';

/** A lower-case version-4 UUID numbered `n`. */
export function uuid(n: number): string {
  return `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`;
}

const at = '2026-03-02T08:00:00.000Z';
const sha = 'c'.repeat(64);
const header = (id: string) => ({ id, version: 1, createdAt: at, updatedAt: at });

export function appointment(id: string, startsAt: string, endsAt: string): Appointment {
  return { id, startsAt, endsAt, note: null, confirmed: true };
}

export function order(id: string, changes: Partial<Order> = {}): Order {
  return {
    ...header(id),
    kind: 'maintenance',
    title: 'Wartung Sitzlift',
    contact: { state: 'visible', id: uuid(9001), displayName: 'Familie Weiß', archived: false },
    number: 'AU-2026-0001',
    state: 'planned',
    stateLabel: 'Eingeplant',
    workflowConfirmed: true,
    assignee: null,
    dueDate: '2026-03-20',
    notes: null,
    items: [],
    appointments: [],
    allowedTransitions: [],
    quote: null,
    totals: null,
    ...changes,
  };
}

export function invoice(id: string, changes: Partial<Invoice> = {}): Invoice {
  return {
    ...header(id),
    kind: 'outgoing',
    state: 'issued',
    number: 'RE-2026-0001',
    externalNumber: null,
    contact: {
      state: 'visible',
      id: uuid(9002),
      displayName: 'Pflegeheim Sonnenhof',
      archived: false,
    },
    orderId: null,
    originalInvoiceId: null,
    issueDate: '2026-03-01',
    dueDate: '2026-03-15',
    lines: [],
    taxGroups: [],
    netCents: 100000,
    taxCents: 19000,
    grossCents: 119000,
    paidCents: 0,
    creditedCents: 0,
    payments: [],
    notes: null,
    contentSha256: null,
    documentId: null,
    datev: null,
    template: null,
    taxConfirmation: null,
    ...changes,
  };
}

export function intakeItem(id: string, changes: Partial<IntakeItem> = {}): IntakeItem {
  return {
    ...header(id),
    documentId: uuid(9003),
    fileName: 'Rechnung Schienenbau Köhler.xml',
    contentType: 'application/xml',
    byteLength: 4812,
    sha256: sha,
    state: 'structured',
    format: 'xrechnung_ubl',
    extracted: {
      supplierName: 'Schienenbau Köhler KG',
      supplierVatId: null,
      invoiceNumber: 'SK-8812',
      issueDate: '2026-03-02',
      dueDate: null,
      netCents: 100000,
      taxCents: 19000,
      grossCents: 119000,
      taxGroups: [],
    },
    warnings: [],
    contactId: null,
    invoiceId: null,
    ...changes,
  };
}

export function outboxEntry(id: string, changes: Partial<OutboxEntry> = {}): OutboxEntry {
  return {
    id,
    kind: 'mail',
    state: 'pending',
    subjectType: 'invoice',
    subjectId: uuid(9004),
    recipient: 'buchhaltung@sonnenhof.example',
    attempts: 0,
    nextAttemptAt: null,
    lastErrorCode: null,
    externalReceipt: null,
    createdAt: at,
    updatedAt: at,
    deliveredAt: null,
    ...changes,
  };
}

export function page<T>(items: readonly T[], nextCursor: string | null = null): ErpPage {
  return { items, page: { limit: 50, nextCursor } } as unknown as ErpPage;
}

export function context(changes: Partial<ErpContext> = {}): ErpContext {
  return {
    contractVersion: 'erp.v3',
    permissions: [...erpPermissions].sort(),
    settings: [],
    integrations: { mail: 'configured', datev: 'missing', hero: 'missing', ocr: 'missing' },
    ...changes,
  };
}
