import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  isQuendalVovazContextResponse,
  isQuendalVovazListResponse,
  isQuendalVovazRecordResponse,
} from './archive-bodies';
import type { VovazRecord } from './archive-records';
import {
  archiveId,
  articleRecord,
  contactRecord,
  documentRecord,
  invoiceRecord,
  listResponse,
  otherSnapshotId,
  projectRecord,
  readyContext,
  recordBuilders,
  recordResponse,
  snapshotId,
} from './test-support/archive-fixtures';

const withName = (displayName: unknown) =>
  recordResponse({ ...contactRecord(1), displayName } as VovazRecord);

describe('imported texts in a record', () => {
  const cases: [string, unknown, boolean][] = [
    ['the empty text', '', true],
    ['null', null, true],
    ['a tab', 'Hansen\tSöhne', true],
    ['U+202E', 'Treppen\u202Elift', true],
    ['a zero-width space', 'Lift\u200BService', true],
    ['CRLF and a lone CR', 'Zeile 1\r\nZeile 2\rZeile 3', true],
    ['a paired emoji', 'Lift 😀', true],
    ['500 units', 'ß'.repeat(500), true],
    ['501 units', 'ß'.repeat(501), false],
    ['U+0000', 'Ha\u0000nsen', false],
    ['a lone high surrogate', 'Lift \uD83D', false],
    ['a lone low surrogate', '\uDE00 Lift', false],
    ['a number', 42, false],
  ];
  it.each(cases)('a display name with %s', (_name, displayName, valid) => {
    expect(isQuendalVovazRecordResponse(withName(displayName))).toBe(valid);
  });

  it('accepts an address of 4000 units and refuses 4001', () => {
    const address = (length: number) =>
      recordResponse(contactRecord(1, 'A', { addressText: 'x'.repeat(length) }));
    expect(isQuendalVovazRecordResponse(address(4000))).toBe(true);
    expect(isQuendalVovazRecordResponse(address(4001))).toBe(false);
  });

  it('accepts a description of 20000 units and refuses 20001', () => {
    const described = (length: number) =>
      recordResponse(articleRecord(1, 'A', { description: 'y'.repeat(length) }));
    expect(isQuendalVovazRecordResponse(described(20000))).toBe(true);
    expect(isQuendalVovazRecordResponse(described(20001))).toBe(false);
  });
});

describe('contact categories in a record', () => {
  const cases: [string, unknown, boolean][] = [
    ['an ordinary category', ['Kunde'], true],
    ['a category with U+200B inside', ['Kunde\u200BPlus'], true],
    ['a category of U+200B only', ['\u200B'], false],
    ['a category with U+200F', ['Kunde\u200F'], false],
    ['a category with a tab', ['Kun\tde'], false],
    ['the empty category', [''], false],
    ['twenty categories', Array.from({ length: 20 }, (_, i) => `K${i}`), true],
    ['twenty-one categories', Array.from({ length: 21 }, (_, i) => `K${i}`), false],
  ];
  it.each(cases)('%s', (_name, sourceCategories, valid) => {
    const record = contactRecord(1, 'A', { sourceCategories: sourceCategories as string[] });
    expect(isQuendalVovazRecordResponse(recordResponse(record))).toBe(valid);
  });
});

describe('amount decimals', () => {
  const cases: [string, string, boolean][] = [
    ['plain zero', '0', true],
    ['a negative value between minus one and zero', '-0.5', true],
    ['-1234.5', '-1234.5', true],
    ['30 integer digits and 6 fraction digits', `${'9'.repeat(30)}.${'1'.repeat(6)}`, true],
    ['31 integer digits', '1'.repeat(31), false],
    ['7 fraction digits', '1.1234567', false],
    ['a trailing zero in the fraction', '1.50', false],
    ['a leading zero', '01', false],
    ['minus zero', '-0', false],
    ['minus zero with a fraction', '-0.0', false],
    ['a comma', '1,5', false],
    ['a bare point', '1.', false],
    ['a trailing line break', '1\n', false],
    ['a plus sign', '+1', false],
  ];
  it.each(cases)('%s', (_name, decimal, valid) => {
    const record = invoiceRecord(1, 'R', { gross: { raw: null, decimal, currency: 'EUR' } });
    expect(isQuendalVovazRecordResponse(recordResponse(record))).toBe(valid);
  });

  it.each([
    ['EUR', true],
    ['eur', false],
    ['EURO', false],
    [null, true],
  ])('currency %s', (currency, valid) => {
    const record = invoiceRecord(1, 'R', { net: { raw: 'ca. 500', decimal: null, currency } });
    expect(isQuendalVovazRecordResponse(recordResponse(record))).toBe(valid);
  });
});

describe('references and originals', () => {
  const cases: [string, unknown, boolean][] = [
    ['absent', { state: 'absent' }, true],
    ['unresolved with its source value', { state: 'unresolved', sourceValue: 'K-999' }, true],
    ['unresolved with an empty source value', { state: 'unresolved', sourceValue: '' }, true],
    ['unresolved without source value', { state: 'unresolved' }, false],
    ['ambiguous with its source value', { state: 'ambiguous', sourceValue: 'Müller' }, true],
    ['restricted', { state: 'restricted' }, true],
    ['restricted with an id', { state: 'restricted', id: archiveId(2) }, false],
    [
      'resolved to a contact',
      { state: 'resolved', kind: 'contact', id: archiveId(2), displayName: null },
      true,
    ],
    [
      'resolved to a project in a contact position',
      { state: 'resolved', kind: 'project', id: archiveId(2), displayName: 'P' },
      false,
    ],
    [
      'resolved with an upper-case id',
      {
        state: 'resolved',
        kind: 'contact',
        id: 'ABCDEF01-2345-4678-9ABC-DEF012345678',
        displayName: 'K',
      },
      false,
    ],
    ['an unknown state', { state: 'deleted' }, false],
  ];
  it.each(cases)('a parent contact reference %s', (_name, parentContact, valid) => {
    const record = { ...contactRecord(1), data: { ...contactRecord(1).data, parentContact } };
    expect(isQuendalVovazRecordResponse(recordResponse(record as VovazRecord))).toBe(valid);
  });

  const contents: [string, unknown, boolean][] = [
    [
      'available',
      { state: 'available', sha256: 'b'.repeat(64), byteLength: 1, mediaType: 'application/pdf' },
      true,
    ],
    [
      'available of 25 MiB',
      {
        state: 'available',
        sha256: 'b'.repeat(64),
        byteLength: 26214400,
        mediaType: 'application/pdf',
      },
      true,
    ],
    [
      'available of 25 MiB and one byte',
      {
        state: 'available',
        sha256: 'b'.repeat(64),
        byteLength: 26214401,
        mediaType: 'application/pdf',
      },
      false,
    ],
    [
      'available and empty',
      { state: 'available', sha256: 'b'.repeat(64), byteLength: 0, mediaType: 'application/pdf' },
      false,
    ],
    [
      'available as an image',
      { state: 'available', sha256: 'b'.repeat(64), byteLength: 5, mediaType: 'image/png' },
      false,
    ],
    [
      'available with an upper-case hash',
      { state: 'available', sha256: 'B'.repeat(64), byteLength: 5, mediaType: 'application/pdf' },
      false,
    ],
    ['missing', { state: 'missing' }, true],
    ['unlinked', { state: 'unlinked' }, true],
    ['unsupported', { state: 'unsupported' }, true],
    ['missing with a hash', { state: 'missing', sha256: 'b'.repeat(64) }, false],
  ];
  it.each(contents)('a document original %s', (_name, content, valid) => {
    const record = documentRecord(1, 'D', { content: content as never });
    expect(isQuendalVovazRecordResponse(recordResponse(record))).toBe(valid);
  });
});

describe('isQuendalVovazRecordResponse', () => {
  it('accepts a record of every kind', () => {
    for (const build of Object.values(recordBuilders)) {
      expect(isQuendalVovazRecordResponse(recordResponse(build(3)))).toBe(true);
    }
  });

  it('refuses a record of another snapshot than the answer names', () => {
    expect(
      isQuendalVovazRecordResponse({ snapshotId: otherSnapshotId, record: contactRecord(1) }),
    ).toBe(false);
  });

  it('refuses data of another kind, an extra member and a record number of 0', () => {
    const contact = contactRecord(1);
    const asProject = { ...projectRecord(1), data: contact.data };
    expect(isQuendalVovazRecordResponse(recordResponse(asProject as unknown as VovazRecord))).toBe(
      false,
    );
    const extra = { ...contact, data: { ...contact.data, street: null } };
    expect(isQuendalVovazRecordResponse(recordResponse(extra as VovazRecord))).toBe(false);
    const numbered = { ...contact, source: { ...contact.source, recordNumber: 0 } };
    expect(isQuendalVovazRecordResponse(recordResponse(numbered))).toBe(false);
  });
});

describe('isQuendalVovazContextResponse', () => {
  const scopes = (...list: string[]) => ({ scopes: list });
  const cases: [string, object, boolean][] = [
    ['every scope', {}, true],
    [
      'only the download scope',
      { ...scopes('vovaz.documents.download'), contactCategories: null },
      false,
    ],
    [
      'download without documents.read',
      { ...scopes('vovaz.contacts.read', 'vovaz.documents.download') },
      false,
    ],
    ['no scope', { ...scopes(), contactCategories: null }, false],
    ['a repeated scope', scopes('vovaz.contacts.read', 'vovaz.contacts.read'), false],
    ['an unknown scope', scopes('vovaz.contacts.read', 'vovaz.hr.read'), false],
    ['contacts.read with categories null', { contactCategories: null }, false],
    [
      'no contacts.read and an empty category list',
      { ...scopes('vovaz.catalog.read'), contactCategories: [], snapshot: articlesOnly() },
      false,
    ],
    [
      'no contacts.read and categories null',
      { ...scopes('vovaz.catalog.read'), contactCategories: null, snapshot: articlesOnly() },
      true,
    ],
    [
      'categories in increasing folded order',
      { contactCategories: ['alpha', 'Beta', 'gamma'] },
      true,
    ],
    ['categories in reverse order', { contactCategories: ['gamma', 'Beta', 'alpha'] }, false],
    ['two categories differing in case only', { contactCategories: ['Kunde', 'kunde'] }, false],
    [
      'two categories differing in composition only',
      { contactCategories: ['Ärzte', 'A\u0308rzte'] },
      false,
    ],
    ['an empty snapshot with categories', { status: 'empty', snapshot: null }, false],
    [
      'an empty snapshot without categories',
      { status: 'empty', snapshot: null, contactCategories: [] },
      true,
    ],
    ['a ready status without snapshot', { snapshot: null }, false],
    [
      'two sources with the same kind and file hash',
      { snapshot: withSources(['contact', 'a'], ['contact', 'a']) },
      false,
    ],
    [
      'two sources of the same file hash but different kinds',
      { snapshot: withSources(['contact', 'a'], ['article', 'a']) },
      true,
    ],
    [
      'a source of a kind the scopes do not allow',
      { ...scopes('vovaz.contacts.read'), snapshot: withSources(['article', 'a']) },
      false,
    ],
    [
      'a capture time without milliseconds',
      { snapshot: capturedAt('2024-02-28T22:00:00Z') },
      false,
    ],
    [
      'an impossible import date',
      { snapshot: { ...readyContext().snapshot, importedAt: '2023-02-29T00:00:00.000Z' } },
      false,
    ],
  ];
  it.each(cases)('%s', (_name, overrides, valid) => {
    expect(isQuendalVovazContextResponse({ ...readyContext(), ...overrides })).toBe(valid);
  });

  function withSources(...sources: [string, string][]) {
    return {
      ...readyContext().snapshot,
      sources: sources.map(([kind, hash]) => ({
        kind,
        fileSha256: hash.repeat(64),
        capturedAt: null,
      })),
    };
  }
  function articlesOnly() {
    return withSources(['article', 'c']);
  }
  function capturedAt(at: string) {
    return {
      ...withSources(['contact', 'a']),
      sources: [{ kind: 'contact', fileSha256: 'a'.repeat(64), capturedAt: at }],
    };
  }
});

describe('isQuendalVovazListResponse', () => {
  const contacts = (...names: (string | null)[]) =>
    names.map((name, index) => contactRecord(index + 1, name));

  const cases: [string, unknown, boolean][] = [
    ['names in folded order', listResponse(contacts('alpha', 'Beta', 'gamma')), true],
    ['names out of order', listResponse(contacts('Beta', 'alpha')), false],
    ['a named record after an unnamed one', listResponse(contacts(null, 'alpha')), false],
    ['unnamed records after named ones, by id', listResponse(contacts('alpha', null, null)), true],
    [
      'equal folded names in increasing id order',
      listResponse([contactRecord(1, 'Kunde'), contactRecord(2, 'KUNDE')]),
      true,
    ],
    [
      'equal folded names in decreasing id order',
      listResponse([contactRecord(2, 'Kunde'), contactRecord(1, 'kunde')]),
      false,
    ],
    [
      'a name with U+FF5E before one with U+1F600 (code point order)',
      listResponse([contactRecord(1, 'x\uFF5E'), contactRecord(2, 'x😀')]),
      true,
    ],
    [
      'U+1F600 before U+FF5E (UTF-16 unit order)',
      listResponse([contactRecord(1, 'x😀'), contactRecord(2, 'x\uFF5E')]),
      false,
    ],
    ['a proper prefix first', listResponse(contacts('Lift', 'Liftservice')), true],
    ['the empty name before any other', listResponse(contacts('', 'a')), true],
    ['a repeated id', listResponse([contactRecord(1, 'a'), contactRecord(1, 'b')]), false],
    [
      'id order with ids increasing',
      listResponse([contactRecord(2, 'z'), contactRecord(3, 'a')], {}, { order: 'id_asc' }),
      true,
    ],
    [
      'id order with ids decreasing',
      listResponse([contactRecord(3, 'a'), contactRecord(2, 'z')], {}, { order: 'id_asc' }),
      false,
    ],
    ['more items than the limit', listResponse(contacts('a', 'b'), {}, { limit: 1 }), false],
    [
      'a next cursor on an empty page',
      listResponse([], { kind: 'contact' }, { nextCursor: 'abc' }),
      false,
    ],
    ['an empty last page', listResponse([], { kind: 'contact' }), true],
    [
      'a next cursor on a full page',
      listResponse(contacts('a'), {}, { nextCursor: 'x_Y-9' }),
      true,
    ],
    [
      'a cursor with a padding sign',
      listResponse(contacts('a'), {}, { nextCursor: 'abc=' }),
      false,
    ],
    [
      'a cursor with a trailing line break',
      listResponse(contacts('a'), {}, { nextCursor: 'abc\n' }),
      false,
    ],
    [
      'a cursor of 1025 characters',
      listResponse(contacts('a'), {}, { nextCursor: 'a'.repeat(1025) }),
      false,
    ],
    [
      'an item of another kind',
      listResponse([contactRecord(1, 'a'), projectRecord(2, 'b')]),
      false,
    ],
    [
      'an item of another snapshot',
      listResponse([
        contactRecord(1, 'a'),
        {
          ...contactRecord(2, 'b'),
          source: { ...contactRecord(2).source, snapshotId: otherSnapshotId },
        },
      ]),
      false,
    ],
    ['a limit of 101', listResponse(contacts('a'), {}, { limit: 101 }), false],
    [
      '101 items',
      listResponse(
        Array.from({ length: 101 }, (_, i) => contactRecord(i + 1, null)),
        {},
        { limit: 100 },
      ),
      false,
    ],
  ];
  it.each(cases)('%s', (_name, response, valid) => {
    expect(isQuendalVovazListResponse(response)).toBe(valid);
  });

  it('reads the list snapshot from the answer', () => {
    expect(isQuendalVovazListResponse(listResponse(contacts('a'), { snapshotId }))).toBe(true);
  });
});

describe('guards never throw', () => {
  const guards = [
    isQuendalVovazContextResponse,
    isQuendalVovazListResponse,
    isQuendalVovazRecordResponse,
  ];

  it('answers no for any JSON-like value', () => {
    fc.assert(
      fc.property(fc.anything({ withObjectString: true, withNullPrototype: true }), (value) => {
        for (const guard of guards) expect(guard(value)).toBe(false);
      }),
      { numRuns: 300 },
    );
  });

  it('answers no for a hostile proxy and for valid bodies with a mutated member', () => {
    const hostile = new Proxy(
      {},
      {
        get: () => {
          throw new Error('trap');
        },
        ownKeys: () => {
          throw new Error('trap');
        },
      },
    );
    for (const guard of guards) expect(guard(hostile)).toBe(false);
    const bodies = [
      readyContext(),
      listResponse([contactRecord(1)]),
      recordResponse(contactRecord(1)),
    ];
    fc.assert(
      fc.property(
        fc.integer({ min: 0, max: 2 }),
        fc.string(),
        fc.anything(),
        (which, key, value) => {
          const body = { ...(bodies[which] as object), [key]: value };
          expect(() => (guards[which] as (v: unknown) => boolean)(body)).not.toThrow();
        },
      ),
      { numRuns: 200 },
    );
  });
});
