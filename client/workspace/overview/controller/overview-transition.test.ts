import { describe, expect, it } from 'vitest';
import { order, uuid } from '../test-support/overview-fixtures';
import {
  freshSlot,
  freshSlots,
  initialOverviewState,
  type OverviewEvent,
  type OverviewState,
} from './overview-state';
import { transitionOverview } from './overview-transition';

const failure = { kind: 'failed', reference: uuid(7) } as const;

const open: OverviewState = { ...initialOverviewState, lifecycle: 'open', activation: 3 };
const loading: OverviewState = { ...open, context: 'loading' };
const ready: OverviewState = { ...open, context: 'ready' };
const ordersLoading: OverviewState = {
  ...ready,
  lists: { ...freshSlots, orders: { ...freshSlot, status: 'loading' } },
};
const filled: OverviewState = {
  ...ready,
  lists: {
    ...freshSlots,
    orders: {
      status: 'ready',
      items: [order(uuid(1))],
      nextCursor: null,
      loadedAt: '2026-03-02T08:00:00.000Z',
      failure: null,
    },
  },
};
const disposed: OverviewState = { ...initialOverviewState, lifecycle: 'disposed' };

describe('overview transition', () => {
  const rows: [string, OverviewState, OverviewEvent, Partial<OverviewState> | 'same'][] = [
    ['opens when closed', initialOverviewState, { type: 'opened' }, { lifecycle: 'open' }],
    ['open stays open', open, { type: 'opened' }, 'same'],
    [
      'closing withdraws everything but keeps the activation',
      filled,
      { type: 'closed' },
      { lifecycle: 'closed', activation: 3, context: 'idle', lists: freshSlots },
    ],
    [
      'rebinding sets the activation and withdraws the data',
      filled,
      { type: 'rebound', activation: 4 },
      { lifecycle: 'open', activation: 4, context: 'idle', lists: freshSlots },
    ],
    [
      'rebinding to the same, already fresh, changes nothing',
      open,
      { type: 'rebound', activation: 3 },
      'same',
    ],
    [
      'disposal ends with activation 0 and fresh slots',
      filled,
      { type: 'disposed' },
      { lifecycle: 'disposed', activation: 0, context: 'idle', lists: freshSlots },
    ],
    [
      'a load needs the open lifecycle',
      { ...open, lifecycle: 'closed' },
      { type: 'load-started' },
      'same',
    ],
    ['a load needs a binding', { ...open, activation: 0 }, { type: 'load-started' }, 'same'],
    [
      'a load clears the failure and the slots',
      { ...filled, context: 'failed', contextFailure: failure },
      { type: 'load-started' },
      { context: 'loading', contextFailure: null, lists: freshSlots },
    ],
    [
      'the context becomes ready only while loading',
      loading,
      { type: 'context-ready' },
      { context: 'ready' },
    ],
    [
      'a late context answer after a failure is ignored',
      { ...open, context: 'failed' },
      { type: 'context-ready' },
      'same',
    ],
    [
      'the context fails with its failure',
      loading,
      { type: 'context-failed', failure },
      { context: 'failed', contextFailure: failure },
    ],
    [
      'no list loads before the context is ready',
      loading,
      { type: 'list-loading', list: 'orders' },
      'same',
    ],
    [
      'no list is forbidden before the context is ready',
      loading,
      { type: 'list-forbidden', list: 'intake' },
      'same',
    ],
    [
      'a list answer fills a loading slot',
      ordersLoading,
      {
        type: 'list-loaded',
        list: 'orders',
        items: [],
        nextCursor: 'A'.repeat(43),
        loadedAt: '2026-03-02T09:00:00.000Z',
      },
      {
        lists: {
          ...freshSlots,
          orders: {
            status: 'ready',
            items: [],
            nextCursor: 'A'.repeat(43),
            loadedAt: '2026-03-02T09:00:00.000Z',
            failure: null,
          },
        },
      },
    ],
    [
      'a list answer for a slot that is not loading is ignored',
      ready,
      { type: 'list-loaded', list: 'orders', items: [], nextCursor: null, loadedAt: 'x' },
      'same',
    ],
    [
      'a 403 makes the slot forbidden, with its reference',
      ordersLoading,
      { type: 'list-failed', list: 'orders', failure: { kind: 'forbidden', reference: uuid(8) } },
      {
        lists: {
          ...freshSlots,
          orders: {
            ...freshSlot,
            status: 'forbidden',
            failure: { kind: 'forbidden', reference: uuid(8) },
          },
        },
      },
    ],
    [
      'any other failure makes the slot failed',
      ordersLoading,
      { type: 'list-failed', list: 'orders', failure: { kind: 'network', reference: null } },
      {
        lists: {
          ...freshSlots,
          orders: { ...freshSlot, status: 'failed', failure: { kind: 'network', reference: null } },
        },
      },
    ],
    ['after disposal nothing changes', disposed, { type: 'opened' }, 'same'],
    ['after disposal no rebinding', disposed, { type: 'rebound', activation: 5 }, 'same'],
  ];

  it.each(rows)('%s', (_name, state, event, expected) => {
    const next = transitionOverview(state, event);
    if (expected === 'same') expect(next).toBe(state);
    else expect(next).toEqual({ ...state, ...expected });
  });
});
