// The customer calls against the scripted test ERP server: what goes out, and
// which answers the echo and Location checks refuse.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../../e2e/server/test-server';
import { ErpApiClient, ErpApiContractError, extendErpApiClient } from '../foundation/api';
import { gertrud, gertrudId, idOf, item } from './contract/test-fixtures';
import { customerCalls } from './customer-calls';
import { demo, signIn } from './controller/test-support/customer-harness';

let server: TestServer;
let built: ErpApiClient & ReturnType<typeof customerCalls>;
const client = () => built;

beforeAll(async () => {
  server = await startTestServer({ tls: false });
  built = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), customerCalls);
  await signIn(built, demo);
});
afterEach(() => {
  server.clearFaults();
  server.clearRequests();
});
afterAll(async () => {
  expect(server.contractFaults()).toEqual([]);
  await server.close();
});

const firstPage = { search: null, cursor: null, limit: 25, order: 'name_asc' } as const;
const violated = 'ERP API response violated the expected contract.';
const sent = () =>
  server.requests().filter((request) => request.path.startsWith('/api/v1/customers'));

const request = {
  displayName: 'Seniorenresidenz Am Kurpark',
  party: { kind: 'company', companyName: 'Seniorenresidenz Am Kurpark' },
  contact: { email: 'info@kurpark-kassel.de', phone: null },
  address: null,
  notes: null,
};

function scriptBody(
  method: string,
  path: string | RegExp,
  body: unknown,
  status = 200,
  headers = {},
) {
  server.script({
    method,
    path,
    status,
    body: JSON.stringify(body),
    headers: { 'content-type': 'application/json', ...headers },
  });
}

describe('listCustomers', () => {
  it('sends the encoded query with the token and answers the checked page', async () => {
    const answer = await client().listCustomers({
      ...firstPage,
      search: 'Groß & Söhne',
      limit: 10,
    });
    expect(answer.page).toMatchObject({ limit: 10, order: 'name_asc' });
    const [call] = sent();
    expect(call?.query).toBe('?search=Gro%C3%9F%20%26%20S%C3%B6hne&limit=10&order=name_asc');
    expect(call?.headers.authorization).toMatch(/^Bearer /);
    expect(call?.headers.accept).toBe('application/json');
  });

  it.each<[string, unknown]>([
    [
      'another limit than asked',
      { items: [], page: { limit: 10, order: 'name_asc', nextCursor: null } },
    ],
    [
      'names out of order',
      {
        items: [item('b', idOf(1)), item('A', idOf(2))],
        page: { limit: 25, order: 'name_asc', nextCursor: null },
      },
    ],
    [
      'an empty page with a cursor',
      { items: [], page: { limit: 25, order: 'name_asc', nextCursor: 'more' } },
    ],
  ])('refuses an answer with %s', async (_name, body) => {
    scriptBody('GET', '/api/v1/customers', body);
    const refusal = client().listCustomers(firstPage);
    await expect(refusal).rejects.toBeInstanceOf(ErpApiContractError);
    await expect(refusal).rejects.toThrow(violated);
  });

  it('refuses a query before sending anything', () => {
    expect(() => client().listCustomers({ ...firstPage, limit: 0 })).toThrow(
      'Invalid customer directory query.',
    );
    expect(() => client().listCustomers({ ...firstPage, search: 'a\u0007b' })).toThrow(
      'Invalid customer directory query.',
    );
    expect(sent()).toEqual([]);
  });
});

describe('getCustomer', () => {
  it('answers the customer whose id it asked for', async () => {
    const [first] = server.customers.all();
    const answer = await client().getCustomer(first?.id ?? '');
    expect(answer.customer).toEqual(first);
  });

  it('refuses an answer about another customer', async () => {
    scriptBody('GET', /^\/api\/v1\/customers\//, { customer: gertrud });
    await expect(client().getCustomer(idOf(5))).rejects.toThrow(violated);
  });

  it.each([
    '5D2C1B0A-9E8F-4A7B-8C6D-5E4F3A2B1C0D',
    '5d2c1b0a-9e8f-0a7b-8c6d-5e4f3a2b1c0d',
    '../meta',
    '',
  ])('refuses the id %j before sending anything', (id) => {
    expect(() => client().getCustomer(id)).toThrow(
      'ERP API customer ID violated the expected contract.',
    );
    expect(sent()).toEqual([]);
  });
});

describe('createCustomer', () => {
  const key = { idempotencyKey: '9C8B7A6D-5E4F-4321-8FED-CBA987654321' };

  it('sends the normalised request with the lower-case key and checks 201, number and Location', async () => {
    const answer = await client().createCustomer(
      {
        notes: null,
        address: null,
        contact: request.contact,
        party: request.party,
        displayName: request.displayName,
      },
      key,
    );
    expect(answer.customer).toMatchObject({ number: null, displayName: request.displayName });
    const [call] = sent();
    expect(call?.method).toBe('POST');
    expect(call?.headers['idempotency-key']).toBe('9c8b7a6d-5e4f-4321-8fed-cba987654321');
    expect(call?.headers['content-type']).toBe('application/json');
    expect(call?.body).toBe(JSON.stringify(request));
  });

  const created = { customer: { ...gertrud, number: null } };
  it.each<[string, unknown, number, Record<string, string>, string]>([
    [
      'an absolute Location',
      created,
      201,
      { location: `https://localhost/api/v1/customers/${gertrudId}` },
      violated,
    ],
    [
      'a Location of another customer',
      created,
      201,
      { location: `/api/v1/customers/${idOf(3)}` },
      violated,
    ],
    ['no Location', created, 201, {}, violated],
    [
      'a number already given',
      { customer: gertrud },
      201,
      { location: `/api/v1/customers/${gertrudId}` },
      violated,
    ],
    [
      'status 200',
      created,
      200,
      { location: `/api/v1/customers/${gertrudId}` },
      'ERP API returned unexpected success status 200; expected 201.',
    ],
  ])('refuses an answer with %s', async (_name, body, status, headers, message) => {
    scriptBody('POST', '/api/v1/customers', body, status, headers);
    await expect(client().createCustomer(request, key)).rejects.toThrow(message);
  });

  it('refuses a bad request or key before sending anything', () => {
    expect(() =>
      client().createCustomer(
        { ...request, address: { street: null, postalCode: null, city: null, countryCode: null } },
        key,
      ),
    ).toThrow('Invalid customer create request.');
    expect(() => client().createCustomer(request, { idempotencyKey: 'again' })).toThrow(
      'Invalid customer create idempotency key.',
    );
    expect(() => client().createCustomer(request, { ...key, extra: 1 } as never)).toThrow(
      'Invalid customer create idempotency key.',
    );
    expect(sent()).toEqual([]);
  });
});
