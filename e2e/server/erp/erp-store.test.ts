import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  diffErpRecords,
  erpAccept,
  erpCollections,
  isValidErpContext,
  type ErpCollection,
  type ErpPage,
} from '../../../client/erp';
import { demoUser, secondUser, startTestServer, type UserInit } from '../test-server';
import { rawCall } from '../test-support/raw-call';
import { erpSeedIds } from './erp-seed';
import { officeUser } from './erp-users';
import { readPermission } from './erp-routes';
import { startErpFixture, type ErpClient, type ErpFixture } from './test-support/erp-fixture';

let fixture: ErpFixture;
beforeAll(async () => {
  fixture = await startErpFixture();
});
afterAll(() => fixture.close());

const archivable = new Set<ErpCollection>([
  'articles',
  'documents',
  'templates',
  'text-blocks',
  'tenders',
]);

/** Every record of a collection, page by page, as the client's guards accept them. */
async function walk(client: ErpClient, collection: ErpCollection, limit: number) {
  const seen: { id: string }[] = [];
  let cursor: string | null = null;
  do {
    const page: ErpPage = await client.listErpRecords(collection, {
      limit,
      cursor,
      ...(archivable.has(collection) ? { archived: 'all' as const } : {}),
    });
    seen.push(...page.items);
    cursor = page.page.nextCursor;
  } while (cursor !== null);
  return seen;
}

describe('the seeded data set', () => {
  const users: [string, UserInit][] = [
    ['the demo user', demoUser],
    ['the office user', officeUser],
    ['the field user', secondUser],
  ];
  it.each(users)(
    'passes every guard for %s, page by page and record by record',
    async (_name, user) => {
      const client = await fixture.signedIn(user);
      const context = await client.getErpContext();
      for (const collection of erpCollections) {
        if (!context.permissions.includes(readPermission[collection])) {
          await expect(client.listErpRecords(collection, { limit: 5 })).rejects.toMatchObject({
            status: 403,
            code: 'FORBIDDEN',
          });
          continue;
        }
        const records = await walk(client, collection, collection === 'company' ? 1 : 4);
        expect(new Set(records.map((record) => record.id)).size, collection).toBe(records.length);
        expect(records.length, collection).toBe(fixture.server.erp.store.table(collection).size);
        for (const record of records) await client.getErpRecord(collection, record.id);
      }
      expect(fixture.server.contractFaults()).toEqual([]);
    },
  );

  it('holds every kind of record the workspace shows', () => {
    const { store } = fixture.server.erp;
    const values = <T>(records: readonly T[], pick: (record: T) => string) =>
      new Set(records.map(pick));
    expect(values(store.invoices.records(), (invoice) => invoice.kind)).toEqual(
      new Set(['outgoing', 'incoming', 'credit_note']),
    );
    expect(values(store.invoices.records(), (invoice) => invoice.state)).toEqual(
      new Set(['draft', 'issued', 'partially_paid', 'paid', 'cancelled']),
    );
    expect(values(store.outbox.records(), (entry) => entry.state)).toEqual(
      new Set(['pending', 'sending', 'delivered', 'failed', 'dead']),
    );
    expect(values(store.intake.records(), (item) => item.state)).toEqual(
      new Set(['structured', 'manual', 'accepted', 'rejected']),
    );
    const types = new Set(
      store.documents.records().flatMap((document) => document.versions.map((v) => v.contentType)),
    );
    expect(types).toEqual(
      new Set(['application/pdf', 'image/png', 'text/plain', 'application/xml']),
    );
    expect(store.settings.records().filter((setting) => !setting.confirmed).length).toBeGreaterThan(
      0,
    );
    const installationStates = new Set(
      store.orders
        .records()
        .filter((order) => order.kind === 'installation')
        .map((order) => order.state),
    );
    expect(installationStates.size).toBeGreaterThanOrEqual(6);
    expect(
      store.orders
        .records()
        .some((order) => order.items.some((item) => item.material?.legacyUnresolved)),
    ).toBe(true);
    expect(store.tenders.records().map((tender) => tender.internalNumber)).toContain(null);
  });

  it('shows contacts as restricted to a reader without contacts.read', async () => {
    const client = await fixture.signedIn(officeUser);
    const { record } = await client.getErpRecord('orders', erpSeedIds.orders.nordfluegel);
    expect(record.contact).toEqual({ state: 'restricted' });
    const demo = await fixture.signedIn(demoUser);
    const visible = (await demo.getErpRecord('orders', erpSeedIds.orders.nordfluegel)).record;
    expect(visible.contact).toMatchObject({
      state: 'visible',
      displayName: 'Seniorenresidenz Am Mühlbach',
    });
  });
});

describe('paging', () => {
  it('shows no record twice when one is created between two pages', async () => {
    const client = await fixture.signedIn();
    for (const collection of ['orders', 'articles'] as const) {
      const first = await client.listErpRecords(collection, { limit: 3 });
      if (collection === 'orders') {
        await client.sendErpCommand(
          { command: 'orders.open', targetId: null, payload: { workOrderId: fixtureWorkOrder() } },
          { idempotencyKey: crypto.randomUUID() },
        );
      } else {
        await client.sendErpCommand(
          {
            command: 'articles.create',
            targetId: null,
            payload: {
              number: 'ZB-530',
              name: 'Rollatorhalter',
              kind: 'accessory',
              unit: 'Stück',
              salePriceCents: 6900,
              purchasePriceCents: null,
              taxKey: 'reduced',
              stockTracked: false,
              description: null,
            },
          },
          { idempotencyKey: crypto.randomUUID() },
        );
      }
      const ids = first.items.map((item) => item.id);
      let cursor = first.page.nextCursor;
      while (cursor !== null) {
        const page: ErpPage = await client.listErpRecords(collection, { limit: 3, cursor });
        ids.push(...page.items.map((item) => item.id));
        cursor = page.page.nextCursor;
      }
      expect(new Set(ids).size, collection).toBe(ids.length);
    }
  });

  it('refuses a cursor of another list or another filter', async () => {
    const client = await fixture.signedIn();
    const page = await client.listErpRecords('articles', { limit: 2 });
    const foreign = client.listErpRecords('articles', {
      limit: 2,
      cursor: page.page.nextCursor,
      kind: 'lift',
    });
    await expect(foreign).rejects.toMatchObject({
      status: 400,
      details: [{ code: 'CURSOR_INVALID' }],
    });
    const other = await fixture.signedIn(officeUser);
    await expect(
      other.listErpRecords('articles', { limit: 2, cursor: page.page.nextCursor }),
    ).rejects.toMatchObject({ details: [{ code: 'CURSOR_INVALID' }] });
  });
});

/** A work-order draft of the operations store that is not taken over yet. */
function fixtureWorkOrder(): string {
  const draft = fixture.server.operations.store
    .workOrders()
    .find((order) => order.takenOverAt === null && !order.archived);
  if (draft === undefined) throw new Error('no draft left');
  return draft.id;
}

describe('controls', () => {
  it('switches the ERP interface off and back on', async () => {
    const client = await fixture.signedIn();
    fixture.server.erp.setActive(false);
    try {
      await expect(client.getErpContext()).rejects.toMatchObject({
        status: 404,
        code: 'ROUTE_NOT_FOUND',
      });
      await expect(client.listEmployeeOrders()).rejects.toMatchObject({ code: 'ROUTE_NOT_FOUND' });
    } finally {
      fixture.server.erp.setActive(true);
    }
    await expect(client.getErpContext()).resolves.toMatchObject({ contractVersion: 'erp.v3' });
  });

  it('reports an older contract version in a well-formed context', async () => {
    const client = await fixture.signedIn();
    fixture.server.erp.setContractVersion('erp.v2');
    try {
      const context = await client.getErpContext();
      expect(context.contractVersion).toBe('erp.v2');
      expect(isValidErpContext(context)).toBe(true);
    } finally {
      fixture.server.erp.setContractVersion('erp.v3');
    }
  });

  it('lets another user change a record, so the client sees a conflict and the change', async () => {
    const client = await fixture.signedIn();
    const id = erpSeedIds.orders.wartungTiefgarage;
    const before = (await client.getErpRecord('orders', id)).record;
    fixture.server.erp.editAsOtherUser('orders', id);
    const after = (await client.getErpRecord('orders', id)).record;
    expect(after.version).toBe(before.version + 1);
    expect(diffErpRecords('orders', before, after)).toEqual(['notes']);
    const stale = client.sendErpCommand(
      {
        command: 'orders.update',
        targetId: id,
        payload: {
          expectedVersion: before.version,
          assignee: 'Uwe Krüger',
          dueDate: null,
          notes: null,
        },
      },
      { idempotencyKey: crypto.randomUUID() },
    );
    await expect(stale).rejects.toMatchObject({ status: 409, code: 'VERSION_CONFLICT' });
  });

  it('adds a large data set that still passes every guard', async () => {
    const client = await fixture.signedIn();
    fixture.server.erp.generate(120);
    const orders = await walk(client, 'orders', 50);
    expect(orders.length).toBe(fixture.server.erp.store.orders.size);
    expect(fixture.server.contractFaults()).toEqual([]);
  });
});

describe('requests the client would never send', () => {
  it('answers a non-canonical command and a wrong Accept with 400 and records both', async () => {
    const client = await fixture.signedIn();
    const faults = fixture.server.contractFaults().length;
    const headers = {
      authorization: `Bearer ${client.accessToken ?? ''}`,
      'content-type': 'application/json',
      'idempotency-key': crypto.randomUUID(),
      accept: erpAccept,
    };
    const body = JSON.stringify({
      targetId: null,
      command: 'hero.startRun',
      payload: { sourceTypes: ['customer'] },
    });
    const unsorted = await rawCall(`${fixture.server.url}/api/v1/erp/commands`, {
      method: 'POST',
      headers,
      body,
      ca: fixture.certificate,
    });
    expect(unsorted.status).toBe(400);
    const plainAccept = await rawCall(`${fixture.server.url}/api/v1/erp/context`, {
      headers: { authorization: headers.authorization, accept: 'application/json' },
      ca: fixture.certificate,
    });
    expect(plainAccept.status).toBe(400);
    expect(fixture.server.contractFaults().length).toBe(faults + 2);
    expect(fixture.server.erp.store.heroRuns.size).toBe(3);
  });
});

describe('controls for another process', () => {
  it('take JSON under /__control/erp/', async () => {
    const server = await startTestServer({
      tls: false,
      control: true,
      operations: { generatedContacts: 0 },
    });
    try {
      const post = (path: string, body: unknown) =>
        rawCall(`${server.url}/__control/erp${path}`, {
          method: 'POST',
          body: JSON.stringify(body),
        });
      expect((await post('/contract-version', { version: 'erp.v2' })).status).toBe(204);
      expect((await post('/active', { active: false })).status).toBe(204);
      expect((await post('/settings/remove', { key: 'numbers.tender' })).status).toBe(204);
      expect(
        (await post('/permissions', { email: secondUser.email, permissions: ['tenders.read'] }))
          .status,
      ).toBe(204);
      const edited = await post('/edit', { collection: 'tenders', id: erpSeedIds.tenders.anger });
      expect(JSON.parse(edited.body)).toMatchObject({
        version: 2,
        notes: expect.stringContaining('geändert'),
      });
      expect((await post('/contract-version', { version: 'erp.v4' })).status).toBe(400);
      const { store } = server.erp;
      expect(store.contractVersion).toBe('erp.v2');
      expect(store.active).toBe(false);
      expect(store.setting('numbers.tender')).toBeUndefined();
      expect(store.erpPermissionsOf(secondUser.id ?? '')).toEqual(['tenders.read']);
    } finally {
      await server.close();
    }
  });
});
