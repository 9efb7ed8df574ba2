// The test ERP server over real HTTPS (a throwaway certificate) with clients
// that carry the operations calls and trust exactly that certificate.
import { request } from 'node:https';
import { Readable } from 'node:stream';
import {
  ErpApiClient,
  extendErpApiClient,
  type FetchFunction,
} from '../../../../client/foundation/api';
import { operationsCalls, type OperationsCalls } from '../../../../client/operations';
import {
  demoUser,
  secondUser,
  startTestServer,
  type TestServer,
  type TestServerOptions,
  type UserInit,
} from '../../test-server';
import { createThrowawayTls, type ThrowawayTls } from '../../test-support/throwaway-tls';

/** fetch over node:https that trusts one certificate, leaving the process's trust alone. */
export function httpsFetch(ca: Buffer): FetchFunction {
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

export type OperationsClient = ErpApiClient & OperationsCalls;

export interface OperationsFixture {
  readonly server: TestServer;
  /** The server's certificate, for raw calls. */
  readonly certificate: Buffer;
  /** A client signed in as the user (default: the demo user, who holds all four permissions). */
  signedIn(user?: UserInit): Promise<OperationsClient>;
  /** A client without a session. */
  anonymous(): OperationsClient;
  close(): Promise<void>;
}

const hasToken = (value: unknown): value is { accessToken: string } =>
  typeof value === 'object' &&
  value !== null &&
  typeof (value as { accessToken?: unknown }).accessToken === 'string';

export async function startOperationsFixture(
  options: TestServerOptions = {},
): Promise<OperationsFixture> {
  const tls: ThrowawayTls = createThrowawayTls();
  const server = await startTestServer({ ...options, tls });
  const fetch = httpsFetch(tls.cert);
  const anonymous = () =>
    extendErpApiClient(new ErpApiClient({ baseUrl: server.url, fetch }), operationsCalls);
  return {
    server,
    certificate: tls.cert,
    anonymous,
    async signedIn(user = demoUser) {
      const client = anonymous();
      const answer = await client.requestJson('/api/v1/auth/login', hasToken, {
        method: 'POST',
        body: JSON.stringify({ email: user.email, password: user.password }),
      });
      client.setAccessToken(answer.accessToken);
      return client;
    },
    async close() {
      await server.close();
      tls.remove();
    },
  };
}

export { demoUser, secondUser };
