// The overview in the composed page: bound to the signed-in session through
// its binder, its lost session forwarded to the access controller, and ended
// together with the update controller.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { startTestServer, type TestServer } from '../../../e2e/server/test-server';
import { ErpApiClient } from '../api';
import { noNativeBridge } from '../update-port';
import { compose } from './compose';

let server: TestServer;
beforeEach(async () => {
  server = await startTestServer({ tls: false });
});
afterEach(async () => {
  await server.close();
});

async function signedIn() {
  const runtime = compose(new ErpApiClient({ baseUrl: server.url }), {
    bridgeFactory: noNativeBridge,
  });
  runtime.host.start();
  await runtime.access.login({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' });
  return runtime;
}

it('binds the overview to the session and hands its lost session to the access controller', async () => {
  const runtime = await signedIn();
  expect(runtime.overview.getState()).toMatchObject({ lifecycle: 'closed', activation: 1 });
  server.script({ path: '/api/v1/erp/context', status: 401, error: { code: 'SESSION_EXPIRED' } });
  runtime.overview.open();
  await vi.waitFor(() => expect(runtime.access.getState().phase).toBe('locked'));
  expect(runtime.overview.getState()).toMatchObject({ activation: 0, context: 'idle' });
  expect(runtime.host.getSnapshot().released).toBe(false);
  runtime.host.dispose();
});

it('ends the overview when the update controller is disposed', async () => {
  const runtime = await signedIn();
  runtime.updates.dispose();
  expect(runtime.overview.getState()).toMatchObject({ lifecycle: 'disposed', activation: 0 });
  runtime.host.dispose();
});
