// The access controller: the one owner of sign-in, the session and its
// deadlines. State changes go through the pure transition function; this
// runner only stamps events, keeps the single-flight markers and the session
// generation, and starts server calls after the dispatch that asked for them.
import { failureReference } from '../../foundation/api';
import { classifyAccessFailure } from './access-failure';
import type { LoginCredentials, SessionCalls } from '../session-calls';
import type { LoginResponse } from '../session-contract';
import { toSessionRecord } from './access-session';
import {
  initialAccessState,
  isHardLocked,
  isSessionActive,
  isSessionLossCode,
  isThrottledAt,
  type AccessEvent,
  type AccessFailure,
  type AccessState,
  type BlockedAction,
  type SessionRecord,
  type SyncTrigger,
} from './access-state';
import { transitionAccess } from './access-transition';

export type { LoginCredentials };

/** What the controller uses of the ERP API client with the session calls. */
export type AccessClient = Pick<SessionCalls, 'login' | 'restoreSession' | 'logout' | 'health'> & {
  /** The bearer token held right now, or null. */
  readonly accessToken: string | null;
  setAccessToken(token: string | null): void;
};

export interface AccessWorkClaim {
  end(): void;
}

/** What the controller uses of the work gate. */
export interface AccessWorkGate {
  begin(request: {
    readonly participantId: string;
    readonly kind: 'auth';
    readonly required?: boolean;
  }): AccessWorkClaim | null;
  invalidate(reason: string): void;
}

export interface AccessClock {
  now(): number;
}

export interface AccessScheduler {
  /** One-shot; answers the function that cancels it. */
  schedule(callback: () => void, delayMs: number): () => void;
}

export interface AccessControllerOptions {
  readonly client: AccessClient;
  readonly gate?: AccessWorkGate | null;
  readonly clock?: AccessClock;
  readonly monotonic?: () => number;
  readonly scheduler?: AccessScheduler;
  readonly tickIntervalMs?: number;
  readonly resumeGapMs?: number;
  readonly syncCoalesceMs?: number;
}

export type ConnectionCheckResult =
  | { readonly kind: 'reachable' }
  | { readonly kind: 'blocked' }
  | { readonly kind: 'failed'; readonly failure: AccessFailure };

export interface AuthenticationRequirement {
  readonly expectedGeneration: number;
  readonly code: string;
  readonly reference: string | null;
}

export interface AccessController {
  getState(): AccessState;
  subscribe(listener: () => void): () => void;
  start(): void;
  stop(): void;
  login(credentials: LoginCredentials): Promise<void>;
  logout(): Promise<void>;
  resync(trigger: SyncTrigger): Promise<void>;
  openReauthentication(): void;
  dismissReauthentication(): void;
  dismissNotice(): void;
  notifyFocus(): void;
  notifyVisibility(visible: boolean): void;
  requireAuthentication(requirement: AuthenticationRequirement): void;
  reportBlockedLogout(): void;
  getSessionGeneration(): number;
  checkConnection(): Promise<ConnectionCheckResult>;
}

export const accessParticipantId = 'access';

const systemClock: AccessClock = { now: () => Date.now() };

function defaultMonotonic(): () => number {
  const performance = globalThis.performance;
  if (performance !== undefined && typeof performance.now === 'function') {
    return () => performance.now();
  }
  return () => Date.now();
}

const timerScheduler: AccessScheduler = {
  schedule(callback, delayMs) {
    const handle = setTimeout(callback, delayMs);
    return () => clearTimeout(handle);
  },
};

/** Stands in for a claim where no gate is wired or a required claim was refused. */
const noClaim: AccessWorkClaim = { end: () => undefined };

const generationEvents: ReadonlySet<AccessEvent['type']> = new Set([
  'login-succeeded',
  'logout-started',
  'logout-finished',
]);

interface Deferred<T> {
  readonly promise: Promise<T>;
  resolve(value: T): void;
}

function deferred<T>(): Deferred<T> {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((settle) => {
    resolve = settle;
  });
  return { promise, resolve };
}

type SyncOutcome =
  | { readonly kind: 'session'; readonly session: SessionRecord }
  | { readonly kind: 'failure'; readonly failure: AccessFailure };

class AccessControllerRunner implements AccessController {
  readonly #client: AccessClient;
  readonly #gate: AccessWorkGate | null;
  readonly #clock: AccessClock;
  readonly #monotonic: () => number;
  readonly #scheduler: AccessScheduler;
  readonly #tickIntervalMs: number;
  readonly #resumeGapMs: number;
  readonly #syncCoalesceMs: number;

  #state: AccessState = initialAccessState;
  readonly #listeners = new Set<() => void>();
  #sessionGeneration = 0;
  #started = false;
  #cancelTick: (() => void) | null = null;
  #nextTickAt = 0;
  #lastTickMonotonic: number | null = null;
  #syncInFlight: Promise<void> | null = null;
  #syncInFlightGeneration = -1;
  #lastSyncCompletedAt: number | null = null;
  #loginPromise: Promise<void> | null = null;
  #logoutPromise: Promise<void> | null = null;
  #deadlineConfirmInFlight: Promise<void> | null = null;
  #clientLogoutChain: Promise<unknown> = Promise.resolve();
  #pendingClientLogouts = 0;
  #connectionCheckInFlight: Promise<ConnectionCheckResult> | null = null;

  constructor(options: AccessControllerOptions) {
    this.#client = options.client;
    this.#gate = options.gate ?? null;
    this.#clock = options.clock ?? systemClock;
    this.#monotonic = options.monotonic ?? defaultMonotonic();
    this.#scheduler = options.scheduler ?? timerScheduler;
    this.#tickIntervalMs = options.tickIntervalMs ?? 1000;
    this.#resumeGapMs = options.resumeGapMs ?? 10000;
    this.#syncCoalesceMs = options.syncCoalesceMs ?? 1000;
  }

  // --- state, listeners, dispatch -------------------------------------------

  getState(): AccessState {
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

  getSessionGeneration(): number {
    return this.#sessionGeneration;
  }

  #stamp(): { at: number; monotonicAt: number } {
    return { at: this.#clock.now(), monotonicAt: this.#monotonic() };
  }

  #dispatch(event: AccessEvent): void {
    const previous = this.#state;
    const next = transitionAccess(previous, event);
    if (next === previous) return;
    this.#state = next;
    const ended =
      (isHardLocked(next) && !isHardLocked(previous)) ||
      (next.phase === 'signed-out' &&
        previous.phase !== 'signed-out' &&
        previous.phase !== 'signing-in');
    if (ended || generationEvents.has(event.type)) this.#sessionGeneration += 1;
    // A lost session's token must not go out with any later request.
    if (ended) this.#client.setAccessToken(null);
    for (const listener of [...this.#listeners]) {
      try {
        listener();
      } catch (error) {
        // A faulty listener must not leave the controller half-way through a
        // transition; its error still surfaces.
        queueMicrotask(() => {
          throw error;
        });
      }
    }
    this.#adjustTicking();
  }

  #workBlocked(action: BlockedAction): void {
    this.#dispatch({ type: 'work-blocked', action, ...this.#stamp() });
  }

  // --- work gate ---------------------------------------------------------------

  /** A claim, or null when a non-required claim is refused. */
  #beginWork(required: boolean): AccessWorkClaim | null {
    if (this.#gate === null) return noClaim;
    let claim: AccessWorkClaim | null;
    try {
      claim = this.#gate.begin({ participantId: accessParticipantId, kind: 'auth', required });
    } catch {
      claim = null;
    }
    // Required work (deadline, resume, revocation) must happen even if the gate
    // faults; the gate then already blocks updates with UNKNOWN.
    if (claim === null) return required ? noClaim : null;
    return claim;
  }

  #invalidateWork(): void {
    try {
      this.#gate?.invalidate('AUTH_TRANSITION');
    } catch {
      // The gate never throws; a foreign one must not stop the transition.
    }
  }

  #logoutRunning(): boolean {
    return this.#logoutPromise !== null || this.#state.phase === 'signing-out';
  }

  // --- sign-in -----------------------------------------------------------------

  login(credentials: LoginCredentials): Promise<void> {
    if (this.#loginPromise !== null) return this.#loginPromise;
    const claim = this.#beginWork(false);
    if (claim === null) {
      this.#workBlocked('login');
      return Promise.resolve();
    }
    const flight = deferred<undefined>();
    this.#loginPromise = flight.promise;
    void this.#runLogin(credentials).finally(() => {
      claim.end();
      this.#loginPromise = null;
      flight.resolve(undefined);
    });
    return flight.promise;
  }

  async #runLogin({ email, password }: LoginCredentials): Promise<void> {
    await this.#clientLogoutsSettled();
    if (isThrottledAt(this.#state, this.#monotonic())) return;
    const { phase, gate } = this.#state;
    if (!(phase === 'signed-out' || (phase === 'locked' && gate !== null && !gate.busy))) return;
    this.#dispatch({ type: 'login-started', email, ...this.#stamp() });

    let answer: LoginResponse;
    let session: SessionRecord;
    try {
      answer = await this.#client.login({ email, password });
      session = toSessionRecord(answer, this.#monotonic());
    } catch (error) {
      this.#dispatch({
        type: 'login-failed',
        failure: classifyAccessFailure(error),
        ...this.#stamp(),
      });
      return;
    }
    if (this.#pendingClientLogouts > 0) {
      // A revocation queued while this sign-in ran ends by clearing the
      // client's token; the new session's token goes back in after it.
      await this.#clientLogoutsSettled();
      this.#client.setAccessToken(answer.accessToken);
    }
    this.#dispatch({ type: 'login-succeeded', session, ...this.#stamp() });
    if (this.#state.session !== session) void this.#revokeToken(answer.accessToken);
  }

  // --- sign-out ----------------------------------------------------------------

  logout(): Promise<void> {
    if (this.#logoutPromise !== null) return this.#logoutPromise;
    const { phase } = this.#state;
    if (phase !== 'signed-in' && phase !== 'locked') return Promise.resolve();
    const claim = this.#beginWork(false);
    if (claim === null) {
      this.#workBlocked('logout');
      return Promise.resolve();
    }
    const flight = deferred<undefined>();
    this.#logoutPromise = flight.promise;
    void this.#runLogout().finally(() => {
      claim.end();
      this.#logoutPromise = null;
      flight.resolve(undefined);
    });
    return flight.promise;
  }

  async #runLogout(): Promise<void> {
    if (this.#loginPromise !== null) await this.#loginPromise;
    const { phase } = this.#state;
    if (phase !== 'signed-in' && phase !== 'locked') return;
    const token = this.#client.accessToken;
    this.#dispatch({ type: 'logout-started', ...this.#stamp() });
    const failure = await this.#queueClientLogout(token);
    this.#dispatch({ type: 'logout-finished', failure, ...this.#stamp() });
  }

  /**
   * Sends the sign-out for exactly this token. The token goes into the client
   * only while the request is built (synchronously) and is cleared right
   * after, so a token that was already withdrawn never serves another call.
   */
  #sendLogout(token: string | null): Promise<void> {
    if (token === null) return Promise.resolve();
    let pending: Promise<void>;
    try {
      this.#client.setAccessToken(token);
      pending = this.#client.logout();
    } catch (error) {
      pending = Promise.reject(error);
    } finally {
      this.#client.setAccessToken(null);
    }
    return pending;
  }

  /**
   * The client-side sign-out queue: tasks never overlap, each holds its own
   * required claim, and no failure is carried to the next one.
   */
  #enqueueClientLogout<T>(task: () => Promise<T>): Promise<T> {
    const run = async (): Promise<T> => {
      const claim = this.#beginWork(true) ?? noClaim;
      try {
        return await task();
      } finally {
        claim.end();
        this.#pendingClientLogouts -= 1;
      }
    };
    this.#pendingClientLogouts += 1;
    // The first task starts at once, so its request is built before the caller's next dispatch.
    const result = this.#pendingClientLogouts === 1 ? run() : this.#clientLogoutChain.then(run);
    this.#clientLogoutChain = result.catch(() => undefined);
    return result;
  }

  #clientLogoutsSettled(): Promise<unknown> {
    return this.#clientLogoutChain;
  }

  #queueClientLogout(token: string | null): Promise<AccessFailure | null> {
    return this.#enqueueClientLogout(async () => {
      try {
        await this.#sendLogout(token);
        return null;
      } catch (error) {
        return classifyAccessFailure(error);
      } finally {
        this.#client.setAccessToken(null);
      }
    });
  }

  /** Ends a token on the server that the session no longer owns. */
  #revokeToken(token: string | null): Promise<void> {
    this.#invalidateWork();
    return this.#enqueueClientLogout(async () => {
      try {
        await this.#sendLogout(token);
      } catch {
        // Nothing to tell: the token is gone on this side either way.
      } finally {
        this.#client.setAccessToken(null);
      }
    });
  }

  // --- session checks -------------------------------------------------------------

  resync(trigger: SyncTrigger): Promise<void> {
    if (!isSessionActive(this.#state) || this.#logoutRunning()) return Promise.resolve();
    if (this.#syncInFlight !== null && this.#syncInFlightGeneration === this.#sessionGeneration) {
      return this.#syncInFlight;
    }
    const required = trigger === 'deadline' || trigger === 'resume';
    const claim = this.#beginWork(required);
    if (claim === null) {
      if (trigger === 'manual') this.#workBlocked('sync');
      return Promise.resolve();
    }
    if (
      (trigger === 'focus' || trigger === 'visibility') &&
      this.#lastSyncCompletedAt !== null &&
      this.#monotonic() - this.#lastSyncCompletedAt < this.#syncCoalesceMs
    ) {
      claim.end();
      return Promise.resolve();
    }
    const generation = this.#sessionGeneration;
    const flight = deferred<undefined>();
    this.#syncInFlight = flight.promise;
    this.#syncInFlightGeneration = generation;
    void this.#runSync(trigger, generation).finally(() => {
      if (this.#sessionGeneration === generation) this.#lastSyncCompletedAt = this.#monotonic();
      if (this.#syncInFlight === flight.promise) this.#syncInFlight = null;
      claim.end();
      flight.resolve(undefined);
    });
    return flight.promise;
  }

  async #runSync(trigger: SyncTrigger, generation: number): Promise<void> {
    this.#dispatch({ type: 'sync-started', trigger, ...this.#stamp() });
    let outcome: SyncOutcome;
    try {
      const answer = await this.#client.restoreSession();
      outcome = { kind: 'session', session: toSessionRecord(answer, this.#monotonic()) };
    } catch (error) {
      outcome = { kind: 'failure', failure: classifyAccessFailure(error) };
    }
    // An answer for an earlier session (sign-out, re-authentication) is dropped.
    if (this.#sessionGeneration !== generation) return;
    if (outcome.kind === 'session') {
      this.#dispatch({
        type: 'sync-succeeded',
        session: outcome.session,
        trigger,
        ...this.#stamp(),
      });
    } else {
      this.#dispatch({ type: 'sync-failed', failure: outcome.failure, trigger, ...this.#stamp() });
    }
  }

  notifyFocus(): void {
    void this.resync('focus');
  }

  notifyVisibility(visible: boolean): void {
    if (visible) void this.resync('visibility');
  }

  // --- deadline confirmation --------------------------------------------------------

  #confirmDeadline(): Promise<void> {
    if (this.#deadlineConfirmInFlight !== null) return this.#deadlineConfirmInFlight;
    const claim = this.#beginWork(true) ?? noClaim;
    const flight = deferred<undefined>();
    this.#deadlineConfirmInFlight = flight.promise;
    void this.#runDeadlineConfirmation().finally(() => {
      claim.end();
      this.#deadlineConfirmInFlight = null;
      flight.resolve(undefined);
    });
    return flight.promise;
  }

  #countdownExpired(): boolean {
    return isSessionActive(this.#state) && this.#state.countdown?.expired === true;
  }

  async #runDeadlineConfirmation(): Promise<void> {
    if (this.#loginPromise !== null) await this.#loginPromise;
    if (this.#logoutRunning() || !this.#countdownExpired()) return;
    this.#dispatch({ type: 'deadline-check-started', ...this.#stamp() });
    await this.resync('deadline');
    if (this.#logoutRunning() || this.#state.deadlineCheck.kind === 'forbidden') return;
    if (!this.#countdownExpired()) return;
    // The server neither renewed nor ended the session. Its token is handed to
    // the revocation before the lock withdraws it from the client.
    const revocation = this.#revokeToken(this.#client.accessToken);
    this.#dispatch({ type: 'deadline-unconfirmed', ...this.#stamp() });
    await revocation;
  }

  // --- ticking -------------------------------------------------------------------------

  start(): void {
    this.#started = true;
    this.#adjustTicking();
  }

  stop(): void {
    this.#started = false;
    this.#cancelPendingTick();
  }

  #tickingNeeded(): boolean {
    return this.#started && (isSessionActive(this.#state) || this.#state.login.throttle !== null);
  }

  #adjustTicking(): void {
    if (this.#tickingNeeded()) {
      if (this.#cancelTick === null) this.#scheduleTick();
    } else {
      this.#cancelPendingTick();
    }
  }

  #cancelPendingTick(): void {
    const cancel = this.#cancelTick;
    this.#cancelTick = null;
    cancel?.();
  }

  #scheduleTick(): void {
    this.#lastTickMonotonic = this.#monotonic();
    this.#nextTickAt = this.#clock.now() + this.#tickIntervalMs;
    this.#cancelTick = this.#scheduler.schedule(() => this.#onTick(), this.#tickIntervalMs);
  }

  #onTick(): void {
    this.#cancelTick = null;
    const wallNow = this.#clock.now();
    const monotonicNow = this.#monotonic();
    const lateness = wallNow - this.#nextTickAt;
    const resumed = lateness > this.#resumeGapMs;
    if (resumed && isSessionActive(this.#state)) {
      // The wall time the monotonic clock did not count: the machine slept.
      const overrun =
        this.#lastTickMonotonic === null
          ? 0
          : Math.max(0, monotonicNow - this.#lastTickMonotonic - this.#tickIntervalMs);
      const pausedMs = Math.max(0, lateness - overrun);
      this.#dispatch({ type: 'resume-detected', pausedMs, at: wallNow, monotonicAt: monotonicNow });
    }
    this.#dispatch({ type: 'tick', at: wallNow, monotonicAt: monotonicNow });
    if (resumed && isSessionActive(this.#state)) void this.resync('resume');
    const check = this.#state.deadlineCheck;
    if (
      this.#countdownExpired() &&
      !this.#logoutRunning() &&
      (check.kind === 'none' ||
        (check.kind === 'forbidden' && this.#monotonic() >= check.retryAtMonotonic))
    ) {
      void this.#confirmDeadline();
    }
    if (this.#started && this.#cancelTick === null && this.#tickingNeeded()) this.#scheduleTick();
  }

  // --- re-authentication and reports --------------------------------------------------

  requireAuthentication(requirement: AuthenticationRequirement): void {
    const { expectedGeneration, code, reference } = requirement;
    if (expectedGeneration !== this.#sessionGeneration) return;
    if (this.#logoutRunning() || this.#state.phase === 'signed-out') return;
    this.#invalidateWork();
    this.#dispatch({
      type: 'sync-failed',
      trigger: 'manual',
      failure: {
        kind: 'session-lost',
        code: isSessionLossCode(code) ? code : 'AUTH_REQUIRED',
        reference: failureReference(reference),
      },
      ...this.#stamp(),
    });
  }

  openReauthentication(): void {
    if (this.#state.phase !== 'signed-in') return;
    const claim = this.#beginWork(false);
    if (claim === null) {
      this.#workBlocked('reauth');
      return;
    }
    this.#dispatch({ type: 'reauth-opened', ...this.#stamp() });
    claim.end();
  }

  dismissReauthentication(): void {
    this.#dispatch({ type: 'reauth-dismissed', ...this.#stamp() });
  }

  dismissNotice(): void {
    this.#dispatch({ type: 'notice-dismissed' });
  }

  reportBlockedLogout(): void {
    this.#workBlocked('logout');
  }

  // --- connection check -----------------------------------------------------------------

  checkConnection(): Promise<ConnectionCheckResult> {
    if (this.#connectionCheckInFlight !== null) return this.#connectionCheckInFlight;
    const claim = this.#beginWork(false);
    if (claim === null) return Promise.resolve({ kind: 'blocked' });
    const flight = deferred<ConnectionCheckResult>();
    this.#connectionCheckInFlight = flight.promise;
    void this.#probeHealth().then((result) => {
      claim.end();
      this.#connectionCheckInFlight = null;
      flight.resolve(result);
    });
    return flight.promise;
  }

  async #probeHealth(): Promise<ConnectionCheckResult> {
    try {
      await this.#client.health();
      return { kind: 'reachable' };
    } catch (error) {
      return { kind: 'failed', failure: classifyAccessFailure(error) };
    }
  }
}

export function createAccessController(options: AccessControllerOptions): AccessController {
  return new AccessControllerRunner(options);
}
