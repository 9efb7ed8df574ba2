// The test server's customer directory over HTTP: seeded data, name-ordered
// cursor pages, search, detail, idempotent creation, and its refusals.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { sessionCalls } from '../../../client/access/session-calls';
import {
  compareDirectoryOrder,
  customerCalls,
  isCustomerDirectoryResponse,
  isCustomerResponse,
} from '../../../client/customers';
import { ErpApiClient, ErpApiError, extendErpApiClient } from '../../../client/foundation/api';
import { rawCall } from '../test-support/raw-call';
import { demoUser, secondUser, startTestServer, type TestServer } from '../test-server';
import { seededCustomerCount } from './customer-seed';

let server: TestServer;
let token: string;

beforeAll(async () => {
  server = await startTestServer({ tls: false });
  const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), sessionCalls);
  token = (await client.login(demoUser)).accessToken;
});
afterEach(() => {
  expect(server.contractFaults()).toEqual([]);
  server.customers.setRateLimit({ attempts: 600, windowMs: 60_000 });
});
afterAll(async () => {
  await server.close();
});

function get(path: string, bearer: string | null = token) {
  return rawCall(server.url + path, {
    headers: bearer === null ? {} : { authorization: `Bearer ${bearer}` },
  });
}

function create(body: unknown, key: string | null, bearer = token) {
  const headers: Record<string, string> = {
    authorization: `Bearer ${bearer}`,
    'content-type': 'application/json',
  };
  if (key !== null) headers['idempotency-key'] = key;
  return rawCall(`${server.url}/api/v1/customers`, {
    method: 'POST',
    headers,
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
}

const newCustomer = {
  displayName: 'Nußbaum, Käthe',
  party: { kind: 'person', givenName: 'Käthe', familyName: 'Nußbaum' },
  contact: { email: null, phone: '+49 561 998877' },
  address: { street: 'Töpfergasse 3', postalCode: '34117', city: 'Kassel', countryCode: 'DE' },
  notes: null,
};

describe('seeded directory', () => {
  it('holds 2,600 customers that pass the read contract, ordered by name', () => {
    const all = server.customers.all();
    expect(all).toHaveLength(seededCustomerCount);
    for (const customer of all) expect(isCustomerResponse({ customer })).toBe(true);
    const sorted = [...all].sort(compareDirectoryOrder);
    expect(sorted.map((customer) => customer.id)).toEqual(all.map((customer) => customer.id));
    expect(new Set(all.map((customer) => customer.id)).size).toBe(all.length);
    const kinds = new Set(all.map((customer) => customer.party.kind));
    expect([...kinds].sort()).toEqual(['company', 'person', 'unknown']);
    expect(all.some((customer) => /[äöüß]/i.test(customer.displayName))).toBe(true);
  });

  it('pages through every customer with the cursor, each page guarded', async () => {
    const seen: string[] = [];
    let cursor: string | null = null;
    let pages = 0;
    do {
      const query: string =
        cursor === null ? 'limit=100&order=name_asc' : `cursor=${cursor}&limit=100&order=name_asc`;
      const answer = await get(`/api/v1/customers?${query}`);
      expect(answer.status).toBe(200);
      const body = JSON.parse(answer.body) as {
        items: { id: string }[];
        page: { nextCursor: string | null };
      };
      expect(isCustomerDirectoryResponse(body)).toBe(true);
      seen.push(...body.items.map((entry) => entry.id));
      cursor = body.page.nextCursor;
      pages += 1;
    } while (cursor !== null);
    expect(pages).toBe(26);
    expect(seen).toEqual(server.customers.all().map((customer) => customer.id));
  });

  it('searches names, numbers, postal codes and cities without regard to case', async () => {
    const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), customerCalls);
    client.setAccessToken(token);
    const query = { search: 'GROSSALMERODE', cursor: null, limit: 100, order: 'name_asc' } as const;
    expect((await client.listCustomers(query)).items).toEqual([]);
    const found = await client.listCustomers({ ...query, search: 'großalmerode' });
    expect(found.items.length).toBeGreaterThan(0);
    expect(
      found.items.every(
        (entry) => entry.city === 'Großalmerode' || entry.displayName.includes('Großalmerode'),
      ),
    ).toBe(true);
    const byNumber = await client.listCustomers({ ...query, search: 'k-10001' });
    expect(byNumber.items.map((entry) => entry.number)).toContain('K-10001');
  });
});

describe('refusals', () => {
  it.each<[string, string]>([
    ['a limit of 0', 'limit=0&order=name_asc'],
    ['a limit with a leading zero', 'limit=025&order=name_asc'],
    ['another order', 'limit=25&order=name_desc'],
    ['a repeated search', 'search=a&search=b&limit=25&order=name_asc'],
    ['an unknown parameter', 'limit=25&order=name_asc&page=2'],
    [
      'an unknown cursor',
      `cursor=${Buffer.from('c1.nobody').toString('base64url')}&limit=25&order=name_asc`,
    ],
  ])('answers 400 to %s', async (_name, query) => {
    const answer = await get(`/api/v1/customers?${query}`);
    expect(answer.status).toBe(400);
    expect(JSON.parse(answer.body)).toMatchObject({ error: { code: 'VALIDATION_FAILED' } });
  });

  it('answers 401 without a session and 403 to field staff', async () => {
    expect((await get('/api/v1/customers', null)).status).toBe(401);
    const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), sessionCalls);
    const fieldToken = (await client.login(secondUser)).accessToken;
    const answer = await get('/api/v1/customers', fieldToken);
    expect(answer.status).toBe(403);
    expect(JSON.parse(answer.body)).toMatchObject({ error: { code: 'FORBIDDEN' } });
  });

  it('answers 429 with Retry-After once a user exceeds the limit', async () => {
    server.customers.setRateLimit({ attempts: 2, windowMs: 60_000 });
    expect((await get('/api/v1/customers')).status).toBe(200);
    expect((await get('/api/v1/customers')).status).toBe(200);
    const refused = await get('/api/v1/customers');
    expect(refused.status).toBe(429);
    expect(Number(refused.headers['retry-after'])).toBeGreaterThanOrEqual(59);
    expect(JSON.parse(refused.body)).toMatchObject({ error: { code: 'RATE_LIMITED' } });
    server.customers.setRateLimit({ attempts: 1, windowMs: 60_000, retryAfterSeconds: null });
    await get('/api/v1/customers');
    expect((await get('/api/v1/customers')).headers['retry-after']).toBeUndefined();
  });

  it('answers 404 to an unknown customer and 400 to a malformed id', async () => {
    expect((await get('/api/v1/customers/0b8a1d1e-5a43-4c1c-9d8f-3f1b2c4d5e6f')).status).toBe(404);
    expect((await get('/api/v1/customers/0B8A1D1E-5A43-4C1C-9D8F-3F1B2C4D5E6F')).status).toBe(400);
  });
});

describe('creation', () => {
  it('creates once per key: 201, no number, Location; the same request again answers the same customer', async () => {
    const key = '6f1d2c3b-4a59-4e68-8d7c-0b1a2f3e4d5c';
    const first = await create(newCustomer, key);
    expect(first.status).toBe(201);
    const { customer } = JSON.parse(first.body) as { customer: { id: string; number: null } };
    expect(customer.number).toBeNull();
    expect(first.headers.location).toBe(`/api/v1/customers/${customer.id}`);
    const again = await create(newCustomer, key.toUpperCase());
    expect(again.status).toBe(201);
    expect(JSON.parse(again.body)).toEqual(JSON.parse(first.body));
    expect(server.customers.all()).toHaveLength(seededCustomerCount + 1);

    const conflict = await create({ ...newCustomer, notes: 'Anders.' }, key);
    expect(conflict.status).toBe(409);
    expect(JSON.parse(conflict.body)).toMatchObject({ error: { code: 'IDEMPOTENCY_CONFLICT' } });

    const detail = await get(`/api/v1/customers/${customer.id}`);
    expect(JSON.parse(detail.body)).toEqual(JSON.parse(first.body));
    const listed = await get(
      `/api/v1/customers?search=${encodeURIComponent('Nußbaum, Käthe')}&limit=100&order=name_asc`,
    );
    expect(JSON.parse(listed.body).items.map((entry: { id: string }) => entry.id)).toContain(
      customer.id,
    );
  });

  it.each<[string, unknown, string | null, string]>([
    ['no key', newCustomer, null, 'VALIDATION_FAILED'],
    ['a key that is no UUID', newCustomer, 'key-1', 'VALIDATION_FAILED'],
    ['invalid JSON', '{"displayName":', '0f1e2d3c-4b5a-4968-8776-655443322110', 'INVALID_JSON'],
    [
      'an address of four nulls',
      {
        ...newCustomer,
        address: { street: null, postalCode: null, city: null, countryCode: null },
      },
      '1f1e2d3c-4b5a-4968-8776-655443322110',
      'VALIDATION_FAILED',
    ],
  ])('refuses %s with 400', async (_name, body, key, code) => {
    const answer = await create(body, key);
    expect(answer.status).toBe(400);
    expect(JSON.parse(answer.body)).toMatchObject({ error: { code } });
  });

  it('refuses creation to field staff', async () => {
    const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), sessionCalls);
    const fieldToken = (await client.login(secondUser)).accessToken;
    const answer = await create(newCustomer, '2a3b4c5d-6e7f-4a8b-9c0d-1e2f3a4b5c6d', fieldToken);
    expect(answer.status).toBe(403);
  });

  it('is reached by the client call with its checks', async () => {
    const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), customerCalls);
    client.setAccessToken(token);
    const answer = await client.createCustomer(
      {
        ...newCustomer,
        displayName: 'Sanitätshaus Fulda GmbH',
        party: { kind: 'company', companyName: 'Sanitätshaus Fulda GmbH' },
      },
      { idempotencyKey: '7A6B5C4D-3E2F-4A1B-8C9D-0E1F2A3B4C5D' },
    );
    expect(answer.customer.displayName).toBe('Sanitätshaus Fulda GmbH');
    const request = server.requests().at(-1);
    expect(request?.headers['idempotency-key']).toBe('7a6b5c4d-3e2f-4a1b-8c9d-0e1f2a3b4c5d');
    await expect(client.getCustomer('0b8a1d1e-5a43-4c1c-9d8f-3f1b2c4d5e6f')).rejects.toBeInstanceOf(
      ErpApiError,
    );
  });
});
