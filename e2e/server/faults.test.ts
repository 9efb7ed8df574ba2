import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { sessionCalls } from '../../client/access/session-calls';
import {
  ErpApiClient,
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  extendErpApiClient,
} from '../../client/foundation/api';
import { startTestServer, type TestServer } from './test-server';
import { rawCall } from './test-support/raw-call';

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer({ tls: false });
});
afterAll(() => server.close());
afterEach(() => {
  server.clearFaults();
  expect(server.contractFaults()).toEqual([]);
});

const clientFor = (requestTimeoutMs = 2000) =>
  extendErpApiClient(new ErpApiClient({ baseUrl: server.url, requestTimeoutMs }), sessionCalls);

describe('scripted faults', () => {
  it('applies a fault once, then the route answers again', async () => {
    const client = clientFor();
    server.script({ path: '/api/v1/meta', status: 503 });
    await expect(client.meta()).rejects.toMatchObject({ status: 503, code: 'SERVICE_UNAVAILABLE' });
    await expect(client.meta()).resolves.toMatchObject({ service: 'hallwerk-api' });
    expect(server.pendingFaults()).toEqual([]);
  });

  it('applies a fault as often as asked, only to its method and path', async () => {
    const client = clientFor();
    server.script({ method: 'GET', path: /^\/api\/v1\/me/, times: 2, status: 500 });
    await expect(client.health()).resolves.toMatchObject({ status: 'ok' });
    await expect(client.meta()).rejects.toBeInstanceOf(ErpApiError);
    await expect(client.meta()).rejects.toBeInstanceOf(ErpApiError);
    await expect(client.meta()).resolves.toBeDefined();
  });

  it('scripts an envelope with Retry-After', async () => {
    const client = clientFor();
    server.script({
      path: '/api/v1/auth/login',
      status: 429,
      error: { code: 'RATE_LIMITED', message: 'Langsam.' },
      headers: { 'retry-after': '42' },
    });
    await expect(
      client.login({ email: 'demo@hallwerk.example', password: 'x' }),
    ).rejects.toMatchObject({
      name: 'ErpApiError',
      status: 429,
      code: 'RATE_LIMITED',
      message: 'Langsam.',
      retryAfterSeconds: 42,
    });
  });

  it('scripts an envelope whose requestId differs from x-request-id', async () => {
    const client = clientFor();
    const headerId = '0a0b0c0d-0e0f-4000-8000-000000000042';
    server.script({
      path: '/api/v1/meta',
      status: 403,
      error: { code: 'FORBIDDEN' },
      headers: { 'x-request-id': headerId },
    });
    await expect(client.meta()).rejects.toMatchObject({
      code: 'HTTP_ERROR',
      requestId: headerId,
      status: 403,
    });
  });

  it('replaces only the status of the route when it is a success status', async () => {
    const client = clientFor();
    server.script({ path: '/api/v1/meta', status: 201 });
    await expect(client.meta()).rejects.toThrow(
      'ERP API returned unexpected success status 201; expected 200.',
    );
  });

  it('sends a raw body unchecked', async () => {
    const client = clientFor();
    server.script({ path: '/health', body: '{"status":"ok"' });
    await expect(client.health()).rejects.toBeInstanceOf(ErpApiContractError);
    expect(server.contractFaults()).toEqual([]);
  });

  it('delays an answer past the deadline', async () => {
    const client = clientFor(150);
    server.script({ path: '/health', delayMs: 400 });
    await expect(client.health()).rejects.toBeInstanceOf(ErpApiNetworkError);
  });

  it('trickles a body slower than the deadline', async () => {
    const client = clientFor(200);
    server.script({ path: '/health', slowBody: { chunkBytes: 5, intervalMs: 50 } });
    await expect(client.health()).rejects.toBeInstanceOf(ErpApiNetworkError);
  });

  it('trickles a body within the deadline', async () => {
    const client = clientFor(3000);
    server.script({ path: '/health', slowBody: { chunkBytes: 40, intervalMs: 10 } });
    await expect(client.health()).resolves.toMatchObject({ status: 'ok' });
  });

  it.each([
    ['a truncated body', { truncateAfterBytes: 10 }],
    ['a reset mid-body', { reset: 'mid-body' as const }],
    ['a reset before the headers', { reset: 'before-headers' as const }],
  ])('turns %s into a network error', async (_name, transport) => {
    const client = clientFor();
    server.script({ path: '/health', ...transport });
    await expect(client.health()).rejects.toBeInstanceOf(ErpApiNetworkError);
    await expect(client.health()).resolves.toBeDefined();
  });
});

describe('bodies that fail their contract', () => {
  it('are never sent: the server answers 500 and records the fault', async () => {
    const reported: unknown[] = [];
    const strict = await startTestServer({
      tls: false,
      onContractFault: (fault) => reported.push(fault),
    });
    try {
      const client = extendErpApiClient(new ErpApiClient({ baseUrl: strict.url }), sessionCalls);
      await client.login({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' });
      strict.setDashboardSummary({
        overdueInvoices: 1,
        overdueAmount: '12.5',
        lowStockItems: 0,
        openLeads: 0,
        todaysSchedules: 0,
        vorlantStatus: 'connected',
      });
      await expect(client.dashboardSummary()).rejects.toMatchObject({
        status: 500,
        code: 'INTERNAL_ERROR',
      });
      const fault = {
        method: 'GET',
        path: '/api/v1/dashboard/summary',
        status: 200,
        reason: 'the 200 body failed its contract guard',
      };
      expect(strict.contractFaults()).toEqual([fault]);
      expect(reported).toEqual([fault]);
    } finally {
      await strict.close();
    }
  });
});

describe('control endpoints', () => {
  it('are absent unless asked for', async () => {
    const answer = await rawCall(`${server.url}/__control/clock`);
    expect(answer.status).toBe(404);
  });

  it('script faults, move the clock, revoke sessions and show the request log', async () => {
    const controlled = await startTestServer({
      tls: false,
      control: true,
      now: '2030-01-01T00:00:00.000Z',
    });
    try {
      const control = (method: string, path: string, body?: unknown) =>
        rawCall(`${controlled.url}/__control/${path}`, {
          method,
          ...(body === undefined ? {} : { body: JSON.stringify(body) }),
        });
      const client = extendErpApiClient(
        new ErpApiClient({ baseUrl: controlled.url }),
        sessionCalls,
      );
      await client.login({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' });

      expect((await control('POST', 'faults', { path: '/api/v1/meta', status: 503 })).status).toBe(
        204,
      );
      await expect(client.meta()).rejects.toMatchObject({ status: 503 });

      const advanced = await control('POST', 'clock/advance', { ms: 60_000 });
      expect(JSON.parse(advanced.body)).toMatchObject({
        now: expect.stringMatching(/^2030-01-01T00:01:/),
      });

      expect(
        JSON.parse(
          (await control('POST', 'sessions/revoke', { email: 'demo@hallwerk.example' })).body,
        ),
      ).toEqual({ revoked: 1 });
      await expect(client.restoreSession()).rejects.toMatchObject({ code: 'SESSION_REVOKED' });

      const log = JSON.parse((await control('GET', 'requests')).body) as {
        method: string;
        path: string;
      }[];
      expect(log.map((entry) => `${entry.method} ${entry.path}`)).toEqual([
        'POST /api/v1/auth/login',
        'GET /api/v1/meta',
        'GET /api/v1/auth/session',
      ]);
      expect((await control('POST', 'faults', { status: 500 })).status).toBe(400);
    } finally {
      await controlled.close();
    }
  });
});
