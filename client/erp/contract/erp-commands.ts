// The forty commands: for each, the collection it writes, whether it creates
// a record, whether it needs a target, the permissions it requires and the
// shape of its payload.
import { Type, type Static, type TSchema } from '@sinclair/typebox';
import { closedObject } from '../../foundation/contract';
import type { ErpCollection } from './erp-collections';
import {
  DocumentKind,
  HeroMapping,
  InvoiceKind,
  MovementKind,
  ContentType,
  SettingsKey,
} from './erp-enums';
import type { ErpPermission } from './erp-permissions';
import {
  articleFields,
  companyFields,
  intakeFields,
  referenceFields,
  templateContent,
  tenderFields,
  textBlockContent,
} from './erp-records';
import {
  Base64Content,
  DocumentVersion,
  ErpDate,
  Email,
  Identifier,
  Key,
  Notes,
  OptionalDate,
  OptionalIdentifier,
  OptionalVersion,
  PositiveCents,
  PositiveMilli,
  Sha256,
  SignedCents,
  SignedMilli,
  Timestamp,
  Version,
  optionalText,
  text,
} from './erp-scalars';
import { HeroSourceTypes, ItemInput, LineInput, SettingValue } from './record-parts';

const object = <P extends Record<string, TSchema>>(members: P) =>
  Type.Object(members, closedObject);
const versioned = <P extends Record<string, TSchema>>(members: P) =>
  Type.Object({ expectedVersion: Version, ...members }, closedObject);

const orderPermissions = ['orders.read', 'orders.write', 'workOrders.read'] as const;

const mailFields = {
  templateId: Identifier,
  templateVersion: Version,
  recipient: Email,
  previewSha256: Sha256,
};

const fileFields = { fileName: text(200), contentType: ContentType, contentBase64: Base64Content };

const lines = Type.Array(LineInput, { maxItems: 200 });

const issueFormA = { issueDate: ErpDate, dueDate: OptionalDate };
const IssueFormA = versioned(issueFormA);
const IssueFormB = versioned({
  ...issueFormA,
  templateId: OptionalIdentifier,
  templateVersion: OptionalVersion,
  previewSha256: Sha256,
});

const IntakeFields = object(intakeFields);
const AcceptFormA = versioned({ contactId: Identifier, fields: IntakeFields, taxKey: Key });
const AcceptFormB = versioned({
  contactId: Identifier,
  fields: IntakeFields,
  taxGroups: Type.Array(object({ taxKey: Key, netCents: SignedCents, taxCents: SignedCents }), {
    minItems: 1,
    maxItems: 10,
  }),
  deviationReason: optionalText(200),
});

interface RowInit {
  readonly collection: ErpCollection;
  readonly creates: boolean;
  readonly target: 'required' | 'none';
  readonly permissions: readonly ErpPermission[];
  readonly payload: TSchema;
}

const row = <P extends TSchema>(
  collection: ErpCollection,
  creates: boolean,
  target: 'required' | 'none',
  permissions: readonly ErpPermission[],
  payload: P,
) => ({ collection, creates, target, permissions, payload }) satisfies RowInit;

const rows = {
  'articles.create': row(
    'articles',
    true,
    'none',
    ['articles.read', 'articles.write'],
    object(articleFields),
  ),
  'articles.update': row(
    'articles',
    false,
    'required',
    ['articles.read', 'articles.write'],
    versioned({ ...articleFields, archived: Type.Boolean() }),
  ),
  'stock.book': row(
    'stock-movements',
    true,
    'none',
    ['articles.read', 'inventory.read', 'inventory.write'],
    object({
      articleId: Identifier,
      kind: MovementKind,
      quantityMilli: SignedMilli,
      orderId: OptionalIdentifier,
      note: Notes,
    }),
  ),
  'orders.open': row('orders', true, 'none', orderPermissions, object({ workOrderId: Identifier })),
  'orders.update': row(
    'orders',
    false,
    'required',
    orderPermissions,
    versioned({ assignee: optionalText(100), dueDate: OptionalDate, notes: Notes }),
  ),
  'orders.transition': row('orders', false, 'required', orderPermissions, versioned({ to: Key })),
  'orders.setItems': row(
    'orders',
    false,
    'required',
    orderPermissions,
    versioned({ items: Type.Array(ItemInput, { maxItems: 200 }) }),
  ),
  'orders.setAppointments': row(
    'orders',
    false,
    'required',
    orderPermissions,
    versioned({
      appointments: Type.Array(
        object({
          id: OptionalIdentifier,
          startsAt: Timestamp,
          endsAt: Timestamp,
          note: optionalText(200),
          confirmed: Type.Boolean(),
        }),
        { maxItems: 50 },
      ),
    }),
  ),
  'orders.issueMaterial': row(
    'orders',
    false,
    'required',
    [...orderPermissions, 'inventory.read', 'inventory.write'],
    versioned({ itemId: Identifier, quantityMilli: PositiveMilli }),
  ),
  'orders.returnMaterial': row(
    'orders',
    false,
    'required',
    [...orderPermissions, 'inventory.read', 'inventory.write'],
    versioned({ itemId: Identifier, quantityMilli: PositiveMilli }),
  ),
  'orders.renderQuote': row(
    'orders',
    false,
    'required',
    [...orderPermissions, 'documents.read', 'documents.write', 'settings.read', 'contacts.read'],
    versioned({ templateId: Identifier, templateVersion: Version }),
  ),
  'orders.acceptQuote': row(
    'orders',
    false,
    'required',
    [...orderPermissions, 'documents.read'],
    versioned({ documentId: Identifier, version: DocumentVersion, sha256: Sha256, to: Key }),
  ),
  'orders.sendAppointmentMail': row(
    'orders',
    false,
    'required',
    [...orderPermissions, 'integrations.write', 'contacts.read', 'settings.read'],
    versioned({ appointmentId: Identifier, ...mailFields }),
  ),
  'orders.sendInstallationMail': row(
    'orders',
    false,
    'required',
    [...orderPermissions, 'integrations.write', 'contacts.read', 'settings.read'],
    versioned({ appointmentId: OptionalIdentifier, ...mailFields }),
  ),
  'invoices.createDraft': row(
    'invoices',
    true,
    'none',
    ['finance.read', 'finance.write', 'contacts.read'],
    object({
      kind: InvoiceKind,
      contactId: Identifier,
      orderId: OptionalIdentifier,
      originalInvoiceId: OptionalIdentifier,
      externalNumber: optionalText(50),
      lines,
      notes: Notes,
    }),
  ),
  'invoices.updateDraft': row(
    'invoices',
    false,
    'required',
    ['finance.read', 'finance.write', 'contacts.read'],
    versioned({ contactId: Identifier, externalNumber: optionalText(50), lines, notes: Notes }),
  ),
  'invoices.discardDraft': row(
    'invoices',
    false,
    'required',
    ['finance.read', 'finance.write'],
    versioned({}),
  ),
  'invoices.issue': row(
    'invoices',
    false,
    'required',
    ['finance.read', 'finance.write', 'settings.read', 'documents.write', 'contacts.read'],
    Type.Union([IssueFormA, IssueFormB]),
  ),
  'invoices.recordPayment': row(
    'invoices',
    false,
    'required',
    ['finance.read', 'finance.write'],
    versioned({ amountCents: PositiveCents, paidOn: ErpDate, reference: optionalText(100) }),
  ),
  'invoices.queueDatev': row(
    'invoices',
    false,
    'required',
    ['finance.read', 'integrations.write'],
    versioned({}),
  ),
  'invoices.sendMail': row(
    'invoices',
    false,
    'required',
    ['finance.read', 'documents.read', 'integrations.write', 'contacts.read', 'settings.read'],
    versioned(mailFields),
  ),
  'documents.upload': row(
    'documents',
    true,
    'none',
    ['documents.read', 'documents.write'],
    object({ kind: DocumentKind, title: text(200), ...referenceFields, ...fileFields }),
  ),
  'documents.addVersion': row(
    'documents',
    false,
    'required',
    ['documents.read', 'documents.write'],
    versioned(fileFields),
  ),
  'documents.update': row(
    'documents',
    false,
    'required',
    ['documents.read', 'documents.write'],
    versioned({
      kind: DocumentKind,
      title: text(200),
      ...referenceFields,
      archived: Type.Boolean(),
    }),
  ),
  'documents.render': row(
    'documents',
    true,
    'none',
    ['documents.read', 'documents.write', 'settings.read'],
    object({
      templateId: Identifier,
      templateVersion: Version,
      kind: DocumentKind,
      title: text(200),
      ...referenceFields,
    }),
  ),
  'templates.create': row(
    'templates',
    true,
    'none',
    ['settings.read', 'settings.write'],
    object(templateContent),
  ),
  'templates.update': row(
    'templates',
    false,
    'required',
    ['settings.read', 'settings.write'],
    versioned({ ...templateContent, archived: Type.Boolean() }),
  ),
  'textBlocks.create': row(
    'text-blocks',
    true,
    'none',
    ['settings.read', 'settings.write'],
    object(textBlockContent),
  ),
  'textBlocks.update': row(
    'text-blocks',
    false,
    'required',
    ['settings.read', 'settings.write'],
    versioned({ ...textBlockContent, archived: Type.Boolean() }),
  ),
  'tenders.create': row(
    'tenders',
    true,
    'none',
    ['tenders.read', 'tenders.write'],
    object(tenderFields),
  ),
  'tenders.update': row(
    'tenders',
    false,
    'required',
    ['tenders.read', 'tenders.write'],
    versioned({ ...tenderFields, archived: Type.Boolean() }),
  ),
  'tenders.transition': row(
    'tenders',
    false,
    'required',
    ['tenders.read', 'tenders.write'],
    versioned({ to: Key }),
  ),
  'company.save': row(
    'company',
    false,
    'none',
    ['settings.read', 'settings.write'],
    object({ expectedVersion: OptionalVersion, ...companyFields }),
  ),
  'settings.save': row(
    'settings',
    false,
    'none',
    ['settings.read', 'settings.write'],
    object({
      key: SettingsKey,
      expectedVersion: OptionalVersion,
      confirmed: Type.Boolean(),
      value: SettingValue,
    }),
  ),
  'intake.upload': row(
    'intake',
    true,
    'none',
    ['intake.read', 'intake.write', 'documents.write'],
    object(fileFields),
  ),
  'intake.accept': row(
    'intake',
    false,
    'required',
    ['intake.read', 'intake.write', 'finance.read', 'finance.write', 'contacts.read'],
    Type.Union([AcceptFormA, AcceptFormB]),
  ),
  'intake.reject': row('intake', false, 'required', ['intake.read', 'intake.write'], versioned({})),
  'hero.startRun': row(
    'hero-runs',
    true,
    'none',
    ['hero.read', 'hero.write'],
    object({ sourceTypes: HeroSourceTypes }),
  ),
  'hero.mapObject': row(
    'hero-objects',
    false,
    'required',
    ['hero.read', 'hero.write', 'contacts.read'],
    versioned({ mapping: HeroMapping, contactId: OptionalIdentifier }),
  ),
  'outbox.retry': row(
    'outbox',
    false,
    'required',
    ['integrations.read', 'integrations.write'],
    object({}),
  ),
} as const;

type Rows = typeof rows;
export type ErpCommandName = keyof Rows;

/** The payload type of each command. */
export type ErpCommandPayload<N extends ErpCommandName> = Static<Rows[N]['payload']>;

/** A command envelope as the contract sends it. */
export type ErpCommand<N extends ErpCommandName = ErpCommandName> = {
  [K in N]: {
    readonly command: K;
    readonly payload: ErpCommandPayload<K>;
    readonly targetId: string | null;
  };
}[N];

export interface ErpCommandRow {
  readonly command: ErpCommandName;
  readonly collection: ErpCollection;
  readonly creates: boolean;
  readonly target: 'required' | 'none';
  readonly permissions: readonly ErpPermission[];
  readonly payload: TSchema;
  /** 201 for creating commands; 200 or 201 for commands without target; else 200. */
  readonly successStatuses: readonly number[];
}

function successStatuses(init: RowInit): readonly number[] {
  if (init.creates) return Object.freeze([201]);
  return Object.freeze(init.target === 'none' ? [200, 201] : [200]);
}

const commandRows: ReadonlyMap<string, ErpCommandRow> = new Map(
  Object.entries(rows).map(([command, init]) => [
    command,
    Object.freeze({
      command: command as ErpCommandName,
      ...init,
      permissions: Object.freeze([...init.permissions]),
      successStatuses: successStatuses(init),
    }),
  ]),
);

export const erpCommandNames: readonly ErpCommandName[] = Object.freeze(
  Object.keys(rows) as ErpCommandName[],
);

export function isErpCommandName(value: unknown): value is ErpCommandName {
  return typeof value === 'string' && commandRows.has(value);
}

/** The row of a command, or null for a name that is not in the table. */
export function erpCommandRow(command: string): ErpCommandRow | null {
  return commandRows.get(command) ?? null;
}
