import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { normalizeArchiveDocumentRequest } from '../../foundation/api';
import { compareByDisplay, compareText, foldText } from './archive-order';
import {
  encodeVovazListQuery,
  isVovazListQuery,
  listQueryMembers,
  normalizeVovazDocumentRequest,
  normalizeVovazListQuery,
  normalizeVovazRecordRequest,
} from './archive-requests';
import { vovazRecordKinds, type VovazRecordKind } from './archive-scalars';
import { archiveId, snapshotId } from './test-support/archive-fixtures';

const listMessage = 'Invalid Quendal pilot list query.';
const recordMessage = 'Invalid Quendal pilot record request.';

const extras: Readonly<Record<VovazRecordKind, Record<string, unknown>>> = {
  contact: { archive: 'all', category: null },
  project: { archive: 'active', contactId: null },
  invoice: { contactId: null, projectId: null },
  document: { contactId: null, projectId: null, invoiceId: null },
  article: {},
  service: {},
  maintenanceContract: { contactId: null, projectId: null },
};

const query = (kind: VovazRecordKind, overrides: Record<string, unknown> = {}) => ({
  kind,
  snapshotId,
  search: null,
  cursor: null,
  limit: 25,
  order: 'display_asc',
  ...extras[kind],
  ...overrides,
});

describe('normalizeVovazListQuery', () => {
  it.each(vovazRecordKinds)(
    'accepts the %s query and answers a frozen copy in wire order',
    (kind) => {
      const given = query(kind);
      const checked = normalizeVovazListQuery(given);
      expect(checked).toEqual(given);
      expect(checked).not.toBe(given);
      expect(Object.isFrozen(checked)).toBe(true);
      expect(Object.keys(checked)).toEqual(listQueryMembers(kind));
    },
  );

  const refused: [string, unknown][] = [
    ['no kind', (({ kind: _kind, ...rest }) => rest)(query('article'))],
    ['an unknown kind', query('article', { kind: 'employee' })],
    ['null', null],
    ['an array', [query('article')]],
    ['a member of another kind', query('article', { contactId: null })],
    ['a missing member', (({ order: _order, ...rest }) => rest)(query('contact'))],
    ['an undefined member', query('contact', { category: undefined })],
    ['a limit of 0', query('article', { limit: 0 })],
    ['a limit of 101', query('article', { limit: 101 })],
    ['a fractional limit', query('article', { limit: 2.5 })],
    ['an unknown order', query('article', { order: 'name_desc' })],
    ['an upper-case snapshot id', query('article', { snapshotId: snapshotId.toUpperCase() })],
    [
      'a version-0 snapshot id',
      query('article', { snapshotId: '5f0c3e2a-8b7d-0c1e-9a6f-2d4b8e0c1a3f' }),
    ],
    ['a search of 201 units', query('article', { search: 'a'.repeat(201) })],
    ['an empty search', query('article', { search: '' })],
    ['a search of spaces', query('article', { search: '   ' })],
    ['a search of zero-width characters', query('article', { search: '\u200B\u200D\uFEFF' })],
    ['a search with U+202E', query('article', { search: 'Lift\u202E' })],
    ['a search with a line break', query('article', { search: 'Lift\nService' })],
    ['a category with U+200F', query('contact', { category: 'Kunde\u200F' })],
    ['an archive filter of a state name only', query('contact', { archive: 'deleted' })],
    ['a cursor with a padding sign', query('article', { cursor: 'abc=' })],
    ['an empty cursor', query('article', { cursor: '' })],
    ['a relation id that is no archive id', query('invoice', { contactId: 'K-1' })],
  ];
  it.each(refused)('refuses %s', (_name, value) => {
    expect(() => normalizeVovazListQuery(value)).toThrow(new TypeError(listMessage));
    expect(isVovazListQuery(value)).toBe(false);
  });

  it('accepts a search of 200 units, one with inner spaces, and a category with U+200B', () => {
    expect(isVovazListQuery(query('article', { search: 'ä'.repeat(200) }))).toBe(true);
    expect(isVovazListQuery(query('article', { search: '  Treppenlift  Süd ' }))).toBe(true);
    expect(isVovazListQuery(query('contact', { category: 'Kunde\u200BPlus' }))).toBe(true);
  });

  it('refuses accessors, symbol keys and hidden members without running them', () => {
    let read = false;
    const accessor = query('article');
    Object.defineProperty(accessor, 'search', {
      enumerable: true,
      get: () => {
        read = true;
        return null;
      },
    });
    const symbolKeyed = { ...query('article'), [Symbol('x')]: 1 };
    const hidden = query('article');
    Object.defineProperty(hidden, 'extra', { value: 1, enumerable: false });
    for (const value of [accessor, symbolKeyed, hidden]) {
      expect(() => normalizeVovazListQuery(value)).toThrow(listMessage);
    }
    expect(read).toBe(false);
  });

  it('never throws from isVovazListQuery', () => {
    fc.assert(
      fc.property(fc.anything({ withNullPrototype: true }), (value) => {
        expect(typeof isVovazListQuery(value)).toBe('boolean');
      }),
      { numRuns: 300 },
    );
  });
});

describe('encodeVovazListQuery', () => {
  it('writes the members in the fixed order, leaving out nulls', () => {
    const encoded = encodeVovazListQuery(
      query('document', { projectId: archiveId(7), cursor: 'Q2_x-1', order: 'id_asc' }),
    );
    expect(encoded).toBe(
      `kind=document&snapshotId=${snapshotId}&cursor=Q2_x-1&limit=25&order=id_asc&projectId=${archiveId(7)}`,
    );
  });

  it('writes a contact query with archive and category after order', () => {
    const encoded = encodeVovazListQuery(
      query('contact', { search: 'Müller & Söhne', archive: 'archived', category: 'Kunde' }),
    );
    expect(encoded).toBe(
      `kind=contact&snapshotId=${snapshotId}&search=M%C3%BCller%20%26%20S%C3%B6hne&limit=25` +
        '&order=display_asc&archive=archived&category=Kunde',
    );
  });

  it.each([
    ["-_.!~*'()", "-_.!~*'()"],
    ['a+b=c/d?e#f', 'a%2Bb%3Dc%2Fd%3Fe%23f'],
    ['ß 😀', '%C3%9F%20%F0%9F%98%80'],
    ['Kunde\u200BPlus', 'Kunde%E2%80%8BPlus'],
  ])('percent-encodes %s as UTF-8', (search, expected) => {
    expect(encodeVovazListQuery(query('article', { search }))).toContain(`&search=${expected}&`);
  });

  it('keeps even the longest valid query under its bound', () => {
    const longest = query('contact', {
      search: '€'.repeat(200),
      category: '€'.repeat(500),
      cursor: 'a'.repeat(1024),
      archive: 'archived',
    });
    expect(encodeVovazListQuery(longest).length).toBeLessThanOrEqual(8192);
  });

  it('fails before encoding an invalid query', () => {
    expect(() => encodeVovazListQuery(query('article', { search: ' ' }))).toThrow(listMessage);
  });
});

describe('normalizeVovazRecordRequest', () => {
  const request = { kind: 'contact', id: archiveId(3), snapshotId };

  it('answers a frozen copy', () => {
    const checked = normalizeVovazRecordRequest(request);
    expect(checked).toEqual(request);
    expect(Object.isFrozen(checked)).toBe(true);
  });

  it.each<[string, unknown]>([
    ['an unknown kind', { ...request, kind: 'employee' }],
    ['an upper-case id', { ...request, id: 'ABCDEF01-2345-4678-9ABC-DEF012345678' }],
    ['an extra member', { ...request, order: 'id_asc' }],
    ['no snapshot', { kind: 'contact', id: archiveId(3) }],
    ['a string', 'contact'],
  ])('refuses %s', (_name, value) => {
    expect(() => normalizeVovazRecordRequest(value)).toThrow(new TypeError(recordMessage));
  });
});

describe('normalizeVovazDocumentRequest', () => {
  it('is the check the client applies where it fetches the bytes', () => {
    expect(normalizeVovazDocumentRequest).toBe(normalizeArchiveDocumentRequest);
    const request = {
      id: archiveId(4),
      snapshotId,
      expectedSha256: 'd'.repeat(64),
      expectedByteLength: 10,
    };
    expect(normalizeVovazDocumentRequest(request)).toEqual(request);
    expect(() => normalizeVovazDocumentRequest({ ...request, expectedByteLength: 0 })).toThrow(
      'Invalid Quendal pilot document request.',
    );
  });
});

describe('text order', () => {
  const cases: [string, string, string, number][] = [
    ['code points, not UTF-16 units', '\uFF5E', '😀', -1],
    ['a proper prefix first', 'Lift', 'Liftservice', -1],
    ['equal texts', 'Ölwanne', 'Ölwanne', 0],
    ['the empty text first', '', 'a', -1],
    ['upper case before lower case unfolded', 'Z', 'a', -1],
  ];
  it.each(cases)('%s', (_name, left, right, sign) => {
    expect(Math.sign(compareText(left, right))).toBe(sign);
    expect(Math.sign(compareText(right, left))).toBe(sign === 0 ? 0 : -sign);
  });

  it('folds to NFC in lower case', () => {
    expect(foldText('A\u0308RZTE')).toBe('ärzte');
    expect(foldText('Straße')).toBe('straße');
  });

  it('orders display names by folded text, unnamed last, ties by id', () => {
    const records = [
      { id: archiveId(5), displayName: null },
      { id: archiveId(4), displayName: 'zeta' },
      { id: archiveId(3), displayName: 'ALPHA' },
      { id: archiveId(2), displayName: null },
      { id: archiveId(1), displayName: 'alpha' },
    ];
    const sorted = [...records].sort(compareByDisplay).map((record) => record.id);
    expect(sorted).toEqual([archiveId(1), archiveId(3), archiveId(4), archiveId(2), archiveId(5)]);
  });
});
