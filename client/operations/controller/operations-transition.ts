// The pure transition of the operations state. An event that does not apply
// answers the very same record, so that nobody is notified and nothing starts.
// A request starts by raising its channel's counter and setting its in-flight
// flag; the runner starts a call for every channel a dispatch started.
import {
  blankContactDraft,
  blankWorkOrderDraft,
  contactDraftOf,
  workOrderDraftOf,
} from './operations-drafts';
import {
  areaOfTarget,
  contactsWritable,
  emptyList,
  isAreaReadable,
  isOperationsArea,
  isWriteHeld,
  noneInFlight,
  operationsAreas,
  workOrdersWritable,
  type Channel,
  type DraftStatus,
  type ListState,
  type OperationsArea,
  type OperationsEvent,
  type OperationsFailure,
  type OperationsState,
  type RecordState,
} from './operations-state';

// --- channels ---------------------------------------------------------------------

function start(state: OperationsState, channel: Channel): OperationsState {
  return {
    ...state,
    sequence: { ...state.sequence, [channel]: state.sequence[channel] + 1 },
    inFlight: { ...state.inFlight, [channel]: true },
  };
}

function finish(state: OperationsState, channel: Channel): OperationsState {
  return state.inFlight[channel]
    ? { ...state, inFlight: { ...state.inFlight, [channel]: false } }
    : state;
}

/** The outstanding answer of the channel is dropped when it comes. */
function cancel(state: OperationsState, channel: Channel): OperationsState {
  return {
    ...state,
    sequence: { ...state.sequence, [channel]: state.sequence[channel] + 1 },
    inFlight: { ...state.inFlight, [channel]: false },
  };
}

interface Answer {
  readonly generation: number;
  readonly sequence: number;
}

function isCurrent(state: OperationsState, event: Answer, channel: Channel): boolean {
  return (
    event.generation === state.generation &&
    state.sequence[channel] === event.sequence &&
    state.inFlight[channel]
  );
}

const isReady = (state: OperationsState): boolean => state.lifecycle === 'ready';

const isPositiveWhole = (value: unknown): value is number =>
  typeof value === 'number' && Number.isSafeInteger(value) && value > 0;

// --- host reset -------------------------------------------------------------------

type KeepMode = 'none' | 'draft' | 'work';

const outcomeUnknown: OperationsFailure = { kind: 'outcome-unknown', reference: null };

/**
 * Drops everything loaded. Mode "draft" keeps the draft and its pending
 * write, and a save under way becomes uncertain (its answer will belong to an
 * old generation); mode "work" also keeps an outstanding write in flight.
 */
function hostReset(state: OperationsState, mode: KeepMode): OperationsState {
  let draft = state.draft;
  if (mode === 'none') draft = { kind: 'none' };
  else if (mode === 'draft' && draft.kind !== 'none' && draft.status.kind === 'saving') {
    draft = { ...draft, status: { kind: 'uncertain', failure: outcomeUnknown } };
  }
  return {
    ...state,
    context: { kind: 'idle' },
    contacts: emptyList,
    workOrders: emptyList,
    record: { kind: 'none' },
    draftContact: { kind: 'none' },
    lastSaved: null,
    inFlight: mode === 'work' ? { ...noneInFlight, write: state.inFlight.write } : noneInFlight,
    draft,
    pending: mode === 'none' ? null : state.pending,
  };
}

/** Whether a conflict waits for the record's current state. */
function awaitsConflictView(state: OperationsState): boolean {
  const { draft } = state;
  return (
    draft.kind !== 'none' &&
    draft.mode.kind === 'replace' &&
    draft.status.kind === 'conflict' &&
    draft.status.server.kind === 'loading'
  );
}

/**
 * A reset drops an outstanding conflict fetch; without a new one the
 * conflict would wait for ever and could never be resolved.
 */
function resumeConflictView(state: OperationsState): OperationsState {
  return awaitsConflictView(state) && !state.inFlight.conflict ? start(state, 'conflict') : state;
}

// --- lists ------------------------------------------------------------------------

const listChannel: Readonly<Record<OperationsArea, 'contactList' | 'workOrderList'>> = {
  contacts: 'contactList',
  workOrders: 'workOrderList',
};

type ListKey = 'contacts' | 'workOrders';

function withList(
  state: OperationsState,
  area: OperationsArea,
  change: (list: ListState<unknown>) => ListState<unknown>,
): OperationsState {
  const key: ListKey = area;
  return { ...state, [key]: change(state[key]) } as OperationsState;
}

const loadingFirstPage = <T>(list: ListState<T>): ListState<T> => ({
  ...list,
  status: 'loading',
  history: [],
  notice: null,
  failure: null,
});

const loadingNextPage = <T>(list: ListState<T>, cursor: string): ListState<T> => ({
  ...list,
  status: 'loading',
  history: [...list.history, cursor],
  notice: null,
  failure: null,
});

/** Page 1 keeps a cursor-reset notice; a later page clears it. */
function pageSucceeded<T>(
  list: ListState<T>,
  items: readonly T[],
  nextCursor: string | null,
): ListState<T> {
  const onFirstPage = list.history.length === 0;
  return {
    status: 'ready',
    items,
    nextCursor,
    history: onFirstPage ? [] : list.history,
    notice: onFirstPage ? list.notice : null,
    failure: null,
  };
}

function listFailed<T>(list: ListState<T>, failure: OperationsFailure): ListState<T> {
  const reset =
    failure.kind === 'cursor-invalid'
      ? { ...list, history: [], nextCursor: null, notice: 'cursor-reset' as const }
      : list;
  return { ...reset, status: 'failed', failure };
}

/** After an invalid cursor the list restarts on page 1, emptied, with the notice. */
const restartedAfterReset = <T>(list: ListState<T>): ListState<T> => ({
  ...list,
  items: [],
  notice: 'cursor-reset',
});

function requestList(state: OperationsState, area: OperationsArea): OperationsState {
  if (!isReady(state) || !isAreaReadable(state, area)) return state;
  return start(withList(state, area, loadingFirstPage), listChannel[area]);
}

function nextListPage(state: OperationsState, area: OperationsArea): OperationsState {
  const channel = listChannel[area];
  const cursor = state[area].nextCursor;
  if (!isReady(state) || !isAreaReadable(state, area) || state.inFlight[channel]) return state;
  if (cursor === null) return state;
  return start(
    withList(state, area, (list) => loadingNextPage(list, cursor)),
    channel,
  );
}

// --- the open contact's work-order list -------------------------------------------------

type ContactRecord = Extract<RecordState, { readonly kind: 'contact' }>;

function contactRecordOf(state: OperationsState): ContactRecord | null {
  return state.record.kind === 'contact' ? state.record : null;
}

function withRecordOrders(
  state: OperationsState,
  record: ContactRecord,
  change: (list: ContactRecord['workOrders']) => ContactRecord['workOrders'],
): OperationsState {
  return { ...state, record: { ...record, workOrders: change(record.workOrders) } };
}

function contactOrdersAllowed(state: OperationsState): ContactRecord | null {
  const record = contactRecordOf(state);
  return isReady(state) && record !== null && isAreaReadable(state, 'workOrders') ? record : null;
}

function firstContactOrders(state: OperationsState): OperationsState {
  const record = contactOrdersAllowed(state);
  if (record === null) return state;
  return start(
    withRecordOrders(state, record, (list) => ({ ...loadingFirstPage(list), items: [] })),
    'contactOrders',
  );
}

// --- drafts -------------------------------------------------------------------------

function withStatus(state: OperationsState, status: DraftStatus): OperationsState {
  const { draft } = state;
  if (draft.kind === 'none') return state;
  return { ...state, draft: { ...draft, status } };
}

/** The draft contact goes; a load still on its way is dropped with it. */
function withoutDraftContact(state: OperationsState): OperationsState {
  const cleared = { ...state, draftContact: { kind: 'none' as const } };
  return state.inFlight.draftContact ? cancel(cleared, 'draftContact') : cleared;
}

function startDraft(state: OperationsState, draft: OperationsState['draft']): OperationsState {
  return withoutDraftContact({ ...state, draft, pending: null, lastSaved: null });
}

const editable = (state: OperationsState): boolean =>
  state.draft.kind !== 'none' && !isWriteHeld(state.draft);

function writeFailed(state: OperationsState, failure: OperationsFailure): OperationsState {
  const { draft } = state;
  if (draft.kind === 'none') return state;
  switch (failure.kind) {
    case 'authentication-required':
      return withStatus(state, { kind: 'failed', failure, field: null });
    case 'outcome-unknown':
    case 'network':
    case 'busy':
    case 'unavailable':
    case 'contract':
      return withStatus(state, { kind: 'uncertain', failure });
    case 'version-conflict':
      // At the version limit nobody else changed the record: there is nothing to rebase onto.
      if (draft.mode.kind === 'replace' && !failure.limit) {
        return start(
          withStatus(
            { ...state, pending: null },
            { kind: 'conflict', failure, server: { kind: 'loading' } },
          ),
          'conflict',
        );
      }
      return withStatus({ ...state, pending: null }, { kind: 'failed', failure, field: null });
    default:
      return withStatus({ ...state, pending: null }, { kind: 'failed', failure, field: null });
  }
}

// --- the transition -----------------------------------------------------------------------

export function transitionOperations(
  state: OperationsState,
  event: OperationsEvent,
): OperationsState {
  if (state.lifecycle === 'disposed') return state;
  switch (event.type) {
    // Host
    case 'host-bound': {
      if (!isPositiveWhole(event.activation)) return state;
      if (event.activation === state.activation && state.lifecycle === 'ready') return state;
      const bound = hostReset(
        {
          ...state,
          lifecycle: 'ready',
          generation: state.generation + 1,
          activation: event.activation,
        },
        'draft',
      );
      return resumeConflictView(state.open ? start(bound, 'context') : bound);
    }
    case 'host-released':
      return hostReset(
        { ...state, lifecycle: 'idle', generation: state.generation + 1, activation: 0 },
        'none',
      );
    case 'host-suspended':
      if (state.lifecycle === 'idle' && state.activation === 0) return state;
      return hostReset(
        { ...state, lifecycle: 'idle', generation: state.generation + 1, activation: 0 },
        'draft',
      );
    case 'update-blocked':
      return isReady(state) ? { ...state, lifecycle: 'blocked' } : state;
    case 'update-block-ended':
      return state.lifecycle === 'blocked' ? { ...state, lifecycle: 'ready' } : state;
    case 'save-blocked-changed':
      if (typeof event.blocked !== 'boolean' || event.blocked === state.saveBlocked) return state;
      return { ...state, saveBlocked: event.blocked };
    case 'disposed':
      return { ...hostReset(state, 'none'), lifecycle: 'disposed' };

    // Screen
    case 'area-opened': {
      if (state.open) return state;
      const opened = { ...state, open: true };
      if (!isReady(opened) || opened.activation <= 0) return opened;
      return resumeConflictView(start(opened, 'context'));
    }
    case 'area-closed':
      return state.open ? hostReset({ ...state, open: false }, 'work') : state;
    case 'area-selected':
      if (!isOperationsArea(event.area) || event.area === state.area) return state;
      return { ...state, area: event.area };
    case 'retry-context':
      if (!isReady(state) || !state.open || state.activation <= 0) return state;
      return start({ ...state, context: { kind: 'loading' } }, 'context');

    // Context
    case 'context-succeeded': {
      if (!isCurrent(state, event, 'context')) return state;
      let next = finish(
        { ...state, context: { kind: 'ready', permissions: [...event.response.permissions] } },
        'context',
      );
      if (!isAreaReadable(next, 'contacts')) next = withoutDraftContact(next);
      const area = isAreaReadable(next, next.area)
        ? next.area
        : operationsAreas.find((candidate) => isAreaReadable(next, candidate));
      return area === undefined ? next : requestList({ ...next, area }, area);
    }
    case 'context-failed':
      if (!isCurrent(state, event, 'context')) return state;
      return finish(
        {
          ...state,
          context:
            event.failure.kind === 'inactive'
              ? { kind: 'inactive' }
              : { kind: 'failed', failure: event.failure },
        },
        'context',
      );

    // Lists
    case 'contact-filters-applied':
      if (!isReady(state)) return state;
      return start(
        {
          ...state,
          contactFilters: event.filters,
          contacts: { ...emptyList, status: 'loading' },
        },
        'contactList',
      );
    case 'work-order-filters-applied':
      if (!isReady(state)) return state;
      return start(
        {
          ...state,
          workOrderFilters: event.filters,
          workOrders: { ...emptyList, status: 'loading' },
        },
        'workOrderList',
      );
    case 'list-requested':
    case 'page-first':
      return isOperationsArea(event.area) ? requestList(state, event.area) : state;
    case 'page-next':
      return isOperationsArea(event.area) ? nextListPage(state, event.area) : state;
    case 'contact-list-succeeded':
      if (!isCurrent(state, event, 'contactList')) return state;
      return finish(
        {
          ...state,
          contacts: pageSucceeded(
            state.contacts,
            event.response.items,
            event.response.page.nextCursor,
          ),
        },
        'contactList',
      );
    case 'work-order-list-succeeded':
      if (!isCurrent(state, event, 'workOrderList')) return state;
      return finish(
        {
          ...state,
          workOrders: pageSucceeded(
            state.workOrders,
            event.response.items,
            event.response.page.nextCursor,
          ),
        },
        'workOrderList',
      );
    case 'list-failed': {
      if (!isOperationsArea(event.area)) return state;
      const channel = listChannel[event.area];
      if (!isCurrent(state, event, channel)) return state;
      const failed = finish(
        withList(state, event.area, (list) => listFailed(list, event.failure)),
        channel,
      );
      if (event.failure.kind !== 'cursor-invalid') return failed;
      const restarted = requestList(failed, event.area);
      return restarted === failed ? failed : withList(restarted, event.area, restartedAfterReset);
    }

    // Records
    case 'record-opened':
      if (!isReady(state) || !isAreaReadable(state, areaOfTarget(event.target))) return state;
      return start(
        { ...cancel(state, 'contactOrders'), record: { kind: 'loading', target: event.target } },
        'record',
      );
    case 'record-reloaded':
      if (!isReady(state) || state.record.kind === 'none') return state;
      return start(
        {
          ...cancel(state, 'contactOrders'),
          record: { kind: 'loading', target: state.record.target },
        },
        'record',
      );
    case 'record-closed':
      if (state.record.kind === 'none') return state;
      return finish({ ...cancel(state, 'contactOrders'), record: { kind: 'none' } }, 'record');
    case 'contact-succeeded': {
      if (!isCurrent(state, event, 'record') || state.record.kind === 'none') return state;
      const page = event.workOrders;
      const workOrders =
        page === null
          ? emptyList
          : {
              ...emptyList,
              status: 'ready' as const,
              items: page.items,
              nextCursor: page.page.nextCursor,
            };
      return finish(
        {
          ...state,
          record: {
            kind: 'contact',
            target: state.record.target,
            contact: event.contact,
            workOrders,
          },
        },
        'record',
      );
    }
    case 'work-order-succeeded':
      if (!isCurrent(state, event, 'record') || state.record.kind === 'none') return state;
      return finish(
        {
          ...state,
          record: { kind: 'workOrder', target: state.record.target, workOrder: event.workOrder },
        },
        'record',
      );
    case 'record-failed':
      if (!isCurrent(state, event, 'record') || state.record.kind === 'none') return state;
      return finish(
        {
          ...state,
          record: { kind: 'failed', target: state.record.target, failure: event.failure },
        },
        'record',
      );

    // The open contact's work orders
    case 'contact-orders-filters-applied': {
      const record = contactOrdersAllowed(state);
      if (record === null) return state;
      return start(
        withRecordOrders({ ...state, recordOrderFilters: event.filters }, record, () => ({
          ...emptyList,
          status: 'loading',
        })),
        'contactOrders',
      );
    }
    case 'contact-orders-page-first':
      return firstContactOrders(state);
    case 'contact-orders-page-next': {
      const record = contactOrdersAllowed(state);
      const cursor = record?.workOrders.nextCursor ?? null;
      if (record === null || cursor === null || state.inFlight.contactOrders) return state;
      return start(
        withRecordOrders(state, record, (list) => loadingNextPage(list, cursor)),
        'contactOrders',
      );
    }
    case 'contact-orders-succeeded': {
      const record = contactRecordOf(state);
      if (!isCurrent(state, event, 'contactOrders') || record?.contact.id !== event.contactId) {
        return state;
      }
      return finish(
        withRecordOrders(state, record, (list) =>
          pageSucceeded(list, event.response.items, event.response.page.nextCursor),
        ),
        'contactOrders',
      );
    }
    case 'contact-orders-failed': {
      const record = contactRecordOf(state);
      if (!isCurrent(state, event, 'contactOrders') || record?.contact.id !== event.contactId) {
        return state;
      }
      const failed = finish(
        withRecordOrders(state, record, (list) => listFailed(list, event.failure)),
        'contactOrders',
      );
      if (event.failure.kind !== 'cursor-invalid') return failed;
      const restarted = firstContactOrders(failed);
      const restartedRecord = contactRecordOf(restarted);
      return restarted === failed || restartedRecord === null
        ? failed
        : withRecordOrders(restarted, restartedRecord, restartedAfterReset);
    }

    // Drafts
    case 'contact-draft-started': {
      if (!isReady(state) || !contactsWritable(state) || isWriteHeld(state.draft)) return state;
      const { contact } = event;
      return startDraft(state, {
        kind: 'contact',
        mode:
          contact === null
            ? { kind: 'create' }
            : { kind: 'replace', id: contact.id, expectedVersion: contact.version },
        value: contact === null ? blankContactDraft : contactDraftOf(contact),
        status: { kind: 'editing' },
      });
    }
    case 'work-order-draft-started': {
      if (!isReady(state) || !workOrdersWritable(state) || isWriteHeld(state.draft)) return state;
      const { workOrder } = event;
      return startDraft(state, {
        kind: 'workOrder',
        mode:
          workOrder === null
            ? { kind: 'create' }
            : { kind: 'replace', id: workOrder.id, expectedVersion: workOrder.version },
        value:
          workOrder === null ? blankWorkOrderDraft(event.contactId) : workOrderDraftOf(workOrder),
        status: { kind: 'editing' },
      });
    }
    case 'contact-draft-changed':
      if (state.draft.kind !== 'contact' || !editable(state)) return state;
      return {
        ...state,
        draft: { ...state.draft, value: event.value, status: { kind: 'editing' } },
      };
    case 'work-order-draft-changed':
      if (state.draft.kind !== 'workOrder' || !editable(state)) return state;
      return {
        ...state,
        draft: { ...state.draft, value: event.value, status: { kind: 'editing' } },
      };
    case 'draft-discarded':
      if (state.draft.kind === 'none' || state.draft.status.kind === 'saving') return state;
      return withoutDraftContact({ ...state, draft: { kind: 'none' }, pending: null });
    case 'draft-invalid':
      if (!editable(state)) return state;
      return withStatus(state, {
        kind: 'failed',
        failure: { kind: 'client-input', reference: null },
        field: typeof event.field === 'string' ? event.field : null,
      });
    case 'draft-contact-requested': {
      const { draftContact } = state;
      if (!isReady(state) || state.draft.kind !== 'workOrder') return state;
      if (!isAreaReadable(state, 'contacts') || state.inFlight.draftContact) return state;
      if (draftContact.kind === 'ready' && draftContact.contact.id === event.id) return state;
      if (draftContact.kind === 'failed' && draftContact.id === event.id) return state;
      return start({ ...state, draftContact: { kind: 'loading', id: event.id } }, 'draftContact');
    }
    case 'draft-contact-succeeded':
      if (!isCurrent(state, event, 'draftContact') || state.draftContact.kind === 'none') {
        return state;
      }
      return finish(
        { ...state, draftContact: { kind: 'ready', contact: event.contact } },
        'draftContact',
      );
    case 'draft-contact-failed':
      if (!isCurrent(state, event, 'draftContact') || state.draftContact.kind !== 'loading') {
        return state;
      }
      return finish(
        {
          ...state,
          draftContact: { kind: 'failed', id: state.draftContact.id, failure: event.failure },
        },
        'draftContact',
      );

    // Writes
    case 'write-submitted':
      if (state.draft.kind === 'none' || !isReady(state) || state.saveBlocked) return state;
      if (state.draft.status.kind === 'saving') return state;
      return start(withStatus({ ...state, pending: event.pending }, { kind: 'saving' }), 'write');
    case 'write-succeeded':
      if (!isCurrent(state, event, 'write')) return state;
      return finish(
        withoutDraftContact({
          ...state,
          draft: { kind: 'none' },
          pending: null,
          lastSaved: { operation: event.operation, id: event.id },
        }),
        'write',
      );
    case 'write-failed':
      if (!isCurrent(state, event, 'write') || state.draft.kind === 'none') return state;
      return finish(writeFailed(state, event.failure), 'write');
    case 'conflict-server-succeeded':
      if (!isCurrent(state, event, 'conflict')) return state;
      if (state.draft.kind === 'none' || state.draft.status.kind !== 'conflict') return state;
      return finish(withStatus(state, { ...state.draft.status, server: event.view }), 'conflict');
    case 'conflict-resolved': {
      const { draft } = state;
      if (draft.kind === 'none' || draft.status.kind !== 'conflict') return state;
      if (draft.mode.kind !== 'replace' || !isPositiveWhole(event.expectedVersion)) return state;
      return {
        ...state,
        pending: null,
        draft: {
          ...draft,
          mode: { ...draft.mode, expectedVersion: event.expectedVersion },
          status: { kind: 'editing' },
        },
      };
    }
  }
}
