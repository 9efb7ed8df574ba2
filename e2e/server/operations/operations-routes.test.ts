// The operations routes of the test server over HTTPS: every seeded page
// passes the client's guards and a walk over all pages yields each matching
// record once; requests the client never sends are refused and recorded as
// contract faults; search follows the screens' hints; the controls work over
// /__control/ as well.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { randomUuid, type ErpApiClient } from '../../../client/foundation/api';
import type {
  ArchivedFilter,
  ContactListQuery,
  OperationsCalls,
  WorkOrderListQuery,
} from '../../../client/operations';
import { rawCall } from '../test-support/raw-call';
import { operationsSeedIds } from './operations-seed';
import {
  demoUser,
  secondUser,
  startOperationsFixture,
  type OperationsClient,
  type OperationsFixture,
} from './test-support/operations-fixture';

let fixture: OperationsFixture;
let demo: OperationsClient;
let monteur: OperationsClient;
let ca: Buffer;

beforeAll(async () => {
  // The refusals below are deliberate: keep them on record, off standard error.
  fixture = await startOperationsFixture({ control: true, onContractFault: () => undefined });
  demo = await fixture.signedIn(demoUser);
  monteur = await fixture.signedIn(secondUser);
  ca = fixture.certificate;
});
afterAll(() => fixture.close());
afterEach(() => {
  fixture.server.clearFaults();
});

const store = () => fixture.server.operations.store;
const archivedFilters: readonly ArchivedFilter[] = ['false', 'true', 'all'];
const keeps = (filter: ArchivedFilter, archived: boolean) =>
  filter === 'all' || (filter === 'true') === archived;

/** Every page until the end: the calls check each page with its guard and the limit echo. */
async function walk<T extends { readonly id: string }>(
  page: (cursor: string | null) => Promise<{ items: T[]; page: { nextCursor: string | null } }>,
): Promise<string[]> {
  const ids: string[] = [];
  let cursor: string | null = null;
  do {
    const answer = await page(cursor);
    ids.push(...answer.items.map((item) => item.id));
    cursor = answer.page.nextCursor;
  } while (cursor !== null);
  return ids;
}

const contactsOf = (
  client: OperationsCalls & ErpApiClient,
  query: Omit<ContactListQuery, 'cursor'>,
) => walk((cursor) => client.listOperationalContacts({ ...query, cursor }));
const workOrdersOf = (
  client: OperationsCalls & ErpApiClient,
  query: Omit<WorkOrderListQuery, 'cursor'>,
) => walk((cursor) => client.listOperationalWorkOrders({ ...query, cursor }));

describe('walking every list', () => {
  it.each(archivedFilters)(
    'yields each contact once in list order (archived %s)',
    async (archived) => {
      const ids = await contactsOf(demo, { limit: 50, search: null, category: null, archived });
      const expected = store()
        .contacts()
        .filter((contact) => keeps(archived, contact.archived))
        .map((contact) => contact.id);
      expect(ids).toEqual(expected);
      expect(new Set(ids).size).toBe(ids.length);
    },
  );

  it('yields each work order once, for both users', async () => {
    for (const client of [demo, monteur]) {
      for (const archived of archivedFilters) {
        const ids = await workOrdersOf(client, {
          limit: 7,
          search: null,
          contactId: null,
          kind: null,
          archived,
        });
        const expected = store()
          .workOrders()
          .filter((order) => keeps(archived, order.archived))
          .map((order) => order.id);
        expect(ids).toEqual(expected);
      }
    }
  });

  it('yields each work order of a contact once, filtered by kind', async () => {
    const contactId = operationsSeedIds.contacts.muehlbach;
    for (const kind of [null, 'installation', 'maintenance'] as const) {
      const ids = await walk((cursor) =>
        demo.listContactWorkOrders(contactId, { limit: 1, cursor, kind, archived: 'all' }),
      );
      const expected = store()
        .workOrders()
        .filter((order) => order.contactId === contactId && (kind === null || order.kind === kind))
        .map((order) => order.id);
      expect(ids).toEqual(expected);
      expect(ids.length).toBeGreaterThan(0);
    }
  });

  it('filters contacts by category and search across pages', async () => {
    const partners = await contactsOf(demo, {
      limit: 50,
      search: null,
      category: 'partner',
      archived: 'all',
    });
    expect(partners.length).toBeGreaterThan(50);
    expect(partners.every((id) => store().contact(id)?.categories.includes('partner'))).toBe(true);
    const schaefer = await contactsOf(demo, {
      limit: 50,
      search: 'schäfer',
      category: null,
      archived: 'all',
    });
    expect(schaefer).toContain(operationsSeedIds.contacts.schaefer);
    expect(schaefer.length).toBeGreaterThan(50);
  });
});

describe('search', () => {
  const contacts = async (search: string) =>
    (await contactsOf(demo, { limit: 50, search, category: null, archived: 'all' })).map(
      (id) => store().contact(id)?.displayName,
    );
  const orders = async (search: string) =>
    (
      await workOrdersOf(demo, { limit: 50, search, contactId: null, kind: null, archived: 'all' })
    ).map((id) => store().workOrder(id)?.title);

  it('finds contacts by name, company, address and contact persons, every term in any case', async () => {
    expect(await contacts('WEISSENBURGER & söhne')).toEqual([
      'Hausverwaltung Weißenburger & Söhne',
    ]);
    expect(await contacts('Weißenburger KG')).toEqual(['Hausverwaltung Weißenburger & Söhne']);
    expect(await contacts('Klosterhof')).toEqual(['Schwester Agnes']);
    expect(await contacts('Günther Maß')).toEqual(['Hausverwaltung Weißenburger & Söhne']);
    expect(await contacts('Mühlbach 70565')).toEqual(['Seniorenresidenz Am Mühlbach']);
    expect(await contacts('Kassel Birkenweg')).toEqual(['Familie Schäfer']);
    expect(await contacts('Hausmeister Objekt')).toEqual([]);
    expect(await contacts('Schaefer Birkenweg')).toEqual(['Familie Schäfer']);
  });

  it('finds work orders by title and site, not by contact', async () => {
    expect(await orders('hublift')).toEqual(['Wartung Hublift Tiefgarage']);
    expect(await orders('Belgradstraße')).toEqual(['Wartung Hublift Tiefgarage']);
    expect(await orders('Weißenburger')).toEqual([]);
  });
});

describe('requests the client never sends', () => {
  const contacts = '/api/v1/operations/contacts';
  const token = () => demo.accessToken ?? '';
  const call = (
    path: string,
    options: { method?: string; headers?: Record<string, string>; body?: string } = {},
  ) =>
    rawCall(fixture.server.url + path, {
      method: options.method ?? 'GET',
      headers: {
        authorization: `Bearer ${token()}`,
        accept: 'application/json',
        ...options.headers,
      },
      ...(options.body === undefined ? {} : { body: options.body }),
      ca,
    });
  const canonical = JSON.stringify({
    displayName: 'Familie Nußbaum',
    party: { kind: 'person', givenName: 'Jörg', familyName: 'Nußbaum' },
    categories: ['customer'],
    email: null,
    phone: null,
    address: null,
    notes: null,
    contactPersons: [],
  });
  const write = (body: string, headers: Record<string, string> = {}) =>
    call(contacts, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'idempotency-key': randomUuid(), ...headers },
      body,
    });

  const cases: [string, () => ReturnType<typeof call>, string][] = [
    [
      'a wrong Accept',
      () => call(`${contacts}?limit=25&archived=false`, { headers: { accept: '*/*' } }),
      'VALIDATION_FAILED',
    ],
    [
      'the ERP media type',
      () =>
        call('/api/v1/operations/context', {
          headers: { accept: 'application/json, application/vnd.quendal.erp.v3+json' },
        }),
      'VALIDATION_FAILED',
    ],
    [
      'a query out of order',
      () => call(`${contacts}?archived=false&limit=25`),
      'VALIDATION_FAILED',
    ],
    [
      'a query with a plus',
      () => call(`${contacts}?limit=25&search=a+b&archived=false`),
      'VALIDATION_FAILED',
    ],
    [
      'an id in upper case',
      () => call(`${contacts}/${operationsSeedIds.contacts.kuehn.toUpperCase()}`),
      'VALIDATION_FAILED',
    ],
    [
      'a body with members reordered',
      () =>
        write(JSON.stringify({ categories: ['customer'], ...(JSON.parse(canonical) as object) })),
      'VALIDATION_FAILED',
    ],
    ['a body with white space', () => write(canonical.replace(',', ', ')), 'VALIDATION_FAILED'],
    [
      'a body with an escaped umlaut',
      () => write(canonical.replace('ß', '\\u00df')),
      'VALIDATION_FAILED',
    ],
    [
      'a body that fails the normaliser',
      () => write(canonical.replace('"customer"', '"customer","customer"')),
      'VALIDATION_FAILED',
    ],
    ['a body that is no JSON', () => write(canonical.slice(1)), 'INVALID_JSON'],
    [
      'a write without a key',
      () => write(canonical, { 'idempotency-key': '' }),
      'VALIDATION_FAILED',
    ],
    [
      'a write with an upper-case key',
      () => write(canonical, { 'idempotency-key': randomUuid().toUpperCase() }),
      'VALIDATION_FAILED',
    ],
    [
      'a write as text/plain',
      () => write(canonical, { 'content-type': 'text/plain' }),
      'VALIDATION_FAILED',
    ],
  ];
  it.each(cases)(
    '%s is refused with 400 and recorded as a contract fault',
    async (_name, send, code) => {
      const before = fixture.server.contractFaults().length;
      const size = store().size.contacts;
      const answer = await send();
      expect(answer.status).toBe(400);
      expect((JSON.parse(answer.body) as { error: { code: string } }).error.code).toBe(code);
      expect(fixture.server.contractFaults()).toHaveLength(before + 1);
      expect(fixture.server.contractFaults().at(-1)).toMatchObject({ status: 400 });
      expect(store().size.contacts).toBe(size);
    },
  );

  it('takes the canonical body', async () => {
    const before = fixture.server.contractFaults().length;
    const answer = await write(canonical);
    expect(answer.status).toBe(201);
    expect(fixture.server.contractFaults()).toHaveLength(before);
  });
});

describe('controls over /__control/operations', () => {
  const control = (method: string, path: string, body?: unknown) =>
    rawCall(`${fixture.server.url}/__control/operations${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
      ca,
    });
  const c = operationsSeedIds.contacts;
  const w = operationsSeedIds.workOrders;

  it('changes permissions, the module switch and records', async () => {
    expect(
      (
        await control('PUT', `/permissions/${secondUser.email}`, {
          permissions: ['workOrders.write', 'contacts.read'],
        })
      ).status,
    ).toBe(204);
    await expect(monteur.getOperationsContext()).resolves.toEqual({
      permissions: ['contacts.read', 'workOrders.write'],
    });
    expect(
      (
        await control('PUT', `/permissions/${secondUser.email}`, {
          permissions: ['workOrders.read'],
        })
      ).status,
    ).toBe(204);

    expect((await control('PUT', '/module', { active: false })).status).toBe(204);
    await expect(demo.getOperationsContext()).rejects.toMatchObject({ status: 404 });
    expect((await control('PUT', '/module', { active: true })).status).toBe(204);

    const version = store().contact(c.oezdemir)?.version ?? 0;
    const replaced = await control('POST', `/contacts/${c.oezdemir}/replace`, {
      changes: { phone: '0221 111222' },
    });
    expect(JSON.parse(replaced.body)).toEqual({ id: c.oezdemir, version: version + 1 });
    expect(store().contact(c.oezdemir)?.phone).toBe('0221 111222');

    expect((await control('POST', `/contacts/${c.elektroBuehler}/archive`)).status).toBe(200);
    expect(store().contact(c.elektroBuehler)?.archived).toBe(true);

    expect((await control('POST', `/work-orders/${w.grossmannService}/replace`)).status).toBe(200);
    expect(store().workOrder(w.grossmannService)?.version).toBe(2);
    expect((await control('POST', `/work-orders/${w.kuehnService}/take-over`)).status).toBe(200);
    expect(store().workOrder(w.kuehnService)?.takenOverAt).not.toBeNull();

    const inserted = JSON.parse((await control('POST', '/contacts', {})).body) as { id: string };
    expect(store().contact(inserted.id)?.displayName).toBe('Aachener Treppenlift-Service (neu)');
    const record = JSON.parse((await control('GET', `/contacts/${inserted.id}`)).body) as {
      id: string;
    };
    expect(record.id).toBe(inserted.id);

    expect((await control('POST', '/outcome-unknown', { times: 1 })).status).toBe(204);
    await expect(
      demo.createOperationalContact(
        {
          displayName: 'Familie Weiß',
          party: { kind: 'person', givenName: null, familyName: 'Weiß' },
          categories: ['customer'],
          email: null,
          phone: null,
          address: null,
          notes: null,
          contactPersons: [],
        },
        { idempotencyKey: randomUuid() },
      ),
    ).rejects.toMatchObject({ status: 503 });
    const counts = JSON.parse((await control('GET', '/counts')).body) as { contacts: number };
    expect(counts.contacts).toBe(store().size.contacts);
  });

  it('refuses what it cannot do, with a reason', async () => {
    const refused = await control('POST', `/contacts/0badc0de-0000-4000-8000-000000000000/archive`);
    expect(refused.status).toBe(400);
    expect((await control('PUT', '/module', { active: 'no' })).status).toBe(400);
    expect(
      (await control('PUT', `/permissions/${secondUser.email}`, { permissions: ['orders.read'] }))
        .status,
    ).toBe(400);
    expect((await control('GET', '/nothing')).status).toBe(404);
  });
});
