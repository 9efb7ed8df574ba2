import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  encodeContactListQuery,
  encodeContactWorkOrderQuery,
  encodeWorkOrderListQuery,
  normalizeContactListQuery,
  normalizeContactWorkOrderQuery,
  normalizeWorkOrderListQuery,
} from './operations-queries';
import { operationsMessages } from './operations-vocabulary';
import { cursor, ids } from './test-support/operations-fixtures';

const contactQuery = (overrides: object = {}) => ({
  limit: 25,
  cursor: null,
  search: null,
  category: null,
  archived: 'false',
  ...overrides,
});
const workOrderQuery = (overrides: object = {}) => ({
  limit: 25,
  cursor: null,
  search: null,
  contactId: null,
  kind: null,
  archived: 'false',
  ...overrides,
});
const contactOrderQuery = (overrides: object = {}) => ({
  limit: 25,
  cursor: null,
  kind: null,
  archived: 'all',
  ...overrides,
});

describe('query encoders', () => {
  const cases: [string, (value: unknown) => string, unknown, string][] = [
    [
      'the example',
      encodeContactListQuery,
      contactQuery({ search: 'Müller Aufzug' }),
      'limit=25&search=M%C3%BCller%20Aufzug&archived=false',
    ],
    [
      'members in the caller’s reverse order',
      encodeContactListQuery,
      { archived: 'all', category: 'partner', search: 'Weiß', cursor, limit: 50 },
      `limit=50&cursor=${cursor}&search=Wei%C3%9F&category=partner&archived=all`,
    ],
    [
      'the unreserved marks stay, the rest is encoded',
      encodeContactListQuery,
      contactQuery({ search: "a-b_c.d!e~f*g'h(i)j k+l&m=n/o?p#q%r" }),
      "limit=25&search=a-b_c.d!e~f*g'h(i)j%20k%2Bl%26m%3Dn%2Fo%3Fp%23q%25r&archived=false",
    ],
    [
      'an emoji as four UTF-8 bytes',
      encodeContactListQuery,
      contactQuery({ search: 'Lift 🛗' }),
      'limit=25&search=Lift%20%F0%9F%9B%97&archived=false',
    ],
    [
      'a work-order query with every member',
      encodeWorkOrderListQuery,
      {
        kind: 'maintenance',
        contactId: ids.contact,
        search: 'Straße',
        archived: 'true',
        cursor,
        limit: 1,
      },
      `limit=1&cursor=${cursor}&search=Stra%C3%9Fe&contactId=${ids.contact}&kind=maintenance&archived=true`,
    ],
    [
      'a bare work-order query',
      encodeWorkOrderListQuery,
      workOrderQuery(),
      'limit=25&archived=false',
    ],
    [
      'a contact’s work-order query',
      encodeContactWorkOrderQuery,
      contactOrderQuery({ kind: 'service', cursor }),
      `limit=25&cursor=${cursor}&kind=service&archived=all`,
    ],
  ];
  it.each(cases)('%s', (_name, encode, query, expected) => {
    expect(encode(query)).toBe(expected);
  });
});

describe('query normalisers', () => {
  const contactCases: [string, object, boolean][] = [
    ['the default', {}, true],
    ['limit 50', { limit: 50 }, true],
    ['limit 51', { limit: 51 }, false],
    ['limit 0', { limit: 0 }, false],
    ['limit as text', { limit: '25' }, false],
    ['a search of 100 units', { search: 'ü'.repeat(100) }, true],
    ['a search of 101 units', { search: 'ü'.repeat(101) }, false],
    ['a search of spaces only', { search: '   ' }, false],
    ['an empty search', { search: '' }, false],
    ['a search with a tab', { search: 'Lift\tGmbH' }, false],
    ['a search of a zero-width space', { search: '\u200b' }, false],
    ['a search with U+202E', { search: 'Lift\u202e' }, false],
    ['archived as a boolean', { archived: false }, false],
    ['archived null', { archived: null }, false],
    ['an unknown category', { category: 'lead' }, false],
    ['a short cursor', { cursor: cursor.slice(2) }, false],
    ['a cursor with a plus', { cursor: `${cursor.slice(1)}+` }, false],
    ['a work-order member', { kind: null }, false],
  ];
  it.each(contactCases)('contacts: %s', (_name, overrides, valid) => {
    const query = contactQuery(overrides);
    if (valid) {
      expect(normalizeContactListQuery(query)).toEqual(query);
      return;
    }
    expect(() => normalizeContactListQuery(query)).toThrow(
      new TypeError(operationsMessages.listQuery),
    );
    expect(() => encodeContactListQuery(query)).toThrow(
      new TypeError(operationsMessages.listQuery),
    );
  });

  it('refuses queries of the other kinds and hostile values', () => {
    const refused: [(value: unknown) => unknown, unknown][] = [
      [normalizeWorkOrderListQuery, contactQuery()],
      [normalizeWorkOrderListQuery, workOrderQuery({ contactId: ids.contact.toUpperCase() })],
      [normalizeContactWorkOrderQuery, workOrderQuery()],
      [normalizeContactWorkOrderQuery, { limit: 25, cursor: null, kind: null }],
      [normalizeContactListQuery, { ...contactQuery(), [Symbol('x')]: 1 }],
      [
        normalizeContactListQuery,
        Object.defineProperty(contactQuery(), 'limit', { get: () => 25, enumerable: true }),
      ],
      [
        normalizeContactListQuery,
        new Proxy(contactQuery(), {
          getOwnPropertyDescriptor: () => {
            throw new Error('trap');
          },
        }),
      ],
      [normalizeContactListQuery, JSON.parse('{"__proto__":null,"limit":25}')],
      [normalizeContactListQuery, null],
    ];
    for (const [normalize, value] of refused) {
      expect(() => normalize(value)).toThrow(new TypeError(operationsMessages.listQuery));
    }
  });

  it('answers a frozen copy in query order', () => {
    const query = { archived: 'all', kind: null, cursor: null, limit: 10 };
    const result = normalizeContactWorkOrderQuery(query);
    expect(Object.keys(result)).toEqual(['limit', 'cursor', 'kind', 'archived']);
    expect(Object.isFrozen(result)).toBe(true);
  });

  it('encodes the same query the same way, whatever the member order', () => {
    const search = fc
      .string({
        unit: fc.constantFrom('a', 'Ä', 'ß', ' ', '&', '=', '+', '%', '🛗'),
        minLength: 1,
        maxLength: 40,
      })
      .filter((text) => text.trim() !== '');
    fc.assert(
      fc.property(
        fc.record({
          limit: fc.integer({ min: 1, max: 50 }),
          cursor: fc.constantFrom(null, cursor),
          search: fc.option(search, { nil: null }),
          category: fc.constantFrom(null, 'customer', 'supplier', 'partner'),
          archived: fc.constantFrom('false', 'true', 'all'),
        }),
        (query) => {
          const reversed = Object.fromEntries(Object.entries(query).reverse());
          const encoded = encodeContactListQuery(query);
          expect(encodeContactListQuery(reversed)).toBe(encoded);
          expect(encoded.split('&').map((part) => part.split('=')[0])).toEqual(
            ['limit', 'cursor', 'search', 'category', 'archived'].filter(
              (name) => query[name as keyof typeof query] !== null,
            ),
          );
          expect(encoded).not.toMatch(/[^A-Za-z0-9\-_.!~*'()%&=]/);
        },
      ),
      { numRuns: 200 },
    );
  });
});
