// The forms in which people type amounts, quantities and appointment times,
// and the forms in which stored values are offered for editing. Amounts and
// quantities are read digit by digit into integers (cents, thousandths);
// nothing passes through floating point.
import { formatMoney, formatQuantity } from '../../catalogue/display-formats';
import { fromBerlinLocal, toBerlinLocal } from './berlin-time';

export const maxCents = 9_999_999_999_999;
export const maxMilli = 999_999_999;

const amountPattern = /^(-?)(\d{1,3}(?:\.\d{3})+|\d{1,13})(?:,(\d{1,2}))?$/;
// A "." only ever groups thousands, as in amounts: "1.5" is not one and a half.
const quantityPattern = /^(-?)(\d{1,3}(?:\.\d{3})+|\d{1,9})(?:,(\d{1,3}))?$/;

function integerOf(
  match: RegExpExecArray | null,
  signed: boolean,
  places: number,
  maxWholeDigits: number,
  max: number,
): number | null {
  if (match === null) return null;
  const [, sign = '', grouped = '', fraction = ''] = match;
  if (sign !== '' && !signed) return null;
  const whole = grouped.replaceAll('.', '');
  if (whole.length > maxWholeDigits) return null;
  const value = Number(whole) * 10 ** places + Number(fraction.padEnd(places, '0'));
  if (!Number.isSafeInteger(value) || value > max) return null;
  if (value === 0) return 0;
  return sign === '' ? value : -value;
}

/**
 * An amount as typed ("1.234,56 €", "-5,50") in cents, or null when it does
 * not parse. A sign is accepted only where `signed` allows negative amounts.
 */
export function parseAmount(text: unknown, signed = false): number | null {
  if (typeof text !== 'string') return null;
  const compact = text.replace(/[\s€]/gu, '');
  return integerOf(amountPattern.exec(compact), signed, 2, Infinity, maxCents);
}

/** A quantity as typed ("1.000", "0,5") in thousandths, or null when it does not parse. */
export function parseQuantity(text: unknown, signed = false): number | null {
  if (typeof text !== 'string') return null;
  return integerOf(quantityPattern.exec(text.trim()), signed, 3, 9, maxMilli);
}

function plainSign(text: string): string {
  return text.replace('\u2212', '-');
}

/** A stored amount in its editable form: 123456 → "1.234,56"; '' when there is none. */
export function amountEntry(cents: unknown): string {
  if (typeof cents !== 'number' || !Number.isSafeInteger(cents)) return '';
  return plainSign(formatMoney(cents).replace(/\s€$/u, ''));
}

/** A stored quantity in its editable form: 1234500 → "1234,5"; '' when there is none. */
export function quantityEntry(milli: unknown): string {
  if (typeof milli !== 'number' || !Number.isSafeInteger(milli)) return '';
  return plainSign(formatQuantity(milli).replaceAll('.', ''));
}

/** A stored timestamp as Berlin date and time to the minute, as a date-time input takes it. */
export function dateTimeEntry(timestamp: unknown): string {
  return toBerlinLocal(timestamp);
}

/**
 * An entered date and time as a UTC timestamp; null when empty or unreadable.
 * An entry still showing what `stored` shows keeps exactly that instant, so
 * seconds and the doubled autumn hour survive an unchanged save.
 */
export function parseDateTime(text: unknown, stored: string | null = null): string | null {
  if (typeof text !== 'string' || text === '') return null;
  if (stored !== null && toBerlinLocal(stored) === text) return stored;
  return fromBerlinLocal(text);
}
