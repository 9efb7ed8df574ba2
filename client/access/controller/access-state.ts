// The access controller's state record and its events. Everything here is
// plain immutable data; the transition function and the runner live apart.
import type { SessionLossCode } from '../../foundation/api';

export { isSessionLossCode, sessionLossCodes, type SessionLossCode } from '../../foundation/api';

export type Phase = 'signed-out' | 'signing-in' | 'signed-in' | 'locked' | 'signing-out';

export interface SessionUser {
  readonly id: string;
  readonly email: string;
  readonly name: string;
  readonly roles: readonly string[];
}

export type DeadlineKind = 'idle' | 'reauthenticate';

/** The signed-in session, its deadline held on the local monotonic clock. */
export interface SessionRecord {
  readonly user: SessionUser;
  readonly serverTime: string;
  readonly idleExpiresAt: string;
  readonly reauthenticateAt: string;
  readonly deadlineKind: DeadlineKind;
  readonly deadlineAt: string;
  readonly syncedAtMonotonic: number;
  readonly deadlineAtMonotonic: number;
}

export interface Countdown {
  readonly remainingSeconds: number;
  readonly warning: boolean;
  readonly expired: boolean;
  readonly deadlineKind: DeadlineKind;
  readonly deadlineAt: string;
}

/** What every failed call is reduced to. `reference` is a lower-case UUID or null. */
export type AccessFailure =
  | { readonly kind: 'network'; readonly reference: string | null }
  | { readonly kind: 'contract'; readonly reference: string | null }
  | { readonly kind: 'invalid-credentials'; readonly reference: string | null }
  | {
      readonly kind: 'rate-limited';
      readonly retryAfterSeconds: number;
      readonly reference: string | null;
    }
  | {
      readonly kind: 'session-lost';
      readonly code: SessionLossCode;
      readonly reference: string | null;
    }
  | { readonly kind: 'forbidden'; readonly reference: string | null }
  | { readonly kind: 'validation'; readonly reference: string | null }
  | { readonly kind: 'unavailable'; readonly status: number; readonly reference: string | null }
  | {
      readonly kind: 'rejected';
      readonly status: number;
      readonly code: string;
      readonly reference: string | null;
    }
  | { readonly kind: 'unexpected'; readonly reference: null };

export type AccessFailureKind = AccessFailure['kind'];

export interface LoginThrottle {
  readonly untilMonotonic: number;
  readonly remainingSeconds: number;
}

export interface LoginRecord {
  readonly email: string;
  readonly busy: boolean;
  readonly failure: AccessFailure | null;
  readonly throttle: LoginThrottle | null;
}

export type LockReason = 'expired' | 'revoked' | 'invalid' | 'required' | 'deadline' | 'voluntary';

/** Present while the workspace is locked or a voluntary re-authentication is open. */
export interface LockRecord {
  readonly reason: LockReason;
  readonly dismissible: boolean;
  readonly failure: AccessFailure | null;
  readonly busy: boolean;
}

export interface Connectivity {
  readonly kind: 'online' | 'unreachable' | 'contract-violation';
  readonly reference: string | null;
  readonly since: number | null;
}

export type NoticeCode =
  | 'signed-out'
  | 'logout-server-error'
  | 'logout-network-error'
  | 'logout-already-ended'
  | 'forbidden'
  | 'sync-unavailable'
  | 'sync-rejected'
  | 'user-changed'
  | 'throttle-released'
  | 'work-blocked';

export interface Notice {
  readonly code: NoticeCode;
  readonly reference: string | null;
  readonly at: number;
}

export type DeadlineCheck =
  | { readonly kind: 'none' }
  | { readonly kind: 'pending'; readonly since: number }
  | { readonly kind: 'forbidden'; readonly retryAtMonotonic: number };

export interface HistoryEntry {
  readonly at: number;
  readonly event: string;
  readonly detail: string | null;
}

export interface AccessState {
  readonly phase: Phase;
  readonly session: SessionRecord | null;
  readonly countdown: Countdown | null;
  readonly login: LoginRecord;
  readonly gate: LockRecord | null;
  readonly connectivity: Connectivity;
  readonly notice: Notice | null;
  readonly deadlineCheck: DeadlineCheck;
  readonly history: readonly HistoryEntry[];
}

export const historyLimit = 40;

export const initialLoginRecord: LoginRecord = {
  email: '',
  busy: false,
  failure: null,
  throttle: null,
};

export const initialAccessState: AccessState = {
  phase: 'signed-out',
  session: null,
  countdown: null,
  login: initialLoginRecord,
  gate: null,
  connectivity: { kind: 'online', reference: null, since: null },
  notice: null,
  deadlineCheck: { kind: 'none' },
  history: [],
};

export type SyncTrigger = 'manual' | 'focus' | 'visibility' | 'deadline' | 'resume';
export type BlockedAction = 'login' | 'logout' | 'sync' | 'reauth';

interface Stamp {
  /** Wall-clock milliseconds since the epoch. */
  readonly at: number;
  /** Monotonic reading in milliseconds. */
  readonly monotonicAt: number;
}

export type AccessEvent =
  | (Stamp & { readonly type: 'login-started'; readonly email: string })
  | (Stamp & { readonly type: 'login-succeeded'; readonly session: SessionRecord })
  | (Stamp & { readonly type: 'login-failed'; readonly failure: AccessFailure })
  | (Stamp & { readonly type: 'sync-started'; readonly trigger: SyncTrigger })
  | (Stamp & {
      readonly type: 'sync-succeeded';
      readonly session: SessionRecord;
      readonly trigger: SyncTrigger;
    })
  | (Stamp & {
      readonly type: 'sync-failed';
      readonly failure: AccessFailure;
      readonly trigger: SyncTrigger;
    })
  | (Stamp & { readonly type: 'tick' })
  | (Stamp & { readonly type: 'resume-detected'; readonly pausedMs: number })
  | (Stamp & { readonly type: 'deadline-check-started' })
  | (Stamp & { readonly type: 'deadline-unconfirmed' })
  | (Stamp & { readonly type: 'reauth-opened' })
  | (Stamp & { readonly type: 'reauth-dismissed' })
  | (Stamp & { readonly type: 'logout-started' })
  | (Stamp & { readonly type: 'logout-finished'; readonly failure: AccessFailure | null })
  | { readonly type: 'notice-dismissed' }
  | (Stamp & { readonly type: 'work-blocked'; readonly action: BlockedAction });

export type AccessEventType = AccessEvent['type'];

/** The old session still counts, also while a voluntary re-authentication is open. */
export function isSessionActive(state: AccessState): boolean {
  if (state.session === null) return false;
  if (state.phase === 'signed-in' || state.phase === 'signing-out') return true;
  return state.phase === 'locked' && state.gate !== null && state.gate.dismissible;
}

export function isHardLocked(state: AccessState): boolean {
  return state.phase === 'locked' && state.gate !== null && !state.gate.dismissible;
}

export function isThrottledAt(state: AccessState, monotonicNow: number): boolean {
  return state.login.throttle !== null && monotonicNow < state.login.throttle.untilMonotonic;
}
