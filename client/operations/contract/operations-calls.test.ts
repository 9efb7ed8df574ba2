// The call set on a real loopback server whose answers each test sets: what
// goes on the wire, which answers are accepted, and what is refused before
// anything is sent.
import type { ServerResponse } from 'node:http';
import { afterEach, describe, expect, it } from 'vitest';
import {
  ErpApiClient,
  ErpApiContractError,
  extendErpApiClient,
  identifierMessage,
  keyHolderMessage,
} from '../../foundation/api';
import { startLoopback, type Loopback } from '../../foundation/api/test-support/loopback';
import { isOperationsArgumentError, operationsCalls } from './operations-calls';
import { operationsMessages } from './operations-vocabulary';
import {
  contact,
  contactCreate,
  contactPage,
  contactReplace,
  contactWorkOrderPage,
  cursor,
  ids,
  key,
  workOrder,
  workOrderCreate,
  workOrderPage,
  workOrderReplace,
} from './test-support/operations-fixtures';

interface Answer {
  readonly status: number;
  readonly body: unknown;
  readonly headers?: Record<string, string>;
}

let server: Loopback | null = null;
afterEach(async () => {
  await server?.close();
  server = null;
});

const token = 'T'.repeat(43);

async function clientAnswering(...answers: Answer[]) {
  const queue = [...answers];
  server = await startLoopback((_request, response: ServerResponse) => {
    const answer = queue.shift() ?? { status: 500, body: {} };
    response
      .writeHead(answer.status, { 'content-type': 'application/json', ...answer.headers })
      .end(JSON.stringify(answer.body));
  });
  const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), operationsCalls);
  client.setAccessToken(token);
  return client;
}

const seen = () => server?.seen ?? [];
const query = { limit: 25, cursor: null, search: null, category: null, archived: 'false' } as const;
const orderQuery = { limit: 25, cursor, kind: 'maintenance', archived: 'all' } as const;
const ordersQuery = {
  limit: 10,
  cursor: null,
  search: 'Müller Aufzug',
  contactId: ids.contact,
  kind: null,
  archived: 'false',
} as const;
const contactsPath = '/api/v1/operations/contacts';
const ordersPath = '/api/v1/operations/work-orders';

describe('what the calls send', () => {
  it('reads with the token, Accept application/json and no body', async () => {
    const client = await clientAnswering(
      { status: 200, body: { permissions: ['contacts.read'] } },
      { status: 200, body: contactPage() },
      { status: 200, body: { contact: contact() } },
      { status: 200, body: contactWorkOrderPage() },
      { status: 200, body: workOrderPage([], 10) },
      { status: 200, body: { workOrder: workOrder() } },
    );
    await client.getOperationsContext();
    await client.listOperationalContacts(query);
    await client.getOperationalContact(ids.contact);
    await client.listContactWorkOrders(ids.contact, orderQuery);
    await client.listOperationalWorkOrders(ordersQuery);
    await client.getOperationalWorkOrder(ids.workOrder);
    expect(seen().map((request) => `${request.method} ${request.url}`)).toEqual([
      'GET /api/v1/operations/context',
      `GET ${contactsPath}?limit=25&archived=false`,
      `GET ${contactsPath}/${ids.contact}`,
      `GET ${contactsPath}/${ids.contact}/work-orders?limit=25&cursor=${cursor}&kind=maintenance&archived=all`,
      `GET ${ordersPath}?limit=10&search=M%C3%BCller%20Aufzug&contactId=${ids.contact}&archived=false`,
      `GET ${ordersPath}/${ids.workOrder}`,
    ]);
    for (const request of seen()) {
      expect(request.headers.accept).toBe('application/json');
      expect(request.headers.authorization).toBe(`Bearer ${token}`);
      expect(request.headers['idempotency-key']).toBeUndefined();
      expect(request.headers['content-type']).toBeUndefined();
      expect(request.body).toBe('');
    }
  });

  it('writes the body in wire order with the key, whatever order the caller used', async () => {
    const created = contact();
    const order = workOrder();
    const client = await clientAnswering(
      {
        status: 201,
        body: { contact: created },
        headers: { location: `${contactsPath}/${created.id}` },
      },
      { status: 200, body: { contact: created } },
      {
        status: 201,
        body: { workOrder: order },
        headers: { location: `${ordersPath}/${order.id}` },
      },
      { status: 200, body: { workOrder: order } },
    );
    const reversed = <T extends object>(value: T): T =>
      Object.fromEntries(Object.entries(value).reverse()) as T;
    await client.createOperationalContact(reversed(contactCreate()), { idempotencyKey: key });
    await client.replaceOperationalContact(ids.contact, reversed(contactReplace()), {
      idempotencyKey: key,
    });
    await client.createOperationalWorkOrder(reversed(workOrderCreate()), { idempotencyKey: key });
    await client.replaceOperationalWorkOrder(ids.workOrder, reversed(workOrderReplace()), {
      idempotencyKey: key,
    });
    expect(seen().map((request) => [request.method, request.url, request.body])).toEqual([
      ['POST', contactsPath, JSON.stringify(contactCreate())],
      ['PUT', `${contactsPath}/${ids.contact}`, JSON.stringify(contactReplace())],
      ['POST', ordersPath, JSON.stringify(workOrderCreate())],
      ['PUT', `${ordersPath}/${ids.workOrder}`, JSON.stringify(workOrderReplace())],
    ]);
    for (const request of seen()) {
      expect(request.headers['idempotency-key']).toBe(key);
      expect(request.headers['content-type']).toBe('application/json');
      expect(request.headers.accept).toBe('application/json');
      expect(request.headers.authorization).toBe(`Bearer ${token}`);
    }
  });
});

describe('echoes', () => {
  const violated = 'ERP API response violated the expected contract.';
  const other = contact({ id: ids.otherContact });
  const cases: [string, Answer, (client: Client) => Promise<unknown>, string][] = [
    [
      'limit 50 answered to 25',
      { status: 200, body: contactPage([], 50) },
      (client) => client.listOperationalContacts(query),
      violated,
    ],
    [
      'limit 50 answered to 25 on a contact’s work orders',
      { status: 200, body: contactWorkOrderPage([], 50) },
      (client) => client.listContactWorkOrders(ids.contact, orderQuery),
      violated,
    ],
    [
      'limit 25 answered to 10 on work orders',
      { status: 200, body: workOrderPage([], 25) },
      (client) => client.listOperationalWorkOrders(ordersQuery),
      violated,
    ],
    [
      'another contact',
      { status: 200, body: { contact: other } },
      (client) => client.getOperationalContact(ids.contact),
      violated,
    ],
    [
      'another work order',
      { status: 200, body: { workOrder: workOrder({ id: ids.otherWorkOrder }) } },
      (client) => client.getOperationalWorkOrder(ids.workOrder),
      violated,
    ],
    [
      'another contact replaced',
      { status: 200, body: { contact: other } },
      (client) =>
        client.replaceOperationalContact(ids.contact, contactReplace(), { idempotencyKey: key }),
      violated,
    ],
    [
      'another work order replaced',
      { status: 200, body: { workOrder: workOrder({ id: ids.otherWorkOrder }) } },
      (client) =>
        client.replaceOperationalWorkOrder(ids.workOrder, workOrderReplace(), {
          idempotencyKey: key,
        }),
      violated,
    ],
    [
      'a Location naming another id',
      {
        status: 201,
        body: { contact: contact() },
        headers: { location: `${contactsPath}/${ids.otherContact}` },
      },
      (client) => client.createOperationalContact(contactCreate(), { idempotencyKey: key }),
      violated,
    ],
    [
      'an absolute Location',
      {
        status: 201,
        body: { workOrder: workOrder() },
        headers: { location: `https://erp.example${ordersPath}/${ids.workOrder}` },
      },
      (client) => client.createOperationalWorkOrder(workOrderCreate(), { idempotencyKey: key }),
      violated,
    ],
    [
      'no Location',
      { status: 201, body: { contact: contact() } },
      (client) => client.createOperationalContact(contactCreate(), { idempotencyKey: key }),
      violated,
    ],
    [
      '200 instead of 201',
      {
        status: 200,
        body: { contact: contact() },
        headers: { location: `${contactsPath}/${ids.contact}` },
      },
      (client) => client.createOperationalContact(contactCreate(), { idempotencyKey: key }),
      'ERP API returned unexpected success status 200; expected 201.',
    ],
    [
      '201 instead of 200',
      {
        status: 201,
        body: { contact: contact() },
        headers: { location: `${contactsPath}/${ids.contact}` },
      },
      (client) =>
        client.replaceOperationalContact(ids.contact, contactReplace(), { idempotencyKey: key }),
      'ERP API returned unexpected success status 201; expected 200.',
    ],
  ];
  it.each(cases)('%s is a contract error', async (_name, answer, call, message) => {
    const client = await clientAnswering(answer);
    const failure = call(client);
    await expect(failure).rejects.toBeInstanceOf(ErpApiContractError);
    await expect(failure).rejects.toThrow(message);
  });
});

type Client = Awaited<ReturnType<typeof clientAnswering>>;

describe('bad arguments', () => {
  const upper = ids.contact.toUpperCase();
  const cases: [string, (client: Client) => unknown, string][] = [
    ['an upper-case id', (client) => client.getOperationalContact(upper), identifierMessage],
    [
      'an id with a slash',
      (client) => client.getOperationalWorkOrder(`${ids.workOrder}/x`),
      identifierMessage,
    ],
    [
      'a contact id of a list',
      (client) => client.listContactWorkOrders('x', orderQuery),
      identifierMessage,
    ],
    [
      'a replacement id',
      (client) =>
        client.replaceOperationalContact(upper, contactReplace(), { idempotencyKey: key }),
      identifierMessage,
    ],
    [
      'an upper-case key',
      (client) =>
        client.createOperationalContact(contactCreate(), { idempotencyKey: key.toUpperCase() }),
      keyHolderMessage,
    ],
    [
      'no key holder',
      (client) => client.createOperationalWorkOrder(workOrderCreate(), undefined as never),
      keyHolderMessage,
    ],
    [
      'a key behind a getter',
      (client) =>
        client.createOperationalContact(
          contactCreate(),
          Object.defineProperty({}, 'idempotencyKey', {
            get: () => key,
            enumerable: true,
          }) as never,
        ),
      keyHolderMessage,
    ],
    [
      'an inherited key',
      (client) =>
        client.createOperationalContact(
          contactCreate(),
          Object.create({ idempotencyKey: key }) as never,
        ),
      keyHolderMessage,
    ],
    [
      'a key that is no version 1 to 8 UUID',
      (client) =>
        client.replaceOperationalWorkOrder(ids.workOrder, workOrderReplace(), {
          idempotencyKey: '00000000-0000-0000-0000-000000000000',
        }),
      'ERP API idempotency key must be a UUID.',
    ],
    [
      'a contact body',
      (client) =>
        client.createOperationalContact(contactCreate({ categories: [] }), { idempotencyKey: key }),
      operationsMessages.contactCreate,
    ],
    [
      'a replacement body',
      (client) =>
        client.replaceOperationalContact(ids.contact, contactCreate() as never, {
          idempotencyKey: key,
        }),
      operationsMessages.contactReplace,
    ],
    [
      'a work-order body',
      (client) =>
        client.createOperationalWorkOrder(workOrderCreate({ title: ' ' }), { idempotencyKey: key }),
      operationsMessages.workOrderCreate,
    ],
    [
      'a work-order replacement body',
      (client) =>
        client.replaceOperationalWorkOrder(ids.workOrder, workOrderCreate() as never, {
          idempotencyKey: key,
        }),
      operationsMessages.workOrderReplace,
    ],
    [
      'a query',
      (client) => client.listOperationalContacts({ ...query, search: '  ' }),
      operationsMessages.listQuery,
    ],
    [
      'a contact’s query',
      (client) => client.listContactWorkOrders(ids.contact, query as never),
      operationsMessages.listQuery,
    ],
    [
      'a work-order query',
      (client) => client.listOperationalWorkOrders({ ...ordersQuery, limit: 0 }),
      operationsMessages.listQuery,
    ],
  ];
  it.each(cases)('%s fails at once and sends nothing', async (_name, call, message) => {
    const client = await clientAnswering();
    let thrown: unknown = null;
    try {
      call(client);
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toEqual(new TypeError(message));
    expect(isOperationsArgumentError(thrown)).toBe(true);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(seen()).toEqual([]);
  });

  it('tells its own refusals from other errors', () => {
    expect(isOperationsArgumentError(new TypeError('Failed to fetch'))).toBe(false);
    expect(isOperationsArgumentError(new Error(identifierMessage))).toBe(false);
  });
});
