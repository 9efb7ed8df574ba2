// The customer directory controller. State changes go through the pure
// transition; this runner stamps events with monotonic time, starts the page
// and detail requests that a change asks for (after the dispatch, and only
// for the generation that asked), keeps the tick running while a timed
// throttle waits, and reports a lost session to its host.
import type { CustomerCalls } from '../customer-calls';
import { check } from '../../foundation/contract';
import { DisplayName } from '../contract/customer-read';
import { defaultDirectoryLimit, type CustomerDirectoryQuery } from '../contract/customer-query';
import { directoryOrder } from '../contract/customer-read';
import { classifyCustomerFailure, type CustomerAuthenticationCode } from './customer-failure';
import {
  initialCustomerDirectoryState,
  type CustomerDirectoryEvent,
  type CustomerDirectoryState,
} from './customer-state';
import { transitionCustomerDirectory } from './customer-transition';

/** What the controller uses of the ERP API client with the customer calls. */
export type CustomerDirectoryClient = Pick<CustomerCalls, 'listCustomers' | 'getCustomer'>;

export interface CustomerAuthenticationReport {
  readonly code: CustomerAuthenticationCode;
  readonly reference: string | null;
  readonly source: 'list' | 'detail';
}

/** The product host's side: told when a call met a lost session. */
export interface CustomerDirectoryHost {
  onAuthenticationRequired(report: CustomerAuthenticationReport): void;
}

export interface CustomerScheduler {
  /** One-shot; answers the function that cancels it. */
  schedule(callback: () => void, delayMs: number): () => void;
}

export interface CustomerDirectoryOptions {
  readonly client: CustomerDirectoryClient;
  readonly host: CustomerDirectoryHost;
  /** Monotonic milliseconds. */
  readonly monotonic?: () => number;
  readonly scheduler?: CustomerScheduler;
  readonly tickIntervalMs?: number;
}

export interface CustomerDirectoryController {
  getState(): CustomerDirectoryState;
  subscribe(listener: () => void): () => void;
  activate(): void;
  deactivate(): void;
  dispose(): void;
  /** Trimmed; empty lists every customer; a text that is no valid search is refused. */
  search(text: string): void;
  resetSearch(): void;
  nextPage(): void;
  previousPage(): void;
  firstPage(): void;
  openCustomer(id: string): void;
  closeCustomer(): void;
  retry(): void;
}

export const customerPageLimit = defaultDirectoryLimit;

function defaultMonotonic(): () => number {
  const performance = globalThis.performance;
  if (performance !== undefined && typeof performance.now === 'function') {
    return () => performance.now();
  }
  return () => Date.now();
}

const timerScheduler: CustomerScheduler = {
  schedule(callback, delayMs) {
    const handle = setTimeout(callback, delayMs);
    return () => clearTimeout(handle);
  },
};

function reportLater(error: unknown): void {
  queueMicrotask(() => {
    throw error;
  });
}

class CustomerDirectoryRunner implements CustomerDirectoryController {
  readonly #client: CustomerDirectoryClient;
  readonly #host: CustomerDirectoryHost;
  readonly #monotonic: () => number;
  readonly #scheduler: CustomerScheduler;
  readonly #tickIntervalMs: number;

  #state: CustomerDirectoryState = initialCustomerDirectoryState;
  readonly #listeners = new Set<() => void>();
  #cancelTick: (() => void) | null = null;

  constructor(options: CustomerDirectoryOptions) {
    this.#client = options.client;
    this.#host = options.host;
    this.#monotonic = options.monotonic ?? defaultMonotonic();
    this.#scheduler = options.scheduler ?? timerScheduler;
    this.#tickIntervalMs = options.tickIntervalMs ?? 1000;
  }

  getState(): CustomerDirectoryState {
    return this.#state;
  }

  subscribe(listener: () => void): () => void {
    // Each subscription is its own entry, so subscribing one function twice
    // needs two removals.
    const entry = () => listener();
    this.#listeners.add(entry);
    return () => {
      this.#listeners.delete(entry);
    };
  }

  activate(): void {
    this.#dispatch({ type: 'activated', monotonicAt: this.#monotonic() });
  }

  deactivate(): void {
    this.#dispatch({ type: 'deactivated' });
  }

  dispose(): void {
    this.#dispatch({ type: 'disposed' });
  }

  search(text: string): void {
    const trimmed = typeof text === 'string' ? text.trim() : null;
    if (trimmed === null || (trimmed !== '' && !check(DisplayName, trimmed))) {
      this.#dispatch({ type: 'search-invalid' });
      return;
    }
    const search = trimmed === '' ? null : trimmed;
    this.#dispatch({ type: 'search-submitted', search, monotonicAt: this.#monotonic() });
  }

  resetSearch(): void {
    if (this.#state.search === null) {
      this.#dispatch({ type: 'search-error-cleared' });
      return;
    }
    this.#dispatch({ type: 'search-submitted', search: null, monotonicAt: this.#monotonic() });
  }

  nextPage(): void {
    this.#dispatch({ type: 'next-page', monotonicAt: this.#monotonic() });
  }

  previousPage(): void {
    this.#dispatch({ type: 'previous-page', monotonicAt: this.#monotonic() });
  }

  firstPage(): void {
    this.#dispatch({ type: 'first-page', monotonicAt: this.#monotonic() });
  }

  openCustomer(id: string): void {
    this.#dispatch({ type: 'detail-opened', customerId: id, monotonicAt: this.#monotonic() });
  }

  closeCustomer(): void {
    this.#dispatch({ type: 'detail-closed' });
  }

  retry(): void {
    this.#dispatch({ type: 'retry-requested', monotonicAt: this.#monotonic() });
  }

  // --- dispatch and effects ---------------------------------------------------

  #dispatch(event: CustomerDirectoryEvent): void {
    const previous = this.#state;
    const next = transitionCustomerDirectory(previous, event);
    if (next !== previous) {
      this.#state = next;
      for (const listener of [...this.#listeners]) {
        try {
          listener();
        } catch (error) {
          // A faulty listener must not stop the others or the requests below.
          reportLater(error);
        }
      }
    }
    this.#adjustTicking();
    if (next === previous) return;
    // A listener may have dispatched again; only the state that asked still counts.
    if (wantsList(previous, next) && this.#state.listGeneration === next.listGeneration) {
      this.#requestPage(next);
    }
    if (wantsDetail(previous, next) && this.#state.detailGeneration === next.detailGeneration) {
      this.#requestDetail(next);
    }
  }

  #requestPage(state: CustomerDirectoryState): void {
    const generation = state.listGeneration;
    const cursor = state.pages.cursors[state.pages.cursors.length - 1] ?? null;
    const query: CustomerDirectoryQuery = {
      search: state.search,
      cursor,
      limit: customerPageLimit,
      order: directoryOrder,
    };
    const current = () =>
      this.#state.lifecycle === 'active' && this.#state.listGeneration === generation;
    settle(() => this.#client.listCustomers(query)).then(
      (page) => {
        if (!current()) return;
        this.#dispatch({
          type: 'list-succeeded',
          generation,
          items: page.items,
          nextCursor: page.page.nextCursor,
        });
      },
      (error: unknown) => {
        if (!current()) return;
        const failure = classifyCustomerFailure(error);
        this.#dispatch({
          type: 'list-failed',
          generation,
          failure,
          monotonicAt: this.#monotonic(),
        });
        this.#reportLostSession(failure, 'list');
      },
    );
  }

  #requestDetail(state: CustomerDirectoryState): void {
    if (state.detail.kind !== 'loading') return;
    const generation = state.detailGeneration;
    const { customerId } = state.detail;
    const current = () =>
      this.#state.lifecycle === 'active' && this.#state.detailGeneration === generation;
    settle(() => this.#client.getCustomer(customerId)).then(
      (answer) => {
        if (!current()) return;
        this.#dispatch({ type: 'detail-succeeded', generation, customer: answer.customer });
      },
      (error: unknown) => {
        if (!current()) return;
        const failure = classifyCustomerFailure(error);
        this.#dispatch({
          type: 'detail-failed',
          generation,
          customerId,
          failure,
          monotonicAt: this.#monotonic(),
        });
        this.#reportLostSession(failure, 'detail');
      },
    );
  }

  #reportLostSession(
    failure: ReturnType<typeof classifyCustomerFailure>,
    source: 'list' | 'detail',
  ): void {
    const { lock } = this.#state;
    if (failure.kind !== 'authentication-required' || lock?.kind !== 'authentication-required') {
      return;
    }
    try {
      this.#host.onAuthenticationRequired({
        code: failure.code,
        reference: failure.reference,
        source,
      });
    } catch (error) {
      reportLater(error);
    }
  }

  // --- ticking ---------------------------------------------------------------

  #adjustTicking(): void {
    const wanted = this.#state.throttle?.kind === 'timed' && this.#state.lifecycle !== 'disposed';
    if (!wanted) {
      const cancel = this.#cancelTick;
      this.#cancelTick = null;
      cancel?.();
      return;
    }
    if (this.#cancelTick !== null) return;
    this.#cancelTick = this.#scheduler.schedule(() => {
      this.#cancelTick = null;
      this.#dispatch({ type: 'tick', monotonicAt: this.#monotonic() });
    }, this.#tickIntervalMs);
  }
}

function wantsList(previous: CustomerDirectoryState, next: CustomerDirectoryState): boolean {
  return (
    next.list.kind === 'loading' &&
    (previous.list.kind !== 'loading' || previous.listGeneration !== next.listGeneration)
  );
}

function wantsDetail(previous: CustomerDirectoryState, next: CustomerDirectoryState): boolean {
  return (
    next.detail.kind === 'loading' &&
    (previous.detail.kind !== 'loading' || previous.detailGeneration !== next.detailGeneration)
  );
}

/** The call's promise; a call that throws before sending becomes a rejection. */
function settle<T>(call: () => Promise<T>): Promise<T> {
  try {
    return Promise.resolve(call());
  } catch (error) {
    return Promise.reject(error);
  }
}

export function createCustomerDirectory(
  options: CustomerDirectoryOptions,
): CustomerDirectoryController {
  return new CustomerDirectoryRunner(options);
}
