// The pure transition of the overview state. An event that does not apply
// answers the very same record, so that nobody is notified. Whether an answer
// is still current is the runner's concern (tickets live beside the state);
// the transition only refuses events that do not fit the present phase.
import type { OverviewListName } from '../overview-lists';
import {
  freshSlot,
  freshSlots,
  type OverviewEvent,
  type OverviewSlot,
  type OverviewState,
} from './overview-state';

/** Context idle, no failure, fresh slots: the data is withdrawn. */
function withdrawn(state: OverviewState, changes: Partial<OverviewState>): OverviewState {
  const next = { ...state, ...changes };
  if (
    next.lifecycle === state.lifecycle &&
    next.activation === state.activation &&
    state.context === 'idle' &&
    state.contextFailure === null &&
    state.lists === freshSlots
  ) {
    return state;
  }
  return { ...next, context: 'idle', contextFailure: null, lists: freshSlots };
}

function withSlot(
  state: OverviewState,
  list: OverviewListName,
  slot: OverviewSlot<OverviewListName>,
): OverviewState {
  return { ...state, lists: { ...state.lists, [list]: slot } };
}

export function transitionOverview(state: OverviewState, event: OverviewEvent): OverviewState {
  if (state.lifecycle === 'disposed') return state;
  switch (event.type) {
    case 'opened':
      return state.lifecycle === 'closed' ? { ...state, lifecycle: 'open' } : state;

    case 'closed':
      return withdrawn(state, { lifecycle: 'closed' });

    case 'rebound':
      return withdrawn(state, { activation: event.activation });

    case 'disposed':
      return { ...withdrawn(state, {}), lifecycle: 'disposed', activation: 0 };

    case 'load-started':
      if (state.lifecycle !== 'open' || state.activation <= 0) return state;
      return { ...state, context: 'loading', contextFailure: null, lists: freshSlots };

    case 'context-ready':
      return state.context === 'loading' ? { ...state, context: 'ready' } : state;

    case 'context-failed':
      return state.context === 'loading'
        ? { ...state, context: 'failed', contextFailure: event.failure }
        : state;

    case 'list-loading':
      if (state.context !== 'ready') return state;
      return withSlot(state, event.list, { ...freshSlot, status: 'loading' });

    case 'list-forbidden':
      if (state.context !== 'ready') return state;
      return withSlot(state, event.list, { ...freshSlot, status: 'forbidden' });

    case 'list-loaded':
      if (state.lists[event.list].status !== 'loading') return state;
      return withSlot(state, event.list, {
        status: 'ready',
        items: event.items,
        nextCursor: event.nextCursor,
        loadedAt: event.loadedAt,
        failure: null,
      });

    case 'list-failed':
      if (state.lists[event.list].status !== 'loading') return state;
      return withSlot(state, event.list, {
        ...freshSlot,
        status: event.failure.kind === 'forbidden' ? 'forbidden' : 'failed',
        failure: event.failure,
      });
  }
}
