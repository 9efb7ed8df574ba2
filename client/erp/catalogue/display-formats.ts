// How amounts, quantities, rates, dates, timestamps, labels and linked
// contacts are shown. Amounts are integers (cents, thousandths, basis
// points); they are written digit by digit, never through floating point.
import type { PartyReference } from '../contract';

/** The en dash shown for a missing value. */
export const dash = '–';
const minus = '−';

/** "1234567" → "1.234.567". */
function group(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
}

/** Sign and the absolute value's digits, padded to `width`; null unless a whole number. */
function digitsOf(value: unknown, width: number): { sign: string; digits: string } | null {
  if (typeof value !== 'number' || !Number.isSafeInteger(value)) return null;
  return {
    sign: value < 0 ? minus : '',
    digits: String(Math.abs(value)).padStart(width, '0'),
  };
}

function decimal(value: unknown): string | null {
  const parts = digitsOf(value, 3);
  if (parts === null) return null;
  const { sign, digits } = parts;
  return `${sign}${group(digits.slice(0, -2))},${digits.slice(-2)}`;
}

/** Money in cents: 123456 → "1.234,56 €", −100 → "−1,00 €". */
export function formatMoney(cents: unknown): string {
  const text = decimal(cents);
  return text === null ? dash : `${text} €`;
}

/** A quantity in thousandths: 1500 → "1,5", 1234567 → "1.234,567". */
export function formatQuantity(milli: unknown): string {
  const parts = digitsOf(milli, 4);
  if (parts === null) return dash;
  const { sign, digits } = parts;
  const whole = `${sign}${group(digits.slice(0, -3))}`;
  const fraction = digits.slice(-3).replace(/0+$/, '');
  return fraction === '' ? whole : `${whole},${fraction}`;
}

/** A rate in basis points: 1900 → "19,00 %". */
export function formatPercent(basisPoints: unknown): string {
  const text = decimal(basisPoints);
  return text === null ? dash : `${text} %`;
}

/** A stored date: 2026-03-09 → "09.03.2026". */
export function formatDate(value: unknown): string {
  if (typeof value !== 'string') return dash;
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(value);
  return match === null ? dash : `${match[3]}.${match[2]}.${match[1]}`;
}

let timestampFormat: Intl.DateTimeFormat | null = null;

/** A point in time, in Berlin: "14.03.2025, 10:30". */
export function formatTimestamp(value: unknown): string {
  if (typeof value !== 'string') return dash;
  const time = Date.parse(value);
  if (Number.isNaN(time)) return dash;
  timestampFormat ??= new Intl.DateTimeFormat('de-DE', {
    dateStyle: 'medium',
    timeStyle: 'short',
    timeZone: 'Europe/Berlin',
  });
  return timestampFormat.format(time);
}

/** A value through its label table; a value without label shows as it is. */
export function formatLabel(table: Readonly<Record<string, string>>, value: unknown): string {
  if (value === null || value === undefined) return dash;
  const text = String(value);
  return Object.hasOwn(table, text) ? (table[text] ?? text) : text;
}

/** A linked contact as the reader may see it. */
export function formatParty(party: PartyReference | undefined): string {
  if (party === null || party === undefined) return dash;
  return party.state === 'visible' ? party.displayName : '(kein Leserecht)';
}

/** The text itself, or the dash when it is missing or empty. */
export function orDash(value: string | null | undefined): string {
  return value === null || value === undefined || value === '' ? dash : value;
}
