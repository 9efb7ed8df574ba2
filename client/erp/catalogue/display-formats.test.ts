import { describe, expect, it } from 'vitest';
import {
  formatDate,
  formatLabel,
  formatMoney,
  formatParty,
  formatPercent,
  formatQuantity,
  formatTimestamp,
} from './display-formats';
import { articleKindLabels, invoiceStateLabels, optionsOf } from './label-tables';

describe('money', () => {
  it.each([
    [123456, '1.234,56 €'],
    [5, '0,05 €'],
    [0, '0,00 €'],
    [-100, '−1,00 €'],
    [-5, '−0,05 €'],
    [100000000, '1.000.000,00 €'],
    [9999999999999, '99.999.999.999,99 €'],
    [-9999999999999, '−99.999.999.999,99 €'],
    [1.5, '–'],
    [Number.NaN, '–'],
    [null, '–'],
    ['100', '–'],
  ])('%s cents show as %s', (cents, text) => {
    expect(formatMoney(cents)).toBe(text);
  });

  it('writes the minus sign U+2212, not a hyphen', () => {
    expect(formatMoney(-100).codePointAt(0)).toBe(0x2212);
  });
});

describe('quantities and rates', () => {
  it.each([
    [1000, '1'],
    [1500, '1,5'],
    [1234567, '1.234,567'],
    [5, '0,005'],
    [0, '0'],
    [-2000, '−2'],
    [-1250, '−1,25'],
    [999999999, '999.999,999'],
    [0.5, '–'],
  ])('%s thousandths show as %s', (milli, text) => {
    expect(formatQuantity(milli)).toBe(text);
  });

  it.each([
    [1900, '19,00 %'],
    [550, '5,50 %'],
    [0, '0,00 %'],
    [10000, '100,00 %'],
  ])('%s basis points show as %s', (points, text) => {
    expect(formatPercent(points)).toBe(text);
  });
});

describe('dates and timestamps', () => {
  it.each([
    ['2026-03-09', '09.03.2026'],
    ['2026-03-09T10:00:00.000Z', '09.03.2026'],
    ['9.3.2026', '–'],
    ['', '–'],
    [null, '–'],
  ])('the date %s shows as %s', (value, text) => {
    expect(formatDate(value)).toBe(text);
  });

  it.each([
    // Winter time: UTC+1.
    ['2025-01-15T08:05:00.000Z', '15.01.2025, 09:05'],
    // The night the clocks go forward: 01:59 winter time, then 03:00 summer time.
    ['2025-03-30T00:59:00.000Z', '30.03.2025, 01:59'],
    ['2025-03-30T01:00:00.000Z', '30.03.2025, 03:00'],
    // Summer time: UTC+2, across midnight.
    ['2025-07-31T22:30:00.000Z', '01.08.2025, 00:30'],
    // The night the clocks go back: 02:30 happens twice.
    ['2025-10-26T00:30:00.000Z', '26.10.2025, 02:30'],
    ['2025-10-26T01:30:00.000Z', '26.10.2025, 02:30'],
    ['kein Zeitpunkt', '–'],
    [null, '–'],
  ])('the timestamp %s shows as %s in Berlin', (value, text) => {
    expect(formatTimestamp(value)).toBe(text);
  });
});

describe('labels and parties', () => {
  it('looks values up and shows an unknown value as it is, a missing one as a dash', () => {
    expect(formatLabel(articleKindLabels, 'accessory')).toBe('Zubehör');
    expect(formatLabel(invoiceStateLabels, 'partially_paid')).toBe('Teilbezahlt');
    expect(formatLabel(articleKindLabels, 'rolltreppe')).toBe('rolltreppe');
    expect(formatLabel(articleKindLabels, 'toString')).toBe('toString');
    expect(formatLabel(articleKindLabels, null)).toBe('–');
  });

  it('lists options in the table order', () => {
    expect(optionsOf(invoiceStateLabels).map((option) => option.value)).toEqual([
      'draft',
      'issued',
      'partially_paid',
      'paid',
      'cancelled',
    ]);
  });

  it('shows a party by name, a restricted one without it, none as a dash', () => {
    const visible = {
      state: 'visible',
      id: '0b6f3c1e-2d4a-4e5f-8a9b-1c2d3e4f5a6b',
      displayName: 'Seniorenresidenz Am Mühlbach',
      archived: false,
    } as const;
    expect(formatParty(visible)).toBe('Seniorenresidenz Am Mühlbach');
    expect(formatParty({ state: 'restricted' })).toBe('(kein Leserecht)');
    expect(formatParty(null)).toBe('–');
  });
});
