// The pure transition of the customer directory. An event that does not
// apply answers the very same record, so that nobody is notified. Guards
// marked "after expiry" look at the state with a passed timed throttle
// removed, and that removal stands even when the guard then refuses.
import type { CustomerFailure } from './customer-failure';
import {
  initialPages,
  isThrottledAt,
  isUsable,
  maxVisitedPages,
  remainingSecondsAt,
  type CustomerDirectoryEvent,
  type CustomerDirectoryState,
  type CustomerFocusTarget,
  type CustomerLifecycle,
  type CustomerPages,
  type CustomerThrottle,
} from './customer-state';

/** A timed throttle whose end is reached is removed. */
function expireThrottle(state: CustomerDirectoryState, t: number): CustomerDirectoryState {
  const { throttle } = state;
  if (throttle?.kind !== 'timed' || t < throttle.untilMonotonic) return state;
  return { ...state, throttle: null };
}

function resetTo(
  state: CustomerDirectoryState,
  lifecycle: CustomerLifecycle,
): CustomerDirectoryState {
  return {
    ...state,
    lifecycle,
    lock: null,
    search: null,
    searchInvalid: false,
    list: { kind: 'idle' },
    pages: initialPages,
    detail: { kind: 'closed' },
    focus: null,
    listGeneration: state.listGeneration + 1,
    detailGeneration: state.detailGeneration + 1,
  };
}

function withoutManualThrottle(throttle: CustomerThrottle | null): CustomerThrottle | null {
  return throttle?.kind === 'manual' ? null : throttle;
}

function startList(
  state: CustomerDirectoryState,
  search: string | null,
  pages: CustomerPages,
): CustomerDirectoryState {
  return {
    ...state,
    search,
    searchInvalid: false,
    list: { kind: 'loading' },
    pages,
    throttle: withoutManualThrottle(state.throttle),
    listGeneration: state.listGeneration + 1,
  };
}

function startDetail(state: CustomerDirectoryState, customerId: string): CustomerDirectoryState {
  return {
    ...state,
    detail: { kind: 'loading', customerId },
    throttle: withoutManualThrottle(state.throttle),
    detailGeneration: state.detailGeneration + 1,
  };
}

function throttleFrom(
  state: CustomerDirectoryState,
  failure: CustomerFailure,
  t: number,
): CustomerThrottle | null {
  if (failure.kind !== 'rate-limited') return state.throttle;
  const seconds = failure.retryAfterSeconds;
  if (seconds === null) return { kind: 'manual' };
  return { kind: 'timed', untilMonotonic: t + seconds * 1000, remainingSeconds: seconds };
}

function focus(state: CustomerDirectoryState, target: CustomerFocusTarget): CustomerDirectoryState {
  const sequence = state.focusSequence + 1;
  return { ...state, focusSequence: sequence, focus: { sequence, target } };
}

/** A lost session or a refusal empties the directory and locks it; others do not lock. */
function lockFrom(
  state: CustomerDirectoryState,
  failure: CustomerFailure,
): CustomerDirectoryState | null {
  if (failure.kind === 'authentication-required') {
    const { code, reference } = failure;
    const reset = resetTo(state, state.lifecycle);
    return focus(
      { ...reset, lock: { kind: 'authentication-required', code, reference } },
      {
        kind: 'notice',
      },
    );
  }
  if (failure.kind === 'forbidden') {
    const reset = resetTo(state, state.lifecycle);
    return focus(
      { ...reset, lock: { kind: 'forbidden', reference: failure.reference } },
      {
        kind: 'notice',
      },
    );
  }
  return null;
}

function pushCursor(pages: CustomerPages, cursor: string): CustomerPages {
  const cursors = [...pages.cursors, cursor];
  if (cursors.length <= maxVisitedPages) return { ...pages, cursors };
  return { cursors: [cursors[0] ?? null, ...cursors.slice(2)], dropped: pages.dropped + 1 };
}

function popCursor(pages: CustomerPages): CustomerPages {
  if (pages.cursors.length <= 1) return pages;
  const cursors = pages.cursors.slice(0, -1);
  return { cursors, dropped: cursors.length === 1 ? 0 : pages.dropped };
}

/** The state after expiry, and whether it may start a request now. */
function afterExpiry(
  state: CustomerDirectoryState,
  t: number,
): { readonly expired: CustomerDirectoryState; readonly open: boolean } {
  const expired = expireThrottle(state, t);
  return { expired, open: isUsable(expired) && !isThrottledAt(expired, t) };
}

function openedCustomerId(state: CustomerDirectoryState): string | null {
  switch (state.detail.kind) {
    case 'loading':
    case 'failed':
      return state.detail.customerId;
    case 'ready':
      return state.detail.customer.id;
    case 'closed':
      return null;
  }
}

function answerApplies(state: CustomerDirectoryState, kind: 'list' | 'detail', generation: number) {
  if (state.lifecycle !== 'active') return false;
  return kind === 'list'
    ? state.list.kind === 'loading' && generation === state.listGeneration
    : state.detail.kind === 'loading' && generation === state.detailGeneration;
}

function retry(state: CustomerDirectoryState): CustomerDirectoryState {
  if (state.lock?.kind === 'forbidden')
    return startList({ ...state, lock: null }, null, initialPages);
  if (state.lock !== null) return state;
  if (state.detail.kind === 'failed') return startDetail(state, state.detail.customerId);
  if (state.list.kind === 'failed') return startList(state, state.search, state.pages);
  if (state.throttle?.kind === 'manual') return { ...state, throttle: null };
  return state;
}

export function transitionCustomerDirectory(
  state: CustomerDirectoryState,
  event: CustomerDirectoryEvent,
): CustomerDirectoryState {
  switch (event.type) {
    case 'activated': {
      if (state.lifecycle !== 'inactive') return state;
      const t = event.monotonicAt;
      const reset = expireThrottle(resetTo(state, 'active'), t);
      if (reset.throttle?.kind === 'timed') {
        const retryAfterSeconds = remainingSecondsAt(reset.throttle.untilMonotonic, t);
        return {
          ...reset,
          list: {
            kind: 'failed',
            failure: { kind: 'rate-limited', retryAfterSeconds, reference: null },
          },
        };
      }
      return startList(reset, null, initialPages);
    }
    case 'deactivated':
      return state.lifecycle === 'active' ? resetTo(state, 'inactive') : state;
    case 'disposed':
      return state.lifecycle === 'disposed' ? state : resetTo(state, 'disposed');
    case 'search-submitted': {
      const { expired, open } = afterExpiry(state, event.monotonicAt);
      if (!open) return expired;
      const closed = {
        ...expired,
        detail: { kind: 'closed' } as const,
        detailGeneration: expired.detailGeneration + 1,
      };
      return startList(closed, event.search, initialPages);
    }
    case 'search-invalid':
      return isUsable(state) && !state.searchInvalid ? { ...state, searchInvalid: true } : state;
    case 'search-error-cleared':
      return isUsable(state) && state.searchInvalid ? { ...state, searchInvalid: false } : state;
    case 'next-page': {
      const { expired, open } = afterExpiry(state, event.monotonicAt);
      const { list } = expired;
      if (!open || list.kind !== 'ready' || list.nextCursor === null) return expired;
      return startList(expired, expired.search, pushCursor(expired.pages, list.nextCursor));
    }
    case 'previous-page':
    case 'first-page': {
      const { expired, open } = afterExpiry(state, event.monotonicAt);
      if (!open || expired.pages.cursors.length <= 1) return expired;
      const pages = event.type === 'first-page' ? initialPages : popCursor(expired.pages);
      return startList(expired, expired.search, pages);
    }
    case 'list-succeeded':
      if (!answerApplies(state, 'list', event.generation)) return state;
      return {
        ...state,
        list: { kind: 'ready', items: event.items, nextCursor: event.nextCursor },
      };
    case 'list-failed': {
      if (!answerApplies(state, 'list', event.generation)) return state;
      const locked = lockFrom(state, event.failure);
      if (locked !== null) return locked;
      return {
        ...state,
        list: { kind: 'failed', failure: event.failure },
        throttle: throttleFrom(state, event.failure, event.monotonicAt),
      };
    }
    case 'detail-opened': {
      const { expired, open } = afterExpiry(state, event.monotonicAt);
      return open ? startDetail(expired, event.customerId) : expired;
    }
    case 'detail-succeeded':
      if (!answerApplies(state, 'detail', event.generation)) return state;
      return focus(
        { ...state, detail: { kind: 'ready', customer: event.customer } },
        {
          kind: 'detail',
        },
      );
    case 'detail-failed': {
      if (!answerApplies(state, 'detail', event.generation)) return state;
      const locked = lockFrom(state, event.failure);
      if (locked !== null) return locked;
      const failed = {
        ...state,
        detail: { kind: 'failed', customerId: event.customerId, failure: event.failure } as const,
        throttle: throttleFrom(state, event.failure, event.monotonicAt),
      };
      return focus(failed, { kind: 'detail' });
    }
    case 'detail-closed': {
      const customerId = openedCustomerId(state);
      if (state.lifecycle !== 'active' || customerId === null) return state;
      const closed = {
        ...state,
        detail: { kind: 'closed' } as const,
        detailGeneration: state.detailGeneration + 1,
      };
      const listed =
        state.list.kind === 'ready' && state.list.items.some((item) => item.id === customerId);
      return focus(closed, listed ? { kind: 'row', customerId } : { kind: 'list-heading' });
    }
    case 'retry-requested': {
      const expired = expireThrottle(state, event.monotonicAt);
      if (expired.lifecycle !== 'active' || isThrottledAt(expired, event.monotonicAt)) {
        return expired;
      }
      return retry(expired);
    }
    case 'tick': {
      const { throttle } = state;
      if (throttle?.kind !== 'timed') return state;
      const remainingSeconds = remainingSecondsAt(throttle.untilMonotonic, event.monotonicAt);
      if (remainingSeconds === 0) return { ...state, throttle: null };
      if (remainingSeconds === throttle.remainingSeconds) return state;
      return { ...state, throttle: { ...throttle, remainingSeconds } };
    }
  }
}
