// The rules that several command actions share: trimming, chosen ids,
// reference and party items, the expected version, today's date, the
// template and mail parts, position lists, article fields and the order item
// quantities. Each reads dialog values through the edit-value readers, so a
// value of the wrong type is treated as missing and nothing throws.
import { isEmailAddress } from '../../foundation/contract';
import type {
  ErpCommandName,
  ErpRecord,
  OrderItem,
  PartyReference,
  TemplatePurpose,
} from '../contract';
import type { ErpFieldDefinition } from '../catalogue/command-actions';
import { articleKindLabels, optionsOf } from '../catalogue/label-tables';
import type { ErpActionBuild } from '../controller/dialog-action';
import type { LookupFilter } from '../controller/erp-controller';
import type { ErpDialogValues } from '../controller/erp-state';
import { berlinDate } from '../dialog/editors/berlin-time';
import {
  itemOf,
  listOf,
  readPosition,
  textOf,
  flagOf,
  type PositionEntry,
  type RefItem,
} from '../dialog/editors/edit-values';
import {
  amountEntry,
  parseAmount,
  parseQuantity,
  quantityEntry,
} from '../dialog/editors/entry-forms';

/** Where an action's initial values take the current time from. */
export interface ActionClock {
  /** Milliseconds since the epoch. */
  now(): number;
}

export const systemClock: ActionClock = { now: () => Date.now() };

/** Today's date where the business is: Berlin, not UTC, which is a day behind after midnight. */
export function today(clock: ActionClock): string {
  return berlinDate(clock.now());
}

export const keyPattern = /^[a-z][a-z0-9_]{0,31}$/;

export function invalid(field: string, detail: string | null = null): ErpActionBuild {
  return { kind: 'invalid', field, detail };
}

/** One command envelope; `record` gives the target of a command that changes a record. */
export function sends(
  command: ErpCommandName,
  record: ErpRecord | null | 'none',
  payload: Readonly<Record<string, unknown>>,
): ErpActionBuild {
  const targetId = record === 'none' || record === null ? null : record.id;
  return { kind: 'command', envelope: { command, payload, targetId } };
}

/** The value's text without surrounding blanks; empty counts as absent (null). */
export function trimmed(values: ErpDialogValues, key: string): string | null {
  const text = textOf(values, key).trim();
  return text === '' ? null : text;
}

export function chosenId(values: ErpDialogValues, key: string): string | null {
  return itemOf(values, key)?.id ?? null;
}

/** An item for a stored id: labelled as given, or with the id itself when the label is empty. */
export function referenceItem(id: unknown, label: string): RefItem | null {
  if (typeof id !== 'string') return null;
  return { id, label: label === '' ? id : label };
}

/** The item of a visible party; none for a restricted or missing one. */
export function partyItem(party: PartyReference | undefined): RefItem | null {
  if (party === null || party === undefined || party.state !== 'visible') return null;
  return { id: party.id, label: party.displayName };
}

/** The record's version as the client last saw it, or 1 when it has none. */
export function expectedVersion(record: ErpRecord | null): number {
  const version = (record as { readonly version?: unknown } | null)?.version;
  return typeof version === 'number' ? version : 1;
}

/** A member of the record, read without trusting its type. */
export function memberOf(record: ErpRecord | null, key: string): unknown {
  if (record === null) return undefined;
  return Object.hasOwn(record, key)
    ? (record as unknown as Record<string, unknown>)[key]
    : undefined;
}

function wholeAtLeastOne(text: string): number | null {
  const trimmedText = text.trim();
  if (!/^\d+$/.test(trimmedText)) return null;
  const value = Number(trimmedText);
  return Number.isSafeInteger(value) && value >= 1 ? value : null;
}

/** A checked part of a command, or the invalid result that stops the build. */
export type Part<T> =
  { readonly ok: true; readonly value: T } | { readonly ok: false; readonly build: ErpActionBuild };

export const ok = <T>(value: T): Part<T> => ({ ok: true, value });
export const fail = <T>(field: string, detail: string | null = null): Part<T> => ({
  ok: false,
  build: invalid(field, detail),
});

/** A chosen template and a template version of at least 1. */
export function templatePart(
  values: ErpDialogValues,
): Part<{ readonly templateId: string; readonly templateVersion: number }> {
  const templateId = chosenId(values, 'template');
  if (templateId === null) return fail('template');
  const templateVersion = wholeAtLeastOne(textOf(values, 'templateVersion'));
  if (templateVersion === null) return fail('templateVersion');
  return ok({ templateId, templateVersion });
}

/** The template part, a valid recipient and the hash of the preview the user saw. */
export function mailPart(values: ErpDialogValues): Part<{
  readonly templateId: string;
  readonly templateVersion: number;
  readonly recipient: string;
  readonly previewSha256: string;
}> {
  const template = templatePart(values);
  if (!template.ok) return template;
  const recipient = trimmed(values, 'recipient');
  if (recipient === null || recipient.length > 254 || !isEmailAddress(recipient)) {
    return fail('recipient');
  }
  const previewSha256 = textOf(values, 'previewSha256');
  if (previewSha256 === '') return fail('preview');
  return ok({ ...template.value, recipient, previewSha256 });
}

const templateVersionHint =
  'Bei der Auswahl die aktuelle Fassung; eine frühere Fassung kann eingetragen werden.';

/** A template picker with that label and filter, and the version it pre-fills. */
export function templateFields(
  label: string,
  filter: LookupFilter,
  autoSelect = false,
): readonly ErpFieldDefinition[] {
  return [
    { key: 'template', label, type: 'ref', source: 'templates', filter, autoSelect },
    {
      key: 'templateVersion',
      label: 'Fassung der Vorlage',
      type: 'text',
      hint: templateVersionHint,
    },
  ];
}

/** The fields of a mail sent from a template of that purpose. */
export function mailFields(purpose: TemplatePurpose): readonly ErpFieldDefinition[] {
  return [
    ...templateFields('Mailvorlage', { kind: purpose }),
    { key: 'recipient', label: 'Empfänger', type: 'email' },
  ];
}

const referenceLabels = {
  contact: ['Kontakt', 'contacts', 'contactId'],
  order: ['Auftrag', 'orders', 'orderId'],
  tender: ['Ausschreibung', 'tenders', 'tenderId'],
  invoice: ['Rechnung', 'invoices', 'invoiceId'],
} as const;

/** Contact, order, tender and invoice pickers. */
export const referenceFields: readonly ErpFieldDefinition[] = Object.entries(referenceLabels).map(
  ([key, [label, source]]) => ({ key, label, type: 'ref', source }),
);

/** The reference items of the record's four links. */
export function referenceInitial(record: ErpRecord | null): Record<string, RefItem | null> {
  return Object.fromEntries(
    Object.entries(referenceLabels).map(([key, [label, , member]]) => [
      key,
      referenceItem(memberOf(record, member), label),
    ]),
  );
}

/** The chosen ids of the four reference fields, as the commands name them. */
export function referencePayload(values: ErpDialogValues): Record<string, string | null> {
  return Object.fromEntries(
    Object.entries(referenceLabels).map(([key, [, , member]]) => [member, chosenId(values, key)]),
  );
}

export const notesField: ErpFieldDefinition = { key: 'notes', label: 'Notizen', type: 'textarea' };

export const linesField: ErpFieldDefinition = { key: 'lines', label: 'Positionen', type: 'lines' };

interface StoredPosition {
  readonly id?: string;
  readonly articleId: string | null;
  readonly description: string;
  readonly quantityMilli: number;
  readonly unitPriceCents: number;
  readonly taxKey: string;
}

/** Stored positions as editable entries; ids only where the command keeps them. */
export function positionEntries(positions: unknown, keepIds: boolean): readonly PositionEntry[] {
  if (!Array.isArray(positions)) return [];
  return (positions as readonly StoredPosition[]).map((position) => ({
    id: keepIds && typeof position.id === 'string' ? position.id : null,
    article: referenceItem(position.articleId, position.description),
    description: position.description,
    quantity: quantityEntry(position.quantityMilli),
    price: amountEntry(position.unitPriceCents),
    taxKey: position.taxKey === '' ? 'standard' : position.taxKey,
  }));
}

/** A fresh position: no article, quantity 1, the standard tax key. */
export function newPosition(): PositionEntry {
  return { id: null, article: null, description: '', quantity: '1', price: '', taxKey: 'standard' };
}

/** The entries as line inputs, or null when any entry is incomplete. */
export function lineInputs(
  values: ErpDialogValues,
  keepIds: boolean,
): readonly Readonly<Record<string, unknown>>[] | null {
  const entries = listOf(values, 'lines', readPosition);
  if (entries === null) return null;
  const inputs = [];
  for (const entry of entries) {
    const description = entry.description.trim();
    const quantityMilli = parseQuantity(entry.quantity);
    const unitPriceCents = parseAmount(entry.price);
    const taxKey = entry.taxKey.trim();
    if (description === '' || quantityMilli === null || quantityMilli < 1) return null;
    if (unitPriceCents === null || !keyPattern.test(taxKey)) return null;
    const line = {
      articleId: entry.article?.id ?? null,
      description,
      quantityMilli,
      unitPriceCents,
      taxKey,
    };
    inputs.push(keepIds ? { id: entry.id, ...line } : line);
  }
  return inputs;
}

export const articleFields: readonly ErpFieldDefinition[] = [
  { key: 'number', label: 'Artikelnummer', type: 'text' },
  { key: 'name', label: 'Bezeichnung', type: 'text' },
  { key: 'kind', label: 'Art', type: 'select', options: optionsOf(articleKindLabels) },
  { key: 'unit', label: 'Einheit', type: 'text', hint: 'z. B. Stück, m, Std.' },
  { key: 'salePrice', label: 'Verkaufspreis netto', type: 'cents' },
  { key: 'purchasePrice', label: 'Einkaufspreis netto (optional)', type: 'cents' },
  {
    key: 'taxKey',
    label: 'Steuerschlüssel',
    type: 'text',
    hint: 'Schlüssel aus dem Finanzprofil, z. B. standard',
  },
  { key: 'stockTracked', label: 'Bestand führen', type: 'checkbox' },
  { key: 'description', label: 'Beschreibung', type: 'textarea' },
];

/** Number, name, unit and prices checked in this order; the article members of the commands. */
export function articlePart(values: ErpDialogValues): Part<Readonly<Record<string, unknown>>> {
  const number = trimmed(values, 'number');
  if (number === null) return fail('number');
  const name = trimmed(values, 'name');
  if (name === null) return fail('name');
  const unit = trimmed(values, 'unit');
  if (unit === null) return fail('unit');
  const salePriceCents = parseAmount(textOf(values, 'salePrice'));
  if (salePriceCents === null) return fail('salePrice');
  const purchase = textOf(values, 'purchasePrice');
  const purchasePriceCents = purchase.trim() === '' ? null : parseAmount(purchase);
  if (purchase.trim() !== '' && purchasePriceCents === null) return fail('purchasePrice');
  return ok({
    number,
    name,
    kind: trimmed(values, 'kind') ?? 'part',
    unit,
    salePriceCents,
    purchasePriceCents,
    taxKey: trimmed(values, 'taxKey') ?? 'standard',
    stockTracked: flagOf(values, 'stockTracked'),
    description: trimmed(values, 'description'),
  });
}

/** What is still to be issued of an order item. */
export function openMilli(item: OrderItem): number {
  return item.quantityMilli - item.issuedMilli;
}

/** What may still be returned of an order item. */
export function returnableMilli(item: OrderItem): number {
  return item.material?.returnableMilli ?? 0;
}

/** Only items with an article take part in material bookings. */
export function withArticle(items: readonly OrderItem[]): readonly OrderItem[] {
  return items.filter((item) => item.articleId !== null);
}
