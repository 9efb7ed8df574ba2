// The archive calls against the test ERP server: what goes on the wire, and
// the echo checks that make a valid but unasked-for answer a contract error.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../../e2e/server/test-server';
import { ErpApiClient, ErpApiContractError, extendErpApiClient } from '../foundation/api';
import { vovazCalls } from './archive-calls';
import { signInOnServer } from './controller/test-support/sign-in';
import type { VovazListQuery, VovazListResponse, VovazRecordResponse } from './contract';

let server: TestServer;
let client: ErpApiClient & ReturnType<typeof vovazCalls>;
let snapshotId: string;

const articles = (overrides: Partial<VovazListQuery> = {}): VovazListQuery =>
  ({
    kind: 'article',
    snapshotId,
    search: null,
    cursor: null,
    limit: 25,
    order: 'display_asc',
    ...overrides,
  }) as VovazListQuery;

beforeAll(async () => {
  server = await startTestServer({ tls: false });
  client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), vovazCalls);
  await signInOnServer(client);
  snapshotId = server.archive.snapshotId ?? '';
});
afterAll(() => server.close());
beforeEach(() => {
  server.clearFaults();
  server.clearRequests();
});

async function contractFailure(call: Promise<unknown>): Promise<string> {
  const error: unknown = await call.then(
    () => null,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(ErpApiContractError);
  return (error as Error).message;
}

describe('what the calls send', () => {
  it('sends the encoded query with the bearer token', async () => {
    const page = await client.listVovazRecords(articles({ search: '24 V 7 Ah' }));
    expect(page.items.map((item) => item.displayName)).toEqual(['Akku-Satz 24 V 7 Ah']);
    const [request] = server.requests();
    expect(request?.path).toBe('/api/v1/quendal-vovaz/records');
    expect(request?.query).toBe(
      `?kind=article&snapshotId=${snapshotId}&search=24%20V%207%20Ah&limit=25&order=display_asc`,
    );
    expect(request?.headers.authorization).toBe(`Bearer ${client.accessToken ?? ''}`);
    expect(request?.headers.accept).toBe('application/json');
  });

  it('asks for a record by kind, id and snapshot', async () => {
    const id = server.archive.idOf('service:wartung');
    const answer = await client.getVovazRecord({ kind: 'service', id, snapshotId });
    expect(answer.record.displayName).toBe('Wartung jährlich nach Herstellervorgabe');
    expect(server.requests()[0]?.path).toBe(`/api/v1/quendal-vovaz/records/service/${id}`);
    expect(server.requests()[0]?.query).toBe(`?snapshotId=${snapshotId}`);
  });

  it('sends nothing for an invalid query or request', () => {
    expect(() => client.listVovazRecords(articles({ search: '   ' }))).toThrow(
      'Invalid Quendal pilot list query.',
    );
    expect(() => client.getVovazRecord({ kind: 'article', id: 'not-an-id', snapshotId })).toThrow(
      'Invalid Quendal pilot record request.',
    );
    expect(server.requests()).toEqual([]);
  });
});

describe('echo checks', () => {
  const page = (overrides: Partial<VovazListResponse> = {}, order = 'display_asc', limit = 25) => ({
    snapshotId,
    kind: 'article',
    items: [],
    page: { limit, order, nextCursor: null },
    ...overrides,
  });
  const otherSnapshot = '9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b';

  it.each([
    ['another snapshot', page({ snapshotId: otherSnapshot })],
    ['another kind', page({ kind: 'service' })],
    ['another limit', page({}, 'display_asc', 24)],
    ['another order, even with ordered items', page({}, 'id_asc')],
  ])('refuses a valid list answer with %s', async (_name, body) => {
    server.script({ path: '/api/v1/quendal-vovaz/records', body: JSON.stringify(body) });
    expect(await contractFailure(client.listVovazRecords(articles()))).toBe(
      'ERP API response violated the expected contract.',
    );
  });

  it('accepts the answer it asked for', async () => {
    server.script({ path: '/api/v1/quendal-vovaz/records', body: JSON.stringify(page()) });
    await expect(client.listVovazRecords(articles())).resolves.toMatchObject({ items: [] });
  });

  it('refuses a record answer for another record', async () => {
    const asked = server.archive.idOf('service:wartung');
    const other = await client.getVovazRecord({
      kind: 'service',
      id: server.archive.idOf('service:stunde'),
      snapshotId,
    });
    const path = `/api/v1/quendal-vovaz/records/service/${asked}`;
    server.script({ path, body: JSON.stringify(other satisfies VovazRecordResponse) });
    expect(
      await contractFailure(client.getVovazRecord({ kind: 'service', id: asked, snapshotId })),
    ).toBe('ERP API response violated the expected contract.');
  });
});
