// Turns the access controller's state into one small snapshot that says whether
// the feature areas may work, for which activation and which user; arbitrates
// the voluntary logout and forwards lost authentication of the current binding.

import type { WorkClaim, WorkGate } from '../work-gate';
import { isReleased, isRetaining } from './access-view';
import type { HostAccessController, HostAccessState } from './access-view';
import { failureReference } from '../api';
import { createListenerSet, runIsolated } from './listeners';

export interface HostSnapshot {
  /** A voluntary logout started here is running. */
  readonly logoutPending: boolean;
  /** A binding exists: feature areas may work. */
  readonly released: boolean;
  /** The binding's activation number, 0 when not released. */
  readonly activation: number;
  /** The signed-in user's id while released, retained or logging out. */
  readonly actor: string | null;
  /** The session is kept for its user but not released. */
  readonly retaining: boolean;
}

export interface HostSnapshotSource {
  getSnapshot(): HostSnapshot;
  subscribe(listener: () => void): () => void;
}

export type CustomerReadActivation = 'enabled' | 'disabled';

export interface AuthenticationLossInfo {
  readonly code: string;
  readonly reference: string | null;
}

/** The host handed to the customer directory controller. */
export interface CustomerDirectoryHost {
  onAuthenticationRequired(report: {
    readonly code: string;
    readonly reference: string | null;
    readonly source?: 'list' | 'detail';
  }): void;
}

/** What the host drives of the customer directory controller. */
export interface HostedCustomerDirectory {
  activate(): void;
  deactivate(): void;
  dispose(): void;
}

export type HostWorkGate = Pick<WorkGate, 'register' | 'begin' | 'invalidate'>;

export interface ProductHostOptions {
  readonly access: HostAccessController;
  readonly gate?: HostWorkGate | null;
  readonly customerReadActivation?: CustomerReadActivation;
  /** Answers whether a voluntary logout must be refused (held work). */
  readonly voluntaryLogoutBlocked?: (() => boolean) | null;
  /** Absent: there is no customer directory controller. */
  readonly createCustomers?: ((host: CustomerDirectoryHost) => HostedCustomerDirectory) | null;
}

export interface ProductHost extends HostSnapshotSource {
  start(): void;
  stop(): void;
  dispose(): void;
  /** The top bar's sign-out: refused while work is held. Never fails. */
  logout(): Promise<void>;
  /** The lock dialog's sign-out that discards the held work. Never fails. */
  discardWorkAndLogout(): Promise<void>;
  reportVovazAuthenticationLoss(info: AuthenticationLossInfo, activation: number): void;
  reportOperationsAuthenticationLoss(info: AuthenticationLossInfo, activation: number): void;
  requireAuthentication(code: string, reference: string | null, activation: number): void;
  reconcile(): void;
}

interface Binding {
  readonly activation: number;
  readonly generation: number;
}

interface PendingLogout {
  readonly completion: Promise<void>;
}

const EMPTY_SNAPSHOT: HostSnapshot = Object.freeze({
  logoutPending: false,
  released: false,
  activation: 0,
  actor: null,
  retaining: false,
});

function checkOptions(options: ProductHostOptions): {
  customerReadActivation: CustomerReadActivation;
  voluntaryLogoutBlocked: (() => boolean) | null;
} {
  const activation: unknown =
    options.customerReadActivation === undefined ? 'enabled' : options.customerReadActivation;
  if (activation !== 'enabled' && activation !== 'disabled') {
    throw new Error('customerReadActivation must be "enabled" or "disabled".');
  }
  const blocked: unknown = options.voluntaryLogoutBlocked ?? null;
  if (blocked !== null && typeof blocked !== 'function') {
    throw new Error('voluntaryLogoutBlocked must be a function or null.');
  }
  return {
    customerReadActivation: activation as CustomerReadActivation,
    voluntaryLogoutBlocked: blocked as (() => boolean) | null,
  };
}

function userOf(state: HostAccessState): string | null {
  return state.session?.user.id ?? null;
}

export function createProductHost(options: ProductHostOptions): ProductHost {
  const { customerReadActivation, voluntaryLogoutBlocked } = checkOptions(options);
  const access = options.access;
  const gate = options.gate ?? null;

  let binding: Binding | null = null;
  let activations = 0;
  let actor: string | null = null;
  let retaining = false;
  let logoutPending = false;
  let pendingLogout: PendingLogout | null = null;
  let unsubscribeAccess: (() => void) | null = null;
  let disposed = false;
  let snapshot = EMPTY_SNAPSHOT;
  let reconciling = false;
  let passRequested = false;
  const listeners = createListenerSet();

  const publish = (): void => {
    const next: HostSnapshot = {
      logoutPending,
      released: binding !== null,
      activation: binding?.activation ?? 0,
      actor,
      retaining,
    };
    if (
      next.logoutPending === snapshot.logoutPending &&
      next.released === snapshot.released &&
      next.activation === snapshot.activation &&
      next.actor === snapshot.actor &&
      next.retaining === snapshot.retaining
    ) {
      return;
    }
    snapshot = Object.freeze(next);
    listeners.notify();
  };

  const requireAuthentication = (code: string, reference: string | null, activation: number) => {
    // A report from an earlier binding belongs to a session that is already gone.
    if (binding === null || binding.activation !== activation) return;
    const expectedGeneration = binding.generation;
    gate?.invalidate('AUTH_TRANSITION');
    access.requireAuthentication({
      expectedGeneration,
      code,
      reference: failureReference(reference),
    });
  };

  gate?.register({ id: 'product-host', holdsWork: false });
  gate?.register({ id: 'customers', holdsWork: false });
  const customers =
    typeof options.createCustomers === 'function'
      ? options.createCustomers({
          onAuthenticationRequired: (report) =>
            requireAuthentication(report.code, report.reference, binding?.activation ?? 0),
        })
      : null;

  const applyOnce = (): void => {
    const state = access.getState();
    const released = isReleased(state, logoutPending);
    retaining = isRetaining(state, logoutPending);
    actor = released || retaining || logoutPending ? userOf(state) : null;

    let actions: ('activate' | 'deactivate')[] = [];
    if (released) {
      const generation = access.getSessionGeneration();
      if (binding === null || binding.generation !== generation) {
        actions = binding === null ? ['activate'] : ['deactivate', 'activate'];
        activations += 1;
        binding = { activation: activations, generation };
      }
    } else if (binding !== null) {
      actions = ['deactivate'];
      binding = null;
    }
    publish();

    for (const action of actions) {
      if (customers === null) break;
      if (action === 'deactivate') runIsolated(() => customers.deactivate());
      else if (customerReadActivation === 'enabled') runIsolated(() => customers.activate());
    }
  };

  const reconcile = (): void => {
    if (disposed) return;
    if (reconciling) {
      // A listener changed the access state while we published: one more pass.
      passRequested = true;
      return;
    }
    reconciling = true;
    try {
      do {
        passRequested = false;
        applyOnce();
      } while (passRequested && !disposed);
    } finally {
      reconciling = false;
    }
  };

  const stop = (): void => {
    const unsubscribe = unsubscribeAccess;
    unsubscribeAccess = null;
    unsubscribe?.();
  };

  const logoutBlocked = (): boolean => {
    if (voluntaryLogoutBlocked === null) return false;
    try {
      return voluntaryLogoutBlocked() !== false;
    } catch {
      return true;
    }
  };

  const runLogout = (discardWork: boolean): Promise<void> => {
    if (pendingLogout !== null) return pendingLogout.completion;
    if (disposed) return Promise.resolve();
    if (!discardWork && logoutBlocked()) {
      access.reportBlockedLogout();
      return Promise.resolve();
    }
    let claim: WorkClaim | null = null;
    if (gate !== null) {
      claim = gate.begin({ participantId: 'product-host', kind: 'auth' });
      if (claim === null) {
        access.reportBlockedLogout();
        return Promise.resolve();
      }
    }

    let complete = (): void => {};
    const record: PendingLogout = {
      completion: new Promise<void>((resolve) => {
        complete = resolve;
      }),
    };
    // The feature areas are released before the server is asked.
    logoutPending = true;
    retaining = false;
    actor = userOf(access.getState());
    binding = null;
    if (customers !== null) runIsolated(() => customers.deactivate());
    pendingLogout = record;
    publish();

    const finish = (): void => {
      try {
        claim?.end();
        if (pendingLogout === record) {
          pendingLogout = null;
          logoutPending = false;
          publish();
          reconcile();
        }
      } finally {
        complete();
      }
    };
    let settled: PromiseLike<unknown>;
    try {
      settled = access.logout();
    } catch (error) {
      settled = Promise.reject(error);
    }
    Promise.resolve(settled).then(finish, finish);
    return record.completion;
  };

  return Object.freeze({
    getSnapshot: () => snapshot,
    subscribe: (listener: () => void) => listeners.add(listener),
    start: () => {
      if (disposed || unsubscribeAccess !== null) return;
      unsubscribeAccess = access.subscribe(reconcile);
      reconcile();
    },
    stop,
    dispose: () => {
      if (disposed) return;
      disposed = true;
      stop();
      binding = null;
      actor = null;
      retaining = false;
      if (customers !== null) runIsolated(() => customers.dispose());
      publish();
    },
    logout: () => runLogout(false),
    discardWorkAndLogout: () => runLogout(true),
    reportVovazAuthenticationLoss: (info: AuthenticationLossInfo, activation: number) =>
      requireAuthentication(info.code, info.reference, activation),
    reportOperationsAuthenticationLoss: (info: AuthenticationLossInfo, activation: number) =>
      requireAuthentication(info.code, info.reference, activation),
    requireAuthentication,
    reconcile,
  });
}
