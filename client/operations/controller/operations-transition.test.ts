import { describe, expect, it } from 'vitest';
import type { OperationsPermission } from '../contract';
import {
  contact,
  contactPage,
  contactSummary,
  contactWorkOrderPage,
  cursor,
  ids,
  key,
  workOrder,
  workOrderPage,
  workOrderSummary,
} from '../contract/test-support/operations-fixtures';
import { blankContactDraft, buildPending, contactDraftOf } from './operations-drafts';
import {
  channels,
  emptyList,
  holdsDraft,
  holdsWrite,
  initialOperationsState,
  type Channel,
  type ConflictServerState,
  type DraftState,
  type DraftStatus,
  type OperationsEvent,
  type OperationsFailure,
  type OperationsState,
  type PendingWrite,
  type WorkOrderDraftValue,
} from './operations-state';
import { transitionOperations } from './operations-transition';

const allPermissions: readonly OperationsPermission[] = [
  'contacts.read',
  'contacts.write',
  'workOrders.read',
  'workOrders.write',
];

const counters = (value: number) =>
  Object.fromEntries(channels.map((channel) => [channel, value])) as Record<Channel, number>;
const flags = (...on: Channel[]) =>
  Object.fromEntries(channels.map((channel) => [channel, on.includes(channel)])) as Record<
    Channel,
    boolean
  >;

/** Signed in (activation 2, generation 5), screen open, full grant, contacts page 1 shown. */
const browsing: OperationsState = {
  ...initialOperationsState,
  lifecycle: 'ready',
  open: true,
  generation: 5,
  activation: 2,
  context: { kind: 'ready', permissions: allPermissions },
  contacts: { ...emptyList, status: 'ready', items: [contactSummary()], nextCursor: cursor },
  sequence: counters(3),
};

const with_ = (overrides: Partial<OperationsState>): OperationsState => ({
  ...browsing,
  ...overrides,
});
const granted = (...permissions: OperationsPermission[]): Partial<OperationsState> => ({
  context: { kind: 'ready', permissions },
});
/** An answer of the channel's current request. */
const answer = { generation: 5, sequence: 3 };
const stale = { generation: 4, sequence: 3 };

const network: OperationsFailure = { kind: 'network', reference: null };
const conflictFailure: OperationsFailure = {
  kind: 'version-conflict',
  limit: false,
  reference: null,
};

const contactDraft = (status: DraftStatus = { kind: 'editing' }, replace = true): DraftState => ({
  kind: 'contact',
  mode: replace ? { kind: 'replace', id: ids.contact, expectedVersion: 3 } : { kind: 'create' },
  value: contactDraftOf(contact()),
  status,
});
const workOrderDraft = (status: DraftStatus = { kind: 'editing' }): DraftState => ({
  kind: 'workOrder',
  mode: { kind: 'create' },
  value: workOrderValue,
  status,
});
const workOrderValue: WorkOrderDraftValue = {
  contactId: ids.contact,
  contactPersonId: null,
  kind: 'installation',
  title: 'Neue Liftanlage',
  description: '',
  street: '',
  postalCode: '',
  city: '',
  countryCode: '',
  archived: false,
};

function pendingOf(draft: DraftState, idempotencyKey = key): PendingWrite {
  if (draft.kind === 'none') throw new Error('no draft');
  const built = buildPending(draft, idempotencyKey);
  if (built.kind !== 'pending') throw new Error('draft does not build');
  return built.pending;
}

const savingDraft = contactDraft({ kind: 'saving' });
const saving = with_({
  draft: savingDraft,
  pending: pendingOf(savingDraft),
  inFlight: flags('write'),
});
const conflicting = (server: ConflictServerState = { kind: 'loading' }) =>
  with_({
    draft: contactDraft({ kind: 'conflict', failure: conflictFailure, server }),
    inFlight: server.kind === 'loading' ? flags('conflict') : flags(),
  });

/** The channels a transition started: counter raised and in flight. */
function started(prior: OperationsState, next: OperationsState): Channel[] {
  return channels.filter(
    (channel) => next.sequence[channel] > prior.sequence[channel] && next.inFlight[channel],
  );
}

type Expectation = 'same' | Readonly<Record<string, unknown>> | ((next: OperationsState) => void);
type Row = readonly [string, OperationsState, OperationsEvent, Expectation, Channel[]?];

function runRows(rows: readonly Row[]) {
  for (const [name, prior, event, expectation, starts = []] of rows) {
    it(name, () => {
      const next = transitionOperations(prior, event);
      if (expectation === 'same') {
        expect(next).toBe(prior);
        return;
      }
      if (typeof expectation === 'function') expectation(next);
      else expect(next).toMatchObject(expectation);
      expect(started(prior, next)).toEqual(starts);
    });
  }
}

const loadedRecord = with_({
  record: {
    kind: 'contact',
    target: { kind: 'contact', id: ids.contact },
    contact: contact(),
    workOrders: {
      ...emptyList,
      status: 'ready',
      items: [workOrderSummary()],
      nextCursor: cursor,
      history: [],
    },
  },
});

describe('host operations', () => {
  runRows([
    [
      'binding while open resets what was loaded and loads the context',
      with_({ lastSaved: { operation: 'contact.create', id: ids.contact } }),
      { type: 'host-bound', activation: 3 },
      {
        lifecycle: 'ready',
        generation: 6,
        activation: 3,
        context: { kind: 'idle' },
        contacts: emptyList,
        lastSaved: null,
        area: 'contacts',
      },
      ['context'],
    ],
    [
      'binding while closed loads nothing',
      { ...initialOperationsState },
      { type: 'host-bound', activation: 1 },
      { lifecycle: 'ready', activation: 1, generation: 1 },
    ],
    [
      'binding again with the same activation while ready',
      browsing,
      { type: 'host-bound', activation: 2 },
      'same',
    ],
    ['binding with activation 0', browsing, { type: 'host-bound', activation: 0 }, 'same'],
    ['binding with a fraction', browsing, { type: 'host-bound', activation: 2.5 }, 'same'],
    [
      'binding the same activation ends an update block',
      with_({ lifecycle: 'blocked' }),
      { type: 'host-bound', activation: 2 },
      { lifecycle: 'ready', generation: 6 },
      ['context'],
    ],
    [
      'a bind turns a save under way uncertain: its answer will belong to an old generation',
      saving,
      { type: 'host-bound', activation: 3 },
      {
        draft: {
          status: { kind: 'uncertain', failure: { kind: 'outcome-unknown', reference: null } },
        },
        pending: saving.pending,
        inFlight: flags('context'),
      },
      ['context'],
    ],
    [
      'a release drops the draft and the pending write',
      saving,
      { type: 'host-released' },
      {
        lifecycle: 'idle',
        activation: 0,
        generation: 6,
        draft: { kind: 'none' },
        pending: null,
        inFlight: flags(),
      },
    ],
    [
      'a suspension keeps the draft and its pending write',
      with_({ draft: contactDraft() }),
      { type: 'host-suspended' },
      {
        lifecycle: 'idle',
        activation: 0,
        generation: 6,
        draft: contactDraft(),
        record: { kind: 'none' },
      },
    ],
    [
      'a suspension while idle and unbound',
      initialOperationsState,
      { type: 'host-suspended' },
      'same',
    ],
    ['an update block while ready', browsing, { type: 'update-blocked' }, { lifecycle: 'blocked' }],
    ['an update block while idle', initialOperationsState, { type: 'update-blocked' }, 'same'],
    ['the end of a block that never began', browsing, { type: 'update-block-ended' }, 'same'],
    [
      'save blocking changes',
      browsing,
      { type: 'save-blocked-changed', blocked: true },
      { saveBlocked: true },
    ],
    ['save blocking unchanged', browsing, { type: 'save-blocked-changed', blocked: false }, 'same'],
    [
      'disposal drops everything for ever',
      saving,
      { type: 'disposed' },
      { lifecycle: 'disposed', draft: { kind: 'none' }, pending: null, inFlight: flags() },
    ],
    [
      'after disposal even a bind is ignored',
      { ...initialOperationsState, lifecycle: 'disposed' },
      { type: 'host-bound', activation: 4 },
      'same',
    ],
  ]);
});

describe('the screen', () => {
  runRows([
    [
      'opening before a session is bound starts nothing',
      initialOperationsState,
      { type: 'area-opened' },
      { open: true },
    ],
    [
      'opening while bound loads the context',
      with_({ open: false, context: { kind: 'idle' } }),
      { type: 'area-opened' },
      { open: true },
      ['context'],
    ],
    ['opening twice', browsing, { type: 'area-opened' }, 'same'],
    [
      'closing keeps the draft and the write in flight, drops the rest',
      with_({ ...saving, record: loadedRecord.record }),
      { type: 'area-closed' },
      {
        open: false,
        context: { kind: 'idle' },
        record: { kind: 'none' },
        draft: savingDraft,
        pending: saving.pending,
        inFlight: flags('write'),
      },
    ],
    [
      'selecting another area',
      browsing,
      { type: 'area-selected', area: 'workOrders' },
      { area: 'workOrders' },
    ],
    ['selecting the selected area', browsing, { type: 'area-selected', area: 'contacts' }, 'same'],
    [
      'selecting an unknown area',
      browsing,
      { type: 'area-selected', area: 'invoices' as never },
      'same',
    ],
    [
      'retrying the context',
      with_({ context: { kind: 'failed', failure: network } }),
      { type: 'retry-context' },
      { context: { kind: 'loading' } },
      ['context'],
    ],
    ['retrying while closed', with_({ open: false }), { type: 'retry-context' }, 'same'],
  ]);
});

describe('a conflict whose fetch a reset dropped is fetched again', () => {
  runRows([
    [
      'on a bind',
      conflicting(),
      { type: 'host-bound', activation: 3 },
      { draft: { status: { kind: 'conflict', server: { kind: 'loading' } } } },
      ['context', 'conflict'],
    ],
    [
      'on opening the screen after closing it',
      { ...conflicting(), open: false, inFlight: flags() },
      { type: 'area-opened' },
      {},
      ['context', 'conflict'],
    ],
    [
      'not while its fetch is still on the way',
      { ...conflicting(), open: false },
      { type: 'area-opened' },
      {},
      ['context'],
    ],
    [
      'not once the record has been fetched',
      conflicting({ kind: 'contact', contact: contact() }),
      { type: 'host-bound', activation: 3 },
      {},
      ['context'],
    ],
  ]);
});

describe('context', () => {
  const loadingContext = with_({
    context: { kind: 'idle' },
    contacts: emptyList,
    inFlight: flags('context'),
  });
  const succeeded = (
    ...permissions: OperationsPermission[]
  ): Extract<OperationsEvent, { type: 'context-succeeded' }> => ({
    type: 'context-succeeded',
    ...answer,
    response: { permissions },
  });
  runRows([
    [
      'a full grant loads the selected list',
      loadingContext,
      succeeded(...allPermissions),
      { context: { kind: 'ready', permissions: allPermissions }, contacts: { status: 'loading' } },
      ['contactList'],
    ],
    [
      'work orders only switch the selection and load that list',
      loadingContext,
      succeeded('workOrders.read'),
      { area: 'workOrders', workOrders: { status: 'loading' }, contacts: emptyList },
      ['workOrderList'],
    ],
    [
      'no permission loads nothing and keeps the selection',
      { ...loadingContext, area: 'workOrders' },
      succeeded(),
      { area: 'workOrders', context: { kind: 'ready', permissions: [] }, inFlight: flags() },
    ],
    [
      'without contacts.read the draft contact goes',
      {
        ...loadingContext,
        draft: workOrderDraft(),
        draftContact: { kind: 'ready', contact: contact() },
      },
      succeeded('workOrders.read', 'workOrders.write'),
      { draftContact: { kind: 'none' } },
      ['workOrderList'],
    ],
    ['an answer of an older generation', loadingContext, { ...succeeded(), ...stale }, 'same'],
    ['an answer of a superseded request', loadingContext, { ...succeeded(), sequence: 2 }, 'same'],
    ['an answer nobody waits for', browsing, succeeded(), 'same'],
    [
      'a 404 marks the module inactive',
      loadingContext,
      { type: 'context-failed', ...answer, failure: { kind: 'inactive', reference: null } },
      { context: { kind: 'inactive' }, inFlight: flags() },
    ],
    [
      'any other failure is kept for a retry',
      loadingContext,
      { type: 'context-failed', ...answer, failure: network },
      { context: { kind: 'failed', failure: network } },
    ],
  ]);
});

describe('lists', () => {
  const onPage3 = with_({
    contacts: {
      ...emptyList,
      status: 'ready',
      items: [contactSummary()],
      nextCursor: null,
      history: ['c2', 'c3'],
    },
  });
  const loadingPage3 = {
    ...onPage3,
    contacts: { ...onPage3.contacts, status: 'loading' as const },
    inFlight: flags('contactList'),
  };
  const stalePage: OperationsFailure = { kind: 'cursor-invalid', stale: true, reference: null };
  runRows([
    [
      'applied filters empty the list and load page 1',
      browsing,
      {
        type: 'contact-filters-applied',
        filters: { search: 'Müller', category: 'supplier', archived: 'all' },
      },
      {
        contactFilters: { search: 'Müller', category: 'supplier', archived: 'all' },
        contacts: { ...emptyList, status: 'loading' },
      },
      ['contactList'],
    ],
    [
      'filters while not bound',
      initialOperationsState,
      {
        type: 'contact-filters-applied',
        filters: { search: '', category: null, archived: 'false' },
      },
      'same',
    ],
    [
      'page 1 keeps the old items on screen until it arrives',
      onPage3,
      { type: 'page-first', area: 'contacts' },
      { contacts: { status: 'loading', history: [], items: [contactSummary()] } },
      ['contactList'],
    ],
    [
      'a list that is not readable',
      with_(granted('contacts.read')),
      { type: 'list-requested', area: 'workOrders' },
      'same',
    ],
    [
      'the next page appends the cursor',
      browsing,
      { type: 'page-next', area: 'contacts' },
      { contacts: { status: 'loading', history: [cursor] } },
      ['contactList'],
    ],
    [
      'the next page while the list loads',
      with_({ inFlight: flags('contactList') }),
      { type: 'page-next', area: 'contacts' },
      'same',
    ],
    ['the next page on the last page', onPage3, { type: 'page-next', area: 'contacts' }, 'same'],
    [
      'a later page clears the cursor-reset notice',
      { ...loadingPage3, contacts: { ...loadingPage3.contacts, notice: 'cursor-reset' } },
      { type: 'contact-list-succeeded', ...answer, response: contactPage([], 25, null) },
      { contacts: { status: 'ready', notice: null, history: ['c2', 'c3'], items: [] } },
    ],
    [
      'page 1 keeps the cursor-reset notice',
      with_({
        contacts: { ...emptyList, status: 'loading', notice: 'cursor-reset' },
        inFlight: flags('contactList'),
      }),
      { type: 'contact-list-succeeded', ...answer, response: contactPage() },
      { contacts: { status: 'ready', notice: 'cursor-reset', nextCursor: null } },
    ],
    [
      'an answer superseded by new filters is dropped',
      { ...loadingPage3, sequence: { ...loadingPage3.sequence, contactList: 4 } },
      { type: 'contact-list-succeeded', ...answer, response: contactPage() },
      'same',
    ],
    [
      'a stale cursor on page 3 clears the items and restarts on page 1',
      loadingPage3,
      { type: 'list-failed', area: 'contacts', ...answer, failure: stalePage },
      {
        contacts: {
          status: 'loading',
          items: [],
          history: [],
          nextCursor: null,
          notice: 'cursor-reset',
          failure: null,
        },
      },
      ['contactList'],
    ],
    [
      'any other list failure keeps the items',
      loadingPage3,
      { type: 'list-failed', area: 'contacts', ...answer, failure: network },
      {
        contacts: {
          status: 'failed',
          items: [contactSummary()],
          history: ['c2', 'c3'],
          failure: network,
        },
        inFlight: flags(),
      },
    ],
    [
      'work-order filters keep their contact',
      with_({ area: 'workOrders' }),
      {
        type: 'work-order-filters-applied',
        filters: { search: '', contactId: ids.contact, kind: 'service', archived: 'false' },
      },
      {
        workOrderFilters: { contactId: ids.contact, kind: 'service' },
        workOrders: { status: 'loading' },
      },
      ['workOrderList'],
    ],
    [
      'a work-order page',
      with_({ workOrders: { ...emptyList, status: 'loading' }, inFlight: flags('workOrderList') }),
      { type: 'work-order-list-succeeded', ...answer, response: workOrderPage() },
      { workOrders: { status: 'ready', items: workOrderPage().items } },
    ],
  ]);
});

describe('records', () => {
  const contactTarget = { kind: 'contact' as const, id: ids.contact };
  const loading = with_({
    record: { kind: 'loading', target: contactTarget },
    inFlight: flags('record'),
  });
  runRows([
    [
      'opening a record drops its predecessor’s work-order page',
      with_({ ...loadedRecord, inFlight: flags('contactOrders') }),
      { type: 'record-opened', target: { kind: 'workOrder', id: ids.workOrder } },
      (next) => {
        expect(next.record).toEqual({
          kind: 'loading',
          target: { kind: 'workOrder', id: ids.workOrder },
        });
        expect(next.sequence.contactOrders).toBe(4);
        expect(next.inFlight).toEqual(flags('record'));
      },
      ['record'],
    ],
    [
      'a record of an area that is not readable',
      with_(granted('workOrders.read')),
      { type: 'record-opened', target: contactTarget },
      'same',
    ],
    [
      'reloading keeps the target',
      loadedRecord,
      { type: 'record-reloaded' },
      { record: { kind: 'loading', target: contactTarget } },
      ['record'],
    ],
    ['reloading without a record', browsing, { type: 'record-reloaded' }, 'same'],
    [
      'closing a loading record drops its answer',
      loading,
      { type: 'record-closed' },
      { record: { kind: 'none' }, inFlight: flags() },
    ],
    [
      'a contact with its first work-order page',
      loading,
      {
        type: 'contact-succeeded',
        ...answer,
        contact: contact(),
        workOrders: contactWorkOrderPage([workOrderSummary()], 25, cursor),
      },
      {
        record: {
          kind: 'contact',
          contact: contact(),
          workOrders: {
            status: 'ready',
            items: [workOrderSummary()],
            nextCursor: cursor,
            history: [],
          },
        },
        inFlight: flags(),
      },
    ],
    [
      'a contact without a page (work orders not readable)',
      loading,
      { type: 'contact-succeeded', ...answer, contact: contact(), workOrders: null },
      { record: { kind: 'contact', workOrders: emptyList } },
    ],
    [
      'a record failure',
      loading,
      { type: 'record-failed', ...answer, failure: { kind: 'not-found', reference: null } },
      { record: { kind: 'failed', target: contactTarget, failure: { kind: 'not-found' } } },
    ],
    [
      'a record answer after closing',
      { ...loading, record: { kind: 'none' } },
      { type: 'work-order-succeeded', ...answer, workOrder: workOrder() },
      'same',
    ],
  ]);
});

describe('the open contact’s work orders', () => {
  const loadingOrders = (history: string[] = []) => ({
    ...loadedRecord,
    record: {
      ...(loadedRecord.record as Extract<OperationsState['record'], { kind: 'contact' }>),
      workOrders: { ...emptyList, status: 'loading' as const, history },
    },
    inFlight: flags('contactOrders'),
  });
  runRows([
    [
      'filters reload them',
      loadedRecord,
      {
        type: 'contact-orders-filters-applied',
        filters: { kind: 'maintenance', archived: 'false' },
      },
      {
        recordOrderFilters: { kind: 'maintenance', archived: 'false' },
        record: { workOrders: { ...emptyList, status: 'loading' } },
      },
      ['contactOrders'],
    ],
    [
      'filters without workOrders.read',
      with_({ ...loadedRecord, ...granted('contacts.read') }),
      { type: 'contact-orders-filters-applied', filters: { kind: null, archived: 'all' } },
      'same',
    ],
    [
      'the next page',
      loadedRecord,
      { type: 'contact-orders-page-next' },
      { record: { workOrders: { status: 'loading', history: [cursor] } } },
      ['contactOrders'],
    ],
    [
      'page 1 empties them',
      loadedRecord,
      { type: 'contact-orders-page-first' },
      { record: { workOrders: { status: 'loading', items: [], history: [] } } },
      ['contactOrders'],
    ],
    [
      'an answer for another contact',
      loadingOrders(),
      {
        type: 'contact-orders-succeeded',
        ...answer,
        contactId: ids.otherContact,
        response: contactWorkOrderPage(),
      },
      'same',
    ],
    [
      'an answer for this contact',
      loadingOrders(['c2']),
      {
        type: 'contact-orders-succeeded',
        ...answer,
        contactId: ids.contact,
        response: contactWorkOrderPage(),
      },
      { record: { workOrders: { status: 'ready', history: ['c2'], items: [workOrderSummary()] } } },
    ],
    [
      'a stale cursor restarts them on page 1 with the notice',
      loadingOrders(['c2', 'c3']),
      {
        type: 'contact-orders-failed',
        ...answer,
        contactId: ids.contact,
        failure: { kind: 'cursor-invalid', stale: true, reference: null },
      },
      {
        record: {
          workOrders: { status: 'loading', notice: 'cursor-reset', history: [], items: [] },
        },
      },
      ['contactOrders'],
    ],
  ]);
});

describe('drafts', () => {
  runRows([
    [
      'a new contact starts blank and clears the saved notice',
      with_({ lastSaved: { operation: 'contact.create', id: ids.contact } }),
      { type: 'contact-draft-started', contact: null },
      {
        draft: {
          kind: 'contact',
          mode: { kind: 'create' },
          value: blankContactDraft,
          status: { kind: 'editing' },
        },
        lastSaved: null,
      },
    ],
    [
      'editing a contact bases the draft on its version',
      browsing,
      { type: 'contact-draft-started', contact: contact() },
      { draft: contactDraft() },
    ],
    [
      'a contact draft without contacts.write',
      with_(granted('contacts.read', 'workOrders.read', 'workOrders.write')),
      { type: 'contact-draft-started', contact: null },
      'same',
    ],
    [
      'a new draft while a write is held',
      with_({ draft: contactDraft({ kind: 'uncertain', failure: network }) }),
      { type: 'work-order-draft-started', contactId: ids.contact, workOrder: null },
      'same',
    ],
    [
      'a work-order draft replaces an open draft that holds no write',
      with_({ draft: contactDraft({ kind: 'failed', failure: network, field: null }) }),
      { type: 'work-order-draft-started', contactId: ids.contact, workOrder: workOrder() },
      {
        draft: {
          kind: 'workOrder',
          mode: { kind: 'replace', id: ids.workOrder, expectedVersion: 1 },
          value: {
            contactId: ids.contact,
            contactPersonId: ids.person,
            title: 'Sitzlift Außentreppe Haus 3',
          },
        },
      },
    ],
    [
      'a work-order draft without contacts.read',
      with_(granted('workOrders.read', 'workOrders.write')),
      { type: 'work-order-draft-started', contactId: ids.contact, workOrder: null },
      'same',
    ],
    [
      'a change clears a shown failure',
      with_({ draft: contactDraft({ kind: 'failed', failure: network, field: 'email' }) }),
      { type: 'contact-draft-changed', value: { ...contactDraftOf(contact()), email: '' } },
      {
        draft: { status: { kind: 'editing' }, value: { email: '' }, mode: { expectedVersion: 3 } },
      },
    ],
    [
      'a change of a conflict keeps the mode',
      conflicting({ kind: 'contact', contact: contact({ version: 4 }) }),
      { type: 'contact-draft-changed', value: contactDraftOf(contact()) },
      { draft: { status: { kind: 'editing' }, mode: { expectedVersion: 3 } } },
    ],
    [
      'a change while uncertain',
      with_({ draft: contactDraft({ kind: 'uncertain', failure: network }) }),
      { type: 'contact-draft-changed', value: blankContactDraft },
      'same',
    ],
    [
      'a change of the other kind',
      with_({ draft: contactDraft() }),
      { type: 'work-order-draft-changed', value: workOrderValue },
      'same',
    ],
    [
      'discarding while uncertain drops the pending write',
      with_({
        draft: contactDraft({ kind: 'uncertain', failure: network }),
        pending: saving.pending,
      }),
      { type: 'draft-discarded' },
      { draft: { kind: 'none' }, pending: null },
    ],
    ['discarding while saving', saving, { type: 'draft-discarded' }, 'same'],
    [
      'an invalid draft marks its field',
      with_({ draft: contactDraft() }),
      { type: 'draft-invalid', field: 'displayName' },
      {
        draft: {
          status: {
            kind: 'failed',
            failure: { kind: 'client-input', reference: null },
            field: 'displayName',
          },
        },
      },
    ],
  ]);
});

describe('the draft contact', () => {
  const drafting = with_({ draft: workOrderDraft() });
  const loadingContact = {
    ...drafting,
    draftContact: { kind: 'loading' as const, id: ids.contact },
    inFlight: flags('draftContact'),
  };
  runRows([
    [
      'is loaded for a work-order draft',
      drafting,
      { type: 'draft-contact-requested', id: ids.contact },
      { draftContact: { kind: 'loading', id: ids.contact } },
      ['draftContact'],
    ],
    [
      'is not loaded again once loaded',
      with_({ draft: workOrderDraft(), draftContact: { kind: 'ready', contact: contact() } }),
      { type: 'draft-contact-requested', id: ids.contact },
      'same',
    ],
    [
      'is not retried for the same id after a failure',
      with_({
        draft: workOrderDraft(),
        draftContact: { kind: 'failed', id: ids.contact, failure: network },
      }),
      { type: 'draft-contact-requested', id: ids.contact },
      'same',
    ],
    [
      'is not asked twice at once',
      loadingContact,
      { type: 'draft-contact-requested', id: ids.otherContact },
      'same',
    ],
    [
      'is not loaded for a contact draft',
      with_({ draft: contactDraft() }),
      { type: 'draft-contact-requested', id: ids.contact },
      'same',
    ],
    [
      'arrives',
      loadingContact,
      { type: 'draft-contact-succeeded', ...answer, contact: contact() },
      { draftContact: { kind: 'ready', contact: contact() }, inFlight: flags() },
    ],
    [
      'fails',
      loadingContact,
      { type: 'draft-contact-failed', ...answer, failure: network },
      { draftContact: { kind: 'failed', id: ids.contact, failure: network } },
    ],
    [
      'still on its way when the draft is discarded is dropped, so the next draft can load its own',
      loadingContact,
      { type: 'draft-discarded' },
      (next) => {
        expect(next.draftContact).toEqual({ kind: 'none' });
        expect(next.inFlight.draftContact).toBe(false);
        const again = transitionOperations(
          transitionOperations(next, {
            type: 'work-order-draft-started',
            contactId: ids.otherContact,
            workOrder: null,
          }),
          { type: 'draft-contact-requested', id: ids.otherContact },
        );
        expect(again.draftContact).toEqual({ kind: 'loading', id: ids.otherContact });
        expect(
          transitionOperations(again, {
            type: 'draft-contact-succeeded',
            ...answer,
            contact: contact(),
          }),
        ).toBe(again);
      },
    ],
  ]);
});

describe('writes', () => {
  const editing = with_({ draft: contactDraft() });
  const pending = pendingOf(contactDraft());
  const failedWith = (failure: OperationsFailure): OperationsEvent => ({
    type: 'write-failed',
    ...answer,
    failure,
  });
  runRows([
    [
      'submitting',
      editing,
      { type: 'write-submitted', pending },
      { draft: { status: { kind: 'saving' } }, pending },
      ['write'],
    ],
    [
      'submitting while saving is blocked',
      with_({ ...editing, saveBlocked: true }),
      { type: 'write-submitted', pending },
      'same',
    ],
    ['submitting twice', saving, { type: 'write-submitted', pending }, 'same'],
    [
      'submitting while an update restarts',
      with_({ ...editing, lifecycle: 'blocked' }),
      { type: 'write-submitted', pending },
      'same',
    ],
    [
      'resending an uncertain write',
      with_({ draft: contactDraft({ kind: 'uncertain', failure: network }), pending }),
      { type: 'write-submitted', pending },
      { draft: { status: { kind: 'saving' } }, pending },
      ['write'],
    ],
    [
      'success closes the draft and sets the saved notice',
      saving,
      { type: 'write-succeeded', ...answer, operation: 'contact.replace', id: ids.contact },
      {
        draft: { kind: 'none' },
        pending: null,
        lastSaved: { operation: 'contact.replace', id: ids.contact },
        inFlight: flags(),
      },
    ],
    [
      'a success of an older generation',
      saving,
      { type: 'write-succeeded', ...stale, operation: 'contact.replace', id: ids.contact },
      'same',
    ],
    [
      'a lost session fails the write and keeps the pending write',
      saving,
      failedWith({ kind: 'authentication-required', code: 'SESSION_EXPIRED', reference: null }),
      { draft: { status: { kind: 'failed', field: null } }, pending },
    ],
    ...(['outcome-unknown', 'network', 'busy', 'contract'] as const).map((kind): Row => [
      `${kind} leaves the write uncertain for an unchanged resend`,
      saving,
      failedWith({ kind, reference: null }),
      { draft: { status: { kind: 'uncertain', failure: { kind } } }, pending },
    ]),
    [
      'an unavailable server leaves the write uncertain',
      saving,
      failedWith({ kind: 'unavailable', status: 502, reference: null }),
      { draft: { status: { kind: 'uncertain' } }, pending },
    ],
    [
      'a version conflict of a replacement fetches the current record',
      saving,
      failedWith(conflictFailure),
      {
        draft: {
          status: { kind: 'conflict', failure: conflictFailure, server: { kind: 'loading' } },
        },
        pending: null,
        inFlight: flags('conflict'),
      },
      ['conflict'],
    ],
    [
      'the version limit is a plain failure: nothing to rebase onto',
      saving,
      failedWith({ kind: 'version-conflict', limit: true, reference: null }),
      {
        draft: {
          status: {
            kind: 'failed',
            failure: { kind: 'version-conflict', limit: true },
            field: null,
          },
        },
        pending: null,
        inFlight: flags(),
      },
    ],
    [
      'a version conflict of a create is an ordinary failure',
      with_({ draft: contactDraft({ kind: 'saving' }, false), inFlight: flags('write') }),
      failedWith(conflictFailure),
      { draft: { status: { kind: 'failed', failure: conflictFailure } }, pending: null },
    ],
    ...(
      [
        { kind: 'idempotency-conflict', reference: null },
        { kind: 'reference', detail: 'REFERENCE_IN_USE', reference: null },
        { kind: 'validation', reference: null },
        { kind: 'forbidden', reference: null },
        { kind: 'rejected', status: 422, reference: null },
      ] as const
    ).map((failure): Row => [
      `${failure.kind} fails the write and drops the pending write`,
      saving,
      failedWith(failure),
      { draft: { status: { kind: 'failed', failure, field: null } }, pending: null },
    ]),
    [
      'the current record arrives for the conflict',
      conflicting(),
      {
        type: 'conflict-server-succeeded',
        ...answer,
        view: { kind: 'contact', contact: contact({ version: 4 }) },
      },
      {
        draft: { status: { server: { kind: 'contact', contact: contact({ version: 4 }) } } },
        inFlight: flags(),
      },
    ],
    [
      'confirming the rebase takes the fetched version and sends nothing',
      conflicting({ kind: 'contact', contact: contact({ version: 4 }) }),
      { type: 'conflict-resolved', expectedVersion: 4 },
      { draft: { mode: { expectedVersion: 4 }, status: { kind: 'editing' } }, pending: null },
    ],
    [
      'confirming with a bad version',
      conflicting({ kind: 'contact', contact: contact({ version: 4 }) }),
      { type: 'conflict-resolved', expectedVersion: 0 },
      'same',
    ],
  ]);

  it('tells the work gate about a draft and a held write', () => {
    expect([holdsDraft(browsing), holdsWrite(browsing)]).toEqual([false, false]);
    expect([holdsDraft(editing), holdsWrite(editing)]).toEqual([true, false]);
    expect([holdsDraft(saving), holdsWrite(saving)]).toEqual([true, true]);
    const uncertain = with_({ draft: contactDraft({ kind: 'uncertain', failure: network }) });
    expect([holdsDraft(uncertain), holdsWrite(uncertain)]).toEqual([true, true]);
  });
});
