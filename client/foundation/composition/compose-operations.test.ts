// The operations module in the composed page: bound to the signed-in session
// through the module binder, its work seen by the gate and the logout block,
// its lost session handed to the access controller, and frozen by the update
// controller's end.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { startTestServer, type TestServer } from '../../../e2e/server/test-server';
import { ErpApiClient } from '../api';
import { noNativeBridge } from '../update-port';
import { compose } from './compose';

let server: TestServer;
beforeEach(async () => {
  server = await startTestServer({ tls: false, operations: { generatedContacts: 30 } });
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
  runtime.operations.openArea();
  await vi.waitFor(() => expect(runtime.operations.getState().contacts.status).toBe('ready'));
  return runtime;
}

it('binds operations to the session; a draft blocks installing and signing out', async () => {
  const runtime = await signedIn();
  expect(runtime.operations.getState()).toMatchObject({ lifecycle: 'ready', activation: 1 });
  runtime.operations.startContactDraft();
  expect(runtime.gate.workSafety.acquire('install')).toEqual({
    kind: 'blocked',
    reasons: ['UNSAVED_WORK'],
  });
  await runtime.host.logout();
  expect(runtime.access.getState()).toMatchObject({
    phase: 'signed-in',
    notice: { code: 'work-blocked' },
  });
  runtime.operations.discardDraft();
  expect(runtime.gate.workSafety.acquire('install').kind).toBe('acquired');
  runtime.host.dispose();
});

it('hands a lost session to the access controller and keeps the draft', async () => {
  const runtime = await signedIn();
  runtime.operations.startContactDraft();
  server.script({
    path: '/api/v1/operations/contacts',
    status: 401,
    error: { code: 'SESSION_EXPIRED' },
  });
  runtime.operations.loadList('contacts');
  await vi.waitFor(() => expect(runtime.access.getState().phase).toBe('locked'));
  expect(runtime.operations.getState()).toMatchObject({
    lifecycle: 'idle',
    activation: 0,
    draft: { kind: 'contact' },
  });
  runtime.host.dispose();
});

it('blocks saving and freezes when the update controller ends', async () => {
  const runtime = await signedIn();
  runtime.updates.dispose();
  expect(runtime.operations.getState()).toMatchObject({ saveBlocked: true, lifecycle: 'blocked' });
  runtime.host.dispose();
});
