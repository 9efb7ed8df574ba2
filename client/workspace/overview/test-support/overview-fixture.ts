// The overview wired to the real ERP API client, the real product host and
// the test ERP server over HTTPS (a throwaway certificate). The access side
// is a stand-in whose state the test sets; the update controller too.
import { Type } from '@sinclair/typebox';
import { httpsFetch } from '../../../../e2e/server/test-support/https-fetch';
import { createThrowawayTls } from '../../../../e2e/server/test-support/throwaway-tls';
import {
  demoUser,
  startTestServer,
  type TestServer,
  type UserInit,
} from '../../../../e2e/server/test-server';
import { erpCalls, type ErpCalls } from '../../../erp';
import { ErpApiClient, extendErpApiClient } from '../../../foundation/api';
import { contractGuard } from '../../../foundation/contract';
import { createProductHost, type ProductHost } from '../../../foundation/host';
import { accessStates, FakeAccess, FakeUpdates } from '../../../foundation/host/test-doubles';
import { bindOverviewToHost } from '../controller/overview-binder';
import {
  createOverviewController,
  type OverviewController,
} from '../controller/overview-controller';
import { isOverviewLoading, type OverviewState } from '../controller/overview-state';
import { overviewListNames } from '../overview-lists';

/** The moment every list arrives: the day before the demo data's coming appointments. */
export const fixedNow = '2026-12-15T08:00:00.000Z';

export type OverviewTestClient = ErpApiClient & ErpCalls;

export interface OverviewServer {
  readonly server: TestServer;
  /** A client that trusts the server's certificate, signed in as the user. */
  signedIn(user?: UserInit): Promise<OverviewTestClient>;
  close(): Promise<void>;
}

const tokenAnswer = contractGuard(Type.Object({ accessToken: Type.String() }));

async function signIn(client: ErpApiClient, user: UserInit): Promise<void> {
  const answer = await client.requestJson('/api/v1/auth/login', tokenAnswer, {
    method: 'POST',
    body: JSON.stringify({ email: user.email, password: user.password }),
  });
  client.setAccessToken(answer.accessToken);
}

export async function startOverviewServer(): Promise<OverviewServer> {
  const tls = createThrowawayTls();
  const server = await startTestServer({ tls });
  const fetch = httpsFetch(tls.cert);
  return {
    server,
    async signedIn(user = demoUser) {
      const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url, fetch }), erpCalls);
      await signIn(client, user);
      return client;
    },
    async close() {
      await server.close();
      tls.remove();
    },
  };
}

export interface OverviewRig {
  readonly client: OverviewTestClient;
  readonly access: FakeAccess;
  readonly host: ProductHost;
  readonly updates: FakeUpdates;
  readonly overview: OverviewController;
  /** Resolves with the first state (now or later) that passes the check. */
  until(check: (state: OverviewState) => boolean): Promise<OverviewState>;
  /** Signs in again on the server and tells the host that a new session is released. */
  signInAgain(): Promise<void>;
  dispose(): void;
}

/** Open, bound, and nothing loads any more. */
export function settledState(state: OverviewState): boolean {
  return (
    state.lifecycle === 'open' &&
    state.activation > 0 &&
    (state.context === 'failed' ||
      (state.context === 'ready' &&
        !isOverviewLoading(state) &&
        overviewListNames.every((name) => state.lists[name].status !== 'idle')))
  );
}

export async function overviewRig(
  fixture: OverviewServer,
  user: UserInit = demoUser,
): Promise<OverviewRig> {
  const client = await fixture.signedIn(user);
  const access = new FakeAccess();
  const host = createProductHost({ access });
  host.start();
  const updates = new FakeUpdates();
  const overview = createOverviewController({
    client,
    expectedProfile: 'erp.v3',
    host: {
      reportAuthenticationLoss: (failure, activation) =>
        host.reportOperationsAuthenticationLoss(failure, activation),
    },
    now: () => fixedNow,
  });
  const unbind = bindOverviewToHost({ host, updates, overview });
  access.set(accessStates.signedIn(user.id ?? ''), true);
  return {
    client,
    access,
    host,
    updates,
    overview,
    until(check) {
      return new Promise((resolve) => {
        if (check(overview.getState())) {
          resolve(overview.getState());
          return;
        }
        const stop = overview.subscribe(() => {
          const state = overview.getState();
          if (!check(state)) return;
          stop();
          resolve(state);
        });
      });
    },
    async signInAgain() {
      await signIn(client, user);
      access.set(accessStates.signedIn(user.id ?? ''), true);
    },
    dispose() {
      unbind();
      overview.dispose();
      host.dispose();
    },
  };
}
