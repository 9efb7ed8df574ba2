// The pure transition of the access state. An event that does not apply
// answers the very same record, so that nobody is notified.
import { computeCountdown, sameCountdown } from './access-session';
import {
  historyLimit,
  initialAccessState,
  initialLoginRecord,
  isSessionActive,
  isThrottledAt,
  type AccessEvent,
  type AccessFailure,
  type AccessState,
  type LockReason,
  type LoginThrottle,
  type NoticeCode,
  type SessionLossCode,
} from './access-state';

const lockReasonOf: Readonly<Record<SessionLossCode, LockReason>> = {
  SESSION_EXPIRED: 'expired',
  SESSION_REVOKED: 'revoked',
  SESSION_INVALID: 'invalid',
  AUTH_REQUIRED: 'required',
};

function withHistory(
  state: AccessState,
  at: number,
  event: string,
  detail: string | null = null,
): AccessState {
  const history = [...state.history, { at, event, detail }];
  return {
    ...state,
    history: history.length > historyLimit ? history.slice(-historyLimit) : history,
  };
}

function lock(state: AccessState, reason: LockReason, at: number, detail: string): AccessState {
  return withHistory(
    {
      ...state,
      phase: 'locked',
      countdown: null,
      gate: { reason, dismissible: false, failure: null, busy: false },
      login: { ...state.login, busy: false, failure: null },
      deadlineCheck: { kind: 'none' },
    },
    at,
    'locked',
    detail,
  );
}

function updatedThrottle(
  throttle: LoginThrottle | null,
  failure: AccessFailure,
  monotonicAt: number,
): LoginThrottle | null {
  if (failure.kind !== 'rate-limited') return throttle;
  return {
    untilMonotonic: monotonicAt + failure.retryAfterSeconds * 1000,
    remainingSeconds: failure.retryAfterSeconds,
  };
}

function logoutNotice(failure: AccessFailure | null): NoticeCode {
  if (failure === null) return 'signed-out';
  if (failure.kind === 'network') return 'logout-network-error';
  if (failure.kind === 'session-lost') return 'logout-already-ended';
  return 'logout-server-error';
}

function clearRateLimited(failure: AccessFailure | null): AccessFailure | null {
  return failure?.kind === 'rate-limited' ? null : failure;
}

/**
 * A tick serves two clocks at once: the session countdown (also while a
 * voluntary re-authentication is open) and the sign-in throttle, which may be
 * running in the same state. Neither may starve the other.
 */
function tick(state: AccessState, at: number, t: number): AccessState {
  let next = state;
  if (isSessionActive(state) && state.session !== null) {
    const countdown = computeCountdown(state.session, t, state.countdown);
    if (!sameCountdown(countdown, state.countdown)) {
      next = { ...next, countdown };
      if (countdown.warning && !(state.countdown?.warning ?? false)) {
        next = withHistory(next, at, 'expiry-warning', countdown.deadlineKind);
      }
    }
  }
  const throttle = next.login.throttle;
  if (throttle !== null) {
    const remainingSeconds = Math.max(0, Math.ceil((throttle.untilMonotonic - t) / 1000));
    if (remainingSeconds > 0) {
      if (remainingSeconds !== throttle.remainingSeconds) {
        next = { ...next, login: { ...next.login, throttle: { ...throttle, remainingSeconds } } };
      }
    } else {
      next = withHistory(
        {
          ...next,
          login: { ...next.login, throttle: null, failure: clearRateLimited(next.login.failure) },
          gate:
            next.gate === null
              ? null
              : { ...next.gate, failure: clearRateLimited(next.gate.failure) },
          notice: { code: 'throttle-released', reference: null, at },
        },
        at,
        'throttle-released',
      );
    }
  }
  return next;
}

export function transitionAccess(state: AccessState, event: AccessEvent): AccessState {
  switch (event.type) {
    case 'login-started': {
      if (isThrottledAt(state, event.monotonicAt)) return state;
      if (state.phase === 'signed-out') {
        return withHistory(
          {
            ...state,
            phase: 'signing-in',
            notice: null,
            login: { ...state.login, email: event.email, busy: true, failure: null },
          },
          event.at,
          'login-started',
        );
      }
      if (state.phase === 'locked' && state.gate !== null && !state.gate.busy) {
        return withHistory(
          {
            ...state,
            gate: { ...state.gate, busy: true, failure: null },
            login: { ...state.login, email: event.email, failure: null },
          },
          event.at,
          'reauthentication-started',
        );
      }
      return state;
    }

    case 'login-succeeded': {
      if (state.phase !== 'signing-in' && state.phase !== 'locked') return state;
      const entry = state.phase === 'locked' ? 'reauthenticated' : 'signed-in';
      const userChanged = state.session !== null && state.session.user.id !== event.session.user.id;
      const base = userChanged ? initialAccessState : state;
      const signedIn: AccessState = {
        ...base,
        phase: 'signed-in',
        session: event.session,
        countdown: computeCountdown(event.session, event.monotonicAt, null),
        gate: null,
        login: initialLoginRecord,
        connectivity: initialAccessState.connectivity,
        deadlineCheck: { kind: 'none' },
        notice: userChanged ? { code: 'user-changed', reference: null, at: event.at } : null,
      };
      return withHistory(signedIn, event.at, entry);
    }

    case 'login-failed': {
      const { failure } = event;
      if (state.phase === 'locked' && state.gate !== null) {
        if (state.gate.dismissible && failure.kind === 'session-lost') {
          return lock(state, lockReasonOf[failure.code], event.at, failure.code);
        }
        return withHistory(
          {
            ...state,
            gate: { ...state.gate, busy: false, failure },
            login: {
              ...state.login,
              throttle: updatedThrottle(state.login.throttle, failure, event.monotonicAt),
            },
          },
          event.at,
          'reauthentication-failed',
          failure.kind,
        );
      }
      if (state.phase === 'signing-in') {
        return withHistory(
          {
            ...state,
            phase: 'signed-out',
            login: {
              ...state.login,
              busy: false,
              failure,
              throttle: updatedThrottle(state.login.throttle, failure, event.monotonicAt),
            },
          },
          event.at,
          'login-failed',
          failure.kind,
        );
      }
      return state;
    }

    case 'sync-started':
      return isSessionActive(state) ? withHistory(state, event.at, 'sync', event.trigger) : state;

    case 'sync-succeeded': {
      if (!isSessionActive(state) || state.phase === 'signing-out' || state.session === null) {
        return state;
      }
      if (state.session.user.id !== event.session.user.id) {
        return lock(state, 'invalid', event.at, 'user-mismatch');
      }
      return withHistory(
        {
          ...state,
          session: event.session,
          countdown: computeCountdown(event.session, event.monotonicAt, null),
          connectivity: initialAccessState.connectivity,
          deadlineCheck: { kind: 'none' },
        },
        event.at,
        'synced',
        event.trigger,
      );
    }

    case 'sync-failed': {
      if (!isSessionActive(state) || state.phase === 'signing-out') return state;
      const { failure, trigger } = event;
      switch (failure.kind) {
        case 'session-lost':
          return lock(state, lockReasonOf[failure.code], event.at, failure.code);
        case 'network':
          return withHistory(
            state.connectivity.kind === 'unreachable'
              ? state
              : {
                  ...state,
                  connectivity: {
                    kind: 'unreachable',
                    reference: failure.reference,
                    since: event.at,
                  },
                },
            event.at,
            'sync-unreachable',
            trigger,
          );
        case 'contract':
          return withHistory(
            {
              ...state,
              connectivity: {
                kind: 'contract-violation',
                reference: failure.reference,
                since: event.at,
              },
            },
            event.at,
            'sync-contract-violation',
            trigger,
          );
        case 'forbidden':
          return withHistory(
            {
              ...state,
              notice: { code: 'forbidden', reference: failure.reference, at: event.at },
              deadlineCheck:
                state.countdown?.expired === true
                  ? { kind: 'forbidden', retryAtMonotonic: event.monotonicAt + 60000 }
                  : state.deadlineCheck,
            },
            event.at,
            'forbidden',
            trigger,
          );
        case 'unavailable':
          return withHistory(
            {
              ...state,
              notice: { code: 'sync-unavailable', reference: failure.reference, at: event.at },
            },
            event.at,
            'sync-unavailable',
            trigger,
          );
        default:
          return withHistory(
            {
              ...state,
              notice: { code: 'sync-rejected', reference: failure.reference, at: event.at },
            },
            event.at,
            'sync-rejected',
            failure.kind,
          );
      }
    }

    case 'tick':
      return tick(state, event.at, event.monotonicAt);

    case 'resume-detected': {
      if (!isSessionActive(state) || state.session === null) return state;
      const paused = Math.max(0, event.pausedMs);
      const session = {
        ...state.session,
        syncedAtMonotonic: state.session.syncedAtMonotonic - paused,
        deadlineAtMonotonic: state.session.deadlineAtMonotonic - paused,
      };
      return withHistory(
        {
          ...state,
          session,
          countdown: computeCountdown(session, event.monotonicAt, state.countdown),
        },
        event.at,
        'resume',
        `${Math.round(paused / 1000)}s`,
      );
    }

    case 'deadline-check-started':
      if (
        !isSessionActive(state) ||
        state.phase === 'signing-out' ||
        state.deadlineCheck.kind === 'pending'
      ) {
        return state;
      }
      return { ...state, deadlineCheck: { kind: 'pending', since: event.at } };

    case 'deadline-unconfirmed':
      if (!isSessionActive(state) || state.phase === 'signing-out') return state;
      return lock(state, 'deadline', event.at, 'server-unconfirmed');

    case 'reauth-opened':
      if (state.phase !== 'signed-in') return state;
      return withHistory(
        {
          ...state,
          phase: 'locked',
          gate: { reason: 'voluntary', dismissible: true, failure: null, busy: false },
        },
        event.at,
        'reauthentication-opened',
      );

    case 'reauth-dismissed':
      if (state.phase !== 'locked' || state.gate === null) return state;
      if (!state.gate.dismissible || state.gate.busy) return state;
      return withHistory(
        { ...state, phase: 'signed-in', gate: null },
        event.at,
        'reauthentication-dismissed',
      );

    case 'logout-started':
      if (state.phase !== 'signed-in' && state.phase !== 'locked') return state;
      return withHistory(
        {
          ...state,
          phase: 'signing-out',
          gate: state.gate === null ? null : { ...state.gate, busy: true, failure: null },
        },
        event.at,
        'logout-started',
      );

    case 'logout-finished':
      return {
        ...initialAccessState,
        login: { ...initialLoginRecord, throttle: state.login.throttle },
        notice: {
          code: logoutNotice(event.failure),
          reference: event.failure?.reference ?? null,
          at: event.at,
        },
      };

    case 'notice-dismissed':
      return state.notice === null ? state : { ...state, notice: null };

    case 'work-blocked':
      return withHistory(
        { ...state, notice: { code: 'work-blocked', reference: null, at: event.at } },
        event.at,
        'work-blocked',
        event.action,
      );
  }
}
