// The customer directory wired to the real ERP API client, the real product
// host and the scripted test ERP server on loopback. The access side is a
// stand-in whose state the test sets; monotonic time and the scheduler move
// only when the test moves them.
import {
  startTestServer,
  type TestServer,
  type TestServerOptions,
} from '../../../../e2e/server/test-server';
import { ManualTime } from '../../../foundation/test-support/manual-time';
import { ErpApiClient, extendErpApiClient } from '../../../foundation/api';
import { contractGuard } from '../../../foundation/contract';
import { createProductHost, type ProductHost } from '../../../foundation/host';
import { accessStates, FakeAccess } from '../../../foundation/host/test-doubles';
import { Type } from '@sinclair/typebox';
import { customerCalls, type CustomerCalls } from '../../customer-calls';
import type { CustomerDirectoryState } from '../customer-state';
import { createCustomerDirectory, type CustomerDirectoryController } from '../customer-controller';

export type CustomerTestClient = ErpApiClient & CustomerCalls;

const tokenAnswer = contractGuard(Type.Object({ accessToken: Type.String() }));

/** Signs in over the wire and holds the token in the client. */
export async function signIn(
  client: ErpApiClient,
  credentials: { readonly email: string; readonly password: string },
): Promise<void> {
  const answer = await client.requestJson('/api/v1/auth/login', tokenAnswer, {
    method: 'POST',
    body: JSON.stringify({ email: credentials.email, password: credentials.password }),
  });
  client.setAccessToken(answer.accessToken);
}

export interface CustomerFixture {
  readonly server: TestServer;
  readonly client: CustomerTestClient;
  readonly access: FakeAccess;
  readonly host: ProductHost;
  readonly time: ManualTime;
  /** The directory the host created, once it exists. */
  readonly customers: CustomerDirectoryController;
  /** Signs the user in on the server and tells the host that a new session is released. */
  signIn(credentials?: { readonly email: string; readonly password: string }): Promise<void>;
  /** Resolves with the first state (now or later) that passes the check. */
  until(check: (state: CustomerDirectoryState) => boolean): Promise<CustomerDirectoryState>;
  /** Requests to the customer routes so far. */
  customerRequests(): readonly {
    readonly method: string;
    readonly path: string;
    readonly query: string;
  }[];
  close(): Promise<void>;
}

export const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
export const monteur = { email: 'monteur@hallwerk.example', password: 'hallwerk-monteur' } as const;

export async function startCustomerFixture(
  options: {
    readonly activation?: 'enabled' | 'disabled';
    readonly server?: TestServerOptions;
  } = {},
): Promise<CustomerFixture> {
  const server = await startTestServer({ tls: false, ...options.server });
  const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), customerCalls);
  const time = new ManualTime(7_000_000);
  const access = new FakeAccess();
  let customers: CustomerDirectoryController | null = null;
  const host = createProductHost({
    access,
    customerReadActivation: options.activation ?? 'enabled',
    createCustomers: (customerHost) => {
      customers = createCustomerDirectory({
        client,
        host: customerHost,
        monotonic: time.monotonic,
        scheduler: time.scheduler,
      });
      return customers;
    },
  });
  host.start();
  const directory = (): CustomerDirectoryController => {
    if (customers === null) throw new Error('the host created no customer directory');
    return customers;
  };
  return {
    server,
    client,
    access,
    host,
    time,
    get customers() {
      return directory();
    },
    async signIn(credentials = demo) {
      await signIn(client, credentials);
      const user = server.users().find((entry) => entry.email === credentials.email);
      access.set(accessStates.signedIn(user?.id ?? 'unknown'), true);
    },
    until(check) {
      const controller = directory();
      return new Promise((resolve) => {
        if (check(controller.getState())) {
          resolve(controller.getState());
          return;
        }
        const stop = controller.subscribe(() => {
          const state = controller.getState();
          if (!check(state)) return;
          stop();
          resolve(state);
        });
      });
    },
    customerRequests: () =>
      server
        .requests()
        .filter((request) => request.path.startsWith('/api/v1/customers'))
        .map(({ method, path, query }) => ({ method, path, query })),
    close: async () => {
      host.dispose();
      await server.close();
    },
  };
}
