import { Type } from '@sinclair/typebox';
import type { ServerResponse } from 'node:http';
import { afterEach, describe, expect, it } from 'vitest';
import { contractGuard } from '../contract';
import { callClashMessage, ErpApiClient, extendErpApiClient } from './erp-api-client';
import { ErpApiContractError, ErpApiError, ErpApiNetworkError } from './errors';
import { identifierMessage, checkOperationsId } from './identifiers';
import {
  fetchAnswering,
  startLoopback,
  startRawLoopback,
  type Handler,
  type Loopback,
} from './test-support/loopback';

const isGreeting = contractGuard(
  Type.Object({ hello: Type.String() }, { additionalProperties: false }),
);
const requestId = '5b0f3c1e-9d2a-4c7b-8e1f-2a3b4c5d6e7f';
const otherId = '6c1a4d2f-0e3b-4d8c-9f20-3b4c5d6e7f80';
const token = 'T'.repeat(43);
const uuidV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

let server: Loopback | null = null;
afterEach(async () => {
  await server?.close();
  server = null;
});

async function clientFor(handler: Handler, requestTimeoutMs = 2000): Promise<ErpApiClient> {
  server = await startLoopback(handler);
  return new ErpApiClient({ baseUrl: server.url, requestTimeoutMs });
}

function json(
  response: ServerResponse,
  status: number,
  body: unknown,
  headers: Record<string, string> = {},
) {
  response
    .writeHead(status, { 'content-type': 'application/json', ...headers })
    .end(JSON.stringify(body));
}

const envelope = (code: string, id = requestId) => ({
  error: {
    code,
    message: 'Nicht erlaubt.',
    requestId: id,
    details: [{ field: 'email', code: 'X', message: 'm' }],
  },
});

describe('send', () => {
  it('sets the headers of the call and a fresh correlation id per exchange', async () => {
    const client = await clientFor((_q, response) => response.writeHead(204).end());
    client.setAccessToken(token);
    await client.requestNoContent('/a', {
      method: 'DELETE',
      authenticated: true,
      idempotencyKey: '3F1C2A4B-5D6E-4F70-8A9B-0C1D2E3F4A5B',
    });
    await client.requestNoContent('/b', {
      method: 'POST',
      body: '{"x":1}',
      accept: 'application/pdf',
    });
    client.setAccessToken(null);
    await client.requestNoContent('/c', { authenticated: true });
    const [a, b, c] = server?.seen ?? [];
    expect(a?.method).toBe('DELETE');
    expect(a?.headers.accept).toBe('application/json');
    expect(a?.headers.authorization).toBe(`Bearer ${token}`);
    expect(a?.headers['idempotency-key']).toBe('3f1c2a4b-5d6e-4f70-8a9b-0c1d2e3f4a5b');
    expect(a?.headers['content-type']).toBeUndefined();
    expect(b?.headers.authorization).toBeUndefined();
    expect(b?.headers.accept).toBe('application/pdf');
    expect(b?.headers['content-type']).toBe('application/json');
    expect(b?.body).toBe('{"x":1}');
    expect(c?.headers.authorization).toBeUndefined();
    const ids = [a, b, c].map((seen) => seen?.headers['x-correlation-id']);
    for (const id of ids) expect(id).toMatch(uuidV4);
    expect(new Set(ids).size).toBe(3);
  });

  it('refuses a bad idempotency key at once and sends nothing', async () => {
    const client = await clientFor((_q, response) => response.writeHead(204).end());
    expect(() => client.send('/x', { idempotencyKey: 'nope' })).toThrow(
      'ERP API idempotency key must be a UUID.',
    );
    expect(server?.seen).toEqual([]);
  });

  it('refuses an upper-case path id before sending', () => {
    expect(() => checkOperationsId('3F1C2A4B-5D6E-4F70-8A9B-0C1D2E3F4A5B')).toThrow(
      identifierMessage,
    );
  });
});

describe('requestJson', () => {
  it('answers a checked body', async () => {
    const client = await clientFor((_q, response) => json(response, 200, { hello: 'Welt' }));
    await expect(client.requestJson('/hello', isGreeting)).resolves.toEqual({ hello: 'Welt' });
  });

  const contractCases: [string, Handler, number | number[], string][] = [
    [
      '201 where 200 is expected',
      (_q, r) => json(r, 201, { hello: 'x' }),
      200,
      'ERP API returned unexpected success status 201; expected 200.',
    ],
    [
      '202 where 200 or 201 are expected',
      (_q, r) => json(r, 202, { hello: 'x' }),
      [200, 201],
      'ERP API returned unexpected success status 202; expected 200,201.',
    ],
    [
      'invalid JSON',
      (_q, r) => r.writeHead(200, { 'x-request-id': requestId }).end('{"hello":'),
      200,
      'ERP API returned invalid JSON.',
    ],
    ['an empty body', (_q, r) => r.writeHead(200).end(), 200, 'ERP API returned invalid JSON.'],
    [
      'a failing guard',
      (_q, r) => json(r, 200, { hello: 'x', extra: null }),
      200,
      'ERP API response violated the expected contract.',
    ],
  ];
  it.each(contractCases)('%s is a contract error', async (_name, handler, expected, message) => {
    const client = await clientFor(handler);
    const error = await client.requestJson('/x', isGreeting, {}, expected).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ErpApiContractError);
    expect(error).toMatchObject({
      name: 'ErpApiContractError',
      code: 'CONTRACT_VIOLATION',
      message,
    });
    expect((error as ErpApiContractError).correlationId).toBe(
      server?.seen[0]?.headers['x-correlation-id'],
    );
  });

  it('accepts 201 when the call expects it', async () => {
    const client = await clientFor((_q, r) => json(r, 201, { hello: 'x' }));
    await expect(client.requestJson('/x', isGreeting, {}, [200, 201])).resolves.toEqual({
      hello: 'x',
    });
  });

  it('takes request id and correlation id of a contract error from the answer', async () => {
    const client = await clientFor((_q, r) =>
      json(r, 200, {}, { 'x-request-id': requestId, 'x-correlation-id': otherId }),
    );
    await expect(client.requestJson('/x', isGreeting)).rejects.toMatchObject({
      status: 200,
      requestId,
      correlationId: otherId,
    });
  });

  it('turns an error envelope into an ErpApiError', async () => {
    const client = await clientFor((_q, r) =>
      json(r, 429, envelope('RATE_LIMITED'), { 'x-request-id': requestId, 'retry-after': '30' }),
    );
    const error = await client.requestJson('/x', isGreeting).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ErpApiError);
    expect(error).toMatchObject({
      name: 'ErpApiError',
      message: 'Nicht erlaubt.',
      status: 429,
      code: 'RATE_LIMITED',
      requestId,
      details: [{ field: 'email', code: 'X', message: 'm' }],
      retryAfterSeconds: 30,
      correlationId: server?.seen[0]?.headers['x-correlation-id'],
    });
  });

  const genericCases: [string, Handler, string | null][] = [
    [
      'an envelope whose requestId differs from x-request-id',
      (_q, r) => json(r, 403, envelope('FORBIDDEN'), { 'x-request-id': otherId }),
      otherId,
    ],
    [
      'a body that is no envelope',
      (_q, r) => json(r, 500, { error: 'boom' }, { 'x-request-id': requestId }),
      requestId,
    ],
    ['an envelope with an unknown code', (_q, r) => json(r, 500, envelope('TEAPOT')), null],
    ['a body that is no JSON', (_q, r) => r.writeHead(502).end('<html>'), null],
  ];
  it.each(genericCases)('treats %s as HTTP_ERROR', async (_name, handler, expectedRequestId) => {
    const client = await clientFor(handler);
    const error = await client.requestJson('/x', isGreeting).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ErpApiError);
    const status = (error as ErpApiError).status;
    expect(error).toMatchObject({
      code: 'HTTP_ERROR',
      message: `ERP API request failed with status ${status}`,
      requestId: expectedRequestId,
      details: [],
      retryAfterSeconds: null,
    });
  });
});

describe('network failures', () => {
  it('a connection refused is a network error with the request correlation id', async () => {
    const probe = await startLoopback(() => undefined);
    const url = probe.url;
    await probe.close();
    const client = new ErpApiClient({ baseUrl: url, requestTimeoutMs: 2000 });
    const error = await client.requestJson('/x', isGreeting).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ErpApiNetworkError);
    expect(error).toMatchObject({
      name: 'ErpApiNetworkError',
      code: 'NETWORK_UNAVAILABLE',
      message: 'ERP API network request failed.',
    });
    expect((error as ErpApiNetworkError).correlationId).toMatch(uuidV4);
  });

  it('answers that never come are ended by the deadline', async () => {
    const client = await clientFor(() => undefined, 150);
    const error = await client.requestJson('/x', isGreeting).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ErpApiNetworkError);
    expect((error as ErpApiNetworkError).correlationId).toBe(
      server?.seen[0]?.headers['x-correlation-id'],
    );
  });

  it('a body slower than the deadline is a network error, not a contract error', async () => {
    const client = await clientFor((_q, r) => {
      r.writeHead(200, { 'content-type': 'application/json', 'x-correlation-id': otherId });
      r.write('{"hello":');
      const timer = setInterval(() => r.write(' '), 40);
      r.on('close', () => clearInterval(timer));
    }, 300);
    const error = await client.requestJson('/x', isGreeting).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ErpApiNetworkError);
    expect((error as ErpApiNetworkError).correlationId).toBe(otherId);
  });

  it('a connection reset mid-body is a network error', async () => {
    const client = await clientFor((_q, r) => {
      r.writeHead(200, { 'content-type': 'application/json', 'content-length': '100' });
      r.write('{"hello":"', () => r.socket?.resetAndDestroy());
    });
    await expect(client.requestJson('/x', isGreeting)).rejects.toBeInstanceOf(ErpApiNetworkError);
  });

  it('a reset before an error body is read is a network error', async () => {
    const client = await clientFor((_q, r) => {
      r.writeHead(500, { 'content-type': 'application/json', 'content-length': '100' });
      r.write('{"error":', () => r.socket?.resetAndDestroy());
    });
    await expect(client.requestJson('/x', isGreeting)).rejects.toBeInstanceOf(ErpApiNetworkError);
  });
});

describe('requestNoContent', () => {
  it('accepts 204 with content-length 0 and an empty stream', async () => {
    const client = await clientFor((_q, r) => r.writeHead(204, { 'content-length': '0' }).end());
    await expect(client.requestNoContent('/x')).resolves.toBeUndefined();
  });

  it('refuses a 204 that announces one byte', async () => {
    server = await startRawLoopback(
      'HTTP/1.1 204 No Content\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx',
    );
    const client = new ErpApiClient({ baseUrl: server.url });
    await expect(client.requestNoContent('/x')).rejects.toMatchObject({
      name: 'ErpApiContractError',
      status: 204,
      message: 'ERP API returned a body for a no-content response.',
    });
  });

  it('refuses a 200 as unexpected', async () => {
    const client = await clientFor((_q, r) => r.writeHead(200).end());
    await expect(client.requestNoContent('/x')).rejects.toThrow(
      'ERP API returned unexpected success status 200; expected 204.',
    );
  });

  it('refuses a streamed byte', async () => {
    const fetch = fetchAnswering(204, {}, () => [new Uint8Array(0), new Uint8Array([1])]);
    const client = new ErpApiClient({ baseUrl: 'https://x.example', fetch });
    await expect(client.requestNoContent('/x')).rejects.toThrow(
      'ERP API returned a body for a no-content response.',
    );
  });

  it('drains a trickle of empty chunks, yielding to the event loop as it goes', async () => {
    const fetch = fetchAnswering(204, {}, function* () {
      for (let index = 0; index < 3200; index += 1) yield new Uint8Array(0);
    });
    const client = new ErpApiClient({ baseUrl: 'https://x.example', fetch });
    let timerRuns = 0;
    const ticker = setInterval(() => (timerRuns += 1), 0);
    try {
      await client.requestNoContent('/x');
    } finally {
      clearInterval(ticker);
    }
    // 3200 empty chunks give 100 yields; timers ran in between.
    expect(timerRuns).toBeGreaterThan(10);
  });

  it('a drain that never ends is cut by the deadline', async () => {
    const fetch: typeof globalThis.fetch = () => {
      const response = new Response(null, { status: 204 });
      Object.defineProperty(response, 'body', {
        value: new ReadableStream({ pull: () => undefined }),
      });
      return Promise.resolve(response);
    };
    const client = new ErpApiClient({ baseUrl: 'https://x.example', fetch, requestTimeoutMs: 100 });
    await expect(client.requestNoContent('/x')).rejects.toBeInstanceOf(ErpApiNetworkError);
  });
});

describe('extending the client with a call set', () => {
  it('adds the calls to the same object and refuses a name that exists', async () => {
    const client = await clientFor((_q, r) => json(r, 200, { hello: 'x' }));
    const extended = extendErpApiClient(client, (core) => ({
      greet: () => core.requestJson('/hello', isGreeting),
    }));
    expect(extended).toBe(client);
    await expect(extended.greet()).resolves.toEqual({ hello: 'x' });
    expect(() => extendErpApiClient(client, () => ({ greet: () => undefined }))).toThrow(
      callClashMessage,
    );
    expect(() => extendErpApiClient(client, () => ({ send: () => undefined }))).toThrow(
      callClashMessage,
    );
  });
});

describe('errors carry no secrets', () => {
  it('keeps the token and the body out of every error', async () => {
    const body = JSON.stringify({ password: 'geheim-123' });
    const client = await clientFor((_q, r) => json(r, 401, envelope('AUTH_INVALID_CREDENTIALS')));
    client.setAccessToken(token);
    const error = await client
      .requestJson('/x', isGreeting, { method: 'POST', body, authenticated: true })
      .catch((e: unknown) => e);
    const dump = JSON.stringify({
      ...(error as object),
      message: (error as Error).message,
      stack: (error as Error).stack,
    });
    expect(dump).not.toContain('geheim-123');
    expect(dump).not.toContain(token);
  });
});
