import { afterEach, describe, expect, it } from 'vitest';
import { berlinDate, fromBerlinLocal, toBerlinLocal } from './berlin-time';
import {
  amountEntry,
  dateTimeEntry,
  parseAmount,
  parseDateTime,
  parseQuantity,
  quantityEntry,
} from './entry-forms';

describe('the amount entry form', () => {
  it.each([
    ['1.234,56', false, 123456],
    ['1234,56', false, 123456],
    ['1234', false, 123400],
    ['1,5', false, 150],
    [' 1 234,56 € ', false, 123456],
    ['0,05', false, 5],
    ['99.999.999.999,99', false, 9_999_999_999_999],
    ['100.000.000.000,00', false, null],
    ['1,234', false, null],
    ['1.23,45', false, null],
    ['12.5', false, null],
    ['1.5', false, null],
    ['-5', false, null],
    ['-5', true, -500],
    ['-5,50', true, -550],
    ['-5,50', false, null],
    ['-0', true, 0],
    ['5-', true, null],
    ['', false, null],
    ['€', false, null],
    [',5', false, null],
    ['1e3', false, null],
    ['12345678901234', false, null],
  ] as const)('%j (signed %s) reads as %s', (text, signed, cents) => {
    expect(parseAmount(text, signed)).toBe(cents);
  });

  it('is negative zero never', () => {
    expect(Object.is(parseAmount('-0,00', true), 0)).toBe(true);
  });

  it.each([
    [123456, '1.234,56'],
    [5, '0,05'],
    [-100, '-1,00'],
    [0, '0,00'],
    [null, ''],
    [1.5, ''],
  ] as const)('offers %s for editing as %j', (cents, text) => {
    expect(amountEntry(cents)).toBe(text);
    if (text !== '') expect(parseAmount(text, true)).toBe(cents);
  });
});

describe('the quantity entry form', () => {
  it.each([
    ['1', false, 1000],
    ['0,5', false, 500],
    ['1.000', false, 1_000_000],
    ['1.000,25', false, 1_000_250],
    [' 2 ', false, 2000],
    ['999.999,999', false, 999_999_999],
    ['1.000.000', false, null],
    ['1,2345', false, null],
    // A dot groups thousands, as in amounts; it is never a decimal point.
    ['1.5', false, null],
    ['12.50', false, null],
    ['-2', false, null],
    ['-2', true, -2000],
    ['', false, null],
  ] as const)('%j (signed %s) reads as %s', (text, signed, milli) => {
    expect(parseQuantity(text, signed)).toBe(milli);
  });

  it.each([
    [1_234_500, '1234,5'],
    [1000, '1'],
    [5, '0,005'],
    [-2000, '-2'],
  ] as const)('offers %s for editing as %j', (milli, text) => {
    expect(quantityEntry(milli)).toBe(text);
    expect(parseQuantity(text, true)).toBe(milli);
  });
});

describe('date and time in Berlin', () => {
  const zones = ['UTC', 'America/New_York'];
  const original = process.env.TZ;
  afterEach(() => {
    process.env.TZ = original;
  });

  // Around the changes of 2026: 29 March 02:00 → 03:00, 25 October 03:00 → 02:00.
  const instants = [
    ['2026-03-28T17:00:00.000Z', '2026-03-28T18:00'],
    ['2026-03-29T00:59:00.000Z', '2026-03-29T01:59'],
    ['2026-03-29T01:00:00.000Z', '2026-03-29T03:00'],
    ['2026-03-29T08:00:00.000Z', '2026-03-29T10:00'],
    ['2026-10-25T00:00:00.000Z', '2026-10-25T02:00'],
    ['2026-10-25T00:30:00.000Z', '2026-10-25T02:30'],
    ['2026-10-25T01:30:00.000Z', '2026-10-25T02:30'],
    ['2026-10-25T02:00:00.000Z', '2026-10-25T03:00'],
    ['2026-12-31T23:30:00.000Z', '2027-01-01T00:30'],
  ] as const;

  for (const zone of zones) {
    describe(`with the computer in ${zone}`, () => {
      it.each(instants)('shows %s as %s', (stored, local) => {
        process.env.TZ = zone;
        expect(toBerlinLocal(stored)).toBe(local);
        expect(dateTimeEntry(stored)).toBe(local);
      });

      it.each([
        ['2026-03-28T18:00', '2026-03-28T17:00:00.000Z'],
        ['2026-03-29T10:00', '2026-03-29T08:00:00.000Z'],
        ['2026-03-29T01:59', '2026-03-29T00:59:00.000Z'],
        ['2026-03-29T03:00', '2026-03-29T01:00:00.000Z'],
        // The spring gap does not exist on a Berlin clock.
        ['2026-03-29T02:00', null],
        ['2026-03-29T02:59', null],
        // The doubled autumn hour is read in summer time.
        ['2026-10-25T02:30', '2026-10-25T00:30:00.000Z'],
        ['2026-10-25T03:00', '2026-10-25T02:00:00.000Z'],
        ['2026-02-30T10:00', null],
        ['2026-03-28T24:00', null],
        ['2026-03-28 18:00', null],
        ['', null],
      ] as const)('reads %s as %s', (local, stored) => {
        process.env.TZ = zone;
        expect(fromBerlinLocal(local)).toBe(stored);
        expect(parseDateTime(local)).toBe(stored);
      });

      it('keeps a stored instant that is shown unchanged', () => {
        process.env.TZ = zone;
        // The later of the two 02:30 in October stays the later one, seconds stay too.
        expect(parseDateTime('2026-10-25T02:30', '2026-10-25T01:30:00.000Z')).toBe(
          '2026-10-25T01:30:00.000Z',
        );
        expect(parseDateTime('2026-03-28T18:00', '2026-03-28T17:00:42.125Z')).toBe(
          '2026-03-28T17:00:42.125Z',
        );
        // A changed entry is read afresh.
        expect(parseDateTime('2026-10-25T02:31', '2026-10-25T01:30:00.000Z')).toBe(
          '2026-10-25T00:31:00.000Z',
        );
      });

      it('takes today as the Berlin date, a day ahead of UTC after midnight', () => {
        process.env.TZ = zone;
        expect(berlinDate(Date.parse('2026-03-10T23:30:00.000Z'))).toBe('2026-03-11');
        expect(berlinDate(Date.parse('2026-07-10T22:30:00.000Z'))).toBe('2026-07-11');
        expect(berlinDate(Date.parse('2026-07-10T21:59:00.000Z'))).toBe('2026-07-10');
      });
    });
  }
});
