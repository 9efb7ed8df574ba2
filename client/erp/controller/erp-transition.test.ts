import { describe, expect, it } from 'vitest';
import type { ErpContext, ErpRecord } from '../contract';
import { ids, recordFixture } from '../contract/test-support/erp-fixtures';
import {
  defaultQuery,
  freshList,
  initialErpState,
  savedNotice,
  type ErpDialog,
  type ErpEvent,
  type ErpFailure,
  type ErpState,
} from './erp-state';
import { transitionErp } from './erp-transition';

const order = recordFixture('orders') as unknown as ErpRecord;
const otherOrder = { ...order, id: ids.b } as ErpRecord;
const context: ErpContext = {
  contractVersion: 'erp.v3',
  permissions: ['orders.read'],
  settings: [],
  integrations: { mail: 'configured', datev: 'missing', hero: 'missing', ocr: 'missing' },
};
const failure = (kind: ErpFailure['kind'], detail: string | null = null): ErpFailure => ({
  kind,
  detail,
  field: null,
  reference: null,
});

/** Open on orders for activation 2, a loaded list with a next page and an open record. */
const browsing: ErpState = {
  ...initialErpState,
  lifecycle: 'open',
  activation: 2,
  generation: 5,
  context: { status: 'ready', value: context, failure: null },
  list: { ...freshList('orders'), status: 'ready', items: [order], nextCursor: 'c'.repeat(43) },
  record: {
    collection: 'orders',
    id: ids.a,
    status: 'ready',
    value: order,
    failure: null,
    changed: [],
  },
  notice: savedNotice,
};

const openRecord = browsing.record as NonNullable<ErpState['record']>;
const marked = (changed: string[]): ErpState => ({
  ...browsing,
  record: { ...openRecord, changed },
});

const dialog = (overrides: Partial<ErpDialog> = {}): ErpDialog => ({
  actionId: 'orders.update',
  targetId: ids.a,
  values: { notes: 'alt' },
  status: 'editing',
  failure: null,
  key: 'key-1',
  dirty: false,
  record: order,
  sent: null,
  preview: null,
  ...overrides,
});
const withDialog = (overrides: Partial<ErpDialog> = {}): ErpState => ({
  ...browsing,
  notice: null,
  dialog: dialog(overrides),
});
const mailPreview = {
  to: 'kunde@beispiel.de',
  subject: 'Termin',
  body: 'Guten Tag',
  attachments: [],
  contentSha256: 'b'.repeat(64),
};
const sentCommand = { command: 'orders.update', payload: {}, targetId: ids.a } as never;

type Expectation = 'same' | Readonly<Record<string, unknown>> | ((next: ErpState) => void);
type Row = readonly [string, ErpState, ErpEvent, Expectation];

function check(prior: ErpState, event: ErpEvent, expectation: Expectation) {
  const next = transitionErp(prior, event);
  if (expectation === 'same') expect(next).toBe(prior);
  else if (typeof expectation === 'function') expectation(next);
  else expect(next).toMatchObject(expectation);
}

describe('navigation', () => {
  const rows: Row[] = [
    [
      'opening an area shows its first collection afresh',
      initialErpState,
      { type: 'area-opened', area: 'articles' },
      { lifecycle: 'open', area: 'articles', list: freshList('articles'), record: null },
    ],
    [
      'opening the area that is open keeps list and record, clears the notice',
      browsing,
      { type: 'area-opened', area: 'orders' },
      (next) => {
        expect(next.list).toBe(browsing.list);
        expect(next.record).toBe(browsing.record);
        expect(next.notice).toBeNull();
      },
    ],
    [
      'opening a closed controller on its last area starts afresh',
      { ...browsing, lifecycle: 'closed' },
      { type: 'area-opened', area: 'orders' },
      { lifecycle: 'open', list: freshList('orders'), record: null },
    ],
    [
      'closing keeps the collection and the dialog, drops the record and the notice',
      withDialog(),
      { type: 'area-closed' },
      (next) => {
        expect(next).toMatchObject({ lifecycle: 'closed', record: null, notice: null });
        expect(next.list).toEqual(freshList('orders'));
        expect(next.dialog).not.toBeNull();
      },
    ],
    ['closing what is closed changes nothing', initialErpState, { type: 'area-closed' }, 'same'],
    [
      'a collection of another area is not shown',
      browsing,
      { type: 'collection-shown', collection: 'articles' },
      'same',
    ],
    [
      'a tab of the area shows its collection afresh and closes the record',
      { ...browsing, area: 'articles', list: freshList('articles') },
      { type: 'collection-shown', collection: 'stock-movements' },
      { list: freshList('stock-movements'), record: null },
    ],
    [
      'a query that changes nothing keeps the list',
      browsing,
      { type: 'query-merged', query: { search: null, kind: null } },
      'same',
    ],
    [
      'a query merges into the list query',
      browsing,
      { type: 'query-merged', query: { kind: 'maintenance' } },
      { list: { query: { ...defaultQuery, kind: 'maintenance' }, items: [order] } },
    ],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});

describe('context, list and record answers', () => {
  const rows: Row[] = [
    [
      'loading the context keeps its old value and clears the failure',
      { ...browsing, context: { status: 'failed', value: context, failure: failure('network') } },
      { type: 'context-loading' },
      { context: { status: 'loading', value: context, failure: null } },
    ],
    [
      'an erp.v2 context is a server too old',
      browsing,
      { type: 'context-loaded', context: { ...context, contractVersion: 'erp.v2' } },
      { context: { status: 'failed', value: null, failure: failure('server-outdated') } },
    ],
    [
      'an erp.v3 context is ready',
      { ...browsing, context: { status: 'loading', value: null, failure: null } },
      { type: 'context-loaded', context },
      { context: { status: 'ready', value: context, failure: null } },
    ],
    [
      'resetting the context after a settings save keeps its value',
      browsing,
      { type: 'context-reset' },
      { context: { status: 'idle', value: context } },
    ],
    [
      'appending keeps the items and cursor while loading',
      browsing,
      { type: 'list-loading', more: true },
      { list: { status: 'loading', items: [order], nextCursor: 'c'.repeat(43) } },
    ],
    [
      'starting over clears items and cursor',
      browsing,
      { type: 'list-loading', more: false },
      { list: { status: 'loading', items: [], nextCursor: null } },
    ],
    [
      'a page is appended to the shown items',
      { ...browsing, list: { ...browsing.list, status: 'loading' } },
      { type: 'list-loaded', items: [otherOrder], nextCursor: null },
      { list: { status: 'ready', items: [order, otherOrder], nextCursor: null } },
    ],
    [
      'a failed list keeps its items',
      browsing,
      { type: 'list-failed', failure: failure('network') },
      { list: { status: 'failed', items: [order], failure: failure('network') } },
    ],
    [
      'reopening the open record keeps its value and marks while it loads',
      marked(['notes']),
      { type: 'record-loading', collection: 'orders', id: ids.a },
      { record: { status: 'loading', value: order, changed: ['notes'] } },
    ],
    [
      'opening another record starts without value or marks',
      marked(['notes']),
      { type: 'record-loading', collection: 'orders', id: ids.b },
      { record: { id: ids.b, status: 'loading', value: null, changed: [] } },
    ],
    [
      'a reloaded record carries the members that changed',
      browsing,
      { type: 'record-loaded', value: otherOrder, changed: ['title'] },
      { record: { status: 'ready', value: otherOrder, changed: ['title'] } },
    ],
    [
      'a reload without change keeps the earlier marks',
      marked(['title']),
      { type: 'record-loaded', value: order, changed: [] },
      { record: { changed: ['title'] } },
    ],
    [
      'a failed record has no value',
      browsing,
      { type: 'record-failed', failure: failure('not-found') },
      { record: { status: 'failed', value: null, failure: failure('not-found') } },
    ],
    ['closing no record changes nothing', initialErpState, { type: 'record-closed' }, 'same'],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});

describe('dialogs', () => {
  const start: ErpEvent = {
    type: 'dialog-started',
    actionId: 'orders.transition',
    targetId: ids.a,
    values: { to: 'done' },
    record: order,
    key: 'key-2',
  };
  const rows: Row[] = [
    [
      'starting a dialog clears the notice',
      browsing,
      start,
      {
        notice: null,
        dialog: { actionId: 'orders.transition', status: 'editing', key: 'key-2', dirty: false },
      },
    ],
    [
      'a dialog that is not editing is not replaced',
      withDialog({ status: 'failed' }),
      start,
      'same',
    ],
    [
      'an editing dialog is replaced',
      withDialog({ dirty: true }),
      start,
      { dialog: { actionId: 'orders.transition', key: 'key-2' } },
    ],
    [
      'editing keeps the key and drops preview and sent envelope',
      withDialog({ preview: mailPreview }),
      { type: 'dialog-edited', field: 'notes', value: 'neu', key: 'unused' },
      { dialog: { values: { notes: 'neu' }, dirty: true, key: 'key-1', preview: null } },
    ],
    [
      'editing a failed dialog returns it to editing with a new key',
      withDialog({ status: 'failed', failure: failure('rejected', 'FIELD_INVALID') }),
      { type: 'dialog-edited', field: 'notes', value: 'neu', key: 'key-9' },
      { dialog: { status: 'editing', failure: null, key: 'key-9', sent: null } },
    ],
    ...(['sending', 'unknown'] as const).map((status): Row => [
      `a ${status} dialog cannot be edited`,
      withDialog({ status }),
      { type: 'dialog-edited', field: 'notes', value: 'neu', key: 'key-9' },
      'same',
    ]),
    [
      'a build that names a field fails the dialog with kind input',
      withDialog(),
      { type: 'dialog-invalid', field: 'taxGroups', detail: 'TOTALS_MISMATCH' },
      {
        dialog: {
          status: 'failed',
          failure: { kind: 'input', field: 'taxGroups', detail: 'TOTALS_MISMATCH' },
        },
      },
    ],
    [
      'a preview of a failed dialog gives it a new key and forgets the sent envelope',
      withDialog({ status: 'failed', failure: failure('network'), sent: sentCommand }),
      { type: 'preview-succeeded', preview: mailPreview, key: 'key-5' },
      {
        dialog: {
          status: 'editing',
          preview: mailPreview,
          failure: null,
          key: 'key-5',
          sent: null,
        },
      },
    ],
    [
      'a failed preview leaves no preview',
      withDialog({ preview: mailPreview }),
      { type: 'preview-failed', failure: failure('unavailable') },
      { dialog: { status: 'failed', preview: null, failure: failure('unavailable') } },
    ],
    [
      'sending remembers the envelope',
      withDialog({ failure: failure('rejected') }),
      { type: 'dialog-sending', envelope: sentCommand },
      { dialog: { status: 'sending', failure: null, sent: sentCommand } },
    ],
    [
      'a saved command closes the dialog with the notice',
      withDialog({ status: 'sending' }),
      { type: 'command-succeeded' },
      { dialog: null, notice: savedNotice },
    ],
    ...(['outcome-unknown', 'busy'] as const).map((kind): Row => [
      `a ${kind} send leaves the outcome open with the same key`,
      withDialog({ status: 'sending', sent: sentCommand }),
      { type: 'command-failed', failure: failure(kind, kind === 'busy' ? 'BUSY' : null) },
      { dialog: { status: 'unknown', key: 'key-1', sent: sentCommand } },
    ]),
    [
      'a refused send fails and keeps its preview and key',
      withDialog({ status: 'sending', preview: mailPreview }),
      { type: 'command-failed', failure: failure('version-conflict') },
      { dialog: { status: 'failed', key: 'key-1', preview: mailPreview } },
    ],
    [
      'PREVIEW_STALE drops the preview',
      withDialog({ status: 'sending', preview: mailPreview }),
      { type: 'command-failed', failure: failure('rejected', 'PREVIEW_STALE') },
      { dialog: { status: 'failed', preview: null } },
    ],
    [
      'a sending dialog cannot be cancelled',
      withDialog({ status: 'sending' }),
      { type: 'dialog-cancelled' },
      'same',
    ],
    [
      'an unknown dialog can be given up',
      withDialog({ status: 'unknown' }),
      { type: 'dialog-cancelled' },
      { dialog: null },
    ],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});

describe('host inputs', () => {
  const rows: Row[] = [
    [
      'binding resets context, list and record and keeps the dialog',
      withDialog({ status: 'unknown', sent: sentCommand }),
      { type: 'host-bound', activation: 3 },
      (next) => {
        expect(next).toMatchObject({ activation: 3, generation: 6, record: null });
        expect(next.context).toEqual({ status: 'idle', value: null, failure: null });
        expect(next.list).toEqual(freshList('orders'));
        expect(next.dialog?.status).toBe('unknown');
      },
    ],
    [
      'releasing drops the dialog and the notice',
      withDialog({ status: 'sending' }),
      { type: 'host-released' },
      { activation: 0, generation: 6, dialog: null, notice: null, record: null },
    ],
    [
      'suspending turns a sending dialog unknown and keeps its envelope and key',
      withDialog({ status: 'sending', sent: sentCommand }),
      { type: 'host-suspended' },
      {
        activation: 0,
        generation: 6,
        dialog: { status: 'unknown', failure: null, sent: sentCommand, key: 'key-1' },
      },
    ],
    [
      'suspending keeps an editing dialog as it is',
      withDialog({ dirty: true }),
      { type: 'host-suspended' },
      { dialog: { status: 'editing', dirty: true } },
    ],
    [
      'an update block is set once',
      { ...browsing, updateBlocked: true },
      { type: 'update-blocked' },
      'same',
    ],
    [
      'the block ends',
      { ...browsing, updateBlocked: true },
      { type: 'update-block-ended' },
      { updateBlocked: false },
    ],
    [
      'save blocking follows the flag',
      browsing,
      { type: 'save-blocked', blocked: true },
      { saveBlocked: true },
    ],
    [
      'after disposal nothing changes',
      { ...browsing, lifecycle: 'disposed' },
      { type: 'host-bound', activation: 9 },
      'same',
    ],
  ];
  it.each(rows)('%s', (_name, prior, event, expectation) => check(prior, event, expectation));
});
