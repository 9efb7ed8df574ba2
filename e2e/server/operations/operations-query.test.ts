import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  contactListQueryKeys,
  encodeContactListQuery,
  encodeWorkOrderListQuery,
  normalizeContactListQuery,
  normalizeWorkOrderListQuery,
  workOrderListQueryKeys,
} from '../../../client/operations';
import { readListQuery } from './operations-query';

const readContacts = (search: string) =>
  readListQuery(search, contactListQueryKeys, normalizeContactListQuery, encodeContactListQuery);
const readWorkOrders = (search: string) =>
  readListQuery(
    search,
    workOrderListQueryKeys,
    normalizeWorkOrderListQuery,
    encodeWorkOrderListQuery,
  );

const cursor = 'Q2Vyc29yLWZ1ZXItU2VpdGUtendlaS1kZXItTGlzdGU';
const searchText = fc
  .string({
    unit: fc.constantFrom(
      'a',
      'Z',
      'ä',
      'ß',
      ' ',
      '&',
      '=',
      '+',
      '%',
      '/',
      '?',
      '#',
      "'",
      '🛗',
      'é',
    ),
    minLength: 1,
    maxLength: 100,
  })
  .filter((text) => text.trim() !== '' && text.length <= 100);

describe('reading a list query', () => {
  it('gives the normalised query back from its encoding', () => {
    fc.assert(
      fc.property(
        fc.record({
          limit: fc.integer({ min: 1, max: 50 }),
          cursor: fc.constantFrom(null, cursor),
          search: fc.option(searchText, { nil: null }),
          contactId: fc.constantFrom(null, '1c0e6a52-8d1b-4f3a-9e27-5b6c7d8e9f01'),
          kind: fc.constantFrom(null, 'installation', 'maintenance', 'service'),
          archived: fc.constantFrom('false', 'true', 'all'),
        }),
        (query) => {
          const read = readWorkOrders(encodeWorkOrderListQuery(query));
          expect(read).toEqual({ ok: true, query: normalizeWorkOrderListQuery(query) });
        },
      ),
      { numRuns: 300 },
    );
  });

  const refused: [string, string][] = [
    ['members out of order', 'archived=false&limit=25'],
    ['a plus for a space', 'limit=25&search=M%C3%BCller+Aufzug&archived=false'],
    ['lower-case escapes', 'limit=25&search=M%c3%bcller&archived=false'],
    ['an escaped letter', 'limit=25&search=%4Dueller&archived=false'],
    ['a raw umlaut', 'limit=25&search=Müller&archived=false'],
    ['a leading zero', 'limit=025&archived=false'],
    ['a repeated member', 'limit=25&limit=25&archived=false'],
    ['an unknown member', 'limit=25&archived=false&sort=name'],
    ['a member without value', 'limit=25&archived'],
    ['a null written out', 'limit=25&category=null&archived=false'],
    ['an empty search', 'limit=25&search=&archived=false'],
    ['a search of spaces', 'limit=25&search=%20%20&archived=false'],
    ['broken UTF-8', 'limit=25&search=%C3&archived=false'],
    ['no archived member', 'limit=25'],
    ['limit 51', 'limit=51&archived=false'],
    ['a trailing ampersand', 'limit=25&archived=false&'],
    ['nothing', ''],
  ];
  it.each(refused)('refuses %s', (_name, search) => {
    expect(readContacts(search).ok).toBe(false);
  });

  it('accepts the canonical spelling', () => {
    expect(readContacts('limit=25&search=M%C3%BCller%20Aufzug&archived=false')).toEqual({
      ok: true,
      query: {
        limit: 25,
        cursor: null,
        search: 'Müller Aufzug',
        category: null,
        archived: 'false',
      },
    });
  });
});
