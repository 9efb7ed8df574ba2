import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  ErpApiClient,
  ErpApiContractError,
  ErpApiNetworkError,
  extendErpApiClient,
} from '../foundation/api';
import { demoUser, startTestServer, type TestServer } from '../../e2e/server/test-server';
import { credentialsMessage, sessionCalls } from './session-calls';

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer({ tls: false });
});
afterAll(() => server.close());
afterEach(() => {
  server.clearFaults();
  server.clearRequests();
  expect(server.contractFaults()).toEqual([]);
});

const newClient = () => extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), sessionCalls);
const credentials = { email: demoUser.email, password: demoUser.password };

describe('session calls', () => {
  it('reads health and metadata without a token', async () => {
    const client = newClient();
    client.setAccessToken('a'.repeat(43));
    await expect(client.health()).resolves.toMatchObject({ status: 'ok' });
    await expect(client.meta()).resolves.toEqual({
      service: 'hallwerk-api',
      apiVersion: 'v1',
      customerMode: 'single-customer',
      vorlantContractVersion: '2024-06',
    });
    expect(server.requests().map((entry) => entry.headers.authorization)).toEqual([
      undefined,
      undefined,
    ]);
  });

  it('signs in, holds the token and uses it for the session and the dashboard', async () => {
    const client = newClient();
    const answer = await client.login(credentials);
    expect(client.accessToken).toBe(answer.accessToken);
    const [login] = server.requests();
    expect(login?.body).toBe(JSON.stringify(credentials));
    expect(login?.headers['content-type']).toBe('application/json');
    await expect(client.restoreSession()).resolves.toMatchObject({
      user: { email: demoUser.email },
    });
    await expect(client.dashboardSummary()).resolves.toMatchObject({ vorlantStatus: 'connected' });
    const auth = server
      .requests()
      .slice(1)
      .map((entry) => entry.headers.authorization);
    expect(auth).toEqual([`Bearer ${answer.accessToken}`, `Bearer ${answer.accessToken}`]);
  });

  it('keeps no token when the sign-in answer breaks the contract', async () => {
    const client = newClient();
    server.script({
      path: '/api/v1/auth/login',
      body: JSON.stringify({ accessToken: 'a'.repeat(43), tokenType: 'bearer' }),
    });
    await expect(client.login(credentials)).rejects.toBeInstanceOf(ErpApiContractError);
    expect(client.accessToken).toBeNull();
  });

  it('refuses credentials that are not two texts, sending nothing', () => {
    const client = newClient();
    for (const bad of [null, {}, { email: 'a@b.de' }, { email: 'a@b.de', password: 5 }]) {
      expect(() => client.login(bad as never)).toThrow(new TypeError(credentialsMessage));
    }
    expect(server.requests()).toEqual([]);
  });

  it('signs out without a token by sending nothing', async () => {
    const client = newClient();
    await expect(client.logout()).resolves.toBeUndefined();
    expect(server.requests()).toEqual([]);
  });

  it('signs out with a fresh key and drops the token even when the server fails', async () => {
    const client = newClient();
    await client.login(credentials);
    server.script({ method: 'DELETE', path: '/api/v1/auth/session', reset: 'before-headers' });
    await expect(client.logout()).rejects.toBeInstanceOf(ErpApiNetworkError);
    expect(client.accessToken).toBeNull();
    const key = server.requests().at(-1)?.headers['idempotency-key'];
    expect(key).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it('refuses a bad sign-out key at once, keeping the token', () => {
    const client = newClient();
    client.setAccessToken('a'.repeat(43));
    expect(() => client.logout({ idempotencyKey: 'x' })).toThrow(
      'ERP API idempotency key must be a UUID.',
    );
    expect(client.accessToken).toBe('a'.repeat(43));
    expect(server.requests()).toEqual([]);
  });

  it('checks the timing rule of a session answer', async () => {
    const client = newClient();
    await client.login(credentials);
    server.script({
      path: '/api/v1/auth/session',
      body: JSON.stringify({
        serverTime: '2030-01-01T00:00:00.000Z',
        idleExpiresAt: '2030-01-01T00:00:00.000Z',
        reauthenticateAt: '2030-01-01T01:00:00.000Z',
        user: { id: demoUser.id, email: demoUser.email, name: demoUser.name, roles: [] },
      }),
    });
    await expect(client.restoreSession()).rejects.toThrow(
      'ERP API response violated the expected contract.',
    );
  });
});
