// The operations controller wired as the composition root wires it: the real
// ERP API client over HTTPS (a throwaway certificate), the real work gate,
// product host, module binder and work binder, against the scripted test ERP
// server with its operations store. The access side and the update
// controller are stand-ins whose state the test sets.
import { request } from 'node:https';
import { Readable } from 'node:stream';
import {
  demoUser,
  secondUser,
  startTestServer,
  type TestServer,
  type TestServerOptions,
  type UserInit,
} from '../../../../e2e/server/test-server';
import {
  createThrowawayTls,
  type ThrowawayTls,
} from '../../../../e2e/server/test-support/throwaway-tls';
import { ErpApiClient, extendErpApiClient, type FetchFunction } from '../../../foundation/api';
import { bindModuleToHost, createProductHost, type ProductHost } from '../../../foundation/host';
import { accessStates, FakeAccess, FakeUpdates } from '../../../foundation/host/test-doubles';
import { bindWork, createWorkGate, type WorkGate } from '../../../foundation/work-gate';
import { operationsCalls, type OperationsCalls } from '../../contract';
import {
  createOperationsController,
  operationsParticipantId,
  type OperationsController,
} from '../operations-controller';
import type { OperationsState } from '../operations-state';

/** fetch over node:https that trusts one certificate, leaving the process's trust alone. */
function httpsFetch(ca: Buffer): FetchFunction {
  return (input, init) =>
    new Promise<Response>((resolve, reject) => {
      const outgoing = request(
        input,
        {
          method: init.method ?? 'GET',
          headers: Object.fromEntries(new Headers(init.headers).entries()),
          ca,
          ...(init.signal === null || init.signal === undefined ? {} : { signal: init.signal }),
        },
        (incoming) => {
          const headers = new Headers();
          for (const [name, value] of Object.entries(incoming.headers)) {
            for (const item of Array.isArray(value) ? value : [value]) {
              if (typeof item === 'string') headers.append(name, item);
            }
          }
          const status = incoming.statusCode ?? 500;
          const empty = status === 204 || status === 304;
          if (empty) incoming.resume();
          const body = empty ? null : (Readable.toWeb(incoming) as ReadableStream<Uint8Array>);
          resolve(new Response(body, { status, headers }));
        },
      );
      outgoing.on('error', reject);
      outgoing.end(typeof init.body === 'string' ? init.body : undefined);
    });
}

let tls: ThrowawayTls | null = null;

/** One throwaway certificate per test file; removed when the process ends. */
function certificate(): ThrowawayTls {
  if (tls === null) {
    const created = createThrowawayTls();
    process.once('exit', () => created.remove());
    tls = created;
  }
  return tls;
}

const hasToken = (value: unknown): value is { accessToken: string } =>
  typeof value === 'object' &&
  value !== null &&
  typeof (value as { accessToken?: unknown }).accessToken === 'string';

export type OperationsTestClient = ErpApiClient & OperationsCalls;

export interface OperationsFixture {
  readonly server: TestServer;
  readonly client: OperationsTestClient;
  readonly access: FakeAccess;
  readonly updates: FakeUpdates;
  readonly gate: WorkGate;
  readonly host: ProductHost;
  readonly operations: OperationsController;
  /** Keys the controller drew, in order. */
  readonly keys: readonly string[];
  /** Signs a user in on the server and releases the host for a new session. */
  signIn(user?: UserInit): Promise<void>;
  /** Waits until the state satisfies the predicate (answers arrive over the network). */
  until(predicate: (state: OperationsState) => boolean, what?: string): Promise<OperationsState>;
  /** Operations requests so far (method, path, query, key, body). */
  requests(): readonly OperationsRequest[];
  close(): Promise<void>;
}

export interface OperationsRequest {
  readonly method: string;
  readonly path: string;
  readonly query: string;
  readonly key: string | undefined;
  readonly body: string;
}

export async function startOperationsFixture(
  options: TestServerOptions = {},
): Promise<OperationsFixture> {
  const files = certificate();
  const server = await startTestServer({
    tls: files,
    rateLimit: { attempts: 1000, windowMs: 60_000 },
    operations: { generatedContacts: 200 },
    ...options,
  });
  const client = extendErpApiClient(
    new ErpApiClient({ baseUrl: server.url, fetch: httpsFetch(files.cert) }),
    operationsCalls,
  );
  const access = new FakeAccess();
  const updates = new FakeUpdates();
  const gate = createWorkGate();
  let controller: OperationsController | null = null;
  const host = createProductHost({
    access,
    gate,
    voluntaryLogoutBlocked: () => controller?.holdsDraft() ?? false,
  });
  const keys: string[] = [];
  gate.register({ id: operationsParticipantId, holdsWork: true });
  const operations = createOperationsController({
    client,
    host: {
      reportAuthenticationLoss: (info, activation) =>
        host.reportOperationsAuthenticationLoss(info, activation),
    },
    keySource: () => {
      const key = crypto.randomUUID();
      keys.push(key);
      return key;
    },
  });
  controller = operations;
  bindModuleToHost({ controller: operations, host, updates });
  bindWork(gate, operationsParticipantId, operations);
  host.start();

  return {
    server,
    client,
    access,
    updates,
    gate,
    host,
    operations,
    keys,
    async signIn(user = demoUser) {
      const answer = await client.requestJson('/api/v1/auth/login', hasToken, {
        method: 'POST',
        body: JSON.stringify({ email: user.email, password: user.password }),
      });
      client.setAccessToken(answer.accessToken);
      access.set(accessStates.signedIn(user.id ?? user.email), true);
    },
    async until(predicate, what = 'the operations state') {
      const end = Date.now() + 15_000;
      for (;;) {
        const state = operations.getState();
        if (predicate(state)) return state;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 2));
      }
    },
    requests: () =>
      server
        .requests()
        .filter(
          (entry) => entry.path.startsWith('/api/v1/operations/') && entry.method !== 'OPTIONS',
        )
        .map((entry) => ({
          method: entry.method,
          path: entry.path,
          query: entry.query,
          key: entry.headers['idempotency-key'] as string | undefined,
          body: entry.body,
        })),
    close: async () => {
      operations.dispose();
      host.dispose();
      await server.close();
    },
  };
}

export { demoUser, secondUser };
