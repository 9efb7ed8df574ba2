// The archive store behind the real routes, driven through the client's own
// archive calls: every body it sends passes the client's guards, and it
// refuses what the archive contract says it refuses.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { sessionCalls } from '../../../client/access/session-calls';
import { vovazCalls } from '../../../client/archive/archive-calls';
import {
  vovazRecordKinds,
  type VovazListQuery,
  type VovazRecord,
  type VovazRecordKind,
} from '../../../client/archive/contract';
import {
  ErpApiClient,
  ErpApiContractError,
  ErpApiError,
  extendErpApiClient,
} from '../../../client/foundation/api';
import { demoUser, secondUser } from '../fixtures';
import { startTestServer, type TestServer } from '../test-server';
import { zeroWidthCategory } from './archive-seed';

let server: TestServer;

function newClient() {
  return extendErpApiClient(
    extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), sessionCalls),
    vovazCalls,
  );
}
type Client = ReturnType<typeof newClient>;

async function signedIn(user = demoUser): Promise<Client> {
  const client = newClient();
  await client.login({ email: user.email, password: user.password });
  return client;
}

const extras: Readonly<Record<VovazRecordKind, Record<string, unknown>>> = {
  contact: { archive: 'all', category: null },
  project: { archive: 'all', contactId: null },
  invoice: { contactId: null, projectId: null },
  document: { contactId: null, projectId: null, invoiceId: null },
  article: {},
  service: {},
  maintenanceContract: { contactId: null, projectId: null },
};

function query(kind: VovazRecordKind, overrides: Record<string, unknown> = {}): VovazListQuery {
  return {
    kind,
    snapshotId: server.archive.snapshotId,
    search: null,
    cursor: null,
    limit: 100,
    order: 'display_asc',
    ...extras[kind],
    ...overrides,
  } as VovazListQuery;
}

async function everything(client: Client, kind: VovazRecordKind, overrides = {}) {
  const items: VovazRecord[] = [];
  let cursor: string | null = null;
  do {
    const page = await client.listVovazRecords(query(kind, { ...overrides, cursor }));
    items.push(...page.items);
    cursor = page.page.nextCursor;
  } while (cursor !== null);
  return items;
}

async function failureOf(call: Promise<unknown>): Promise<ErpApiError> {
  const error: unknown = await call.then(
    () => null,
    (reason: unknown) => reason,
  );
  if (!(error instanceof ErpApiError))
    throw new Error(`expected an ErpApiError, got ${String(error)}`);
  return error;
}

const detailCodes = (error: ErpApiError) => error.details.map((detail) => detail.code);

beforeAll(async () => {
  server = await startTestServer({ tls: false, rateLimit: { attempts: 1000, windowMs: 60_000 } });
});
afterAll(() => server.close());
beforeEach(() => {
  server.archive.reset();
  server.clearFaults();
});

describe('the seeded archive', () => {
  it('sends every record of every kind in both orders, each passing the guards', async () => {
    const client = await signedIn();
    for (const kind of vovazRecordKinds) {
      const byName = await everything(client, kind);
      const byId = await everything(client, kind, { order: 'id_asc' });
      expect(byName.length).toBeGreaterThan(3);
      expect(new Set(byId.map((record) => record.id))).toEqual(
        new Set(byName.map((record) => record.id)),
      );
      if (kind !== 'article') {
        for (const record of byName) {
          const answer = await client.getVovazRecord({
            kind,
            id: record.id,
            snapshotId: server.archive.snapshotId ?? '',
          });
          expect(answer.record).toEqual(record);
        }
      }
    }
    expect(server.contractFaults()).toEqual([]);
  });

  it('holds the hard cases an import brings', async () => {
    const client = await signedIn();
    const contacts = await everything(client, 'contact');
    const names = contacts.map((record) => record.displayName);
    expect(names).toContain('');
    expect(names).toContain(null);
    expect(names.some((name) => name?.includes('\u202E'))).toBe(true);
    expect(names.some((name) => name?.includes('\u200B'))).toBe(true);
    const addresses = contacts.map((record) =>
      record.kind === 'contact' ? record.data.addressText : null,
    );
    expect(addresses.some((text) => text?.includes('\r\n'))).toBe(true);
    expect(addresses.some((text) => /\r(?!\n)/.test(text ?? ''))).toBe(true);
    const states = new Set(
      contacts.map((record) =>
        record.kind === 'contact' ? record.data.parentContact.state : null,
      ),
    );
    expect(states).toEqual(
      new Set(['absent', 'resolved', 'unresolved', 'ambiguous', 'restricted']),
    );
    const originals = (await everything(client, 'document')).map((record) =>
      record.kind === 'document' ? record.data.content.state : null,
    );
    expect(new Set(originals)).toEqual(
      new Set(['available', 'missing', 'unlinked', 'unsupported']),
    );
    const long = (await everything(client, 'article')).filter(
      (record) => record.kind === 'article' && (record.data.description?.length ?? 0) > 280,
    );
    expect(long.length).toBeGreaterThan(0);
  });

  it('answers the context per user, categories in folded order', async () => {
    const demo = await (await signedIn()).getVovazContext();
    expect(demo.status).toBe('ready');
    expect(demo.scopes).toHaveLength(7);
    expect(demo.contactCategories).toContain(zeroWidthCategory);
    const monteur = await (await signedIn(secondUser)).getVovazContext();
    expect(monteur.scopes).not.toContain('vovaz.finance.read');
    expect(
      monteur.status === 'ready' && monteur.snapshot.sources.map((source) => source.kind),
    ).toEqual(['contact', 'project', 'document', 'maintenanceContract']);
  });

  it('restricts references to kinds the caller cannot read', async () => {
    const client = await signedIn(secondUser);
    const documents = await everything(client, 'document');
    const invoiceStates = documents.map((record) =>
      record.kind === 'document' ? record.data.invoice.state : null,
    );
    expect(invoiceStates).toContain('restricted');
    expect(invoiceStates).not.toContain('resolved');
  });

  it('pages deeply through the generated catalogue', async () => {
    const client = await signedIn();
    const articles = await everything(client, 'article', { limit: 25 });
    expect(articles.length).toBeGreaterThan(2600);
    expect(new Set(articles.map((record) => record.id)).size).toBe(articles.length);
  });
});

describe('search and filters', () => {
  it('searches folded names and numbers', async () => {
    const client = await signedIn();
    const found = await everything(client, 'contact', { search: 'MEISSNER' });
    expect(found).toEqual([]);
    const byName = await everything(client, 'contact', { search: 'MEIßNER' });
    expect(byName.map((record) => record.displayName)).toEqual(['Gertrud Meißner']);
    const byNumber = await everything(client, 'invoice', { search: 're-2023-0042' });
    expect(byNumber).toHaveLength(1);
  });

  it('filters contacts by archive state and category, and lists by reference', async () => {
    const client = await signedIn();
    const archived = await everything(client, 'contact', { archive: 'archived' });
    expect(
      archived.every(
        (record) => record.kind === 'contact' && record.data.archiveState === 'archived',
      ),
    ).toBe(true);
    const category = await everything(client, 'contact', { category: zeroWidthCategory });
    expect(category.map((record) => record.displayName).sort()).toEqual([
      'Familie Krüger',
      'Gertrud Meißner',
    ]);
    const lindenhof = server.archive.idOf('contact:lindenhof');
    const projects = await everything(client, 'project', { contactId: lindenhof });
    expect(projects).toHaveLength(2);
    const documents = await everything(client, 'document', {
      invoiceId: server.archive.idOf('invoice:re-0042'),
    });
    expect(documents.map((record) => record.displayName)).toEqual(['RE-2023-0042 Meißner.pdf']);
  });
});

describe('refusals', () => {
  it('refuses every request naming a replaced snapshot with 409', async () => {
    const client = await signedIn();
    const old = server.archive.snapshotId ?? '';
    const document = server.archive.availableOriginals()[0];
    server.archive.replaceSnapshot(server.clock.now());
    const calls = [
      client.listVovazRecords(query('contact', { snapshotId: old })),
      client.getVovazRecord({
        kind: 'contact',
        id: server.archive.idOf('contact:meissner'),
        snapshotId: old,
      }),
      client.getVovazDocumentBytes({
        id: document?.id ?? '',
        snapshotId: old,
        expectedSha256: document?.sha256 ?? '',
        expectedByteLength: document?.byteLength ?? 1,
      }),
    ];
    for (const call of calls) {
      const error = await failureOf(call);
      expect(error.status).toBe(409);
      expect(error.code).toBe('REQUEST_REJECTED');
      expect(detailCodes(error)).toEqual(['VOVAZ_SNAPSHOT_CHANGED']);
    }
    const context = await client.getVovazContext();
    expect(context.status === 'ready' && context.snapshot.id).not.toBe(old);
  });

  it('answers an empty context once the snapshot is withdrawn', async () => {
    const client = await signedIn();
    server.archive.withdrawSnapshot();
    expect(await client.getVovazContext()).toMatchObject({
      status: 'empty',
      snapshot: null,
      contactCategories: [],
    });
  });

  it('refuses a reference filter whose scope is gone, and an unreadable kind', async () => {
    const client = await signedIn();
    const contactId = server.archive.idOf('contact:lindenhof');
    server.archive.setScopes(demoUser.id ?? '', ['vovaz.projects.read', 'vovaz.finance.read']);
    const filtered = await failureOf(client.listVovazRecords(query('project', { contactId })));
    expect([filtered.status, detailCodes(filtered)]).toEqual([403, ['VOVAZ_FILTER_FORBIDDEN']]);
    const kind = await failureOf(client.listVovazRecords(query('article')));
    expect([kind.status, detailCodes(kind)]).toEqual([403, []]);
    server.archive.setScopes(demoUser.id ?? '', ['vovaz.documents.download']);
    expect((await failureOf(client.getVovazContext())).status).toBe(403);
  });

  it('refuses a stale cursor with 400', async () => {
    const client = await signedIn();
    const first = await client.listVovazRecords(query('article', { limit: 25 }));
    server.archive.expireCursors();
    const error = await failureOf(
      client.listVovazRecords(query('article', { limit: 25, cursor: first.page.nextCursor })),
    );
    expect(error.status).toBe(400);
  });

  it('refuses a cursor of another list', async () => {
    const client = await signedIn();
    const first = await client.listVovazRecords(query('article', { limit: 25 }));
    const error = await failureOf(
      client.listVovazRecords(
        query('article', { limit: 25, search: 'Akku', cursor: first.page.nextCursor }),
      ),
    );
    expect(error.status).toBe(400);
  });

  it('answers 429 with Retry-After once a session has spent its budget', async () => {
    const client = await signedIn();
    server.archive.setBudget({ attempts: 2, windowMs: 60_000, retryAfterSeconds: 5 });
    await client.getVovazContext();
    await client.getVovazContext();
    const error = await failureOf(client.getVovazContext());
    expect([error.status, error.retryAfterSeconds]).toEqual([429, 5]);
    const other = await signedIn();
    await expect(other.getVovazContext()).resolves.toMatchObject({ status: 'ready' });
  });

  it('answers 404 for a record of another kind and 400 for a malformed one', async () => {
    const client = await signedIn();
    const id = server.archive.idOf('contact:meissner');
    const snapshotId = server.archive.snapshotId ?? '';
    expect(
      (await failureOf(client.getVovazRecord({ kind: 'project', id, snapshotId }))).status,
    ).toBe(404);
    const response = await fetch(
      `${server.url}/api/v1/quendal-vovaz/records?kind=contact&limit=25`,
      {
        headers: { authorization: `Bearer ${client.accessToken ?? ''}` },
      },
    );
    expect(response.status).toBe(400);
  });
});

describe('originals', () => {
  it('serves every available original with exactly the bytes and digest its record names', async () => {
    const client = await signedIn();
    const documents = await everything(client, 'document');
    const available = documents.flatMap((record) =>
      record.kind === 'document' && record.data.content.state === 'available'
        ? [{ id: record.id, content: record.data.content }]
        : [],
    );
    expect(available.length).toBeGreaterThanOrEqual(4);
    for (const { id, content } of available) {
      const bytes = await client.getVovazDocumentBytes({
        id,
        snapshotId: server.archive.snapshotId ?? '',
        expectedSha256: content.sha256,
        expectedByteLength: content.byteLength,
      });
      expect(bytes.byteLength).toBe(content.byteLength);
      expect(new TextDecoder('latin1').decode(bytes.subarray(0, 8))).toBe('%PDF-1.4');
    }
  });

  it('gives the integrity error for one flipped byte', async () => {
    const client = await signedIn();
    const original = server.archive.availableOriginals()[0];
    if (original === undefined) throw new Error('no original');
    server.archive.corruptOriginal(original.id);
    const error: unknown = await client
      .getVovazDocumentBytes({
        id: original.id,
        snapshotId: server.archive.snapshotId ?? '',
        expectedSha256: original.sha256,
        expectedByteLength: original.byteLength,
      })
      .catch((reason: unknown) => reason);
    expect(error).toBeInstanceOf(ErpApiContractError);
    expect((error as Error).message).toBe('ERP API PDF integrity check failed.');
  });

  it('refuses originals without the download scope', async () => {
    const client = await signedIn(secondUser);
    const original = server.archive.availableOriginals()[0];
    const error = await failureOf(
      client.getVovazDocumentBytes({
        id: original?.id ?? '',
        snapshotId: server.archive.snapshotId ?? '',
        expectedSha256: original?.sha256 ?? '',
        expectedByteLength: original?.byteLength ?? 1,
      }),
    );
    expect(error.status).toBe(403);
  });
});
