import { describe, expect, it } from 'vitest';
import { gertrud, gertrudId, hausId, idOf, item } from '../contract/test-fixtures';
import type { CustomerFailure } from './customer-failure';
import {
  initialCustomerDirectoryState,
  initialPages,
  type CustomerDirectoryEvent,
  type CustomerDirectoryState,
} from './customer-state';
import { transitionCustomerDirectory as transition } from './customer-transition';

// Monotonic time of the events below.
const t = 1_000_000;
const ref = '3f2b8c1a-9d4e-4f6a-8b7c-1d2e3f4a5b6c';

const failures = {
  network: { kind: 'network', reference: ref },
  expired: { kind: 'authentication-required', code: 'SESSION_EXPIRED', reference: ref },
  forbidden: { kind: 'forbidden', reference: ref },
  limitedFor30: { kind: 'rate-limited', retryAfterSeconds: 30, reference: ref },
  limitedOpen: { kind: 'rate-limited', retryAfterSeconds: null, reference: ref },
  unavailable: { kind: 'unavailable', status: 503, reference: ref },
} satisfies Record<string, CustomerFailure>;

const rows = [item('Müller, Gertrud', gertrudId), item('Schulz, Horst', idOf(9))];
const ready = { kind: 'ready', items: rows, nextCursor: 'next_1' } as const;

/** An active directory showing its first page, generations at 3. */
function active(changes: Partial<CustomerDirectoryState> = {}): CustomerDirectoryState {
  return {
    ...initialCustomerDirectoryState,
    lifecycle: 'active',
    list: ready,
    listGeneration: 3,
    detailGeneration: 3,
    ...changes,
  };
}

const timed = (seconds: number, from = t) => ({
  kind: 'timed' as const,
  untilMonotonic: from + seconds * 1000,
  remainingSeconds: seconds,
});

const cursors = (count: number) => [
  null,
  ...Array.from({ length: count - 1 }, (_, n) => `c${n + 1}`),
];

describe('lifecycle', () => {
  it('activation starts the first page and keeps the focus counter', () => {
    const state = {
      ...initialCustomerDirectoryState,
      focusSequence: 4,
      listGeneration: 2,
      detailGeneration: 2,
    };
    expect(transition(state, { type: 'activated', monotonicAt: t })).toEqual({
      ...state,
      lifecycle: 'active',
      list: { kind: 'loading' },
      listGeneration: 4,
      detailGeneration: 3,
    });
  });

  it('activation during a server wait fails the list with the seconds left and sends nothing', () => {
    const state = { ...initialCustomerDirectoryState, throttle: timed(30, t - 12_500) };
    const next = transition(state, { type: 'activated', monotonicAt: t });
    expect(next.list).toEqual({
      kind: 'failed',
      failure: { kind: 'rate-limited', retryAfterSeconds: 18, reference: null },
    });
    expect(next.throttle).toEqual(state.throttle);
    expect(next.lifecycle).toBe('active');
  });

  it('activation after the wait has passed removes it and loads', () => {
    const state = { ...initialCustomerDirectoryState, throttle: timed(30, t - 30_000) };
    const next = transition(state, { type: 'activated', monotonicAt: t });
    expect(next.throttle).toBeNull();
    expect(next.list).toEqual({ kind: 'loading' });
  });

  it('deactivation and disposal discard list, detail, search and lock but keep a running wait', () => {
    const busy = active({
      search: 'Müller',
      pages: { cursors: cursors(3), dropped: 0 },
      detail: { kind: 'ready', customer: gertrud },
      throttle: timed(10),
      focus: { sequence: 2, target: { kind: 'detail' } },
      focusSequence: 2,
    });
    for (const [type, lifecycle] of [
      ['deactivated', 'inactive'],
      ['disposed', 'disposed'],
    ] as const) {
      expect(transition(busy, { type })).toEqual({
        ...initialCustomerDirectoryState,
        lifecycle,
        throttle: timed(10),
        focusSequence: 2,
        listGeneration: 4,
        detailGeneration: 4,
      });
    }
  });

  it.each<[string, CustomerDirectoryState, CustomerDirectoryEvent]>([
    ['activation of an active directory', active(), { type: 'activated', monotonicAt: t }],
    [
      'activation after disposal',
      { ...initialCustomerDirectoryState, lifecycle: 'disposed' },
      { type: 'activated', monotonicAt: t },
    ],
    [
      'deactivation of an inactive directory',
      initialCustomerDirectoryState,
      { type: 'deactivated' },
    ],
    [
      'a second disposal',
      { ...initialCustomerDirectoryState, lifecycle: 'disposed' },
      { type: 'disposed' },
    ],
  ])('%s changes nothing', (_name, state, event) => {
    expect(transition(state, event)).toBe(state);
  });
});

describe('search', () => {
  it('closes the detail and starts the first page of the search', () => {
    const state = active({
      pages: { cursors: cursors(4), dropped: 0 },
      detail: { kind: 'ready', customer: gertrud },
      throttle: { kind: 'manual' },
      searchInvalid: true,
    });
    expect(
      transition(state, { type: 'search-submitted', search: 'Kassel', monotonicAt: t }),
    ).toEqual({
      ...state,
      search: 'Kassel',
      searchInvalid: false,
      list: { kind: 'loading' },
      pages: initialPages,
      detail: { kind: 'closed' },
      throttle: null,
      listGeneration: 4,
      detailGeneration: 4,
    });
  });

  it('marks and clears an invalid search only while usable', () => {
    const invalid = transition(active(), { type: 'search-invalid' });
    expect(invalid).toEqual(active({ searchInvalid: true }));
    expect(transition(invalid, { type: 'search-invalid' })).toBe(invalid);
    expect(transition(invalid, { type: 'search-error-cleared' })).toEqual(active());
    const cleared = active();
    expect(transition(cleared, { type: 'search-error-cleared' })).toBe(cleared);
    const locked = active({ lock: { kind: 'forbidden', reference: null } });
    expect(transition(locked, { type: 'search-invalid' })).toBe(locked);
  });
});

describe('the guards of requests', () => {
  const requests: readonly [string, CustomerDirectoryEvent][] = [
    ['search', { type: 'search-submitted', search: 'Kassel', monotonicAt: t }],
    ['next page', { type: 'next-page', monotonicAt: t }],
    ['previous page', { type: 'previous-page', monotonicAt: t }],
    ['first page', { type: 'first-page', monotonicAt: t }],
    ['opening', { type: 'detail-opened', customerId: gertrudId, monotonicAt: t }],
  ];
  const twoPages = { cursors: [null, 'next_0'], dropped: 0 };

  it.each(requests)('%s waits out a running server wait', (_name, event) => {
    const state = active({ pages: twoPages, throttle: timed(30, t - 1) });
    expect(transition(state, event)).toBe(state);
  });

  it.each(requests)('%s is refused while locked or inactive', (_name, event) => {
    for (const state of [
      active({ pages: twoPages, lock: { kind: 'forbidden', reference: null } }),
      { ...active({ pages: twoPages }), lifecycle: 'inactive' as const },
    ]) {
      expect(transition(state, event)).toBe(state);
    }
  });

  it.each(requests)('%s goes ahead once the wait has passed, and clears it', (_name, event) => {
    const next = transition(active({ pages: twoPages, throttle: timed(30, t - 30_000) }), event);
    expect(next.throttle).toBeNull();
    expect(next.list.kind === 'loading' || next.detail.kind === 'loading').toBe(true);
  });

  it('removes a passed wait even when the request itself is refused', () => {
    const state = active({ list: { kind: 'loading' }, throttle: timed(5, t - 5000) });
    expect(transition(state, { type: 'next-page', monotonicAt: t })).toEqual({
      ...state,
      throttle: null,
    });
  });

  it('a manual wait blocks nothing and the next request removes it', () => {
    const next = transition(active({ throttle: { kind: 'manual' } }), {
      type: 'next-page',
      monotonicAt: t,
    });
    expect(next.throttle).toBeNull();
    expect(next.list).toEqual({ kind: 'loading' });
  });
});

describe('paging', () => {
  it('pushes the next cursor and keeps the search', () => {
    const next = transition(active({ search: 'Kassel' }), { type: 'next-page', monotonicAt: t });
    expect(next).toMatchObject({
      search: 'Kassel',
      list: { kind: 'loading' },
      pages: { cursors: [null, 'next_1'], dropped: 0 },
      listGeneration: 4,
    });
  });

  it.each<[string, CustomerDirectoryState]>([
    ['the last page', active({ list: { ...ready, nextCursor: null } })],
    ['a page still loading', active({ list: { kind: 'loading' } })],
    ['a failed page', active({ list: { kind: 'failed', failure: failures.network } })],
  ])('does not go past %s', (_name, state) => {
    expect(transition(state, { type: 'next-page', monotonicAt: t })).toBe(state);
  });

  it('keeps at most 100 cursors: the first stays, the second is dropped', () => {
    const full = active({ pages: { cursors: cursors(100), dropped: 2 } });
    const next = transition(full, { type: 'next-page', monotonicAt: t });
    expect(next.pages.cursors).toHaveLength(100);
    expect(next.pages.cursors.slice(0, 3)).toEqual([null, 'c2', 'c3']);
    expect(next.pages.cursors.at(-1)).toBe('next_1');
    expect(next.pages.dropped).toBe(3);
  });

  it('goes back one page, and forgets the dropped count back on the first page', () => {
    const back = transition(active({ pages: { cursors: cursors(3), dropped: 1 } }), {
      type: 'previous-page',
      monotonicAt: t,
    });
    expect(back.pages).toEqual({ cursors: [null, 'c1'], dropped: 1 });
    const first = transition({ ...back, list: ready }, { type: 'previous-page', monotonicAt: t });
    expect(first.pages).toEqual({ cursors: [null], dropped: 0 });
    expect(
      transition({ ...first, list: ready }, { type: 'previous-page', monotonicAt: t }),
    ).toEqual({
      ...first,
      list: ready,
    });
  });

  it('jumps to the first page with the same search', () => {
    const state = active({ search: 'Kassel', pages: { cursors: cursors(50), dropped: 7 } });
    expect(transition(state, { type: 'first-page', monotonicAt: t })).toMatchObject({
      search: 'Kassel',
      pages: initialPages,
      list: { kind: 'loading' },
    });
    const onFirst = active();
    expect(transition(onFirst, { type: 'first-page', monotonicAt: t })).toBe(onFirst);
  });
});

describe('list answers', () => {
  const loading = active({ list: { kind: 'loading' } });

  it('takes the answer of the current generation only', () => {
    const answer = { type: 'list-succeeded', items: rows, nextCursor: null } as const;
    expect(transition(loading, { ...answer, generation: 3 }).list).toEqual({
      ...ready,
      nextCursor: null,
    });
    expect(transition(loading, { ...answer, generation: 2 })).toBe(loading);
    const inactive = { ...loading, lifecycle: 'inactive' as const };
    expect(transition(inactive, { ...answer, generation: 3 })).toBe(inactive);
    expect(transition(active(), { ...answer, generation: 3 })).toEqual(active());
  });

  it.each<[string, CustomerFailure, Partial<CustomerDirectoryState>]>([
    [
      'a network failure keeps the wait there is',
      failures.network,
      { throttle: timed(2, t - 9000) },
    ],
    [
      'a rate limit without a wait marks it manual',
      failures.limitedOpen,
      { throttle: { kind: 'manual' } },
    ],
    ['a rate limit of 30 s waits 30 s', failures.limitedFor30, { throttle: timed(30) }],
  ])('%s', (_name, failure, expected) => {
    const state = active({ list: { kind: 'loading' }, throttle: timed(2, t - 9000) });
    expect(
      transition(state, { type: 'list-failed', generation: 3, failure, monotonicAt: t }),
    ).toEqual({
      ...state,
      list: { kind: 'failed', failure },
      ...expected,
    });
  });

  it.each<[string, CustomerFailure, CustomerDirectoryState['lock']]>([
    [
      'a lost session',
      failures.expired,
      { kind: 'authentication-required', code: 'SESSION_EXPIRED', reference: ref },
    ],
    ['a refusal', failures.forbidden, { kind: 'forbidden', reference: ref }],
  ])('%s empties the directory, locks it and asks for the notice', (_name, failure, lock) => {
    const state = active({
      list: { kind: 'loading' },
      search: 'Kassel',
      detail: { kind: 'ready', customer: gertrud },
      focusSequence: 5,
      throttle: { kind: 'manual' },
    });
    expect(
      transition(state, { type: 'list-failed', generation: 3, failure, monotonicAt: t }),
    ).toEqual({
      ...initialCustomerDirectoryState,
      lifecycle: 'active',
      lock,
      throttle: { kind: 'manual' },
      focus: { sequence: 6, target: { kind: 'notice' } },
      focusSequence: 6,
      listGeneration: 4,
      detailGeneration: 4,
    });
  });
});

describe('detail', () => {
  it('opens a customer, clearing a manual wait', () => {
    const next = transition(active({ throttle: { kind: 'manual' } }), {
      type: 'detail-opened',
      customerId: gertrudId,
      monotonicAt: t,
    });
    expect(next).toEqual(
      active({ detail: { kind: 'loading', customerId: gertrudId }, detailGeneration: 4 }),
    );
  });

  it('shows the answer of the current generation and asks for the focus', () => {
    const loading = active({ detail: { kind: 'loading', customerId: gertrudId } });
    const answer = { type: 'detail-succeeded', customer: gertrud } as const;
    expect(transition(loading, { ...answer, generation: 3 })).toEqual({
      ...loading,
      detail: { kind: 'ready', customer: gertrud },
      focus: { sequence: 1, target: { kind: 'detail' } },
      focusSequence: 1,
    });
    expect(transition(loading, { ...answer, generation: 2 })).toBe(loading);
  });

  it('keeps a failed detail with its id, waits as the failure says and asks for the focus', () => {
    const loading = active({ detail: { kind: 'loading', customerId: gertrudId } });
    const next = transition(loading, {
      type: 'detail-failed',
      generation: 3,
      customerId: gertrudId,
      failure: failures.limitedFor30,
      monotonicAt: t,
    });
    expect(next).toMatchObject({
      list: ready,
      detail: { kind: 'failed', customerId: gertrudId, failure: failures.limitedFor30 },
      throttle: timed(30),
      focus: { sequence: 1, target: { kind: 'detail' } },
    });
  });

  it('a lost session while opening locks the directory', () => {
    const loading = active({ detail: { kind: 'loading', customerId: gertrudId } });
    const next = transition(loading, {
      type: 'detail-failed',
      generation: 3,
      customerId: gertrudId,
      failure: failures.expired,
      monotonicAt: t,
    });
    expect(next).toMatchObject({
      lock: { kind: 'authentication-required' },
      list: { kind: 'idle' },
      detail: { kind: 'closed' },
    });
  });

  it.each<[string, CustomerDirectoryState['detail'], object]>([
    [
      'a listed customer focuses its row',
      { kind: 'ready', customer: gertrud },
      { kind: 'row', customerId: gertrudId },
    ],
    [
      'a failed listed customer focuses its row',
      { kind: 'failed', customerId: gertrudId, failure: failures.network },
      { kind: 'row', customerId: gertrudId },
    ],
    [
      'an unlisted customer focuses the list heading',
      { kind: 'loading', customerId: hausId },
      { kind: 'list-heading' },
    ],
  ])('closing: %s', (_name, detail, target) => {
    const next = transition(active({ detail }), { type: 'detail-closed' });
    expect(next).toEqual(
      active({ detailGeneration: 4, focus: { sequence: 1, target } as never, focusSequence: 1 }),
    );
  });

  it('closing focuses the heading when the page is not shown', () => {
    const state = active({
      list: { kind: 'loading' },
      detail: { kind: 'ready', customer: gertrud },
    });
    expect(transition(state, { type: 'detail-closed' }).focus?.target).toEqual({
      kind: 'list-heading',
    });
    const closed = active();
    expect(transition(closed, { type: 'detail-closed' })).toBe(closed);
  });
});

describe('retry', () => {
  const retry = { type: 'retry-requested', monotonicAt: t } as const;

  it('after a refusal unlocks and starts over', () => {
    const state = active({ list: { kind: 'idle' }, lock: { kind: 'forbidden', reference: ref } });
    expect(transition(state, retry)).toEqual(
      active({ list: { kind: 'loading' }, listGeneration: 4 }),
    );
  });

  it('after a lost session does nothing: only a new session unlocks', () => {
    const state = active({
      list: { kind: 'idle' },
      lock: { kind: 'authentication-required', code: 'SESSION_EXPIRED', reference: ref },
    });
    expect(transition(state, retry)).toBe(state);
  });

  it('starts a failed detail again before a failed list', () => {
    const state = active({
      list: { kind: 'failed', failure: failures.network },
      detail: { kind: 'failed', customerId: gertrudId, failure: failures.unavailable },
    });
    expect(transition(state, retry)).toEqual({
      ...state,
      detail: { kind: 'loading', customerId: gertrudId },
      detailGeneration: 4,
    });
  });

  it('starts a failed list again with the same search and pages', () => {
    const pages = { cursors: cursors(3), dropped: 1 };
    const state = active({
      search: 'Kassel',
      pages,
      list: { kind: 'failed', failure: failures.network },
    });
    expect(transition(state, retry)).toEqual({
      ...state,
      list: { kind: 'loading' },
      listGeneration: 4,
    });
  });

  it('otherwise only removes a manual wait', () => {
    expect(transition(active({ throttle: { kind: 'manual' } }), retry)).toEqual(active());
    const calm = active();
    expect(transition(calm, retry)).toBe(calm);
  });

  it('waits out a running server wait', () => {
    const state = active({
      list: { kind: 'failed', failure: failures.limitedFor30 },
      throttle: timed(30),
    });
    expect(transition(state, { ...retry, monotonicAt: t + 29_999 })).toBe(state);
    expect(transition(state, { ...retry, monotonicAt: t + 30_000 })).toEqual({
      ...state,
      throttle: null,
      list: { kind: 'loading' },
      listGeneration: 4,
    });
  });
});

describe('tick', () => {
  const waiting = active({ throttle: timed(30) });

  it.each<[number, CustomerDirectoryState['throttle']]>([
    [999, timed(30)],
    [1000, { ...timed(30), remainingSeconds: 29 }],
    [12_345, { ...timed(30), remainingSeconds: 18 }],
    [29_001, { ...timed(30), remainingSeconds: 1 }],
    [30_000, null],
    [45_000, null],
  ])('%i ms into a 30 s wait', (elapsed, throttle) => {
    const next = transition(waiting, { type: 'tick', monotonicAt: t + elapsed });
    expect(next.throttle).toEqual(throttle);
    if (elapsed === 999) expect(next).toBe(waiting);
  });

  it('does nothing without a timed wait', () => {
    for (const state of [active(), active({ throttle: { kind: 'manual' } })]) {
      expect(transition(state, { type: 'tick', monotonicAt: t })).toBe(state);
    }
  });
});
