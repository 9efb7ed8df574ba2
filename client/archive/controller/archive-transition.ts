// The pure transition of the archive state. An event that does not apply
// answers the very same record, so that nobody is notified.
import { readableKinds, readScopeOf, type VovazContext, type VovazRecordKind } from '../contract';
import {
  defaultFilters,
  hasPreviousPage,
  initialArchiveState,
  isActive,
  isInFlight,
  isKindReadable,
  isNavigable,
  isRelationAllowed,
  isThrottledAt,
  maxPages,
  maxRecords,
  noRelations,
  relationTargets,
  topRecord,
  type ArchiveEvent,
  type ArchiveState,
  type Channel,
  type FocusTarget,
  type ListFilters,
  type RecordEntry,
  type VovazFailure,
} from './archive-state';

// --- helpers ------------------------------------------------------------------

/** Everything the user navigated to is dropped; counters survive so old answers stay stale. */
function resetNavigation(state: ArchiveState): ArchiveState {
  return {
    ...state,
    generation: state.generation + 1,
    context: { kind: 'idle' },
    filterRefresh: 'idle',
    selectedKind: null,
    query: defaultFilters,
    searchError: false,
    pages: initialArchiveState.pages,
    pagesDropped: 0,
    list: { kind: 'idle' },
    records: [],
    throttleUntil: null,
    focus: null,
  };
}

function raise(state: ArchiveState, channel: Channel): ArchiveState {
  return { ...state, sequence: { ...state.sequence, [channel]: state.sequence[channel] + 1 } };
}

function focus(state: ArchiveState, target: FocusTarget): ArchiveState {
  const sequence = state.focusSequence + 1;
  return { ...state, focusSequence: sequence, focus: { target, sequence } };
}

function focusOrigin(state: ArchiveState, origin: string | null, fallback: FocusTarget) {
  return focus(state, origin === null ? fallback : { kind: 'origin', origin });
}

function startContext(state: ArchiveState): ArchiveState {
  if (!isActive(state)) return state;
  return raise({ ...state, context: { kind: 'loading' } }, 'context');
}

function startList(state: ArchiveState): ArchiveState {
  if (state.context.kind !== 'ready' || state.selectedKind === null) return state;
  return raise({ ...state, list: { kind: 'loading' } }, 'list');
}

/** Closing the stack drops the answer of a record that is still loading. */
function closeAllRecords(state: ArchiveState): ArchiveState {
  const loading = topRecord(state)?.view.kind === 'loading';
  const closed = { ...state, records: [] };
  return loading ? raise(closed, 'record') : closed;
}

/** Every change of kind, search or filters shows page 1 with no record open. */
function navigate(
  state: ArchiveState,
  changes: Partial<Pick<ArchiveState, 'selectedKind' | 'query'>>,
): ArchiveState {
  const changed: ArchiveState = {
    ...state,
    ...changes,
    searchError: false,
    pages: initialArchiveState.pages,
    pagesDropped: 0,
  };
  return startList(closeAllRecords(changed));
}

function deadlineOf(failure: VovazFailure, at: number): number | null {
  return failure.kind === 'rate-limited' && failure.retryAfterSeconds !== null
    ? at + 1000 * failure.retryAfterSeconds
    : null;
}

/** A failure with a retry delay sets the deadline; one without leaves it as it is. */
function applyDeadline(state: ArchiveState, failure: VovazFailure, at: number): ArchiveState {
  const deadline = deadlineOf(failure, at);
  return deadline === null ? state : { ...state, throttleUntil: deadline };
}

/** The released snapshot is no longer the one navigated in: drop it all and wait. */
function snapshotChanged(state: ArchiveState, reference: string | null): ArchiveState {
  const changed: ArchiveState = {
    ...state,
    context: { kind: 'snapshot-changed', reference },
    filterRefresh: 'idle',
    selectedKind: null,
    query: defaultFilters,
    searchError: false,
    pages: initialArchiveState.pages,
    pagesDropped: 0,
    list: { kind: 'idle' },
    records: [],
    sequence: {
      context: state.sequence.context + 1,
      list: state.sequence.list + 1,
      record: state.sequence.record + 1,
    },
  };
  return focus(changed, { kind: 'notice' });
}

function isCurrent(
  state: ArchiveState,
  channel: Channel,
  answer: { readonly generation: number; readonly sequence: number },
): boolean {
  return (
    isActive(state) &&
    answer.generation === state.generation &&
    answer.sequence === state.sequence[channel] &&
    isInFlight(state, channel)
  );
}

function canNavigate(state: ArchiveState, at: number): boolean {
  return isNavigable(state) && !isThrottledAt(state, at);
}

function withRelations(query: ListFilters, relations: Partial<ListFilters['relations']>) {
  return { ...query, relations: { ...query.relations, ...relations } };
}

function contextReady(state: ArchiveState, context: VovazContext): ArchiveState {
  const kinds = readableKinds(context.scopes);
  return startList({
    ...state,
    context: { kind: 'ready', context, kinds },
    selectedKind: kinds[0] ?? null,
    query: defaultFilters,
    pages: initialArchiveState.pages,
    pagesDropped: 0,
    records: [],
  });
}

/** The context fetched again after a reference filter was refused. */
function filterRefreshResult(state: ArchiveState, response: VovazContext): ArchiveState {
  if (state.context.kind !== 'ready') return state;
  if (response.status !== 'ready' || response.snapshot.id !== readySnapshotId(state)) {
    return snapshotChanged(state, null);
  }
  const kinds = readableKinds(response.scopes);
  const removed = relationTargets.filter(
    (target) =>
      state.query.relations[target] !== null && !response.scopes.includes(readScopeOf[target]),
  );
  const dropped = Object.fromEntries(removed.map((target) => [target, null]));
  let next: ArchiveState = {
    ...state,
    context: { kind: 'ready', context: response, kinds },
    filterRefresh: 'idle',
    query: withRelations(state.query, dropped),
  };
  if (state.selectedKind === null || !kinds.includes(state.selectedKind)) {
    next = {
      ...next,
      selectedKind: kinds[0] ?? null,
      query: defaultFilters,
      pages: initialArchiveState.pages,
      pagesDropped: 0,
    };
  }
  next = { ...next, list: { kind: 'filter-forbidden', refresh: 'done', removed } };
  return focus(next, { kind: 'notice' });
}

function readySnapshotId(state: ArchiveState): string | null {
  return state.context.kind === 'ready' && state.context.context.status === 'ready'
    ? state.context.context.snapshot.id
    : null;
}

/** The context could not be fetched again after a reference filter was refused. */
function filterRefreshFailure(state: ArchiveState, failure: VovazFailure, at: number) {
  if (
    failure.kind === 'forbidden' ||
    failure.kind === 'not-found' ||
    failure.kind === 'unavailable'
  ) {
    const failed: ArchiveState = {
      ...closeAllRecords(state),
      context: { kind: 'failed', failure },
      filterRefresh: 'idle',
      selectedKind: null,
      query: defaultFilters,
      pages: initialArchiveState.pages,
      pagesDropped: 0,
      list: { kind: 'idle' },
      throttleUntil: null,
    };
    return focus(failed, { kind: 'notice' });
  }
  const removed = relationTargets.filter((target) => state.query.relations[target] !== null);
  const next: ArchiveState = {
    ...state,
    filterRefresh: 'idle',
    query: { ...state.query, relations: noRelations },
    list: { kind: 'filter-forbidden', refresh: 'failed', removed },
  };
  return focus(applyDeadline(next, failure, at), { kind: 'notice' });
}

function replaceTop(state: ArchiveState, entry: RecordEntry): ArchiveState {
  return { ...state, records: [...state.records.slice(0, -1), entry] };
}

function retry(state: ArchiveState): ArchiveState {
  if (state.context.kind === 'failed') {
    const next = raise({ ...state, context: { kind: 'loading' }, throttleUntil: null }, 'context');
    return focus(next, { kind: 'heading' });
  }
  if (state.context.kind !== 'ready' || state.filterRefresh !== 'idle') return state;
  const top = topRecord(state);
  if (top === null && state.list.kind === 'failed') {
    return focus(startList({ ...state, throttleUntil: null }), { kind: 'list-heading' });
  }
  if (top !== null && top.view.kind === 'failed') {
    const next = replaceTop(
      { ...state, throttleUntil: null },
      { ...top, view: { kind: 'loading' } },
    );
    return focus(raise(next, 'record'), { kind: 'record-heading' });
  }
  return state;
}

function isContactCategory(state: ArchiveState, category: string | null): boolean {
  if (category === null) return true;
  const categories =
    state.context.kind === 'ready' ? state.context.context.contactCategories : null;
  return categories !== null && categories.includes(category);
}

function pushRecord(
  state: ArchiveState,
  kind: VovazRecordKind,
  id: string,
  origin: string | null,
): ArchiveState {
  const records = [...state.records, { kind, id, origin, view: { kind: 'loading' } } as const];
  const next = raise({ ...state, records: records.slice(-maxRecords) }, 'record');
  return focus(next, { kind: 'record-heading' });
}

// --- the transition -----------------------------------------------------------

export function transitionArchive(state: ArchiveState, event: ArchiveEvent): ArchiveState {
  const disposed = state.lifecycle === 'disposed';
  switch (event.type) {
    case 'host-bound': {
      const { activation } = event;
      if (disposed || !Number.isSafeInteger(activation) || activation <= 0) return state;
      if (activation === state.activation) return state;
      return startContext({ ...resetNavigation(state), activation });
    }
    case 'host-released':
      if (state.activation === 0) return state;
      return { ...resetNavigation(state), activation: 0 };
    case 'update-blocked':
      if (disposed || state.update === 'disposed' || state.update === event.reason) return state;
      return { ...resetNavigation(state), update: event.reason };
    case 'update-block-ended':
      return state.update === 'restarting' ? { ...state, update: 'interrupted' } : state;
    case 'area-opened':
      if (disposed || state.area !== 'closed') return state;
      return startContext({ ...resetNavigation(state), area: 'open' });
    case 'area-closed':
      if (state.area !== 'open') return state;
      return { ...resetNavigation(state), area: 'closed' };
    case 'restart-requested': {
      if (disposed || state.area !== 'open' || state.activation <= 0) return state;
      if (state.update !== 'free' && state.update !== 'interrupted') return state;
      const restarted = startContext({ ...resetNavigation(state), update: 'free' });
      return focus(restarted, { kind: 'heading' });
    }
    case 'disposed':
      if (disposed) return state;
      return { ...resetNavigation(state), lifecycle: 'disposed' };
    case 'tick':
      if (state.throttleUntil === null || event.at < state.throttleUntil) return state;
      return { ...state, throttleUntil: null };
    case 'retry-requested':
      if (!isActive(state) || isThrottledAt(state, event.at)) return state;
      return retry(state);
    case 'kind-selected':
      if (!canNavigate(state, event.at) || !isKindReadable(state, event.kind)) return state;
      return navigate(state, { selectedKind: event.kind, query: defaultFilters });
    case 'search-submitted':
      if (!canNavigate(state, event.at) || state.selectedKind === null) return state;
      return navigate(state, { query: { ...state.query, search: event.search } });
    case 'search-invalid':
      return state.searchError ? state : { ...state, searchError: true };
    case 'search-cleared':
      if (state.query.search === null) {
        return state.searchError ? { ...state, searchError: false } : state;
      }
      if (!canNavigate(state, event.at)) return state;
      return navigate(state, { query: { ...state.query, search: null } });
    case 'filters-applied': {
      const kind = state.selectedKind;
      if (!canNavigate(state, event.at) || (kind !== 'contact' && kind !== 'project')) {
        return state;
      }
      if (kind === 'contact' && !isContactCategory(state, event.category)) return state;
      const category = kind === 'contact' ? event.category : null;
      return navigate(state, { query: { ...state.query, archive: event.archive, category } });
    }
    case 'relation-filter-removed':
      if (state.query.relations[event.target] === null || !canNavigate(state, event.at)) {
        return state;
      }
      return navigate(state, { query: withRelations(state.query, { [event.target]: null }) });
    case 'related-shown': {
      if (!canNavigate(state, event.at)) return state;
      if (!isRelationAllowed(state, event.kind, event.target)) return state;
      const query = {
        ...defaultFilters,
        relations: { ...noRelations, [event.target]: event.relation },
      };
      return focus(navigate(state, { selectedKind: event.kind, query }), { kind: 'list-heading' });
    }
    case 'list-requested':
      if (!canNavigate(state, event.at) || state.list.kind === 'loading') return state;
      return focus(navigate(state, {}), { kind: 'list-heading' });
    case 'next-page': {
      const { list } = state;
      if (!canNavigate(state, event.at) || state.records.length > 0) return state;
      if (list.kind !== 'ready' || list.nextCursor === null) return state;
      let pages = [...state.pages, list.nextCursor];
      let pagesDropped = state.pagesDropped;
      if (pages.length > maxPages) {
        // Page 1 stays; the oldest cursor after it goes, and the page number stays right.
        pages = [pages[0] ?? null, ...pages.slice(2)];
        pagesDropped += 1;
      }
      return focus(startList({ ...state, pages, pagesDropped }), { kind: 'list-heading' });
    }
    case 'previous-page':
      if (!canNavigate(state, event.at) || !hasPreviousPage(state)) return state;
      if (state.records.length > 0 || state.list.kind === 'loading') return state;
      return focus(startList({ ...state, pages: state.pages.slice(0, -1) }), {
        kind: 'list-heading',
      });
    case 'first-page':
      if (!canNavigate(state, event.at) || state.records.length > 0) return state;
      if (state.list.kind === 'loading' || state.pages.at(-1) === null) return state;
      return focus(startList({ ...state, pages: initialArchiveState.pages, pagesDropped: 0 }), {
        kind: 'list-heading',
      });
    case 'record-opened':
      if (!canNavigate(state, event.at) || !isKindReadable(state, event.kind)) return state;
      if (topRecord(state)?.view.kind === 'loading') return state;
      return pushRecord(state, event.kind, event.id, event.origin);
    case 'record-back': {
      const top = topRecord(state);
      if (top === null) return state;
      let next: ArchiveState = { ...state, records: state.records.slice(0, -1) };
      if (top.view.kind === 'loading') next = raise(next, 'record');
      const fallback = next.records.length > 0 ? 'record-heading' : 'list-heading';
      return focusOrigin(next, top.origin, { kind: fallback });
    }
    case 'records-closed': {
      const first = state.records[0];
      if (first === undefined) return state;
      return focusOrigin(closeAllRecords(state), first.origin, { kind: 'list-heading' });
    }
    case 'context-succeeded':
      if (!isCurrent(state, 'context', event)) return state;
      if (state.filterRefresh === 'running') return filterRefreshResult(state, event.response);
      if (state.context.kind !== 'loading') return state;
      if (event.response.status === 'empty') return { ...state, context: { kind: 'empty' } };
      return contextReady(state, event.response);
    case 'context-failed':
      if (!isCurrent(state, 'context', event)) return state;
      if (state.filterRefresh === 'running') {
        return filterRefreshFailure(state, event.failure, event.at);
      }
      return focus(
        applyDeadline(
          { ...state, context: { kind: 'failed', failure: event.failure } },
          event.failure,
          event.at,
        ),
        { kind: 'notice' },
      );
    case 'list-succeeded':
      if (!isCurrent(state, 'list', event)) return state;
      return {
        ...state,
        list: {
          kind: 'ready',
          items: event.response.items,
          nextCursor: event.response.page.nextCursor,
        },
      };
    case 'list-failed': {
      if (!isCurrent(state, 'list', event)) return state;
      const { failure } = event;
      if (failure.kind === 'snapshot-changed') return snapshotChanged(state, failure.reference);
      if (failure.kind === 'forbidden' && failure.filter) {
        const refreshing = raise(
          {
            ...state,
            list: { kind: 'filter-forbidden', refresh: 'running', removed: [] },
            filterRefresh: 'running',
          },
          'context',
        );
        return focus(refreshing, { kind: 'notice' });
      }
      const failed = applyDeadline(
        { ...state, list: { kind: 'failed', failure } },
        failure,
        event.at,
      );
      return focus(failed, { kind: 'notice' });
    }
    case 'record-succeeded': {
      const top = topRecord(state);
      if (!isCurrent(state, 'record', event) || top === null) return state;
      const { record } = event.response;
      if (record.kind !== top.kind || record.id !== top.id) return state;
      return focus(replaceTop(state, { ...top, view: { kind: 'ready', record } }), {
        kind: 'record-heading',
      });
    }
    case 'record-failed': {
      const top = topRecord(state);
      if (!isCurrent(state, 'record', event) || top === null) return state;
      const { failure } = event;
      if (failure.kind === 'snapshot-changed') return snapshotChanged(state, failure.reference);
      const failed = replaceTop(state, { ...top, view: { kind: 'failed', failure } });
      return focus(applyDeadline(failed, failure, event.at), { kind: 'notice' });
    }
  }
}
