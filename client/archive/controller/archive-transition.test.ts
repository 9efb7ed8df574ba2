import { describe, expect, it } from 'vitest';
import { readableKinds, type VovazContext } from '../contract';
import {
  archiveId,
  contactRecord,
  listResponse,
  projectRecord,
  readyContext,
  recordResponse,
} from '../contract/test-support/archive-fixtures';
import {
  defaultFilters,
  hasPreviousPage,
  initialArchiveState,
  isInFlight,
  pageNumber,
  type ArchiveEvent,
  type ArchiveState,
  type VovazFailure,
} from './archive-state';
import { transitionArchive } from './archive-transition';

const context = readyContext();
const { snapshot: readySnapshot } = context as Extract<VovazContext, { status: 'ready' }>;
const at = 1_000;

/** The archive open for activation 1 with the contact list shown on page 1. */
const browsing: ArchiveState = {
  ...initialArchiveState,
  area: 'open',
  activation: 1,
  generation: 3,
  sequence: { context: 1, list: 1, record: 0 },
  context: { kind: 'ready', context, kinds: readableKinds(context.scopes) },
  selectedKind: 'contact',
  list: { kind: 'ready', items: [contactRecord(1)], nextCursor: 'c2' },
  focusSequence: 4,
};

const with_ = (overrides: Partial<ArchiveState>): ArchiveState => ({ ...browsing, ...overrides });
const loadingRecord = (n: number, origin: string | null = `row-${archiveId(n)}`) => ({
  kind: 'contact' as const,
  id: archiveId(n),
  origin,
  view: { kind: 'loading' as const },
});
const readyRecord = (n: number, origin: string | null = `row-${archiveId(n)}`) => ({
  ...loadingRecord(n, origin),
  view: { kind: 'ready' as const, record: contactRecord(n) },
});
const failedRecord = (n: number, failure: VovazFailure) => ({
  ...loadingRecord(n),
  view: { kind: 'failed' as const, failure },
});

const rateLimited = (seconds: number | null): VovazFailure => ({
  kind: 'rate-limited',
  retryAfterSeconds: seconds,
  reference: null,
});
const network: VovazFailure = { kind: 'network', reference: null };
const projectRelation = { id: archiveId(20), label: 'Treppenlift Haus Süd' };
const contactRelation = { id: archiveId(10), label: null };

type Expectation = 'same' | Readonly<Record<string, unknown>> | ((next: ArchiveState) => void);
type Row = readonly [string, ArchiveState, ArchiveEvent, Expectation];

function check(prior: ArchiveState, event: ArchiveEvent, expectation: Expectation) {
  const next = transitionArchive(prior, event);
  if (expectation === 'same') expect(next).toBe(prior);
  else if (typeof expectation === 'function') expectation(next);
  else expect(next).toMatchObject(expectation);
}

const reset = {
  context: { kind: 'idle' },
  selectedKind: null,
  query: defaultFilters,
  pages: [null],
  list: { kind: 'idle' },
  records: [],
  throttleUntil: null,
  focus: null,
} as const;

describe('host, area and update events', () => {
  const rows: Row[] = [
    [
      'binding with the archive open starts the context',
      { ...initialArchiveState, area: 'open' },
      { type: 'host-bound', activation: 2 },
      {
        activation: 2,
        generation: 1,
        context: { kind: 'loading' },
        sequence: { context: 1, list: 0, record: 0 },
      },
    ],
    [
      'binding with the archive closed loads nothing',
      initialArchiveState,
      { type: 'host-bound', activation: 2 },
      { activation: 2, context: { kind: 'idle' }, sequence: { context: 0, list: 0, record: 0 } },
    ],
    ['binding the same activation again', browsing, { type: 'host-bound', activation: 1 }, 'same'],
    ['binding activation 0', browsing, { type: 'host-bound', activation: 0 }, 'same'],
    ['binding a fraction', browsing, { type: 'host-bound', activation: 1.5 }, 'same'],
    [
      'binding a new activation resets and reloads',
      with_({ records: [readyRecord(1)], throttleUntil: 5000 }),
      { type: 'host-bound', activation: 2 },
      { ...reset, context: { kind: 'loading' }, activation: 2, generation: 4 },
    ],
    [
      'binding while disposed',
      { ...initialArchiveState, lifecycle: 'disposed', area: 'open' },
      { type: 'host-bound', activation: 1 },
      'same',
    ],
    [
      'releasing resets',
      browsing,
      { type: 'host-released' },
      { ...reset, activation: 0, generation: 4 },
    ],
    ['releasing when not bound', initialArchiveState, { type: 'host-released' }, 'same'],
    [
      'a restart block closes the archive',
      browsing,
      { type: 'update-blocked', reason: 'restarting' },
      { ...reset, update: 'restarting', generation: 4 },
    ],
    [
      'the same block again',
      with_({ update: 'restarting' }),
      { type: 'update-blocked', reason: 'restarting' },
      'same',
    ],
    [
      'a disposed update service after a restart block',
      with_({ update: 'restarting' }),
      { type: 'update-blocked', reason: 'disposed' },
      { update: 'disposed' },
    ],
    [
      'any block after disposal',
      with_({ update: 'disposed' }),
      { type: 'update-blocked', reason: 'restarting' },
      'same',
    ],
    [
      'a restart that did not happen',
      with_({ update: 'restarting' }),
      { type: 'update-block-ended' },
      { update: 'interrupted' },
    ],
    ['the block ending without a restart block', browsing, { type: 'update-block-ended' }, 'same'],
    [
      'opening the area when bound starts the context',
      { ...initialArchiveState, activation: 1 },
      { type: 'area-opened' },
      { area: 'open', context: { kind: 'loading' }, sequence: { context: 1, list: 0, record: 0 } },
    ],
    ['opening an open area', browsing, { type: 'area-opened' }, 'same'],
    ['closing resets', browsing, { type: 'area-closed' }, { ...reset, area: 'closed' }],
    ['closing a closed area', initialArchiveState, { type: 'area-closed' }, 'same'],
    [
      'restarting after an interrupted update',
      with_({ update: 'interrupted', context: { kind: 'idle' } }),
      { type: 'restart-requested' },
      {
        update: 'free',
        context: { kind: 'loading' },
        focus: { target: { kind: 'heading' }, sequence: 5 },
      },
    ],
    [
      'restarting after a changed snapshot',
      with_({ context: { kind: 'snapshot-changed', reference: null } }),
      { type: 'restart-requested' },
      { context: { kind: 'loading' }, sequence: { context: 2, list: 1, record: 0 } },
    ],
    [
      'restarting during an update restart',
      with_({ update: 'restarting' }),
      { type: 'restart-requested' },
      'same',
    ],
    [
      'restarting without a session',
      with_({ activation: 0 }),
      { type: 'restart-requested' },
      'same',
    ],
    ['restarting a closed area', with_({ area: 'closed' }), { type: 'restart-requested' }, 'same'],
    ['disposing', browsing, { type: 'disposed' }, { ...reset, lifecycle: 'disposed' }],
    ['disposing twice', with_({ lifecycle: 'disposed' }), { type: 'disposed' }, 'same'],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});

describe('throttle and retry', () => {
  const rows: Row[] = [
    [
      'a tick before the deadline',
      with_({ throttleUntil: 6000 }),
      { type: 'tick', at: 5999 },
      'same',
    ],
    [
      'a tick at the deadline',
      with_({ throttleUntil: 6000 }),
      { type: 'tick', at: 6000 },
      { throttleUntil: null },
    ],
    ['a tick without deadline', browsing, { type: 'tick', at }, 'same'],
    [
      'retrying a failed context',
      with_({ context: { kind: 'failed', failure: network } }),
      { type: 'retry-requested', at },
      {
        context: { kind: 'loading' },
        sequence: { context: 2, list: 1, record: 0 },
        focus: { target: { kind: 'heading' }, sequence: 5 },
      },
    ],
    [
      'retrying while throttled',
      with_({ context: { kind: 'failed', failure: rateLimited(5) }, throttleUntil: 6000 }),
      { type: 'retry-requested', at: 5999 },
      'same',
    ],
    [
      'retrying a failed list keeps the page',
      with_({ list: { kind: 'failed', failure: network }, pages: [null, 'c2'] }),
      { type: 'retry-requested', at },
      {
        list: { kind: 'loading' },
        pages: [null, 'c2'],
        sequence: { context: 1, list: 2, record: 0 },
        focus: { target: { kind: 'list-heading' }, sequence: 5 },
      },
    ],
    [
      'retrying a failed record',
      with_({ records: [failedRecord(1, network)], throttleUntil: 900 }),
      { type: 'retry-requested', at },
      (next) => {
        expect(next.records.at(-1)?.view).toEqual({ kind: 'loading' });
        expect(next.sequence.record).toBe(1);
        expect(next.throttleUntil).toBeNull();
        expect(next.focus?.target).toEqual({ kind: 'record-heading' });
      },
    ],
    ['retrying with nothing failed', browsing, { type: 'retry-requested', at }, 'same'],
    [
      'retrying a failed list behind an open record',
      with_({ list: { kind: 'failed', failure: network }, records: [readyRecord(2)] }),
      { type: 'retry-requested', at },
      'same',
    ],
    [
      'retrying during a filter refresh',
      with_({ list: { kind: 'failed', failure: network }, filterRefresh: 'running' }),
      { type: 'retry-requested', at },
      'same',
    ],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});

describe('navigation events', () => {
  const filtered = with_({
    selectedKind: 'invoice',
    query: {
      ...defaultFilters,
      search: 'Lift',
      relations: { contact: contactRelation, project: projectRelation, invoice: null },
    },
    pages: [null, 'c2', 'c3'],
    records: [loadingRecord(4)],
    searchError: true,
  });
  const rows: Row[] = [
    [
      'selecting a kind shows its page 1 with default filters',
      filtered,
      { type: 'kind-selected', kind: 'project', at },
      {
        selectedKind: 'project',
        query: defaultFilters,
        pages: [null],
        records: [],
        searchError: false,
        list: { kind: 'loading' },
        sequence: { context: 1, list: 2, record: 1 },
      },
    ],
    [
      'selecting the selected kind reloads it',
      browsing,
      { type: 'kind-selected', kind: 'contact', at },
      { list: { kind: 'loading' }, sequence: { context: 1, list: 2, record: 0 } },
    ],
    [
      'selecting an unreadable kind',
      with_({ context: { kind: 'ready', context, kinds: ['contact'] } }),
      { type: 'kind-selected', kind: 'invoice', at },
      'same',
    ],
    [
      'selecting while throttled',
      with_({ throttleUntil: at + 1 }),
      { type: 'kind-selected', kind: 'project', at },
      'same',
    ],
    [
      'selecting during a filter refresh',
      with_({ filterRefresh: 'running' }),
      { type: 'kind-selected', kind: 'project', at },
      'same',
    ],
    [
      'selecting without a session',
      with_({ activation: 0 }),
      { type: 'kind-selected', kind: 'project', at },
      'same',
    ],
    [
      'submitting a search keeps the other filters',
      filtered,
      { type: 'search-submitted', search: 'Treppe', at },
      {
        query: { ...filtered.query, search: 'Treppe' },
        pages: [null],
        records: [],
        searchError: false,
      },
    ],
    [
      'a search without a selected kind',
      with_({ selectedKind: null }),
      { type: 'search-submitted', search: 'x', at },
      'same',
    ],
    [
      'an invalid search',
      browsing,
      { type: 'search-invalid' },
      { searchError: true, list: browsing.list },
    ],
    ['an invalid search twice', with_({ searchError: true }), { type: 'search-invalid' }, 'same'],
    [
      'clearing with no search active only clears the error',
      with_({ searchError: true }),
      { type: 'search-cleared', at },
      { searchError: false, list: browsing.list, sequence: browsing.sequence },
    ],
    ['clearing with nothing to clear', browsing, { type: 'search-cleared', at }, 'same'],
    [
      'clearing an active search lists again',
      filtered,
      { type: 'search-cleared', at },
      { query: { ...filtered.query, search: null }, list: { kind: 'loading' } },
    ],
    [
      'clearing an active search while throttled',
      with_({ query: { ...defaultFilters, search: 'x' }, throttleUntil: at + 1 }),
      { type: 'search-cleared', at },
      'same',
    ],
    [
      'applying contact filters with a known category',
      browsing,
      { type: 'filters-applied', archive: 'archived', category: 'Kunde', at },
      {
        query: { ...defaultFilters, archive: 'archived', category: 'Kunde' },
        list: { kind: 'loading' },
      },
    ],
    [
      'applying contact filters with an unknown category',
      browsing,
      { type: 'filters-applied', archive: 'archived', category: 'Fremd', at },
      'same',
    ],
    [
      'applying project filters drops the category and keeps reference filters',
      with_({
        selectedKind: 'project',
        query: {
          ...defaultFilters,
          relations: { contact: contactRelation, project: null, invoice: null },
        },
      }),
      { type: 'filters-applied', archive: 'active', category: 'Kunde', at },
      {
        query: {
          ...defaultFilters,
          archive: 'active',
          category: null,
          relations: { contact: contactRelation, project: null, invoice: null },
        },
      },
    ],
    [
      'applying filters to invoices',
      with_({ selectedKind: 'invoice' }),
      { type: 'filters-applied', archive: 'active', category: null, at },
      'same',
    ],
    [
      'removing a set reference filter',
      filtered,
      { type: 'relation-filter-removed', target: 'project', at },
      {
        query: {
          ...filtered.query,
          relations: { contact: contactRelation, project: null, invoice: null },
        },
      },
    ],
    [
      'removing an unset reference filter',
      filtered,
      { type: 'relation-filter-removed', target: 'invoice', at },
      'same',
    ],
    [
      'showing related projects of a contact',
      with_({ records: [readyRecord(10)] }),
      { type: 'related-shown', kind: 'project', target: 'contact', relation: contactRelation, at },
      {
        selectedKind: 'project',
        query: {
          ...defaultFilters,
          relations: { contact: contactRelation, project: null, invoice: null },
        },
        records: [],
        list: { kind: 'loading' },
        focus: { target: { kind: 'list-heading' }, sequence: 5 },
      },
    ],
    [
      'showing a relation the kind does not accept',
      browsing,
      { type: 'related-shown', kind: 'article', target: 'contact', relation: contactRelation, at },
      'same',
    ],
    [
      'showing a relation whose scope is missing',
      with_({
        context: {
          kind: 'ready',
          context: {
            ...context,
            scopes: ['vovaz.projects.read'],
            contactCategories: null,
          } as VovazContext,
          kinds: ['project'],
        },
      }),
      { type: 'related-shown', kind: 'project', target: 'contact', relation: contactRelation, at },
      'same',
    ],
    [
      'showing related records while throttled',
      with_({ throttleUntil: at + 1 }),
      { type: 'related-shown', kind: 'project', target: 'contact', relation: contactRelation, at },
      'same',
    ],
    [
      'loading the list from a forbidden filter',
      with_({ list: { kind: 'filter-forbidden', refresh: 'done', removed: ['project'] } }),
      { type: 'list-requested', at },
      { list: { kind: 'loading' }, focus: { target: { kind: 'list-heading' }, sequence: 5 } },
    ],
    [
      'loading the list while it loads',
      with_({ list: { kind: 'loading' } }),
      { type: 'list-requested', at },
      'same',
    ],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});

describe('paging', () => {
  const rows: Row[] = [
    [
      'the next page appends its cursor',
      browsing,
      { type: 'next-page', at },
      {
        pages: [null, 'c2'],
        list: { kind: 'loading' },
        focus: { target: { kind: 'list-heading' }, sequence: 5 },
      },
    ],
    [
      'the next page at the end of the list',
      with_({ list: { kind: 'ready', items: [], nextCursor: null } }),
      { type: 'next-page', at },
      'same',
    ],
    [
      'the next page behind an open record',
      with_({ records: [readyRecord(1)] }),
      { type: 'next-page', at },
      'same',
    ],
    [
      'the next page while throttled',
      with_({ throttleUntil: at + 1 }),
      { type: 'next-page', at },
      'same',
    ],
    [
      'the 101st page drops the oldest cursor after page 1',
      with_({ pages: [null, ...Array.from({ length: 99 }, (_, i) => `p${i + 2}`)] }),
      { type: 'next-page', at },
      (next) => {
        expect(next.pages).toHaveLength(100);
        expect(next.pages[0]).toBeNull();
        expect(next.pages[1]).toBe('p3');
        expect(next.pages.at(-1)).toBe('c2');
        expect(next.pagesDropped).toBe(1);
        expect(pageNumber(next)).toBe(101);
      },
    ],
    [
      'the previous page drops the last cursor',
      with_({ pages: [null, 'c2', 'c3'] }),
      { type: 'previous-page', at },
      { pages: [null, 'c2'], list: { kind: 'loading' } },
    ],
    ['the previous page on page 1', browsing, { type: 'previous-page', at }, 'same'],
    [
      'the previous page at the oldest kept page',
      with_({ pages: [null, 'c9'], pagesDropped: 7 }),
      { type: 'previous-page', at },
      'same',
    ],
    [
      'the first page from far away',
      with_({ pages: [null, 'c9'], pagesDropped: 7 }),
      { type: 'first-page', at },
      { pages: [null], pagesDropped: 0, list: { kind: 'loading' } },
    ],
    ['the first page on page 1', browsing, { type: 'first-page', at }, 'same'],
    [
      'the first page while loading',
      with_({ pages: [null, 'c2'], list: { kind: 'loading' } }),
      { type: 'first-page', at },
      'same',
    ],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));

  it('reads page numbers and previous pages from the cursor stack', () => {
    expect(pageNumber(browsing)).toBe(1);
    expect(pageNumber(with_({ pages: [null, 'c2'] }))).toBe(2);
    expect(pageNumber(with_({ pages: [null, 'c9'], pagesDropped: 7 }))).toBe(9);
    expect(hasPreviousPage(with_({ pages: [null, 'c2'] }))).toBe(true);
    expect(hasPreviousPage(with_({ pages: [null, 'c9'], pagesDropped: 7 }))).toBe(false);
    expect(hasPreviousPage(with_({ pages: [null, 'c8', 'c9'], pagesDropped: 6 }))).toBe(true);
  });
});

describe('the record stack', () => {
  const rows: Row[] = [
    [
      'opening a record',
      browsing,
      {
        type: 'record-opened',
        kind: 'contact',
        id: archiveId(1),
        origin: `row-${archiveId(1)}`,
        at,
      },
      {
        records: [loadingRecord(1)],
        sequence: { context: 1, list: 1, record: 1 },
        focus: { target: { kind: 'record-heading' }, sequence: 5 },
      },
    ],
    [
      'opening a record while another loads',
      with_({ records: [loadingRecord(1)] }),
      { type: 'record-opened', kind: 'contact', id: archiveId(2), origin: null, at },
      'same',
    ],
    [
      'opening a record of an unreadable kind',
      with_({ context: { kind: 'ready', context, kinds: ['contact'] } }),
      { type: 'record-opened', kind: 'project', id: archiveId(2), origin: null, at },
      'same',
    ],
    [
      'the 33rd record forgets the first',
      with_({ records: Array.from({ length: 32 }, (_, i) => readyRecord(i + 1)) }),
      {
        type: 'record-opened',
        kind: 'contact',
        id: archiveId(33),
        origin: 'relation-parentContact',
        at,
      },
      (next) => {
        expect(next.records).toHaveLength(32);
        expect(next.records[0]?.id).toBe(archiveId(2));
        expect(next.records.at(-1)?.id).toBe(archiveId(33));
      },
    ],
    [
      'going back to the list focuses the row it was opened from',
      with_({ records: [readyRecord(1)] }),
      { type: 'record-back' },
      {
        records: [],
        focus: { target: { kind: 'origin', origin: `row-${archiveId(1)}` }, sequence: 5 },
      },
    ],
    [
      'going back from a loading record drops its answer',
      with_({
        records: [readyRecord(1), loadingRecord(2, 'relation-parentContact')],
        sequence: { context: 1, list: 1, record: 2 },
      }),
      { type: 'record-back' },
      {
        records: [readyRecord(1)],
        sequence: { context: 1, list: 1, record: 3 },
        focus: { target: { kind: 'origin', origin: 'relation-parentContact' }, sequence: 5 },
      },
    ],
    [
      'going back without an origin with records left',
      with_({ records: [readyRecord(1), readyRecord(2, null)] }),
      { type: 'record-back' },
      { focus: { target: { kind: 'record-heading' }, sequence: 5 } },
    ],
    [
      'going back without an origin to the list',
      with_({ records: [readyRecord(1, null)] }),
      { type: 'record-back' },
      { focus: { target: { kind: 'list-heading' }, sequence: 5 } },
    ],
    ['going back with no record open', browsing, { type: 'record-back' }, 'same'],
    [
      'closing all records focuses the first origin',
      with_({ records: [readyRecord(1), readyRecord(2, 'relation-parentContact')] }),
      { type: 'records-closed' },
      {
        records: [],
        focus: { target: { kind: 'origin', origin: `row-${archiveId(1)}` }, sequence: 5 },
      },
    ],
    ['closing with no record open', browsing, { type: 'records-closed' }, 'same'],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});

describe('answers', () => {
  const loadingContext = with_({
    context: { kind: 'loading' },
    selectedKind: null,
    list: { kind: 'idle' },
    sequence: { context: 2, list: 1, record: 0 },
  });
  const refreshing = with_({
    selectedKind: 'invoice',
    query: {
      ...defaultFilters,
      relations: { contact: contactRelation, project: projectRelation, invoice: null },
    },
    filterRefresh: 'running',
    list: { kind: 'filter-forbidden', refresh: 'running', removed: [] },
    sequence: { context: 2, list: 1, record: 0 },
  });
  const current = { generation: 3, sequence: 2 };
  const listLoading = with_({
    list: { kind: 'loading' },
    sequence: { context: 1, list: 2, record: 0 },
  });
  const recordLoading = with_({
    records: [loadingRecord(1)],
    sequence: { context: 1, list: 1, record: 1 },
  });
  const withoutScopes = (...scopes: string[]) =>
    ({
      ...context,
      scopes,
      contactCategories: scopes.includes('vovaz.contacts.read') ? [] : null,
    }) as VovazContext;

  const rows: Row[] = [
    [
      'a ready context selects the first readable kind and loads its list',
      loadingContext,
      { type: 'context-succeeded', ...current, response: context },
      {
        context: { kind: 'ready', context },
        selectedKind: 'contact',
        list: { kind: 'loading' },
        sequence: { context: 2, list: 2, record: 0 },
      },
    ],
    [
      'a context that allows only articles selects articles',
      loadingContext,
      {
        type: 'context-succeeded',
        ...current,
        response: {
          ...withoutScopes('vovaz.catalog.read'),
          snapshot: { ...readySnapshot, sources: [] },
        } as VovazContext,
      },
      { selectedKind: 'article', list: { kind: 'loading' } },
    ],
    [
      'an empty context',
      loadingContext,
      {
        type: 'context-succeeded',
        ...current,
        response: { ...context, status: 'empty', snapshot: null, contactCategories: [] },
      },
      { context: { kind: 'empty' }, selectedKind: null, list: { kind: 'idle' } },
    ],
    [
      'a context answer of an older generation',
      loadingContext,
      { type: 'context-succeeded', generation: 2, sequence: 2, response: context },
      'same',
    ],
    [
      'a context answer of an older request',
      loadingContext,
      { type: 'context-succeeded', generation: 3, sequence: 1, response: context },
      'same',
    ],
    [
      'a context answer without a session',
      { ...loadingContext, activation: 0 },
      { type: 'context-succeeded', ...current, response: context },
      'same',
    ],
    [
      'a failed context with a retry delay',
      loadingContext,
      { type: 'context-failed', ...current, at, failure: rateLimited(5) },
      {
        context: { kind: 'failed', failure: rateLimited(5) },
        throttleUntil: 6000,
        focus: { target: { kind: 'notice' }, sequence: 5 },
      },
    ],
    [
      'a failed context without a usable delay sets no deadline',
      loadingContext,
      { type: 'context-failed', ...current, at, failure: rateLimited(null) },
      { throttleUntil: null },
    ],
    [
      'a refreshed context drops only the filters that lost their scope',
      refreshing,
      {
        type: 'context-succeeded',
        ...current,
        response: withoutScopes('vovaz.contacts.read', 'vovaz.finance.read'),
      },
      {
        filterRefresh: 'idle',
        selectedKind: 'invoice',
        query: {
          ...defaultFilters,
          relations: { contact: contactRelation, project: null, invoice: null },
        },
        list: { kind: 'filter-forbidden', refresh: 'done', removed: ['project'] },
        focus: { target: { kind: 'notice' }, sequence: 5 },
        sequence: { context: 2, list: 1, record: 0 },
      },
    ],
    [
      'a refreshed context without the kind selects the first readable kind',
      refreshing,
      {
        type: 'context-succeeded',
        ...current,
        response: withoutScopes('vovaz.contacts.read', 'vovaz.projects.read'),
      },
      {
        selectedKind: 'contact',
        query: defaultFilters,
        list: { kind: 'filter-forbidden', refresh: 'done', removed: [] },
      },
    ],
    [
      'a refreshed context naming another snapshot',
      refreshing,
      {
        type: 'context-succeeded',
        ...current,
        response: {
          ...context,
          snapshot: { ...readySnapshot, id: archiveId(99) },
        } as VovazContext,
      },
      {
        context: { kind: 'snapshot-changed', reference: null },
        selectedKind: null,
        filterRefresh: 'idle',
      },
    ],
    [
      'a refresh failing with a network error drops every reference filter',
      refreshing,
      { type: 'context-failed', ...current, at, failure: network },
      {
        filterRefresh: 'idle',
        query: defaultFilters,
        list: { kind: 'filter-forbidden', refresh: 'failed', removed: ['contact', 'project'] },
        context: { kind: 'ready' },
      },
    ],
    [
      'a refresh failing as forbidden fails the context',
      refreshing,
      {
        type: 'context-failed',
        ...current,
        at,
        failure: { kind: 'forbidden', filter: false, reference: null },
      },
      {
        context: { kind: 'failed' },
        filterRefresh: 'idle',
        selectedKind: null,
        list: { kind: 'idle' },
        throttleUntil: null,
      },
    ],
    [
      'a list page',
      listLoading,
      {
        type: 'list-succeeded',
        generation: 3,
        sequence: 2,
        response: listResponse([contactRecord(2)], {}, { nextCursor: 'n3' }),
      },
      { list: { kind: 'ready', items: [contactRecord(2)], nextCursor: 'n3' } },
    ],
    [
      'a list page of an older request',
      listLoading,
      { type: 'list-succeeded', generation: 3, sequence: 1, response: listResponse([]) },
      'same',
    ],
    [
      'a forbidden reference filter fetches the context once more',
      listLoading,
      {
        type: 'list-failed',
        generation: 3,
        sequence: 2,
        at,
        failure: { kind: 'forbidden', filter: true, reference: null },
      },
      {
        list: { kind: 'filter-forbidden', refresh: 'running', removed: [] },
        filterRefresh: 'running',
        sequence: { context: 2, list: 2, record: 0 },
        focus: { target: { kind: 'notice' }, sequence: 5 },
      },
    ],
    [
      'a list failure with a retry delay',
      listLoading,
      { type: 'list-failed', generation: 3, sequence: 2, at, failure: rateLimited(5) },
      { list: { kind: 'failed', failure: rateLimited(5) }, throttleUntil: 6000 },
    ],
    [
      'a changed snapshot on a list discards everything',
      listLoading,
      {
        type: 'list-failed',
        generation: 3,
        sequence: 2,
        at,
        failure: { kind: 'snapshot-changed', reference: archiveId(7) },
      },
      {
        context: { kind: 'snapshot-changed', reference: archiveId(7) },
        selectedKind: null,
        list: { kind: 'idle' },
        sequence: { context: 2, list: 3, record: 1 },
        focus: { target: { kind: 'notice' }, sequence: 5 },
      },
    ],
    [
      'a record answer',
      recordLoading,
      {
        type: 'record-succeeded',
        generation: 3,
        sequence: 1,
        response: recordResponse(contactRecord(1)),
      },
      { records: [readyRecord(1)], focus: { target: { kind: 'record-heading' }, sequence: 5 } },
    ],
    [
      'a record answer for another record',
      recordLoading,
      {
        type: 'record-succeeded',
        generation: 3,
        sequence: 1,
        response: recordResponse(projectRecord(1)),
      },
      'same',
    ],
    [
      'a changed snapshot on a record discards the list shown too',
      recordLoading,
      {
        type: 'record-failed',
        generation: 3,
        sequence: 1,
        at,
        failure: { kind: 'snapshot-changed', reference: null },
      },
      {
        context: { kind: 'snapshot-changed', reference: null },
        records: [],
        list: { kind: 'idle' },
      },
    ],
    [
      'a failed record',
      recordLoading,
      {
        type: 'record-failed',
        generation: 3,
        sequence: 1,
        at,
        failure: { kind: 'not-found', reference: null },
      },
      {
        records: [failedRecord(1, { kind: 'not-found', reference: null })],
        focus: { target: { kind: 'notice' }, sequence: 5 },
      },
    ],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));

  it('marks the channels in flight only while active', () => {
    expect(isInFlight(listLoading, 'list')).toBe(true);
    expect(isInFlight({ ...listLoading, update: 'restarting' }, 'list')).toBe(false);
    expect(isInFlight(refreshing, 'context')).toBe(true);
    expect(isInFlight(recordLoading, 'record')).toBe(true);
    expect(isInFlight(browsing, 'record')).toBe(false);
  });
});
