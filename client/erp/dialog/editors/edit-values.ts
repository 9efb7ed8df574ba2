// The edit values that the field editors keep in a dialog's values, and
// readers that take them back out. Values come from the controller's state,
// where anything may stand under a key; every reader checks the shape and
// answers "nothing" for a value of the wrong type instead of throwing.
import type { ErpDialogValues } from '../../controller/erp-state';

/** A chosen reference: what a picker shows and sends. Templates carry their current version. */
export interface RefItem {
  readonly id: string;
  readonly label: string;
  readonly version?: number;
}

export interface FileValue {
  readonly fileName: string;
  readonly contentType: string;
  readonly contentBase64: string;
}

export interface PositionEntry {
  /** The stored item's id where the command keeps ids; null for a new one. */
  readonly id: string | null;
  readonly article: RefItem | null;
  readonly description: string;
  /** Quantity entry form. */
  readonly quantity: string;
  /** Amount entry form. */
  readonly price: string;
  readonly taxKey: string;
}

export interface AppointmentEntry {
  readonly id: string | null;
  /** Berlin date and time to the minute, as a date-time input gives it. */
  readonly startsAt: string;
  readonly endsAt: string;
  readonly note: string;
  readonly confirmed: boolean;
  /** The stored instants, which an unchanged entry keeps; null for a new appointment. */
  readonly stored: { readonly startsAt: string; readonly endsAt: string } | null;
}

export interface RateEntry {
  readonly key: string;
  readonly label: string;
  /** Amount entry form, read as basis points. */
  readonly percent: string;
}

export interface GroupEntry {
  readonly taxKey: string;
  /** The rate the document states for the group, in basis points; null when unknown. */
  readonly rate: number | null;
  readonly net: string;
  readonly tax: string;
}

type Bag = Readonly<Record<string, unknown>>;

function isBag(value: unknown): value is Bag {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function member(values: unknown, key: string): unknown {
  return isBag(values) && Object.hasOwn(values, key) ? values[key] : undefined;
}

/** A string value, '' for anything else. */
export function textOf(values: ErpDialogValues, key: string): string {
  const value = member(values, key);
  return typeof value === 'string' ? value : '';
}

/** True only for the boolean true. */
export function flagOf(values: ErpDialogValues, key: string): boolean {
  return member(values, key) === true;
}

export function readItem(value: unknown): RefItem | null {
  if (!isBag(value)) return null;
  const { id, label, version } = value;
  if (typeof id !== 'string' || typeof label !== 'string') return null;
  return typeof version === 'number' && Number.isSafeInteger(version)
    ? { id, label, version }
    : { id, label };
}

export function itemOf(values: ErpDialogValues, key: string): RefItem | null {
  return readItem(member(values, key));
}

export function fileOf(values: ErpDialogValues, key: string): FileValue | null {
  const value = member(values, key);
  if (!isBag(value)) return null;
  const { fileName, contentType, contentBase64 } = value;
  if (typeof fileName !== 'string' || typeof contentType !== 'string') return null;
  return typeof contentBase64 === 'string' ? { fileName, contentType, contentBase64 } : null;
}

function stringMember(bag: Bag, key: string): string | null {
  const value = bag[key];
  return typeof value === 'string' ? value : null;
}

/**
 * A reader that answers the same object for the same entry, so that editors
 * of unchanged entries in a long list need not draw again.
 */
function remembered<T>(read: (value: Bag) => T | null): (value: unknown) => T | null {
  const seen = new WeakMap<object, T | null>();
  return (value) => {
    if (!isBag(value)) return null;
    if (seen.has(value)) return seen.get(value) ?? null;
    const found = read(value);
    seen.set(value, found);
    return found;
  };
}

export const readPosition = remembered(readPositionOf);
export const readAppointment = remembered(readAppointmentOf);
export const readRate = remembered(readRateOf);
export const readGroup = remembered(readGroupOf);

function readPositionOf(value: Bag): PositionEntry | null {
  const description = stringMember(value, 'description');
  const quantity = stringMember(value, 'quantity');
  const price = stringMember(value, 'price');
  const taxKey = stringMember(value, 'taxKey');
  if (description === null || quantity === null || price === null || taxKey === null) return null;
  const id = value.id === null || typeof value.id === 'string' ? value.id : null;
  const article = value.article === null ? null : readItem(value.article);
  if (value.article !== null && article === null) return null;
  return { id, article, description, quantity, price, taxKey };
}

function readAppointmentOf(value: Bag): AppointmentEntry | null {
  const startsAt = stringMember(value, 'startsAt');
  const endsAt = stringMember(value, 'endsAt');
  const note = stringMember(value, 'note');
  if (startsAt === null || endsAt === null || note === null) return null;
  if (typeof value.confirmed !== 'boolean') return null;
  const id = typeof value.id === 'string' ? value.id : null;
  const stored = isBag(value.stored) ? value.stored : null;
  const storedStart = stored === null ? null : stringMember(stored, 'startsAt');
  const storedEnd = stored === null ? null : stringMember(stored, 'endsAt');
  return {
    id,
    startsAt,
    endsAt,
    note,
    confirmed: value.confirmed,
    stored:
      storedStart === null || storedEnd === null
        ? null
        : { startsAt: storedStart, endsAt: storedEnd },
  };
}

function readRateOf(value: Bag): RateEntry | null {
  const key = stringMember(value, 'key');
  const label = stringMember(value, 'label');
  const percent = stringMember(value, 'percent');
  return key === null || label === null || percent === null ? null : { key, label, percent };
}

function readGroupOf(value: Bag): GroupEntry | null {
  const taxKey = stringMember(value, 'taxKey');
  const net = stringMember(value, 'net');
  const tax = stringMember(value, 'tax');
  if (taxKey === null || net === null || tax === null) return null;
  const rate =
    typeof value.rate === 'number' && Number.isSafeInteger(value.rate) ? value.rate : null;
  return { taxKey, rate, net, tax };
}

/** Every entry of a list value read, or null when the value is no list or an entry is unreadable. */
export function listOf<T>(
  values: ErpDialogValues,
  key: string,
  read: (value: unknown) => T | null,
): readonly T[] | null {
  const value = member(values, key);
  if (!Array.isArray(value)) return null;
  const entries: T[] = [];
  for (const entry of value as readonly unknown[]) {
    const found = read(entry);
    if (found === null) return null;
    entries.push(found);
  }
  return entries;
}

/** The strings of a list value, or [] for anything else. */
export function stringsOf(values: ErpDialogValues, key: string): readonly string[] {
  const value = member(values, key);
  if (!Array.isArray(value)) return [];
  return (value as readonly unknown[]).filter(
    (entry): entry is string => typeof entry === 'string',
  );
}
