import { describe, expect, it } from 'vitest';
import { computeCountdown } from './access-session';
import {
  initialAccessState,
  type AccessEvent,
  type AccessFailure,
  type AccessState,
  type HistoryEntry,
  type LockRecord,
  type SessionRecord,
  type SessionUser,
} from './access-state';
import { transitionAccess } from './access-transition';

// Wall time and monotonic time of every event below.
const at = 1_767_225_600_000;
const t = 500_000;
const stamp = { at, monotonicAt: t };

const alice: SessionUser = {
  id: '0b8a1d1e-5a43-4c1c-9d8f-3f1b2c4d5e6f',
  email: 'alice@example.com',
  name: 'Alice Adler',
  roles: ['office'],
};
const bob: SessionUser = { ...alice, id: '7c9e6679-7425-40de-944b-e07fc1f90ae7', name: 'Bob' };

function session(user: SessionUser, remainingMs: number, syncedAt = t - 1000): SessionRecord {
  return {
    user,
    serverTime: '2026-01-01T00:00:00.000Z',
    idleExpiresAt: '2026-01-01T00:30:00.000Z',
    reauthenticateAt: '2026-01-01T08:00:00.000Z',
    deadlineKind: 'idle',
    deadlineAt: '2026-01-01T00:30:00.000Z',
    syncedAtMonotonic: syncedAt,
    deadlineAtMonotonic: t + remainingMs,
  };
}

const sessionA = session(alice, 1_800_000);
const renewedA = session(alice, 1_800_000, t);
const sessionB = session(bob, 1_800_000, t);
const entry = (event: string, detail: string | null = null): HistoryEntry => ({
  at,
  event,
  detail,
});
const ref = '3f2b8c1a-9d4e-4f6a-8b7c-1d2e3f4a5b6c';

const failures = {
  network: { kind: 'network', reference: ref },
  contract: { kind: 'contract', reference: ref },
  credentials: { kind: 'invalid-credentials', reference: ref },
  rateLimited: { kind: 'rate-limited', retryAfterSeconds: 30, reference: ref },
  expired: { kind: 'session-lost', code: 'SESSION_EXPIRED', reference: ref },
  revoked: { kind: 'session-lost', code: 'SESSION_REVOKED', reference: ref },
  forbidden: { kind: 'forbidden', reference: ref },
  unavailable: { kind: 'unavailable', status: 503, reference: ref },
  validation: { kind: 'validation', reference: ref },
  rejected: { kind: 'rejected', status: 409, code: 'REQUEST_REJECTED', reference: ref },
} satisfies Record<string, AccessFailure>;

const throttle = { untilMonotonic: t + 12_000, remainingSeconds: 15 };

const signedOut = initialAccessState;
const signingIn: AccessState = {
  ...signedOut,
  phase: 'signing-in',
  login: { ...signedOut.login, email: 'alice@example.com', busy: true },
};
const countdownA = computeCountdown(sessionA, t - 1000, null);
const signedIn: AccessState = {
  ...signedOut,
  phase: 'signed-in',
  session: sessionA,
  countdown: countdownA,
  history: [entry('signed-in')],
};
const voluntaryLock: LockRecord = {
  reason: 'voluntary',
  dismissible: true,
  failure: null,
  busy: false,
};
const voluntary: AccessState = { ...signedIn, phase: 'locked', gate: voluntaryLock };
const hardLock = (reason: LockRecord['reason']): LockRecord => ({
  reason,
  dismissible: false,
  failure: null,
  busy: false,
});
const hardLocked: AccessState = {
  ...signedIn,
  phase: 'locked',
  countdown: null,
  gate: hardLock('expired'),
};
const signingOut: AccessState = { ...signedIn, phase: 'signing-out' };

const withEntries = (state: AccessState, ...entries: HistoryEntry[]): AccessState => ({
  ...state,
  history: [...state.history, ...entries],
});
const lockedFrom = (state: AccessState, reason: LockRecord['reason'], detail: string) =>
  withEntries(
    {
      ...state,
      phase: 'locked',
      countdown: null,
      gate: hardLock(reason),
      login: { ...state.login, busy: false, failure: null },
      deadlineCheck: { kind: 'none' },
    },
    entry('locked', detail),
  );

type Case = readonly [name: string, event: AccessEvent, prior: AccessState, expected: AccessState];
const unchanged = 'unchanged' as const;
type UnchangedCase = readonly [name: string, event: AccessEvent, prior: AccessState];

describe('transitionAccess: sign-in', () => {
  it.each<Case>([
    [
      'login-started from signed-out clears notice and failure',
      { type: 'login-started', email: 'a@example.com', ...stamp },
      {
        ...signedOut,
        notice: { code: 'signed-out', reference: null, at: 1 },
        login: { ...signedOut.login, failure: failures.credentials },
      },
      withEntries(
        {
          ...signedOut,
          phase: 'signing-in',
          login: { email: 'a@example.com', busy: true, failure: null, throttle: null },
        },
        entry('login-started'),
      ),
    ],
    [
      'login-started with an elapsed throttle proceeds',
      { type: 'login-started', email: 'a@example.com', ...stamp },
      { ...signedOut, login: { ...signedOut.login, throttle: { ...throttle, untilMonotonic: t } } },
      withEntries(
        {
          ...signedOut,
          phase: 'signing-in',
          login: {
            email: 'a@example.com',
            busy: true,
            failure: null,
            throttle: { ...throttle, untilMonotonic: t },
          },
        },
        entry('login-started'),
      ),
    ],
    [
      'login-started in a lock starts a re-authentication',
      { type: 'login-started', email: 'alice@example.com', ...stamp },
      { ...hardLocked, gate: { ...hardLock('expired'), failure: failures.credentials } },
      withEntries(
        {
          ...hardLocked,
          gate: { ...hardLock('expired'), busy: true },
          login: { ...hardLocked.login, email: 'alice@example.com' },
        },
        entry('reauthentication-started'),
      ),
    ],
    [
      'login-succeeded signs in and resets the login record, throttle too',
      { type: 'login-succeeded', session: renewedA, ...stamp },
      { ...signingIn, login: { ...signingIn.login, throttle: { ...throttle, untilMonotonic: t } } },
      withEntries(
        {
          ...signedOut,
          phase: 'signed-in',
          session: renewedA,
          countdown: {
            remainingSeconds: 1800,
            warning: false,
            expired: false,
            deadlineKind: 'idle',
            deadlineAt: renewedA.deadlineAt,
          },
        },
        entry('signed-in'),
      ),
    ],
    [
      're-authentication of the same user keeps history and clears the lock',
      { type: 'login-succeeded', session: renewedA, ...stamp },
      {
        ...hardLocked,
        gate: { ...hardLock('expired'), busy: true },
        connectivity: { kind: 'unreachable', reference: ref, since: 5 },
        notice: { code: 'forbidden', reference: ref, at: 5 },
      },
      withEntries(
        {
          ...signedIn,
          session: renewedA,
          countdown: computeCountdown(renewedA, t, null),
        },
        entry('reauthenticated'),
      ),
    ],
    [
      'a different user discards everything of the previous session',
      { type: 'login-succeeded', session: sessionB, ...stamp },
      {
        ...hardLocked,
        gate: { ...hardLock('revoked'), busy: true },
        history: [entry('signed-in'), entry('sync', 'focus'), entry('locked', 'SESSION_REVOKED')],
      },
      {
        ...signedOut,
        phase: 'signed-in',
        session: sessionB,
        countdown: computeCountdown(sessionB, t, null),
        notice: { code: 'user-changed', reference: null, at },
        history: [entry('reauthenticated')],
      },
    ],
    [
      'login-failed while signing in records the failure',
      { type: 'login-failed', failure: failures.credentials, ...stamp },
      signingIn,
      withEntries(
        {
          ...signingIn,
          phase: 'signed-out',
          login: { ...signingIn.login, busy: false, failure: failures.credentials },
        },
        entry('login-failed', 'invalid-credentials'),
      ),
    ],
    [
      'a rate-limited sign-in sets the throttle from Retry-After',
      { type: 'login-failed', failure: failures.rateLimited, ...stamp },
      signingIn,
      withEntries(
        {
          ...signingIn,
          phase: 'signed-out',
          login: {
            ...signingIn.login,
            busy: false,
            failure: failures.rateLimited,
            throttle: { untilMonotonic: t + 30_000, remainingSeconds: 30 },
          },
        },
        entry('login-failed', 'rate-limited'),
      ),
    ],
    [
      'another failure keeps an existing throttle',
      { type: 'login-failed', failure: failures.network, ...stamp },
      { ...signingIn, login: { ...signingIn.login, throttle } },
      withEntries(
        {
          ...signingIn,
          phase: 'signed-out',
          login: { ...signingIn.login, busy: false, failure: failures.network, throttle },
        },
        entry('login-failed', 'network'),
      ),
    ],
    [
      'a failed re-authentication stays in the lock with the failure',
      { type: 'login-failed', failure: failures.rateLimited, ...stamp },
      { ...hardLocked, gate: { ...hardLock('expired'), busy: true } },
      withEntries(
        {
          ...hardLocked,
          gate: { ...hardLock('expired'), failure: failures.rateLimited },
          login: {
            ...hardLocked.login,
            throttle: { untilMonotonic: t + 30_000, remainingSeconds: 30 },
          },
        },
        entry('reauthentication-failed', 'rate-limited'),
      ),
    ],
    [
      'a session-lost answer turns the voluntary lock into a hard one',
      { type: 'login-failed', failure: failures.revoked, ...stamp },
      { ...voluntary, gate: { ...voluntaryLock, busy: true } },
      lockedFrom(voluntary, 'revoked', 'SESSION_REVOKED'),
    ],
    [
      'a session-lost answer in a hard lock is an ordinary failure',
      { type: 'login-failed', failure: failures.expired, ...stamp },
      { ...hardLocked, gate: { ...hardLock('deadline'), busy: true } },
      withEntries(
        { ...hardLocked, gate: { ...hardLock('deadline'), failure: failures.expired } },
        entry('reauthentication-failed', 'session-lost'),
      ),
    ],
  ])('%s', (_name, event, prior, expected) => {
    expect(transitionAccess(prior, event)).toEqual(expected);
  });

  it.each<UnchangedCase>([
    [
      'login-started while throttled',
      { type: 'login-started', email: 'a@example.com', ...stamp },
      { ...signedOut, login: { ...signedOut.login, throttle } },
    ],
    ['login-started while signing in', { type: 'login-started', email: 'x', ...stamp }, signingIn],
    ['login-started while signed in', { type: 'login-started', email: 'x', ...stamp }, signedIn],
    [
      'login-started while a re-authentication runs',
      { type: 'login-started', email: 'x', ...stamp },
      { ...hardLocked, gate: { ...hardLock('expired'), busy: true } },
    ],
    [
      'login-succeeded after the phase moved on',
      { type: 'login-succeeded', session: renewedA, ...stamp },
      signedOut,
    ],
    [
      'login-succeeded while signing out',
      { type: 'login-succeeded', session: renewedA, ...stamp },
      signingOut,
    ],
    [
      'login-failed while signed in',
      { type: 'login-failed', failure: failures.network, ...stamp },
      signedIn,
    ],
  ])('%s: ' + unchanged, (_name, event, prior) => {
    expect(transitionAccess(prior, event)).toBe(prior);
  });
});

describe('transitionAccess: session checks', () => {
  const expiredCountdown = computeCountdown(session(alice, -1), t, null);
  const expiredSignedIn: AccessState = {
    ...signedIn,
    countdown: expiredCountdown,
    deadlineCheck: { kind: 'pending', since: at - 10 },
  };

  it.each<Case>([
    [
      'sync-started notes the trigger',
      { type: 'sync-started', trigger: 'focus', ...stamp },
      signedIn,
      withEntries(signedIn, entry('sync', 'focus')),
    ],
    [
      'sync-succeeded renews the session and clears connectivity and deadline check',
      { type: 'sync-succeeded', session: renewedA, trigger: 'deadline', ...stamp },
      { ...expiredSignedIn, connectivity: { kind: 'unreachable', reference: ref, since: 5 } },
      withEntries(
        { ...signedIn, session: renewedA, countdown: computeCountdown(renewedA, t, null) },
        entry('synced', 'deadline'),
      ),
    ],
    [
      'sync-succeeded during a voluntary re-authentication keeps the dialog open',
      { type: 'sync-succeeded', session: renewedA, trigger: 'manual', ...stamp },
      voluntary,
      withEntries(
        { ...voluntary, session: renewedA, countdown: computeCountdown(renewedA, t, null) },
        entry('synced', 'manual'),
      ),
    ],
    [
      'a different user in a session answer locks as invalid',
      { type: 'sync-succeeded', session: sessionB, trigger: 'focus', ...stamp },
      signedIn,
      lockedFrom(signedIn, 'invalid', 'user-mismatch'),
    ],
    [
      'session-lost locks with the code’s reason',
      { type: 'sync-failed', failure: failures.expired, trigger: 'focus', ...stamp },
      { ...signedIn, login: { ...signedIn.login, throttle } },
      lockedFrom(
        { ...signedIn, login: { ...signedIn.login, throttle } },
        'expired',
        'SESSION_EXPIRED',
      ),
    ],
    [
      'session-lost while the voluntary dialog is open locks hard',
      {
        type: 'sync-failed',
        failure: { kind: 'session-lost', code: 'AUTH_REQUIRED', reference: null },
        trigger: 'manual',
        ...stamp,
      },
      voluntary,
      lockedFrom(voluntary, 'required', 'AUTH_REQUIRED'),
    ],
    [
      'network marks the connection unreachable',
      { type: 'sync-failed', failure: failures.network, trigger: 'resume', ...stamp },
      signedIn,
      withEntries(
        { ...signedIn, connectivity: { kind: 'unreachable', reference: ref, since: at } },
        entry('sync-unreachable', 'resume'),
      ),
    ],
    [
      'a second network failure keeps the first one’s reference and time',
      { type: 'sync-failed', failure: failures.network, trigger: 'focus', ...stamp },
      { ...signedIn, connectivity: { kind: 'unreachable', reference: null, since: 7 } },
      withEntries(
        { ...signedIn, connectivity: { kind: 'unreachable', reference: null, since: 7 } },
        entry('sync-unreachable', 'focus'),
      ),
    ],
    [
      'a contract violation always replaces the connectivity',
      { type: 'sync-failed', failure: failures.contract, trigger: 'manual', ...stamp },
      { ...signedIn, connectivity: { kind: 'unreachable', reference: null, since: 7 } },
      withEntries(
        { ...signedIn, connectivity: { kind: 'contract-violation', reference: ref, since: at } },
        entry('sync-contract-violation', 'manual'),
      ),
    ],
    [
      '403 keeps the session with a notice',
      { type: 'sync-failed', failure: failures.forbidden, trigger: 'manual', ...stamp },
      signedIn,
      withEntries(
        { ...signedIn, notice: { code: 'forbidden', reference: ref, at } },
        entry('forbidden', 'manual'),
      ),
    ],
    [
      '403 on an expired countdown retries the deadline check a minute later',
      { type: 'sync-failed', failure: failures.forbidden, trigger: 'deadline', ...stamp },
      expiredSignedIn,
      withEntries(
        {
          ...expiredSignedIn,
          notice: { code: 'forbidden', reference: ref, at },
          deadlineCheck: { kind: 'forbidden', retryAtMonotonic: t + 60_000 },
        },
        entry('forbidden', 'deadline'),
      ),
    ],
    [
      'a server error is a sync-unavailable notice',
      { type: 'sync-failed', failure: failures.unavailable, trigger: 'focus', ...stamp },
      signedIn,
      withEntries(
        { ...signedIn, notice: { code: 'sync-unavailable', reference: ref, at } },
        entry('sync-unavailable', 'focus'),
      ),
    ],
    [
      'any other failure is a sync-rejected notice named by kind',
      { type: 'sync-failed', failure: failures.rejected, trigger: 'focus', ...stamp },
      signedIn,
      withEntries(
        { ...signedIn, notice: { code: 'sync-rejected', reference: ref, at } },
        entry('sync-rejected', 'rejected'),
      ),
    ],
    [
      'deadline-check-started marks the check pending',
      { type: 'deadline-check-started', ...stamp },
      { ...signedIn, deadlineCheck: { kind: 'forbidden', retryAtMonotonic: t } },
      { ...signedIn, deadlineCheck: { kind: 'pending', since: at } },
    ],
    [
      'deadline-unconfirmed locks with reason deadline',
      { type: 'deadline-unconfirmed', ...stamp },
      expiredSignedIn,
      lockedFrom(expiredSignedIn, 'deadline', 'server-unconfirmed'),
    ],
  ])('%s', (_name, event, prior, expected) => {
    expect(transitionAccess(prior, event)).toEqual(expected);
  });

  it.each<UnchangedCase>([
    [
      'sync-started when signed out',
      { type: 'sync-started', trigger: 'manual', ...stamp },
      signedOut,
    ],
    [
      'sync-started in a hard lock',
      { type: 'sync-started', trigger: 'manual', ...stamp },
      hardLocked,
    ],
    [
      'sync-succeeded while signing out',
      { type: 'sync-succeeded', session: renewedA, trigger: 'manual', ...stamp },
      signingOut,
    ],
    [
      'sync-succeeded in a hard lock',
      { type: 'sync-succeeded', session: renewedA, trigger: 'manual', ...stamp },
      hardLocked,
    ],
    [
      'sync-failed while signing out',
      { type: 'sync-failed', failure: failures.expired, trigger: 'manual', ...stamp },
      signingOut,
    ],
    [
      'sync-failed when signed out',
      { type: 'sync-failed', failure: failures.network, trigger: 'manual', ...stamp },
      signedOut,
    ],
    [
      'deadline-check-started when already pending',
      { type: 'deadline-check-started', ...stamp },
      expiredSignedIn,
    ],
    [
      'deadline-check-started while signing out',
      { type: 'deadline-check-started', ...stamp },
      signingOut,
    ],
    [
      'deadline-unconfirmed while signing out',
      { type: 'deadline-unconfirmed', ...stamp },
      signingOut,
    ],
    ['deadline-unconfirmed in a hard lock', { type: 'deadline-unconfirmed', ...stamp }, hardLocked],
  ])('%s: ' + unchanged, (_name, event, prior) => {
    expect(transitionAccess(prior, event)).toBe(prior);
  });
});

describe('transitionAccess: ticks and resume', () => {
  const atRemaining = (state: AccessState, remainingMs: number): AccessState => {
    const s = session(alice, remainingMs);
    return { ...state, session: s, countdown: computeCountdown(s, t - 1000, null) };
  };

  it('counts down and writes one expiry-warning when 300 seconds are reached', () => {
    const prior = atRemaining(signedIn, 300_500); // 302 s at the previous tick
    expect(prior.countdown?.remainingSeconds).toBe(302);
    const first = transitionAccess(prior, { type: 'tick', ...stamp });
    expect(first.countdown).toMatchObject({ remainingSeconds: 301, warning: false });
    const second = transitionAccess(first, { type: 'tick', at, monotonicAt: t + 1000 });
    expect(second.countdown).toMatchObject({
      remainingSeconds: 300,
      warning: true,
      expired: false,
    });
    expect(second.history.slice(-1)).toEqual([entry('expiry-warning', 'idle')]);
    const third = transitionAccess(second, { type: 'tick', at, monotonicAt: t + 2000 });
    expect(third.countdown?.remainingSeconds).toBe(299);
    expect(third.history).toEqual(second.history);
  });

  it('never lets the countdown rise, and reaches expired at zero', () => {
    const prior = atRemaining(signedIn, 10_000);
    const earlier = transitionAccess(prior, { type: 'tick', at, monotonicAt: t - 5000 });
    expect(earlier).toBe(prior);
    const late = transitionAccess(prior, { type: 'tick', at, monotonicAt: t + 10_001 });
    expect(late.countdown).toMatchObject({ remainingSeconds: 0, expired: true, warning: true });
  });

  it('keeps counting during a voluntary re-authentication and also runs a present throttle', () => {
    // A rate-limited attempt in the dialog sets a throttle while the session counts down.
    const prior: AccessState = {
      ...atRemaining(voluntary, 600_000),
      gate: { ...voluntaryLock, failure: failures.rateLimited },
      login: { ...voluntary.login, throttle: { untilMonotonic: t + 2000, remainingSeconds: 3 } },
    };
    const counting = transitionAccess(prior, { type: 'tick', ...stamp });
    expect(counting.countdown?.remainingSeconds).toBe(600);
    expect(counting.login.throttle).toEqual({ untilMonotonic: t + 2000, remainingSeconds: 2 });
    const released = transitionAccess(counting, { type: 'tick', at, monotonicAt: t + 2000 });
    expect(released.countdown?.remainingSeconds).toBe(598);
    expect(released.login.throttle).toBeNull();
    expect(released.gate).toEqual(voluntaryLock);
    expect(released.notice).toEqual({ code: 'throttle-released', reference: null, at });
    expect(released.history.slice(-1)).toEqual([entry('throttle-released')]);
  });

  it.each<Case>([
    [
      'a throttle counts down',
      { type: 'tick', ...stamp },
      { ...signedOut, login: { ...signedOut.login, throttle } },
      {
        ...signedOut,
        login: { ...signedOut.login, throttle: { ...throttle, remainingSeconds: 12 } },
      },
    ],
    [
      'a throttle ends: a rate-limit failure goes, other failures stay',
      { type: 'tick', at, monotonicAt: throttle.untilMonotonic },
      {
        ...hardLocked,
        gate: { ...hardLock('expired'), failure: failures.rateLimited },
        login: { ...hardLocked.login, failure: failures.network, throttle },
      },
      withEntries(
        {
          ...hardLocked,
          gate: hardLock('expired'),
          login: { ...hardLocked.login, failure: failures.network },
          notice: { code: 'throttle-released', reference: null, at },
        },
        entry('throttle-released'),
      ),
    ],
    [
      'a throttle ends on the sign-in page',
      { type: 'tick', at, monotonicAt: throttle.untilMonotonic + 5 },
      { ...signedOut, login: { ...signedOut.login, failure: failures.rateLimited, throttle } },
      withEntries(
        { ...signedOut, notice: { code: 'throttle-released', reference: null, at } },
        entry('throttle-released'),
      ),
    ],
    [
      'resume lowers both monotonic marks by the pause and recomputes the countdown',
      { type: 'resume-detected', pausedMs: 1_200_400, ...stamp },
      signedIn,
      withEntries(
        {
          ...signedIn,
          session: {
            ...sessionA,
            syncedAtMonotonic: sessionA.syncedAtMonotonic - 1_200_400,
            deadlineAtMonotonic: sessionA.deadlineAtMonotonic - 1_200_400,
          },
          countdown: { ...countdownA, remainingSeconds: 600 },
        },
        entry('resume', '1200s'),
      ),
    ],
    [
      'a negative pause counts as none',
      { type: 'resume-detected', pausedMs: -5000, ...stamp },
      signedIn,
      withEntries(
        { ...signedIn, countdown: { ...countdownA, remainingSeconds: 1800 } },
        entry('resume', '0s'),
      ),
    ],
  ])('%s', (_name, event, prior, expected) => {
    expect(transitionAccess(prior, event)).toEqual(expected);
  });

  it.each<UnchangedCase>([
    ['tick when signed out without throttle', { type: 'tick', ...stamp }, signedOut],
    ['tick in a hard lock without throttle', { type: 'tick', ...stamp }, hardLocked],
    ['tick with nothing to change', { type: 'tick', at, monotonicAt: t - 1000 }, signedIn],
    [
      'resume-detected when signed out',
      { type: 'resume-detected', pausedMs: 5000, ...stamp },
      signedOut,
    ],
    [
      'resume-detected in a hard lock',
      { type: 'resume-detected', pausedMs: 5000, ...stamp },
      hardLocked,
    ],
  ])('%s: ' + unchanged, (_name, event, prior) => {
    expect(transitionAccess(prior, event)).toBe(prior);
  });
});

describe('transitionAccess: re-authentication dialog, sign-out and notices', () => {
  it.each<Case>([
    [
      'reauth-opened opens the voluntary lock',
      { type: 'reauth-opened', ...stamp },
      signedIn,
      withEntries(voluntary, entry('reauthentication-opened')),
    ],
    [
      'reauth-dismissed returns to the session',
      { type: 'reauth-dismissed', ...stamp },
      { ...voluntary, gate: { ...voluntaryLock, failure: failures.credentials } },
      withEntries(signedIn, entry('reauthentication-dismissed')),
    ],
    [
      'logout-started from a lock makes the lock busy without failure',
      { type: 'logout-started', ...stamp },
      { ...hardLocked, gate: { ...hardLock('deadline'), failure: failures.network } },
      withEntries(
        { ...hardLocked, phase: 'signing-out', gate: { ...hardLock('deadline'), busy: true } },
        entry('logout-started'),
      ),
    ],
    [
      'logout-started when signed in',
      { type: 'logout-started', ...stamp },
      signedIn,
      withEntries(signingOut, entry('logout-started')),
    ],
    [
      'logout-finished keeps only the throttle',
      { type: 'logout-finished', failure: null, ...stamp },
      { ...signingOut, login: { ...signingOut.login, email: 'x@example.com', throttle } },
      {
        ...signedOut,
        login: { ...signedOut.login, throttle },
        notice: { code: 'signed-out', reference: null, at },
      },
    ],
    [
      'logout-finished after a network failure',
      { type: 'logout-finished', failure: failures.network, ...stamp },
      signingOut,
      { ...signedOut, notice: { code: 'logout-network-error', reference: ref, at } },
    ],
    [
      'logout-finished when the session had already ended',
      { type: 'logout-finished', failure: failures.revoked, ...stamp },
      signingOut,
      { ...signedOut, notice: { code: 'logout-already-ended', reference: ref, at } },
    ],
    [
      'logout-finished after a server error',
      { type: 'logout-finished', failure: failures.unavailable, ...stamp },
      signingOut,
      { ...signedOut, notice: { code: 'logout-server-error', reference: ref, at } },
    ],
    [
      'logout-finished after an unexpected failure',
      { type: 'logout-finished', failure: { kind: 'unexpected', reference: null }, ...stamp },
      signedIn,
      { ...signedOut, notice: { code: 'logout-server-error', reference: null, at } },
    ],
    [
      'notice-dismissed removes the notice',
      { type: 'notice-dismissed' },
      { ...signedIn, notice: { code: 'forbidden', reference: ref, at } },
      signedIn,
    ],
    [
      'work-blocked shows its notice and names the action',
      { type: 'work-blocked', action: 'logout', ...stamp },
      signedIn,
      withEntries(
        { ...signedIn, notice: { code: 'work-blocked', reference: null, at } },
        entry('work-blocked', 'logout'),
      ),
    ],
  ])('%s', (_name, event, prior, expected) => {
    expect(transitionAccess(prior, event)).toEqual(expected);
  });

  it.each<UnchangedCase>([
    ['reauth-opened in a lock', { type: 'reauth-opened', ...stamp }, hardLocked],
    ['reauth-opened when signed out', { type: 'reauth-opened', ...stamp }, signedOut],
    ['reauth-dismissed in a hard lock', { type: 'reauth-dismissed', ...stamp }, hardLocked],
    [
      'reauth-dismissed while the re-authentication runs',
      { type: 'reauth-dismissed', ...stamp },
      { ...voluntary, gate: { ...voluntaryLock, busy: true } },
    ],
    ['logout-started when signed out', { type: 'logout-started', ...stamp }, signedOut],
    ['logout-started while signing out', { type: 'logout-started', ...stamp }, signingOut],
    ['notice-dismissed without notice', { type: 'notice-dismissed' }, signedIn],
  ])('%s: ' + unchanged, (_name, event, prior) => {
    expect(transitionAccess(prior, event)).toBe(prior);
  });

  it('keeps the last 40 history entries', () => {
    let state = signedIn;
    for (let i = 0; i < 45; i += 1) {
      state = transitionAccess(state, {
        type: 'sync-started',
        trigger: 'manual',
        at: i,
        monotonicAt: t,
      });
    }
    expect(state.history).toHaveLength(40);
    expect(state.history[0]).toEqual({ at: 5, event: 'sync', detail: 'manual' });
    expect(state.history[39]).toEqual({ at: 44, event: 'sync', detail: 'manual' });
  });
});
