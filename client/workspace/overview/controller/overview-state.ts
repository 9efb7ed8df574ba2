// The overview's state record and its events. Plain immutable data; the
// transition function and the runner live apart.
import type { ErpRecordMap } from '../../../erp';
import {
  overviewListNames,
  type OverviewListCollections,
  type OverviewListName,
} from '../overview-lists';

export type OverviewLifecycle = 'closed' | 'open' | 'disposed';
export type OverviewContextStatus = 'idle' | 'loading' | 'ready' | 'failed';
export type OverviewSlotStatus = 'idle' | 'loading' | 'ready' | 'failed' | 'forbidden';

/** What a failed call becomes. Only server answers carry a reference. */
export interface OverviewFailure {
  readonly kind: 'forbidden' | 'failed' | 'contract' | 'network';
  readonly reference: string | null;
}

export type OverviewRecord<L extends OverviewListName> = ErpRecordMap[OverviewListCollections[L]];

export interface OverviewSlot<L extends OverviewListName = OverviewListName> {
  readonly status: OverviewSlotStatus;
  /** The records of the first page, as the record contract gives them. */
  readonly items: readonly OverviewRecord<L>[];
  readonly nextCursor: string | null;
  /** When the page arrived (ISO timestamp), or null. */
  readonly loadedAt: string | null;
  readonly failure: OverviewFailure | null;
}

export type OverviewSlots = { readonly [L in OverviewListName]: OverviewSlot<L> };

export interface OverviewState {
  readonly lifecycle: OverviewLifecycle;
  /** The session activation the overview is bound to; 0 when unbound. */
  readonly activation: number;
  readonly context: OverviewContextStatus;
  readonly contextFailure: OverviewFailure | null;
  readonly lists: OverviewSlots;
}

export const freshSlot: OverviewSlot<never> = Object.freeze({
  status: 'idle',
  items: Object.freeze([]),
  nextCursor: null,
  loadedAt: null,
  failure: null,
});

export const freshSlots: OverviewSlots = Object.freeze({
  orders: freshSlot,
  invoices: freshSlot,
  payables: freshSlot,
  intake: freshSlot,
  outbox: freshSlot,
});

export const initialOverviewState: OverviewState = Object.freeze({
  lifecycle: 'closed',
  activation: 0,
  context: 'idle',
  contextFailure: null,
  lists: freshSlots,
});

/** Loading runs while the context or any list is loading. */
export function isOverviewLoading(state: OverviewState): boolean {
  return (
    state.context === 'loading' ||
    overviewListNames.some((name) => state.lists[name].status === 'loading')
  );
}

export type OverviewEvent =
  | { readonly type: 'opened' }
  | { readonly type: 'closed' }
  | { readonly type: 'rebound'; readonly activation: number }
  | { readonly type: 'disposed' }
  | { readonly type: 'load-started' }
  | { readonly type: 'context-ready' }
  | { readonly type: 'context-failed'; readonly failure: OverviewFailure }
  | { readonly type: 'list-loading'; readonly list: OverviewListName }
  | { readonly type: 'list-forbidden'; readonly list: OverviewListName }
  | {
      readonly type: 'list-loaded';
      readonly list: OverviewListName;
      readonly items: readonly OverviewRecord<OverviewListName>[];
      readonly nextCursor: string | null;
      readonly loadedAt: string;
    }
  | {
      readonly type: 'list-failed';
      readonly list: OverviewListName;
      readonly failure: OverviewFailure;
    };

export type OverviewEventType = OverviewEvent['type'];
