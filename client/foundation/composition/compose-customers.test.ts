// The customer directory in the composed page: the host creates it once from
// the one client, and with activation disabled it stays silent through a
// whole session against the test ERP server.
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { startTestServer, type TestServer } from '../../../e2e/server/test-server';
import { ErpApiClient } from '../api';
import { noNativeBridge } from '../update-port';
import { compose } from './compose';
import type * as Customers from '../../customers';

const created = vi.hoisted(() => ({ directories: [] as { getState(): { lifecycle: string } }[] }));

vi.mock('../../customers', async (importOriginal) => {
  const original = await importOriginal<typeof Customers>();
  return {
    ...original,
    createCustomerDirectory: (options: Parameters<typeof original.createCustomerDirectory>[0]) => {
      const directory = original.createCustomerDirectory(options);
      created.directories.push(directory);
      return directory;
    },
  };
});

let server: TestServer;
beforeEach(async () => {
  created.directories.length = 0;
  server = await startTestServer({ tls: false });
});
afterEach(async () => {
  await server.close();
});

it('creates the customer directory once and never activates it', async () => {
  const runtime = compose(new ErpApiClient({ baseUrl: server.url }), {
    bridgeFactory: noNativeBridge,
  });
  expect(created.directories).toHaveLength(1);
  expect(typeof runtime.client.listCustomers).toBe('function');

  runtime.host.start();
  await runtime.access.login({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' });
  expect(runtime.host.getSnapshot()).toMatchObject({ released: true, activation: 1 });
  await runtime.host.logout();
  expect(runtime.host.getSnapshot().released).toBe(false);

  expect(created.directories[0]?.getState().lifecycle).toBe('inactive');
  const paths = server.requests().map((request) => request.path);
  expect(paths).toContain('/api/v1/auth/login');
  expect(paths.filter((path) => path.startsWith('/api/v1/customers'))).toEqual([]);
  runtime.host.dispose();
  expect(created.directories[0]?.getState().lifecycle).toBe('disposed');
});
