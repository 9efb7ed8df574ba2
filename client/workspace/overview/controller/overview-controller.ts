// The overview controller. State changes go through the pure transition; this
// runner keeps the load ticket, asks the client for the ERP context and then
// for the five lists one after another, and drops every answer that no longer
// belongs to the present (closed, reloaded, rebound or disposed meanwhile).
// From the first request to the last answer some part is always loading, so
// "Übersicht aktualisieren" stays refused for the whole load.
import type { ErpCalls } from '../../../erp';
import { hasPermissions } from '../../../erp';
import { overviewListNames, overviewLists, type OverviewListName } from '../overview-lists';
import {
  authenticationLossOf,
  classifyOverviewFailure,
  type OverviewAuthenticationLoss,
} from './overview-failure';
import {
  initialOverviewState,
  isOverviewLoading,
  type OverviewEvent,
  type OverviewRecord,
  type OverviewState,
} from './overview-state';
import { transitionOverview } from './overview-transition';

/** What the controller uses of the ERP API client with the ERP calls. */
export type OverviewClient = Pick<ErpCalls, 'getErpContext' | 'listErpRecords'>;

/** The product host's side: told when a call met a lost session. */
export interface OverviewHost {
  reportAuthenticationLoss(failure: OverviewAuthenticationLoss, activation: number): void;
}

export interface OverviewControllerOptions {
  readonly client: OverviewClient;
  /** The contract version the context must report. */
  readonly expectedProfile: string;
  readonly host: OverviewHost;
  /** The current time as an ISO timestamp. */
  readonly now?: () => string;
}

export interface OverviewController {
  getState(): OverviewState;
  subscribe(listener: () => void): () => void;
  /** The screen is shown: loads when it was closed. */
  open(): void;
  /** The screen is left: drops the data; the binding stays. */
  close(): void;
  /** Ignored while anything is loading. */
  reload(): void;
  bindHost(activation: number): void;
  releaseHost(): void;
  dispose(): void;
}

function reportLater(error: unknown): void {
  queueMicrotask(() => {
    throw error;
  });
}

/** The call's promise; a call that throws before sending becomes a rejection. */
function settle<T>(call: () => Promise<T>): Promise<T> {
  try {
    return Promise.resolve(call());
  } catch (error) {
    return Promise.reject(error);
  }
}

const systemNow = () => new Date().toISOString();

class OverviewRunner implements OverviewController {
  readonly #client: OverviewClient;
  readonly #expectedProfile: string;
  readonly #host: OverviewHost;
  readonly #now: () => string;

  #state: OverviewState = initialOverviewState;
  readonly #listeners = new Set<() => void>();
  /** Raised by every load, close, rebind and dispose. */
  #ticket = 0;

  constructor(options: OverviewControllerOptions) {
    this.#client = options.client;
    this.#expectedProfile = options.expectedProfile;
    this.#host = options.host;
    this.#now = options.now ?? systemNow;
  }

  getState(): OverviewState {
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

  open(): void {
    if (this.#state.lifecycle !== 'closed') return;
    this.#dispatch({ type: 'opened' });
    this.#load();
  }

  close(): void {
    if (this.#state.lifecycle === 'disposed') return;
    this.#ticket += 1;
    this.#dispatch({ type: 'closed' });
  }

  reload(): void {
    if (isOverviewLoading(this.#state)) return;
    this.#load();
  }

  bindHost(activation: number): void {
    if (!Number.isSafeInteger(activation) || activation <= 0) return;
    if (this.#state.lifecycle === 'disposed' || activation === this.#state.activation) return;
    this.#rebind(activation);
    this.#load();
  }

  releaseHost(): void {
    if (this.#state.lifecycle === 'disposed') return;
    this.#rebind(0);
  }

  dispose(): void {
    if (this.#state.lifecycle === 'disposed') return;
    this.#ticket += 1;
    this.#dispatch({ type: 'disposed' });
    this.#listeners.clear();
  }

  // --- loading ----------------------------------------------------------------

  #rebind(activation: number): void {
    this.#ticket += 1;
    this.#dispatch({ type: 'rebound', activation });
  }

  #load(): void {
    const { lifecycle, activation } = this.#state;
    if (lifecycle !== 'open' || activation <= 0) return;
    this.#ticket += 1;
    const ticket = this.#ticket;
    this.#dispatch({ type: 'load-started' });
    void this.#run(ticket, activation);
  }

  /** An answer belongs to the present only for the load and binding that asked. */
  #isCurrent(ticket: number, activation: number): boolean {
    return (
      this.#state.lifecycle === 'open' &&
      ticket === this.#ticket &&
      activation > 0 &&
      activation === this.#state.activation
    );
  }

  async #run(ticket: number, activation: number): Promise<void> {
    // A listener of the dispatch that started the load may have ended it.
    if (!this.#isCurrent(ticket, activation)) return;
    let permissions: readonly string[];
    try {
      const context = await settle(() => this.#client.getErpContext());
      if (!this.#isCurrent(ticket, activation)) return;
      if (context.contractVersion !== this.#expectedProfile) {
        this.#dispatch({ type: 'context-failed', failure: { kind: 'contract', reference: null } });
        return;
      }
      permissions = context.permissions;
    } catch (error) {
      if (!this.#isCurrent(ticket, activation)) return;
      if (this.#endForLostSession(error, activation)) return;
      this.#dispatch({ type: 'context-failed', failure: classifyOverviewFailure(error) });
      return;
    }
    this.#advance(0, [{ type: 'context-ready' }], permissions, ticket, activation);
  }

  /**
   * Applies what just settled together with the steps up to the next list to
   * ask for (lists without permission become forbidden on the way), in one
   * change, so that the overview never looks idle between two lists; then
   * asks for that list.
   */
  #advance(
    from: number,
    settled: readonly OverviewEvent[],
    permissions: readonly string[],
    ticket: number,
    activation: number,
  ): void {
    const events = [...settled];
    let index = from;
    for (; index < overviewListNames.length; index += 1) {
      const name = overviewListNames[index] as OverviewListName;
      if (hasPermissions(permissions, overviewLists[name].permissions)) {
        events.push({ type: 'list-loading', list: name });
        break;
      }
      events.push({ type: 'list-forbidden', list: name });
    }
    this.#dispatch(...events);
    const name = overviewListNames[index];
    if (name === undefined || !this.#isCurrent(ticket, activation)) return;
    const { collection, query } = overviewLists[name];
    const next = (event: OverviewEvent) =>
      this.#advance(index + 1, [event], permissions, ticket, activation);
    settle(() => this.#client.listErpRecords(collection, query)).then(
      (page) => {
        if (!this.#isCurrent(ticket, activation)) return;
        next({
          type: 'list-loaded',
          list: name,
          items: page.items as readonly OverviewRecord<OverviewListName>[],
          nextCursor: page.page.nextCursor,
          loadedAt: this.#now(),
        });
      },
      (error: unknown) => {
        if (!this.#isCurrent(ticket, activation)) return;
        if (this.#endForLostSession(error, activation)) return;
        next({ type: 'list-failed', list: name, failure: classifyOverviewFailure(error) });
      },
    );
  }

  /** A 401 ends the binding at once and goes to the host; nothing else shows it. */
  #endForLostSession(error: unknown, activation: number): boolean {
    const loss = authenticationLossOf(error);
    if (loss === null) return false;
    this.#rebind(0);
    try {
      this.#host.reportAuthenticationLoss(loss, activation);
    } catch (failure) {
      reportLater(failure);
    }
    return true;
  }

  // --- state and listeners ------------------------------------------------------

  /** Applies the events in order; listeners hear of the result once. */
  #dispatch(...events: readonly OverviewEvent[]): void {
    const next = events.reduce(transitionOverview, this.#state);
    if (next === this.#state) return;
    this.#state = next;
    for (const listener of [...this.#listeners]) {
      try {
        listener();
      } catch (error) {
        // A faulty listener must not stop the others or the load.
        reportLater(error);
      }
    }
  }
}

export function createOverviewController(options: OverviewControllerOptions): OverviewController {
  return new OverviewRunner(options);
}
