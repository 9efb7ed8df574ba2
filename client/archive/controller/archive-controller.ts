// The archive controller's runner. State changes go through the pure
// transition; this runner stamps events with the monotonic clock, starts the
// server call of every channel whose counter a dispatch raised (after that
// dispatch has finished), and keeps the throttle tick while a deadline is set.
import type { VovazCalls } from '../archive-calls';
import {
  isVovazArchiveFilter,
  isVovazListQuery,
  isVovazRecordKind,
  type VovazArchiveFilter,
  type VovazListQuery,
  type VovazRecordKind,
} from '../contract';
import { normalizeVovazFailure } from './archive-failure';
import {
  channels,
  initialArchiveState,
  isInFlight,
  listPageSize,
  relationTargets,
  topRecord,
  type ArchiveEvent,
  type ArchiveState,
  type Channel,
  type RelationTarget,
} from './archive-state';
import { transitionArchive } from './archive-transition';

export type ArchiveClient = Pick<
  VovazCalls,
  'getVovazContext' | 'listVovazRecords' | 'getVovazRecord'
>;

export interface ArchiveHost {
  reportAuthenticationLoss(
    info: { readonly code: string; readonly reference: string | null },
    activation: number,
  ): void;
}

export interface ArchiveScheduler {
  /** One-shot; answers the function that cancels it. */
  schedule(callback: () => void, delayMs: number): () => void;
}

export interface ArchiveControllerOptions {
  readonly client: ArchiveClient;
  readonly host?: ArchiveHost | null;
  /** Monotonic milliseconds. */
  readonly monotonic?: () => number;
  readonly scheduler?: ArchiveScheduler;
  /** Runs a callback once the current dispatch has finished; runs keep their order. */
  readonly defer?: (run: () => void) => void;
  readonly tickIntervalMs?: number;
}

export interface ArchiveFilterChoice {
  readonly archive: VovazArchiveFilter;
  readonly category: string | null;
}

export interface ArchiveController {
  getState(): ArchiveState;
  subscribe(listener: () => void): () => void;
  // host operations
  bindHost(activation: number): void;
  releaseHost(): void;
  blockForUpdate(reason: 'restarting' | 'disposed'): void;
  updateBlockEnded(): void;
  dispose(): void;
  // screen operations
  openArea(): void;
  closeArea(): void;
  restart(): void;
  retry(): void;
  selectKind(kind: VovazRecordKind): void;
  submitSearch(text: string): void;
  clearSearch(): void;
  applyFilters(choice: ArchiveFilterChoice): void;
  removeRelationFilter(target: RelationTarget): void;
  showRelated(
    kind: VovazRecordKind,
    target: RelationTarget,
    id: string,
    label: string | null,
  ): void;
  loadList(): void;
  nextPage(): void;
  previousPage(): void;
  firstPage(): void;
  openRecord(kind: VovazRecordKind, id: string, origin: string | null): void;
  back(): void;
  closeRecords(): void;
}

export const archiveParticipantId = 'quendal-vovaz';

/** The snapshot id of the probe that tests a search text before it is submitted. */
export const searchProbeSnapshotId = '00000000-0000-4000-8000-000000000000';

function defaultMonotonic(): () => number {
  const performance = globalThis.performance;
  if (performance !== undefined && typeof performance.now === 'function') {
    return () => performance.now();
  }
  return () => Date.now();
}

const timerScheduler: ArchiveScheduler = {
  schedule(callback, delayMs) {
    const handle = setTimeout(callback, delayMs);
    return () => clearTimeout(handle);
  },
};

const microtask = (run: () => void): void => queueMicrotask(run);

interface Token {
  readonly generation: number;
  readonly activation: number;
  readonly sequence: number;
}

function isRelationTarget(value: unknown): value is RelationTarget {
  return (relationTargets as readonly unknown[]).includes(value);
}

/** Whether a search text makes a valid list query (tested on a probe query). */
export function isAcceptableSearch(text: string): boolean {
  return isVovazListQuery({
    kind: 'article',
    snapshotId: searchProbeSnapshotId,
    search: text,
    cursor: null,
    limit: listPageSize,
    order: 'display_asc',
  });
}

/** The list query of the state, or null when there is nothing to list. */
export function listQueryOf(state: ArchiveState): VovazListQuery | null {
  const kind = state.selectedKind;
  if (kind === null || state.context.kind !== 'ready') return null;
  const snapshot = state.context.context.snapshot;
  if (snapshot === null) return null;
  const { query } = state;
  const common = {
    snapshotId: snapshot.id,
    search: query.search,
    cursor: state.pages.at(-1) ?? null,
    limit: listPageSize,
    order: 'display_asc' as const,
  };
  const contactId = query.relations.contact?.id ?? null;
  const projectId = query.relations.project?.id ?? null;
  const invoiceId = query.relations.invoice?.id ?? null;
  switch (kind) {
    case 'contact':
      return { kind, ...common, archive: query.archive, category: query.category };
    case 'project':
      return { kind, ...common, archive: query.archive, contactId };
    case 'invoice':
      return { kind, ...common, contactId, projectId };
    case 'document':
      return { kind, ...common, contactId, projectId, invoiceId };
    case 'maintenanceContract':
      return { kind, ...common, contactId, projectId };
    case 'article':
    case 'service':
      return { kind, ...common };
  }
}

class ArchiveControllerRunner implements ArchiveController {
  readonly #client: ArchiveClient;
  readonly #host: ArchiveHost | null;
  readonly #monotonic: () => number;
  readonly #scheduler: ArchiveScheduler;
  readonly #defer: (run: () => void) => void;
  readonly #tickIntervalMs: number;

  #state: ArchiveState = initialArchiveState;
  readonly #listeners = new Set<() => void>();
  #cancelTick: (() => void) | null = null;

  constructor(options: ArchiveControllerOptions) {
    this.#client = options.client;
    this.#host = options.host ?? null;
    this.#monotonic = options.monotonic ?? defaultMonotonic();
    this.#scheduler = options.scheduler ?? timerScheduler;
    this.#defer = options.defer ?? microtask;
    this.#tickIntervalMs = options.tickIntervalMs ?? 1000;
  }

  getState(): ArchiveState {
    return this.#state;
  }

  subscribe(listener: () => void): () => void {
    // Each subscription is its own entry, so subscribing one function twice needs two removals.
    const entry = () => listener();
    this.#listeners.add(entry);
    return () => {
      this.#listeners.delete(entry);
    };
  }

  #dispatch(event: ArchiveEvent): void {
    const previous = this.#state;
    const next = transitionArchive(previous, event);
    if (next !== previous) {
      this.#state = next;
      for (const listener of [...this.#listeners]) {
        try {
          listener();
        } catch (error) {
          queueMicrotask(() => {
            throw error;
          });
        }
      }
      for (const channel of channels) {
        if (next.sequence[channel] > previous.sequence[channel] && isInFlight(next, channel)) {
          const token: Token = {
            generation: next.generation,
            activation: next.activation,
            sequence: next.sequence[channel],
          };
          this.#defer(() => this.#run(channel, token));
        }
      }
    }
    this.#adjustTick();
  }

  #now(): number {
    return this.#monotonic();
  }

  // --- the throttle tick: only while a deadline is set -------------------------

  #adjustTick(): void {
    const wanted = this.#state.throttleUntil !== null && this.#state.lifecycle === 'ready';
    if (wanted && this.#cancelTick === null) {
      this.#cancelTick = this.#scheduler.schedule(() => this.#onTick(), this.#tickIntervalMs);
    } else if (!wanted && this.#cancelTick !== null) {
      const cancel = this.#cancelTick;
      this.#cancelTick = null;
      cancel();
    }
  }

  #onTick(): void {
    this.#cancelTick = null;
    this.#dispatch({ type: 'tick', at: this.#now() });
  }

  // --- runs -------------------------------------------------------------------

  #isCurrent(channel: Channel, token: Token): boolean {
    const state = this.#state;
    return (
      state.lifecycle === 'ready' &&
      state.generation === token.generation &&
      state.activation === token.activation &&
      state.sequence[channel] === token.sequence &&
      isInFlight(state, channel)
    );
  }

  #call(channel: Channel): Promise<unknown> | null {
    const state = this.#state;
    switch (channel) {
      case 'context':
        return this.#client.getVovazContext();
      case 'list': {
        const query = listQueryOf(state);
        return query === null ? null : this.#client.listVovazRecords(query);
      }
      case 'record': {
        const top = topRecord(state);
        const snapshot = state.context.kind === 'ready' ? state.context.context.snapshot : null;
        if (top === null || snapshot === null) return null;
        return this.#client.getVovazRecord({ kind: top.kind, id: top.id, snapshotId: snapshot.id });
      }
    }
  }

  #run(channel: Channel, token: Token): void {
    if (!this.#isCurrent(channel, token)) return;
    let pending: Promise<unknown> | null;
    try {
      pending = this.#call(channel);
    } catch (error) {
      pending = Promise.reject(error);
    }
    if (pending === null) return;
    pending.then(
      (response) => this.#succeeded(channel, token, response),
      (error: unknown) => this.#failed(channel, token, error),
    );
  }

  #succeeded(channel: Channel, token: Token, response: unknown): void {
    const answer = { generation: token.generation, sequence: token.sequence };
    // The calls answer only checked bodies; the casts name which body each channel gets.
    switch (channel) {
      case 'context':
        this.#dispatch({ type: 'context-succeeded', ...answer, response: response as never });
        return;
      case 'list':
        this.#dispatch({ type: 'list-succeeded', ...answer, response: response as never });
        return;
      case 'record':
        this.#dispatch({ type: 'record-succeeded', ...answer, response: response as never });
        return;
    }
  }

  #failed(channel: Channel, token: Token, error: unknown): void {
    const failure = normalizeVovazFailure(error);
    if (failure.kind === 'authentication-required') {
      this.#forwardAuthentication(failure.code, failure.reference, token);
    }
    const answer = { generation: token.generation, sequence: token.sequence, at: this.#now() };
    this.#dispatch({ type: `${channel}-failed`, ...answer, failure });
  }

  #forwardAuthentication(code: string, reference: string | null, token: Token): void {
    const state = this.#state;
    if (state.lifecycle !== 'ready' || this.#host === null) return;
    if (state.generation !== token.generation || state.activation !== token.activation) return;
    if (token.activation <= 0) return;
    try {
      this.#host.reportAuthenticationLoss({ code, reference }, token.activation);
    } catch (error) {
      queueMicrotask(() => {
        throw error;
      });
    }
  }

  // --- host operations ----------------------------------------------------------

  bindHost(activation: number): void {
    this.#dispatch({ type: 'host-bound', activation });
  }

  releaseHost(): void {
    this.#dispatch({ type: 'host-released' });
  }

  blockForUpdate(reason: 'restarting' | 'disposed'): void {
    if (reason !== 'restarting' && reason !== 'disposed') return;
    this.#dispatch({ type: 'update-blocked', reason });
  }

  updateBlockEnded(): void {
    this.#dispatch({ type: 'update-block-ended' });
  }

  dispose(): void {
    this.#dispatch({ type: 'disposed' });
  }

  // --- screen operations --------------------------------------------------------

  openArea(): void {
    this.#dispatch({ type: 'area-opened' });
  }

  closeArea(): void {
    this.#dispatch({ type: 'area-closed' });
  }

  restart(): void {
    this.#dispatch({ type: 'restart-requested' });
  }

  retry(): void {
    this.#dispatch({ type: 'retry-requested', at: this.#now() });
  }

  selectKind(kind: VovazRecordKind): void {
    if (!isVovazRecordKind(kind)) return;
    this.#dispatch({ type: 'kind-selected', kind, at: this.#now() });
  }

  submitSearch(text: string): void {
    if (typeof text !== 'string') return;
    if (text === '') {
      this.#dispatch({ type: 'search-submitted', search: null, at: this.#now() });
    } else if (isAcceptableSearch(text)) {
      this.#dispatch({ type: 'search-submitted', search: text, at: this.#now() });
    } else {
      this.#dispatch({ type: 'search-invalid' });
    }
  }

  clearSearch(): void {
    this.#dispatch({ type: 'search-cleared', at: this.#now() });
  }

  applyFilters(choice: ArchiveFilterChoice): void {
    const archive: unknown = choice?.archive;
    if (!isVovazArchiveFilter(archive)) return;
    const category: unknown = choice.category;
    this.#dispatch({
      type: 'filters-applied',
      archive,
      category: typeof category === 'string' ? category : null,
      at: this.#now(),
    });
  }

  removeRelationFilter(target: RelationTarget): void {
    if (!isRelationTarget(target)) return;
    this.#dispatch({ type: 'relation-filter-removed', target, at: this.#now() });
  }

  showRelated(
    kind: VovazRecordKind,
    target: RelationTarget,
    id: string,
    label: string | null,
  ): void {
    if (!isVovazRecordKind(kind) || !isRelationTarget(target) || typeof id !== 'string') return;
    const relation = { id, label: typeof label === 'string' ? label : null };
    this.#dispatch({ type: 'related-shown', kind, target, relation, at: this.#now() });
  }

  loadList(): void {
    this.#dispatch({ type: 'list-requested', at: this.#now() });
  }

  nextPage(): void {
    this.#dispatch({ type: 'next-page', at: this.#now() });
  }

  previousPage(): void {
    this.#dispatch({ type: 'previous-page', at: this.#now() });
  }

  firstPage(): void {
    this.#dispatch({ type: 'first-page', at: this.#now() });
  }

  openRecord(kind: VovazRecordKind, id: string, origin: string | null): void {
    if (!isVovazRecordKind(kind) || typeof id !== 'string') return;
    const from = typeof origin === 'string' ? origin : null;
    this.#dispatch({ type: 'record-opened', kind, id, origin: from, at: this.#now() });
  }

  back(): void {
    this.#dispatch({ type: 'record-back' });
  }

  closeRecords(): void {
    this.#dispatch({ type: 'records-closed' });
  }
}

export function createArchiveController(options: ArchiveControllerOptions): ArchiveController {
  return new ArchiveControllerRunner(options);
}
