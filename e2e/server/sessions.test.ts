import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { sessionCalls } from '../../client/access/session-calls';
import { isSessionResponse } from '../../client/access/session-contract';
import { ErpApiClient, extendErpApiClient } from '../../client/foundation/api';
import { demoUser, secondUser, startTestServer, type TestServer } from './test-server';

const start = '2030-03-01T08:00:00.000Z';
let server: TestServer;
beforeEach(async () => {
  server = await startTestServer({
    tls: false,
    now: start,
    lifetimes: { idleMs: 600_000, hardMs: 3_600_000 },
  });
});
afterEach(async () => {
  expect(server.contractFaults()).toEqual([]);
  await server.close();
});

const newClient = () => extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), sessionCalls);
async function signedIn(user = demoUser) {
  const client = newClient();
  const answer = await client.login({ email: user.email, password: user.password });
  return { client, answer };
}

describe('session deadlines on the server clock', () => {
  it('sets the deadlines from the lifetimes', async () => {
    const { answer } = await signedIn();
    expect(Date.parse(answer.serverTime) - Date.parse(start)).toBeLessThan(1000);
    expect(Date.parse(answer.idleExpiresAt) - Date.parse(answer.serverTime)).toBe(600_000);
    expect(Date.parse(answer.reauthenticateAt) - Date.parse(answer.serverTime)).toBe(3_600_000);
  });

  it('expires an idle session, and each authenticated use renews the idle deadline', async () => {
    const { client } = await signedIn();
    server.clock.advance(599_000);
    const renewed = await client.restoreSession();
    expect(Date.parse(renewed.idleExpiresAt) - Date.parse(renewed.serverTime)).toBe(600_000);
    server.clock.advance(599_000);
    await expect(client.dashboardSummary()).resolves.toBeDefined();
    server.clock.advance(600_000);
    await expect(client.restoreSession()).rejects.toMatchObject({
      status: 401,
      code: 'SESSION_EXPIRED',
    });
  });

  it('never lets the idle deadline pass the hard one, and ends the session there', async () => {
    const { client } = await signedIn();
    for (let used = 0; used < 6; used += 1) {
      server.clock.advance(590_000);
      const answer = await client.restoreSession();
      expect(isSessionResponse(answer)).toBe(true);
      expect(Date.parse(answer.idleExpiresAt)).toBeLessThanOrEqual(
        Date.parse(answer.reauthenticateAt),
      );
    }
    server.clock.advance(60_000);
    await expect(client.restoreSession()).rejects.toMatchObject({ code: 'SESSION_EXPIRED' });
  });

  it('takes lifetimes per user', async () => {
    server.setLifetimes({ idleMs: 30_000, hardMs: 60_000 }, secondUser.email);
    const { answer } = await signedIn(secondUser);
    expect(Date.parse(answer.idleExpiresAt) - Date.parse(answer.serverTime)).toBe(30_000);
    expect(Date.parse(answer.reauthenticateAt) - Date.parse(answer.serverTime)).toBe(60_000);
    expect(answer.user).toEqual({
      id: secondUser.id,
      email: secondUser.email,
      name: secondUser.name,
      roles: ['field'],
    });
    expect(() => server.setLifetimes({ idleMs: 3_600_001 })).toThrow(RangeError);
  });
});

describe('session loss codes', () => {
  it('answers AUTH_REQUIRED without a token and SESSION_INVALID for an unknown one', async () => {
    const client = newClient();
    await expect(client.restoreSession()).rejects.toMatchObject({
      status: 401,
      code: 'AUTH_REQUIRED',
    });
    client.setAccessToken('Z'.repeat(43));
    await expect(client.restoreSession()).rejects.toMatchObject({
      status: 401,
      code: 'SESSION_INVALID',
    });
  });

  it('answers SESSION_REVOKED after a test revokes the sessions of a user', async () => {
    const demo = await signedIn();
    const second = await signedIn(secondUser);
    expect(server.revokeSessions({ email: demoUser.email })).toBe(1);
    await expect(demo.client.restoreSession()).rejects.toMatchObject({ code: 'SESSION_REVOKED' });
    await expect(second.client.restoreSession()).resolves.toBeDefined();
  });

  it('refuses wrong credentials', async () => {
    const client = newClient();
    await expect(client.login({ email: demoUser.email, password: 'falsch' })).rejects.toMatchObject(
      {
        status: 401,
        code: 'AUTH_INVALID_CREDENTIALS',
      },
    );
    expect(client.accessToken).toBeNull();
  });
});

describe('sign-out', () => {
  it('deletes the session with the token and key, and a repeat with the key answers 204 again', async () => {
    const { client, answer } = await signedIn();
    const key = '6f1e2d3c-4b5a-4988-8776-655443322110';
    await client.logout({ idempotencyKey: key });
    expect(client.accessToken).toBeNull();
    const deletes = server.requests().filter((entry) => entry.method === 'DELETE');
    expect(deletes).toHaveLength(1);
    expect(deletes[0]?.headers.authorization).toBe(`Bearer ${answer.accessToken}`);
    expect(deletes[0]?.headers['idempotency-key']).toBe(key);

    client.setAccessToken(answer.accessToken);
    await client.logout({ idempotencyKey: key });
    client.setAccessToken(answer.accessToken);
    await expect(client.logout()).rejects.toMatchObject({ code: 'SESSION_REVOKED' });
    expect(client.accessToken).toBeNull();
    client.setAccessToken(answer.accessToken);
    await expect(client.restoreSession()).rejects.toMatchObject({ code: 'SESSION_REVOKED' });
  });
});

describe('sign-in rate limit', () => {
  it('answers 429 with Retry-After until the window frees', async () => {
    server.setRateLimit({ attempts: 2, windowMs: 60_000 });
    const client = newClient();
    const wrong = { email: demoUser.email, password: 'falsch' };
    await expect(client.login(wrong)).rejects.toMatchObject({ code: 'AUTH_INVALID_CREDENTIALS' });
    server.clock.advance(15_000);
    await expect(client.login(wrong)).rejects.toMatchObject({ code: 'AUTH_INVALID_CREDENTIALS' });
    await expect(client.login(demoUser)).rejects.toMatchObject({
      status: 429,
      code: 'RATE_LIMITED',
      retryAfterSeconds: 45,
    });
    server.clock.advance(45_000);
    await expect(client.login(demoUser)).resolves.toMatchObject({ tokenType: 'Bearer' });
  });

  it('sends a configured Retry-After, or none', async () => {
    const client = newClient();
    server.setRateLimit({ attempts: 1, windowMs: 60_000, retryAfterSeconds: 7 });
    await client.login(demoUser);
    await expect(client.login(demoUser)).rejects.toMatchObject({ retryAfterSeconds: 7 });
    server.setRateLimit({ attempts: 1, windowMs: 60_000, retryAfterSeconds: null });
    await client.login(demoUser);
    await expect(client.login(demoUser)).rejects.toMatchObject({
      code: 'RATE_LIMITED',
      retryAfterSeconds: null,
    });
  });
});
