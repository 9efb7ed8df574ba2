import { describe, expect, it } from 'vitest';
import {
  isCustomerDirectoryItem,
  isCustomerDirectoryResponse,
  isCustomerResponse,
  type CustomerDirectoryItem,
} from './customer-read';
import { gertrud, idOf, item } from './test-fixtures';

const withCustomer = (changes: Record<string, unknown>) => ({
  customer: { ...gertrud, ...changes },
});

describe('customer response', () => {
  it('accepts a full detail and one with every optional member null', () => {
    expect(isCustomerResponse({ customer: gertrud })).toBe(true);
    const bare = withCustomer({
      number: null,
      party: { kind: 'unknown' },
      updatedAt: null,
      contact: { email: null, phone: null },
      address: null,
      notes: null,
    });
    expect(isCustomerResponse(bare)).toBe(true);
  });

  it.each<[string, Record<string, unknown>]>([
    ['an upper-case id', { id: gertrud.id.toUpperCase() }],
    ['a display name of blanks', { displayName: '   ' }],
    ['a display name of zero-width characters only', { displayName: '\u200b\u2060' }],
    ['a display name with a line break', { displayName: 'Müller,\nGertrud' }],
    ['a display name with U+2028', { displayName: 'Müller\u2028Gertrud' }],
    ['a display name with a right-to-left override', { displayName: 'Müller \u202eGertrud' }],
    ['a display name with a lone surrogate', { displayName: 'Müller \ud83d' }],
    ['a display name of 201 units', { displayName: 'ß'.repeat(201) }],
    ['a number of 65 units', { number: 'K'.repeat(65) }],
    ['a time without milliseconds', { updatedAt: '2025-11-03T09:15:00Z' }],
    [
      'a person with a company name',
      { party: { kind: 'person', givenName: 'A', familyName: null, companyName: 'B' } },
    ],
    ['an unknown party with a name', { party: { kind: 'unknown', givenName: 'A' } }],
    ['a company without a name', { party: { kind: 'company' } }],
    ['a lower-case country code', { address: { ...gertrud.address, countryCode: 'de' } }],
    [
      'an address missing its street',
      { address: { postalCode: '34117', city: 'Kassel', countryCode: 'DE' } },
    ],
    ['an e-mail address without a domain dot', { contact: { email: 'gertrud@web', phone: null } }],
    [
      'an e-mail address with a blank domain',
      { contact: { email: 'gertrud@\u00a0.de', phone: null } },
    ],
    [
      'an e-mail address with a line break',
      { contact: { email: 'gertrud@web.de\n', phone: null } },
    ],
    ['notes with a vertical tab', { notes: 'Treppe\u000bLift' }],
    ['notes with U+0085', { notes: 'Treppe\u0085Lift' }],
    ['an extra member, even null', { extra: null }],
  ])('refuses %s', (_name, changes) => {
    expect(isCustomerResponse(withCustomer(changes))).toBe(false);
  });

  it.each<[string, Record<string, unknown>]>([
    ['a display name with a paired emoji', { displayName: 'Müller, Gertrud 🏠' }],
    [
      'a person with only a family name',
      { party: { kind: 'person', givenName: null, familyName: 'Müller' } },
    ],
    ['notes with tabs and line breaks', { notes: 'Lift\tgerade\r\nzweite Zeile' }],
  ])('accepts %s', (_name, changes) => {
    expect(isCustomerResponse(withCustomer(changes))).toBe(true);
  });

  it('refuses a response with another member beside the customer', () => {
    expect(isCustomerResponse({ customer: gertrud, page: null })).toBe(false);
  });
});

describe('directory item', () => {
  it('carries the summary with phone, postal code and city, and nothing of the detail', () => {
    const listed = {
      ...item('Müller, Gertrud', gertrud.id),
      phone: '+49 561 4711',
      city: 'Kassel',
    };
    expect(isCustomerDirectoryItem(listed)).toBe(true);
    expect(isCustomerDirectoryItem({ ...listed, notes: null })).toBe(false);
    expect(isCustomerDirectoryItem({ ...listed, city: 'Kassel\t' })).toBe(false);
  });
});

function page(
  items: readonly CustomerDirectoryItem[],
  limit = 25,
  nextCursor: string | null = null,
) {
  return { items, page: { limit, order: 'name_asc', nextCursor } };
}

describe('directory response', () => {
  it.each<[string, readonly CustomerDirectoryItem[], boolean]>([
    [
      'names ascending',
      [item('Becker', idOf(2)), item('müller', idOf(1)), item('Zimmer', idOf(3))],
      true,
    ],
    ['b before A (names compare lower-cased)', [item('b', idOf(1)), item('A', idOf(2))], false],
    ['A before b', [item('A', idOf(2)), item('b', idOf(1))], true],
    ['equal names ordered by id', [item('Müller', idOf(1)), item('müller', idOf(2))], true],
    ['equal names against id order', [item('Müller', idOf(2)), item('müller', idOf(1))], false],
    ['a proper prefix first', [item('Roth', idOf(2)), item('Rothe', idOf(1))], true],
    ['a proper prefix last', [item('Rothe', idOf(1)), item('Roth', idOf(2))], false],
    // NFC makes the composed and the decomposed é the same name.
    [
      'NFC-equal names against id order',
      [item('Café Lift', idOf(2)), item('Cafe\u0301 Lift', idOf(1))],
      false,
    ],
    ['NFC-equal names by id', [item('Cafe\u0301 Lift', idOf(1)), item('Café Lift', idOf(2))], true],
    // U+FF21 comes before U+1F3E0 by code point, after it by UTF-16 unit.
    [
      'a fullwidth letter before an astral character',
      [item('\uff21', idOf(1)), item('🏠', idOf(2))],
      true,
    ],
    [
      'an astral character before a fullwidth letter',
      [item('🏠', idOf(1)), item('\uff21', idOf(2))],
      false,
    ],
    ['umlauts after z by code point', [item('Zimmer', idOf(1)), item('Übelacker', idOf(2))], true],
    ['a repeated id', [item('Becker', idOf(1)), item('Müller', idOf(1))], false],
  ])('%s: %s', (_name, items, valid) => {
    expect(isCustomerDirectoryResponse(page(items))).toBe(valid);
  });

  it('holds no more items than its limit', () => {
    const two = [item('A', idOf(1)), item('B', idOf(2))];
    expect(isCustomerDirectoryResponse(page(two, 2))).toBe(true);
    expect(isCustomerDirectoryResponse(page(two, 1))).toBe(false);
  });

  it('has no next cursor on an empty page', () => {
    expect(isCustomerDirectoryResponse(page([], 25, null))).toBe(true);
    expect(isCustomerDirectoryResponse(page([], 25, 'abc'))).toBe(false);
    expect(isCustomerDirectoryResponse(page([item('A', idOf(1))], 25, 'abc_-09'))).toBe(true);
  });

  it.each<[string, unknown]>([
    ['a limit of 0', { limit: 0, order: 'name_asc', nextCursor: null }],
    ['a limit of 101', { limit: 101, order: 'name_asc', nextCursor: null }],
    ['another order', { limit: 25, order: 'name_desc', nextCursor: null }],
    ['a cursor with a plus', { limit: 25, order: 'name_asc', nextCursor: 'a+b' }],
    ['a cursor of 513 characters', { limit: 25, order: 'name_asc', nextCursor: 'a'.repeat(513) }],
    ['an empty cursor', { limit: 25, order: 'name_asc', nextCursor: '' }],
    ['no cursor member', { limit: 25, order: 'name_asc' }],
  ])('refuses a page with %s', (_name, pageMember) => {
    expect(isCustomerDirectoryResponse({ items: [item('A', idOf(1))], page: pageMember })).toBe(
      false,
    );
  });

  it('refuses more than 100 items whatever the limit says', () => {
    const items = Array.from({ length: 101 }, (_, n) =>
      item(`Kunde ${String(n).padStart(3, '0')}`, idOf(n)),
    );
    expect(isCustomerDirectoryResponse(page(items, 100))).toBe(false);
  });

  it('answers no, never throws, for hostile values', () => {
    const hostile = new Proxy(
      {},
      {
        get() {
          throw new Error('trap');
        },
        ownKeys() {
          throw new Error('trap');
        },
      },
    );
    for (const value of [
      null,
      undefined,
      42,
      'text',
      [],
      hostile,
      { items: hostile, page: hostile },
    ]) {
      expect(isCustomerDirectoryResponse(value)).toBe(false);
    }
  });
});
