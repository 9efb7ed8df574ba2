// The archive controller's state record, its events and the predicates the
// transition, the runner and the screens share. Plain immutable data.
import type {
  VovazArchiveFilter,
  VovazContext,
  VovazListResponse,
  VovazRecord,
  VovazRecordKind,
  VovazRecordResponse,
} from '../contract';
import { readScopeOf, readableKinds } from '../contract';

/** Why a request failed, reduced to what the screens tell apart. */
export type VovazFailure =
  | {
      readonly kind: 'authentication-required';
      readonly code: string;
      readonly reference: string | null;
    }
  | { readonly kind: 'forbidden'; readonly filter: boolean; readonly reference: string | null }
  | { readonly kind: 'not-found'; readonly reference: string | null }
  | { readonly kind: 'snapshot-changed'; readonly reference: string | null }
  | {
      readonly kind: 'rate-limited';
      readonly retryAfterSeconds: number | null;
      readonly reference: string | null;
    }
  | { readonly kind: 'validation'; readonly reference: string | null }
  | { readonly kind: 'unavailable'; readonly status: number; readonly reference: string | null }
  | { readonly kind: 'network'; readonly reference: string | null }
  | { readonly kind: 'contract'; readonly reference: string | null }
  | { readonly kind: 'client-input'; readonly reference: string | null }
  | { readonly kind: 'rejected'; readonly status: number; readonly reference: string | null }
  | { readonly kind: 'unexpected'; readonly reference: string | null };

export type VovazFailureKind = VovazFailure['kind'];

export type ContextState =
  | { readonly kind: 'idle' }
  | { readonly kind: 'loading' }
  | {
      readonly kind: 'ready';
      readonly context: VovazContext;
      readonly kinds: readonly VovazRecordKind[];
    }
  | { readonly kind: 'empty' }
  | { readonly kind: 'failed'; readonly failure: VovazFailure }
  | { readonly kind: 'snapshot-changed'; readonly reference: string | null };

/** The kinds a reference filter can name. */
export const relationTargets = ['contact', 'project', 'invoice'] as const;
export type RelationTarget = (typeof relationTargets)[number];

export interface Relation {
  readonly id: string;
  /** The display name of the record the filter names, as imported. */
  readonly label: string | null;
}

export type Relations = Readonly<Record<RelationTarget, Relation | null>>;

export interface ListFilters {
  readonly search: string | null;
  readonly archive: VovazArchiveFilter;
  readonly category: string | null;
  readonly relations: Relations;
}

export type FilterRefreshOutcome = 'running' | 'done' | 'failed';

export type ListState =
  | { readonly kind: 'idle' }
  | { readonly kind: 'loading' }
  | {
      readonly kind: 'ready';
      readonly items: readonly VovazRecord[];
      readonly nextCursor: string | null;
    }
  | { readonly kind: 'failed'; readonly failure: VovazFailure }
  | {
      readonly kind: 'filter-forbidden';
      readonly refresh: FilterRefreshOutcome;
      readonly removed: readonly RelationTarget[];
    };

export type RecordView =
  | { readonly kind: 'loading' }
  | { readonly kind: 'ready'; readonly record: VovazRecord }
  | { readonly kind: 'failed'; readonly failure: VovazFailure };

export interface RecordEntry {
  readonly kind: VovazRecordKind;
  readonly id: string;
  /** "row-" + record id or "relation-" + member name: where it was opened from. */
  readonly origin: string | null;
  readonly view: RecordView;
}

export type FocusTarget =
  | { readonly kind: 'heading' }
  | { readonly kind: 'list-heading' }
  | { readonly kind: 'record-heading' }
  | { readonly kind: 'notice' }
  | { readonly kind: 'origin'; readonly origin: string };

export interface FocusRequest {
  readonly target: FocusTarget;
  readonly sequence: number;
}

export const channels = ['context', 'list', 'record'] as const;
export type Channel = (typeof channels)[number];

export type UpdateBlockState = 'free' | 'restarting' | 'disposed' | 'interrupted';

export interface ArchiveState {
  readonly lifecycle: 'ready' | 'disposed';
  readonly area: 'closed' | 'open';
  readonly activation: number;
  readonly update: UpdateBlockState;
  readonly generation: number;
  readonly sequence: Readonly<Record<Channel, number>>;
  readonly context: ContextState;
  readonly filterRefresh: 'idle' | 'running';
  readonly selectedKind: VovazRecordKind | null;
  readonly query: ListFilters;
  readonly searchError: boolean;
  /** Cursors from page 1 (null) to the page shown; the last is the shown page's. */
  readonly pages: readonly (string | null)[];
  readonly pagesDropped: number;
  readonly list: ListState;
  /** The stack of opened records; the last one is shown. */
  readonly records: readonly RecordEntry[];
  /** Monotonic milliseconds until which navigation and retry are refused. */
  readonly throttleUntil: number | null;
  readonly focus: FocusRequest | null;
  readonly focusSequence: number;
}

export const noRelations: Relations = { contact: null, project: null, invoice: null };

export const defaultFilters: ListFilters = {
  search: null,
  archive: 'all',
  category: null,
  relations: noRelations,
};

export const initialArchiveState: ArchiveState = {
  lifecycle: 'ready',
  area: 'closed',
  activation: 0,
  update: 'free',
  generation: 0,
  sequence: { context: 0, list: 0, record: 0 },
  context: { kind: 'idle' },
  filterRefresh: 'idle',
  selectedKind: null,
  query: defaultFilters,
  searchError: false,
  pages: [null],
  pagesDropped: 0,
  list: { kind: 'idle' },
  records: [],
  throttleUntil: null,
  focus: null,
  focusSequence: 0,
};

/** Bounds of the two stacks; lists are asked for this many records at a time. */
export const maxPages = 100;
export const maxRecords = 32;
export const listPageSize = 25;

/** The reference filters a list of each kind accepts. */
export const relationTargetsOf: Readonly<Record<VovazRecordKind, readonly RelationTarget[]>> = {
  contact: [],
  project: ['contact'],
  invoice: ['contact', 'project'],
  document: ['contact', 'project', 'invoice'],
  article: [],
  service: [],
  maintenanceContract: ['contact', 'project'],
};

interface Stamp {
  /** Monotonic milliseconds. */
  readonly at: number;
}

interface Answer {
  readonly generation: number;
  readonly sequence: number;
}

export type ArchiveEvent =
  | { readonly type: 'host-bound'; readonly activation: number }
  | { readonly type: 'host-released' }
  | { readonly type: 'update-blocked'; readonly reason: 'restarting' | 'disposed' }
  | { readonly type: 'update-block-ended' }
  | { readonly type: 'area-opened' }
  | { readonly type: 'area-closed' }
  | { readonly type: 'restart-requested' }
  | { readonly type: 'disposed' }
  | (Stamp & { readonly type: 'tick' })
  | (Stamp & { readonly type: 'retry-requested' })
  | (Stamp & { readonly type: 'kind-selected'; readonly kind: VovazRecordKind })
  | (Stamp & { readonly type: 'search-submitted'; readonly search: string | null })
  | { readonly type: 'search-invalid' }
  | (Stamp & { readonly type: 'search-cleared' })
  | (Stamp & {
      readonly type: 'filters-applied';
      readonly archive: VovazArchiveFilter;
      readonly category: string | null;
    })
  | (Stamp & { readonly type: 'relation-filter-removed'; readonly target: RelationTarget })
  | (Stamp & {
      readonly type: 'related-shown';
      readonly kind: VovazRecordKind;
      readonly target: RelationTarget;
      readonly relation: Relation;
    })
  | (Stamp & { readonly type: 'list-requested' })
  | (Stamp & { readonly type: 'next-page' })
  | (Stamp & { readonly type: 'previous-page' })
  | (Stamp & { readonly type: 'first-page' })
  | (Stamp & {
      readonly type: 'record-opened';
      readonly kind: VovazRecordKind;
      readonly id: string;
      readonly origin: string | null;
    })
  | { readonly type: 'record-back' }
  | { readonly type: 'records-closed' }
  | (Answer & { readonly type: 'context-succeeded'; readonly response: VovazContext })
  | (Answer & Stamp & { readonly type: 'context-failed'; readonly failure: VovazFailure })
  | (Answer & { readonly type: 'list-succeeded'; readonly response: VovazListResponse })
  | (Answer & Stamp & { readonly type: 'list-failed'; readonly failure: VovazFailure })
  | (Answer & { readonly type: 'record-succeeded'; readonly response: VovazRecordResponse })
  | (Answer & Stamp & { readonly type: 'record-failed'; readonly failure: VovazFailure });

export type ArchiveEventType = ArchiveEvent['type'];

// --- predicates ---------------------------------------------------------------

export function isActive(state: ArchiveState): boolean {
  return (
    state.lifecycle === 'ready' &&
    state.area === 'open' &&
    state.activation > 0 &&
    state.update === 'free'
  );
}

export function isNavigable(state: ArchiveState): boolean {
  return isActive(state) && state.context.kind === 'ready' && state.filterRefresh === 'idle';
}

export function isThrottledAt(state: ArchiveState, at: number): boolean {
  return state.throttleUntil !== null && at < state.throttleUntil;
}

export function topRecord(state: ArchiveState): RecordEntry | null {
  return state.records.at(-1) ?? null;
}

export function isInFlight(state: ArchiveState, channel: Channel): boolean {
  if (!isActive(state)) return false;
  switch (channel) {
    case 'context':
      return (
        state.context.kind === 'loading' ||
        (state.filterRefresh === 'running' && state.context.kind === 'ready')
      );
    case 'list':
      return state.list.kind === 'loading';
    case 'record':
      return topRecord(state)?.view.kind === 'loading';
  }
}

export function pageNumber(state: ArchiveState): number {
  return state.pages.at(-1) === null ? 1 : state.pagesDropped + state.pages.length;
}

export function hasPreviousPage(state: ArchiveState): boolean {
  return state.pages.length > 2 || (state.pages.length === 2 && state.pagesDropped === 0);
}

/** The context when it is ready, else null. */
export function readyContext(state: ArchiveState): VovazContext | null {
  return state.context.kind === 'ready' ? state.context.context : null;
}

export function isKindReadable(state: ArchiveState, kind: VovazRecordKind): boolean {
  return state.context.kind === 'ready' && state.context.kinds.includes(kind);
}

/** Whether a list of `kind` may be filtered by a reference to `target`. */
export function isRelationAllowed(
  state: ArchiveState,
  kind: VovazRecordKind,
  target: RelationTarget,
): boolean {
  const context = readyContext(state);
  return (
    context !== null &&
    isKindReadable(state, kind) &&
    relationTargetsOf[kind].includes(target) &&
    context.scopes.includes(readScopeOf[target])
  );
}

export { readableKinds };
