// The access controller against the real ERP API client and the scripted test
// ERP server on loopback; time moves only when the test moves it.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AccessState } from './access-state';
import {
  demo,
  monteur,
  startAccessFixture,
  type AccessFixture,
} from './test-support/access-harness';

const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

let f: AccessFixture;

beforeEach(async () => {
  f = await startAccessFixture();
});
afterEach(async () => {
  await f.close();
});

const state = (): AccessState => f.access.getState();
const events = () => state().history.map((entry) => entry.event);
const requestsTo = (method: string, path: string) =>
  f.server.requests().filter((request) => request.method === method && request.path === path);
const liveSessions = () => f.server.sessions().filter((session) => session.ended === null);

async function signIn(credentials: { email: string; password: string } = demo): Promise<string> {
  await f.access.login(credentials);
  expect(state().phase).toBe('signed-in');
  const token = f.client.accessToken;
  if (token === null) throw new Error('no token after sign-in');
  return token;
}

describe('sign-in', () => {
  it('signs in, holds the token and counts down from the server deadline', async () => {
    const seen: string[] = [];
    f.access.subscribe(() => seen.push(state().phase));
    await f.access.login(demo);

    expect(seen).toEqual(['signing-in', 'signed-in']);
    const { session, countdown, login } = state();
    expect(session?.user).toEqual({
      id: '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d',
      email: 'demo@hallwerk.example',
      name: 'Dana Demo',
      roles: ['office', 'erp.read', 'erp.write'],
    });
    expect(session?.deadlineKind).toBe('idle');
    expect(countdown).toMatchObject({ remainingSeconds: 900, warning: false, expired: false });
    expect(login).toEqual({ email: '', busy: false, failure: null, throttle: null });
    expect(f.client.accessToken).toBe(liveSessions()[0]?.token);
    expect(f.access.getSessionGeneration()).toBe(1);
    expect(events()).toEqual(['login-started', 'signed-in']);
    // The auth claim has ended: an installation could start now.
    expect(f.gate.workSafety.acquire('install').kind).toBe('acquired');

    f.time.elapse(3000);
    expect(state().countdown?.remainingSeconds).toBe(897);
  });

  it('keeps the e-mail and names the wrong password', async () => {
    await f.access.login({ email: demo.email, password: 'wrong' });
    expect(state().phase).toBe('signed-out');
    expect(state().login).toMatchObject({ email: demo.email, busy: false, throttle: null });
    expect(state().login.failure).toEqual({
      kind: 'invalid-credentials',
      reference: expect.stringMatching(uuid),
    });
    expect(f.client.accessToken).toBeNull();
    expect(events()).toEqual(['login-started', 'login-failed']);
  });

  it('throttles after a rate limit, counts down and releases with a notice', async () => {
    f.server.setRateLimit({ attempts: 1, windowMs: 3000 });
    await f.access.login({ email: demo.email, password: 'wrong' });
    await f.access.login(demo);
    expect(state().login.failure).toMatchObject({ kind: 'rate-limited', retryAfterSeconds: 3 });
    expect(state().login.throttle).toEqual({
      untilMonotonic: f.time.mono + 3000,
      remainingSeconds: 3,
    });

    // A sign-in while throttled sends nothing and changes nothing.
    const before = state();
    const sent = requestsTo('POST', '/api/v1/auth/login').length;
    await f.access.login(demo);
    expect(state()).toBe(before);
    expect(requestsTo('POST', '/api/v1/auth/login')).toHaveLength(sent);

    f.time.elapse(1000);
    expect(state().login.throttle?.remainingSeconds).toBe(2);
    f.time.elapse(1000);
    expect(state().login.throttle?.remainingSeconds).toBe(1);
    f.time.elapse(1000);
    expect(state().login.throttle).toBeNull();
    expect(state().login.failure).toBeNull();
    expect(state().notice).toMatchObject({ code: 'throttle-released' });
    expect(f.time.pendingTasks).toBe(0);

    await f.access.login(demo);
    expect(state().phase).toBe('signed-in');
  });

  it('falls back to 30 seconds when the server sends no Retry-After', async () => {
    f.server.setRateLimit({ attempts: 1, windowMs: 60_000, retryAfterSeconds: null });
    await f.access.login({ email: demo.email, password: 'wrong' });
    await f.access.login(demo);
    expect(state().login.throttle?.remainingSeconds).toBe(30);
  });

  it('reports a refusing work gate and sends nothing', async () => {
    const lease = f.gate.workSafety.acquire('install');
    expect(lease.kind).toBe('acquired');
    await f.access.login(demo);
    expect(state().phase).toBe('signed-out');
    expect(state().notice).toMatchObject({ code: 'work-blocked' });
    expect(state().history.at(-1)).toMatchObject({ event: 'work-blocked', detail: 'login' });
    expect(requestsTo('POST', '/api/v1/auth/login')).toHaveLength(0);
  });

  it('turns a malformed login answer into a contract failure', async () => {
    f.server.script({
      method: 'POST',
      path: '/api/v1/auth/login',
      status: 200,
      body: '{"accessToken":1}',
    });
    await f.access.login(demo);
    expect(state().phase).toBe('signed-out');
    expect(state().login.failure).toMatchObject({ kind: 'contract' });
    expect(f.client.accessToken).toBeNull();
  });
});

describe('session deadline', () => {
  it('confirms a reached deadline with the server, which renewed it meanwhile', async () => {
    f.server.setLifetimes({ idleMs: 20_000 });
    await signIn();
    f.time.elapse(10_000);
    // Another module used the session: the server's idle deadline moved on.
    await f.client.dashboardSummary();
    f.time.elapse(10_000);
    expect(state().countdown).toMatchObject({ remainingSeconds: 0, expired: true });
    expect(state().deadlineCheck.kind).toBe('pending');
    await vi.waitFor(() => expect(state().deadlineCheck.kind).toBe('none'));
    expect(state().phase).toBe('signed-in');
    // The check itself used the session, so its idle deadline starts anew.
    expect(state().countdown).toMatchObject({ remainingSeconds: 20, expired: false });
    expect(state().history.at(-1)).toMatchObject({ event: 'synced', detail: 'deadline' });
  });

  it('locks with the server’s code when the session did end there', async () => {
    f.server.setLifetimes({ idleMs: 5000 });
    await signIn();
    f.time.elapse(5000);
    await vi.waitFor(() => expect(state().phase).toBe('locked'));
    expect(state().gate).toEqual({
      reason: 'expired',
      dismissible: false,
      failure: null,
      busy: false,
    });
    expect(state().countdown).toBeNull();
    expect(f.client.accessToken).toBeNull();
    expect(f.access.getSessionGeneration()).toBe(2);
  });

  it('locks and revokes the token on the server when it cannot confirm the deadline', async () => {
    f.server.setLifetimes({ idleMs: 20_000 });
    const token = await signIn();
    f.time.elapse(10_000);
    await f.client.dashboardSummary(); // still live on the server until +30 s
    f.server.script({ method: 'GET', path: '/api/v1/auth/session', reset: 'before-headers' });
    f.time.elapse(10_000);

    await vi.waitFor(() => expect(state().phase).toBe('locked'));
    expect(state().gate?.reason).toBe('deadline');
    expect(state().connectivity.kind).toBe('unreachable');
    expect(state().history.at(-1)).toMatchObject({ event: 'locked', detail: 'server-unconfirmed' });
    expect(f.client.accessToken).toBeNull();
    await vi.waitFor(() => expect(requestsTo('DELETE', '/api/v1/auth/session')).toHaveLength(1));
    expect(requestsTo('DELETE', '/api/v1/auth/session')[0]?.headers.authorization).toBe(
      `Bearer ${token}`,
    );
    await vi.waitFor(() =>
      expect(f.server.sessions().find((s) => s.token === token)?.ended).toBe('logout'),
    );
  });

  it('keeps the new token when a revocation overlaps a re-authentication', async () => {
    f.server.setLifetimes({ idleMs: 20_000 });
    const oldToken = await signIn();
    f.time.elapse(10_000);
    await f.client.dashboardSummary();
    f.access.openReauthentication();
    f.server.script({
      method: 'GET',
      path: '/api/v1/auth/session',
      delayMs: 100,
      reset: 'before-headers',
    });
    f.server.script({ method: 'POST', path: '/api/v1/auth/login', delayMs: 200 });
    f.server.script({ method: 'DELETE', path: '/api/v1/auth/session', delayMs: 300 });
    f.time.elapse(10_000);
    await vi.waitFor(() => expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(1));

    // The user submits the dialog while the deadline check is still out.
    await f.access.login(demo);
    expect(state().phase).toBe('signed-in');
    expect(events()).toContain('reauthenticated');
    const newest = f.server.sessions().at(-1);
    expect(newest?.token).not.toBe(oldToken);
    expect(f.client.accessToken).toBe(newest?.token);
    expect(f.server.sessions().find((s) => s.token === oldToken)?.ended).toBe('logout');
    await f.client.dashboardSummary();
  });

  it('keeps the session on a 403 and asks again a minute later', async () => {
    f.server.setLifetimes({ idleMs: 5000 });
    await signIn();
    f.server.script({
      method: 'GET',
      path: '/api/v1/auth/session',
      status: 403,
      error: { code: 'FORBIDDEN' },
    });
    f.time.elapse(5000);
    await vi.waitFor(() => expect(state().deadlineCheck.kind).toBe('forbidden'));
    expect(state().phase).toBe('signed-in');
    expect(state().notice?.code).toBe('forbidden');
    expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(1);

    f.time.elapse(59_000);
    expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(1);
    f.time.elapse(1000);
    await vi.waitFor(() => expect(state().phase).toBe('locked'));
    expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(2);
    expect(state().gate?.reason).toBe('expired');
  });

  it('writes one expiry warning when 300 seconds remain', async () => {
    f.server.setLifetimes({ idleMs: 302_000 });
    await signIn();
    f.time.elapse(3000);
    expect(state().countdown).toMatchObject({ remainingSeconds: 299, warning: true });
    expect(events().filter((event) => event === 'expiry-warning')).toHaveLength(1);
  });
});

describe('resume after sleep', () => {
  it('takes a tick 10 s late as ordinary and 10.001 s late as a resume', async () => {
    await signIn();
    f.time.sleep(11_000); // the tick due after 1 s arrives 10 s late
    expect(events()).not.toContain('resume');
    f.time.sleep(11_001);
    expect(state().history.find((entry) => entry.event === 'resume')?.detail).toBe('10s');
    await vi.waitFor(() => expect(events().at(-1)).toBe('synced'));
    expect(state().history.at(-1)?.detail).toBe('resume');
  });

  it('lowers the countdown by the sleep and confirms the session', async () => {
    f.server.setLifetimes({ idleMs: 3_600_000 });
    await signIn();
    const sessionChecks = requestsTo('GET', '/api/v1/auth/session').length;
    f.time.sleep(20 * 60_000);
    // The first late tick: 20 minutes went by although the monotonic clock stood still.
    expect(state().history.find((entry) => entry.event === 'resume')?.detail).toBe('1199s');
    expect(state().countdown?.remainingSeconds).toBe(3600 - 1199);
    await vi.waitFor(() => expect(events().at(-1)).toBe('synced'));
    expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(sessionChecks + 1);
    expect(state().countdown?.remainingSeconds).toBe(3600);
  });

  it('locks when the session ran out during the sleep', async () => {
    f.server.setLifetimes({ idleMs: 600_000 });
    await signIn();
    f.time.sleep(20 * 60_000);
    await vi.waitFor(() => expect(state().phase).toBe('locked'));
    expect(state().gate?.reason).toBe('expired');
  });
});

describe('session checks', () => {
  it('coalesces focus checks within a second of a completed one, never manual ones', async () => {
    await signIn();
    await f.access.resync('manual');
    const after = requestsTo('GET', '/api/v1/auth/session').length;
    f.time.elapse(999);
    f.access.notifyFocus();
    f.access.notifyVisibility(true);
    await f.access.resync('manual');
    expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(after + 1);
    f.time.elapse(1000);
    f.access.notifyVisibility(false);
    expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(after + 1);
    f.access.notifyFocus();
    await vi.waitFor(() =>
      expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(after + 2),
    );
  });

  it('runs one check at a time and drops an answer that arrives after a sign-out', async () => {
    await signIn();
    f.server.script({ method: 'GET', path: '/api/v1/auth/session', delayMs: 150 });
    const first = f.access.resync('manual');
    expect(f.access.resync('focus')).toBe(first);
    const signOut = f.access.logout();
    await Promise.all([first, signOut]);
    expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(1);
    expect(state().phase).toBe('signed-out');
    expect(state().history).toEqual([]);
    expect(state().notice?.code).toBe('signed-out');
  });

  it('keeps the session while the server is unreachable or answers nonsense', async () => {
    await signIn();
    f.server.script({ method: 'GET', path: '/api/v1/auth/session', reset: 'before-headers' });
    await f.access.resync('manual');
    expect(state().phase).toBe('signed-in');
    expect(state().connectivity).toMatchObject({
      kind: 'unreachable',
      reference: expect.stringMatching(uuid),
    });
    f.server.script({
      method: 'GET',
      path: '/api/v1/auth/session',
      status: 200,
      body: '{"user":null}',
    });
    await f.access.resync('manual');
    expect(state().connectivity.kind).toBe('contract-violation');
    await f.access.resync('manual');
    expect(state().connectivity).toEqual({ kind: 'online', reference: null, since: null });
  });

  it('locks when the server answers for a different user', async () => {
    await signIn();
    f.server.script({
      method: 'GET',
      path: '/api/v1/auth/session',
      status: 200,
      body: JSON.stringify({
        serverTime: '2026-03-02T08:00:00.000Z',
        idleExpiresAt: '2026-03-02T08:10:00.000Z',
        reauthenticateAt: '2026-03-02T09:00:00.000Z',
        user: {
          id: '2b8e4f10-6c3d-4a7e-8b1f-9d0c2e3a4b5c',
          email: 'm@example.com',
          name: 'M',
          roles: [],
        },
      }),
    });
    await f.access.resync('manual');
    expect(state().gate?.reason).toBe('invalid');
    expect(state().history.at(-1)).toMatchObject({ event: 'locked', detail: 'user-mismatch' });
  });
});

describe('a 401 reported by a feature', () => {
  it('locks with the reported code and invalidates the work gate', async () => {
    await signIn();
    f.server.revokeSessions();
    const failure = await f.client.dashboardSummary().catch((error: unknown) => error);
    expect(failure).toMatchObject({ status: 401, code: 'SESSION_REVOKED' });
    const lease = f.gate.workSafety.acquire('install');
    if (lease.kind !== 'acquired') throw new Error('lease refused');

    const { code, requestId } = failure as { code: string; requestId: string };
    f.access.requireAuthentication({ expectedGeneration: 0, code, reference: requestId });
    expect(state().phase).toBe('signed-in'); // a report from an earlier session
    f.access.requireAuthentication({ expectedGeneration: 1, code, reference: requestId });
    expect(state().phase).toBe('locked');
    expect(state().gate?.reason).toBe('revoked');
    expect(lease.lease.stillValid()).toBe(false);
    expect(f.client.accessToken).toBeNull();
    expect(state().history.at(-1)).toMatchObject({ event: 'locked', detail: 'SESSION_REVOKED' });
  });

  it('treats an unknown code as AUTH_REQUIRED', async () => {
    await signIn();
    f.access.requireAuthentication({ expectedGeneration: 1, code: 'HTTP_ERROR', reference: null });
    expect(state().gate?.reason).toBe('required');
  });
});

describe('re-authentication', () => {
  it('opens voluntarily, keeps counting, and "Später" returns to the session', async () => {
    await signIn();
    f.access.openReauthentication();
    expect(state().phase).toBe('locked');
    expect(state().gate).toEqual({
      reason: 'voluntary',
      dismissible: true,
      failure: null,
      busy: false,
    });
    f.time.elapse(2000);
    expect(state().countdown?.remainingSeconds).toBe(898);
    f.access.dismissReauthentication();
    expect(state().phase).toBe('signed-in');
    expect(state().gate).toBeNull();
    expect(f.access.getSessionGeneration()).toBe(1);
  });

  it('replaces the session on success and raises the generation', async () => {
    const oldToken = await signIn();
    f.access.openReauthentication();
    await f.access.login(demo);
    expect(state().phase).toBe('signed-in');
    expect(state().gate).toBeNull();
    expect(f.access.getSessionGeneration()).toBe(2);
    expect(f.client.accessToken).not.toBe(oldToken);
    expect(events().slice(-2)).toEqual(['reauthentication-started', 'reauthenticated']);
  });

  it('releases a throttle set in the dialog while the session counts down', async () => {
    await signIn();
    f.server.setRateLimit({ attempts: 1, windowMs: 2000 });
    f.access.openReauthentication();
    await f.access.login({ email: demo.email, password: 'wrong' });
    await f.access.login(demo);
    expect(state().gate?.failure).toMatchObject({ kind: 'rate-limited', retryAfterSeconds: 2 });
    expect(state().login.throttle?.remainingSeconds).toBe(2);

    f.time.elapse(1000);
    expect(state().login.throttle?.remainingSeconds).toBe(1);
    f.time.elapse(1000);
    expect(state().login.throttle).toBeNull();
    expect(state().gate).toEqual({
      reason: 'voluntary',
      dismissible: true,
      failure: null,
      busy: false,
    });
    expect(state().notice?.code).toBe('throttle-released');
    await f.access.login(demo);
    expect(state().phase).toBe('signed-in');
  });

  it('starts over when a different user signs in at the lock', async () => {
    await signIn();
    f.server.revokeSessions();
    await f.access.resync('manual');
    expect(state().gate?.reason).toBe('revoked');
    await f.access.login(monteur);
    expect(state().phase).toBe('signed-in');
    expect(state().session?.user.name).toBe('Max Monteur');
    expect(state().notice?.code).toBe('user-changed');
    expect(state().history).toEqual([expect.objectContaining({ event: 'reauthenticated' })]);
    expect(f.access.getSessionGeneration()).toBe(3);
  });

  it('turns the voluntary dialog into a hard lock when the session is lost meanwhile', async () => {
    await signIn();
    f.access.openReauthentication();
    f.server.revokeSessions();
    await f.access.resync('manual');
    expect(state().gate).toEqual({
      reason: 'revoked',
      dismissible: false,
      failure: null,
      busy: false,
    });
    f.access.dismissReauthentication();
    expect(state().phase).toBe('locked');
  });
});

describe('sign-out', () => {
  it('ends the server session and clears everything but a throttle', async () => {
    const token = await signIn();
    await f.access.logout();
    expect(state()).toMatchObject({ phase: 'signed-out', session: null, history: [] });
    expect(state().notice).toMatchObject({ code: 'signed-out', reference: null });
    expect(f.client.accessToken).toBeNull();
    expect(f.server.sessions().find((s) => s.token === token)?.ended).toBe('logout');
    expect(requestsTo('DELETE', '/api/v1/auth/session')[0]?.headers['idempotency-key']).toMatch(
      uuid,
    );
    expect(f.access.getSessionGeneration()).toBe(3);
  });

  it.each([
    [
      'the server fails',
      { status: 503, error: { code: 'SERVICE_UNAVAILABLE' } } as const,
      'logout-server-error',
    ],
    ['the network is gone', { reset: 'before-headers' } as const, 'logout-network-error'],
    [
      'the session had already ended',
      { status: 401, error: { code: 'SESSION_EXPIRED' } } as const,
      'logout-already-ended',
    ],
  ])('signs out locally when %s', async (_name, fault, notice) => {
    await signIn();
    f.server.script({ method: 'DELETE', path: '/api/v1/auth/session', ...fault });
    await f.access.logout();
    expect(state().phase).toBe('signed-out');
    expect(state().notice?.code).toBe(notice);
    expect(f.client.accessToken).toBeNull();
  });

  it('gives repeated calls the same completion and runs one sign-out', async () => {
    await signIn();
    const first = f.access.logout();
    expect(f.access.logout()).toBe(first);
    await first;
    expect(requestsTo('DELETE', '/api/v1/auth/session')).toHaveLength(1);
  });

  it('waits for a running re-authentication, then signs out', async () => {
    await signIn();
    f.access.openReauthentication();
    f.server.script({ method: 'POST', path: '/api/v1/auth/login', delayMs: 100 });
    const phases: string[] = [];
    f.access.subscribe(() => phases.push(state().phase));
    const reauthenticating = f.access.login(demo);
    await vi.waitFor(() => expect(state().gate?.busy).toBe(true));
    const signingOut = f.access.logout();
    await Promise.all([reauthenticating, signingOut]);
    expect(phases).toEqual(['locked', 'signed-in', 'signing-out', 'signed-out']);
    // The sign-out ended the new session, not only the one it replaced.
    const newest = f.server.sessions().at(-1);
    expect(newest?.ended).toBe('logout');
  });

  it('keeps a rate-limit throttle across a sign-out', async () => {
    await signIn();
    f.server.setRateLimit({ attempts: 1, windowMs: 10_000 });
    f.access.openReauthentication();
    await f.access.login({ email: demo.email, password: 'wrong' });
    await f.access.login(demo);
    await f.access.logout();
    expect(state().login.throttle?.remainingSeconds).toBe(10);
  });

  it('is refused while the work gate holds a lease', async () => {
    await signIn();
    const lease = f.gate.workSafety.acquire('restart');
    expect(lease.kind).toBe('acquired');
    await f.access.logout();
    expect(state().phase).toBe('signed-in');
    expect(state().notice?.code).toBe('work-blocked');
    expect(requestsTo('DELETE', '/api/v1/auth/session')).toHaveLength(0);
  });
});

describe('work gate claims', () => {
  it('holds an auth claim during a sign-in', async () => {
    f.server.script({ method: 'POST', path: '/api/v1/auth/login', delayMs: 100 });
    const signingIn = f.access.login(demo);
    expect(f.gate.workSafety.acquire('install')).toEqual({
      kind: 'blocked',
      reasons: ['AUTH_TRANSITION'],
    });
    await signingIn;
    const lease = f.gate.workSafety.acquire('install');
    expect(lease.kind).toBe('acquired');
  });

  it('a resume check is required: it runs during an update and invalidates the lease', async () => {
    await signIn();
    const lease = f.gate.workSafety.acquire('install');
    if (lease.kind !== 'acquired') throw new Error('lease refused');
    const checks = requestsTo('GET', '/api/v1/auth/session').length;
    f.access.notifyFocus(); // ordinary checks are refused while the update holds the gate
    await f.access.resync('manual');
    expect(state().notice?.code).toBe('work-blocked');
    expect(lease.lease.stillValid()).toBe(true);
    f.time.sleep(30_000);
    await vi.waitFor(() =>
      expect(requestsTo('GET', '/api/v1/auth/session')).toHaveLength(checks + 1),
    );
    expect(lease.lease.stillValid()).toBe(false);
  });
});

describe('connection check', () => {
  it('answers reachable, failed or blocked and changes no state', async () => {
    const before = state();
    const [first, second] = [f.access.checkConnection(), f.access.checkConnection()];
    expect(second).toBe(first);
    expect(await first).toEqual({ kind: 'reachable' });
    f.server.script({ method: 'GET', path: '/health', reset: 'before-headers' });
    expect(await f.access.checkConnection()).toEqual({
      kind: 'failed',
      failure: { kind: 'network', reference: expect.stringMatching(uuid) },
    });
    f.gate.workSafety.acquire('install');
    expect(await f.access.checkConnection()).toEqual({ kind: 'blocked' });
    expect(requestsTo('GET', '/health')).toHaveLength(2);
    expect(state()).toBe(before);
  });
});
