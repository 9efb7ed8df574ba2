import { describe, expect, it } from 'vitest';
import type { ErpCollection } from './erp-collections';
import { buildErpListQuery, invalidQueryMessage, parseErpListQuery } from './erp-list-query';
import { ids } from './test-support/erp-fixtures';

const cursor = 'A'.repeat(42) + '_';

describe('parsing a list query', () => {
  const accepted: [ErpCollection, string, object][] = [
    ['articles', 'limit=50&archived=false', { limit: 50, archived: 'false', ref: null }],
    ['articles', 'limit=1', { limit: 1, cursor: null, search: null, kind: null, state: null }],
    ['articles', 'limit=25&search=a%20b&kind=lift', { search: 'a b', kind: 'lift' }],
    ['articles', 'search=M%C3%BCller&limit=9&archived=all', { search: 'Müller', archived: 'all' }],
    ['orders', `limit=25&cursor=${cursor}&state=in_2&kind=service`, { cursor, state: 'in_2' }],
    ['orders', `limit=25&contactId=${ids.a}`, { ref: { field: 'contactId', id: ids.a } }],
    ['stock-movements', `limit=20&articleId=${ids.b}`, { ref: { field: 'articleId', id: ids.b } }],
    ['company', 'limit=1', { limit: 1 }],
  ];
  it.each(accepted)('%s accepts %s', (collection, text, expected) => {
    expect(parseErpListQuery(collection, text)).toMatchObject(expected);
  });

  const refused: [string, ErpCollection, string][] = [
    ['limit 51', 'articles', 'limit=51'],
    ['limit 0', 'articles', 'limit=0'],
    ['limit 05', 'articles', 'limit=05'],
    ['no limit', 'articles', 'search=a'],
    ['the empty text (no limit)', 'articles', ''],
    ['archived on orders', 'orders', 'limit=50&archived=false'],
    ['two references', 'orders', `limit=5&contactId=${ids.a}&orderId=${ids.b}`],
    ['search on stock movements', 'stock-movements', 'limit=5&search=x'],
    ['a filter on company', 'company', 'limit=1&kind=x'],
    ['a leading question mark', 'articles', '?limit=5'],
    ['a fragment', 'articles', 'limit=5#x'],
    ['a name twice', 'articles', 'limit=5&limit=5'],
    ['an empty value', 'articles', 'limit=5&search='],
    ['a part without =', 'articles', 'limit=5&search'],
    ['a part that begins with =', 'articles', 'limit=5&=x'],
    ['an undecodable value', 'articles', 'limit=5&search=%E0%A4%A'],
    ['a blank search', 'articles', 'limit=5&search=%20%20'],
    ['a search with a control character', 'articles', 'limit=5&search=a%0Ab'],
    ['a search with U+0085', 'articles', 'limit=5&search=a%C2%85'],
    ['a search of 101 characters', 'articles', `limit=5&search=${'x'.repeat(101)}`],
    ['an archived value of yes', 'articles', 'limit=5&archived=yes'],
    ['a kind with a digit', 'articles', 'limit=5&kind=lift2'],
    ['a state in upper case', 'orders', 'limit=5&state=Open'],
    ['a short cursor', 'orders', `limit=5&cursor=${'A'.repeat(42)}`],
    ['an upper-case reference', 'orders', `limit=5&contactId=${ids.a.toUpperCase()}`],
    ['an unknown name', 'articles', 'limit=5&sort=name'],
    ['an unknown collection', 'customers' as ErpCollection, 'limit=5'],
    ['more than 2048 characters', 'articles', `limit=5&${'x'.repeat(2041)}`],
  ];
  it.each(refused)('refuses %s', (_name, collection, text) => {
    expect(() => parseErpListQuery(collection, text)).toThrow(new TypeError(invalidQueryMessage));
  });

  it('answers a frozen value', () => {
    const query = parseErpListQuery('invoices', `limit=2&orderId=${ids.a}`);
    expect(Object.isFrozen(query) && Object.isFrozen(query.ref)).toBe(true);
  });
});

describe('building a list query', () => {
  it('writes the members in the fixed order, leaving out nulls and archived false', () => {
    expect(buildErpListQuery('articles', { limit: 25, archived: 'false', search: 'a b' })).toBe(
      'limit=25&search=a%20b',
    );
    expect(
      buildErpListQuery('documents', {
        ref: { field: 'tenderId', id: ids.c },
        kind: 'offer',
        archived: 'all',
        search: 'Angebot Weiß',
        cursor,
        limit: 10,
        state: null,
      }),
    ).toBe(
      `limit=10&cursor=${cursor}&search=Angebot%20Wei%C3%9F&archived=all&kind=offer&tenderId=${ids.c}`,
    );
  });

  const refused: [string, ErpCollection, object][] = [
    ['a filter the collection lacks', 'orders', { limit: 25, archived: 'true' }],
    ['limit 0', 'articles', { limit: 0 }],
    ['a fractional limit', 'articles', { limit: 2.5 }],
    ['no limit', 'articles', { search: 'x' }],
    ['a lone surrogate in the search', 'articles', { limit: 5, search: 'a\uD800' }],
    ['an unknown member', 'articles', { limit: 5, sort: 'name' }],
    [
      'a reference field that is not one',
      'orders',
      { limit: 5, ref: { field: 'userId', id: ids.a } },
    ],
    ['a boolean archived', 'articles', { limit: 5, archived: false }],
    [
      'an accessor',
      'articles',
      Object.defineProperty({ limit: 5 }, 'search', { get: () => 'x', enumerable: true }),
    ],
  ];
  it.each(refused)('refuses %s', (_name, collection, query) => {
    expect(() => buildErpListQuery(collection, query)).toThrow(new TypeError(invalidQueryMessage));
  });
});
