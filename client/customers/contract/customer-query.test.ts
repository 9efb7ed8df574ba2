import { describe, expect, it } from 'vitest';
import {
  buildCustomerDirectoryQueryString,
  normalizeCustomerDirectoryQuery,
  readCustomerDirectoryQueryString,
} from './customer-query';

const message = 'Invalid customer directory query.';
const base = { search: null, cursor: null, limit: 25, order: 'name_asc' };

describe('building the query string', () => {
  it.each<[string, object, string]>([
    ['the first page', base, 'limit=25&order=name_asc'],
    [
      'a search and a cursor, in that order',
      { ...base, cursor: 'Yz_1-x', search: 'Müller' },
      'search=M%C3%BCller&cursor=Yz_1-x&limit=25&order=name_asc',
    ],
    [
      'reserved characters of the search',
      { ...base, search: 'A&B=C+D #1/2?' },
      'search=A%26B%3DC%2BD%20%231%2F2%3F&limit=25&order=name_asc',
    ],
    [
      'an astral character',
      { ...base, search: 'Haus 🏠', limit: 100 },
      'search=Haus%20%F0%9F%8F%A0&limit=100&order=name_asc',
    ],
  ])('%s', (_name, query, expected) => {
    expect(buildCustomerDirectoryQueryString(query)).toBe(expected);
    expect(readCustomerDirectoryQueryString(expected)).toEqual(
      normalizeCustomerDirectoryQuery(query),
    );
  });

  it.each<[string, unknown]>([
    ['a missing member', { search: null, cursor: null, limit: 25 }],
    ['an extra member', { ...base, page: 1 }],
    ['a limit of 0', { ...base, limit: 0 }],
    ['a limit of 101', { ...base, limit: 101 }],
    ['a fractional limit', { ...base, limit: 2.5 }],
    ['a limit as text', { ...base, limit: '25' }],
    ['another order', { ...base, order: 'name_desc' }],
    ['a blank search', { ...base, search: '   ' }],
    ['a search with a line break', { ...base, search: 'Mül\nler' }],
    ['a search of 201 units', { ...base, search: 'a'.repeat(201) }],
    ['an empty cursor', { ...base, cursor: '' }],
    ['a cursor with a slash', { ...base, cursor: 'ab/c' }],
    ['an array', []],
    ['null', null],
    [
      'a getter member',
      Object.defineProperty({ ...base }, 'limit', { get: () => 25, enumerable: true }),
    ],
    ['a symbol key', { ...base, [Symbol('x')]: 1 }],
    [
      'a throwing proxy',
      new Proxy(
        { ...base },
        {
          ownKeys: () => {
            throw new Error('trap');
          },
        },
      ),
    ],
  ])('refuses %s with the fixed message', (_name, query) => {
    expect(() => buildCustomerDirectoryQueryString(query)).toThrow(new TypeError(message));
  });

  it('answers a frozen copy that later changes of the caller do not reach', () => {
    const query = { ...base, search: 'Müller' };
    const checked = normalizeCustomerDirectoryQuery(query);
    query.search = 'Schulz';
    expect(checked.search).toBe('Müller');
    expect(Object.isFrozen(checked)).toBe(true);
  });
});

describe('reading a query string', () => {
  it('fills in the defaults', () => {
    expect(readCustomerDirectoryQueryString('')).toEqual(base);
    expect(readCustomerDirectoryQueryString('order=name_asc')).toEqual(base);
    expect(readCustomerDirectoryQueryString('cursor=abc&limit=7')).toEqual({
      ...base,
      cursor: 'abc',
      limit: 7,
    });
  });

  it('decodes names as well as values', () => {
    expect(readCustomerDirectoryQueryString('%73earch=Gro%C3%9F')).toEqual({
      ...base,
      search: 'Groß',
    });
  });

  it.each<[string, string]>([
    ['a limit with a leading zero', 'limit=025'],
    ['a limit of 0', 'limit=0'],
    ['a limit of 101', 'limit=101'],
    ['a limit of four digits', 'limit=1000'],
    ['a signed limit', 'limit=+5'],
    ['a repeated search', 'search=a&search=b'],
    ['a name repeated after decoding', 'search=a&%73earch=b'],
    ['an empty value', 'search=&limit=25'],
    ['a leading question mark', '?limit=25'],
    ['a fragment', 'limit=25#top'],
    ['a part without a value sign', 'limit'],
    ['an empty name', '=25'],
    ['an empty part', 'limit=25&&order=name_asc'],
    ['a trailing ampersand', 'limit=25&'],
    ['an unknown name', 'limit=25&page=2'],
    ['another order', 'order=name_desc'],
    ['a bad percent escape', 'search=100%'],
    ['a lone surrogate escape', 'search=%ED%A0%80'],
    ['a search of blanks', 'search=%20%20'],
    ['a search with a control character', 'search=a%07b'],
    ['a cursor with a space', 'cursor=a%20b'],
    ['more than 8192 characters', `cursor=${'a'.repeat(512)}&search=${'%C3%BC'.repeat(1400)}`],
  ])('refuses %s', (_name, text) => {
    expect(() => readCustomerDirectoryQueryString(text)).toThrow(new TypeError(message));
  });

  it('refuses anything but a text', () => {
    expect(() => readCustomerDirectoryQueryString(42)).toThrow(message);
  });
});
