// The archive controller wired to the real ERP API client (over HTTPS with a
// throwaway certificate), the real product host and archive binder, and the
// scripted test ERP server with its archive store. The access side and the
// update controller are stand-ins whose state the test sets; monotonic time
// and the scheduler move only when the test moves them.
import {
  startTestServer,
  type TestServer,
  type TestServerOptions,
} from '../../../../e2e/server/test-server';
import {
  createThrowawayTls,
  type ThrowawayTls,
} from '../../../../e2e/server/test-support/throwaway-tls';
import { ManualTime } from '../../../foundation/test-support/manual-time';
import { ErpApiClient, extendErpApiClient } from '../../../foundation/api';
import { bindArchiveToHost, createProductHost, type ProductHost } from '../../../foundation/host';
import { accessStates, FakeAccess, FakeUpdates } from '../../../foundation/host/test-doubles';
import { vovazCalls, type VovazCalls } from '../../archive-calls';
import { createArchiveController, type ArchiveController } from '../archive-controller';
import type { ArchiveState } from '../archive-state';
import { httpsFetch } from './https-fetch';
import { signInOnServer } from './sign-in';

export type ArchiveTestClient = ErpApiClient & VovazCalls;

export interface ArchiveFixture {
  readonly server: TestServer;
  readonly client: ArchiveTestClient;
  readonly access: FakeAccess;
  readonly updates: FakeUpdates;
  readonly host: ProductHost;
  readonly time: ManualTime;
  readonly archive: ArchiveController;
  /** Signs the demo user in on the server and releases the host for it. */
  signIn(): Promise<void>;
  /** Waits until the state satisfies the predicate (answers arrive over the network). */
  until(predicate: (state: ArchiveState) => boolean, what?: string): Promise<ArchiveState>;
  close(): Promise<void>;
}

const demoId = '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d';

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

export async function startArchiveFixture(
  serverOptions: TestServerOptions = {},
): Promise<ArchiveFixture> {
  const files = certificate();
  const server = await startTestServer({
    tls: files,
    rateLimit: { attempts: 1000, windowMs: 60_000 },
    ...serverOptions,
  });
  const client = extendErpApiClient(
    new ErpApiClient({ baseUrl: server.url, fetch: httpsFetch(files.cert) }),
    vovazCalls,
  );
  const access = new FakeAccess();
  const updates = new FakeUpdates();
  const host = createProductHost({ access });
  const time = new ManualTime(9_000_000);
  const archive = createArchiveController({
    client,
    host: {
      reportAuthenticationLoss: (info, activation) =>
        host.reportVovazAuthenticationLoss(info, activation),
    },
    monotonic: time.monotonic,
    scheduler: time.scheduler,
  });
  host.start();
  bindArchiveToHost({ controller: archive, host, updates });

  return {
    server,
    client,
    access,
    updates,
    host,
    time,
    archive,
    async signIn() {
      await signInOnServer(client);
      access.set(accessStates.signedIn(demoId), true);
    },
    async until(predicate, what = 'the archive state') {
      const end = Date.now() + 15_000;
      for (;;) {
        const state = archive.getState();
        if (predicate(state)) return state;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 2));
      }
    },
    close: async () => {
      archive.dispose();
      host.dispose();
      await server.close();
    },
  };
}
