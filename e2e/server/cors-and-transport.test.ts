import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { isErrorEnvelope } from '../../client/foundation/api';
import { isHealth } from '../../client/access/session-contract';
import { startTestServer, type TestServer } from './test-server';
import { createThrowawayTls, type ThrowawayTls } from './test-support/throwaway-tls';
import { rawCall } from './test-support/raw-call';

const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const pageOrigin = 'http://127.0.0.1:5173';

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer({ tls: false, origins: [pageOrigin] });
});
afterAll(() => server.close());
afterEach(() => {
  server.clearFaults();
  expect(server.contractFaults()).toEqual([]);
});

describe('CORS', () => {
  const preflight = (origin: string, requestHeaders: string) =>
    rawCall(`${server.url}/api/v1/auth/session`, {
      method: 'OPTIONS',
      headers: {
        origin,
        'access-control-request-method': 'DELETE',
        'access-control-request-headers': requestHeaders,
      },
    });

  it.each(['app://localhost', pageOrigin])('answers a preflight from %s', async (origin) => {
    const answer = await preflight(origin, 'authorization,x-correlation-id,idempotency-key');
    expect(answer.status).toBe(204);
    expect(answer.headers['access-control-allow-origin']).toBe(origin);
    const allowed = String(answer.headers['access-control-allow-headers'])
      .toLowerCase()
      .split(/,\s*/);
    expect(allowed).toEqual(
      expect.arrayContaining([
        'authorization',
        'x-correlation-id',
        'idempotency-key',
        'content-type',
        'accept',
      ]),
    );
    expect(String(answer.headers['access-control-allow-methods'])).toContain('DELETE');
  });

  it('refuses a preflight from another origin', async () => {
    const answer = await preflight('https://evil.example', 'authorization');
    expect(answer.status).toBe(403);
    expect(answer.headers['access-control-allow-origin']).toBeUndefined();
    expect(isErrorEnvelope(JSON.parse(answer.body))).toBe(true);
  });

  it('lets the page read the response headers the client needs', async () => {
    const answer = await rawCall(`${server.url}/health`, {
      headers: {
        origin: 'app://localhost',
        'x-correlation-id': 'c0ffee00-0000-4000-8000-000000000001',
      },
    });
    expect(answer.headers['access-control-allow-origin']).toBe('app://localhost');
    const exposed = String(answer.headers['access-control-expose-headers']).split(/,\s*/);
    expect(exposed).toEqual(
      expect.arrayContaining([
        'x-request-id',
        'x-correlation-id',
        'retry-after',
        'location',
        'content-length',
        'content-disposition',
        'x-content-sha256',
      ]),
    );
    expect(answer.headers['x-correlation-id']).toBe('c0ffee00-0000-4000-8000-000000000001');
    expect(answer.headers['x-request-id']).toMatch(uuid);
  });

  it('gives every answer a fresh request id, errors included', async () => {
    const first = await rawCall(`${server.url}/nowhere`);
    const second = await rawCall(`${server.url}/nowhere`);
    expect(first.status).toBe(404);
    expect(first.headers['x-request-id']).not.toBe(second.headers['x-request-id']);
    const envelope: unknown = JSON.parse(first.body);
    expect(isErrorEnvelope(envelope)).toBe(true);
    expect(envelope).toMatchObject({
      error: { code: 'ROUTE_NOT_FOUND', requestId: first.headers['x-request-id'] },
    });
  });

  it('answers a known path with the wrong method as 405 with Allow', async () => {
    const answer = await rawCall(`${server.url}/api/v1/meta`, { method: 'POST' });
    expect(answer.status).toBe(405);
    expect(answer.headers.allow).toBe('GET');
  });
});

describe('HTTPS', () => {
  let tls: ThrowawayTls;
  beforeAll(() => {
    tls = createThrowawayTls();
  });
  afterAll(() => tls.remove());

  it('serves over TLS with the given certificate, under the name localhost', async () => {
    const secure = await startTestServer({ tls });
    try {
      expect(secure.url).toBe(`https://localhost:${secure.port}`);
      const answer = await rawCall(`https://127.0.0.1:${secure.port}/health`, {
        ca: tls.cert,
        headers: { host: `localhost:${secure.port}` },
      });
      expect(answer.status).toBe(200);
      expect(isHealth(JSON.parse(answer.body))).toBe(true);
    } finally {
      await secure.close();
    }
  });

  it.each(['before-headers', 'mid-body'] as const)(
    'drops a TLS connection for a scripted reset %s without failing itself',
    async (reset) => {
      const secure = await startTestServer({ tls });
      try {
        secure.script({ path: '/health', reset });
        const call = () =>
          rawCall(`https://127.0.0.1:${secure.port}/health`, {
            ca: tls.cert,
            headers: { host: `localhost:${secure.port}` },
          });
        await expect(call()).rejects.toThrow();
        expect((await call()).status).toBe(200);
      } finally {
        await secure.close();
      }
    },
  );

  it('names the missing file when the certificate is absent', async () => {
    await expect(
      startTestServer({ tls: { certPath: '/nonexistent/tls.crt', keyPath: tls.keyPath } }),
    ).rejects.toThrow('/nonexistent/tls.crt');
  });
});
