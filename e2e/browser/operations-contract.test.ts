// The operations calls in Chromium: the real client code, bundled on its own,
// runs in a page of another origin under the shell's policy and talks to the
// test ERP server over real HTTPS. This is where CORS shows: the preflights
// of POST and PUT with their headers, and the Location header that a create's
// echo check must be able to read.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { operationsSeedIds } from '../server/operations';
import type { OperationsClient } from '../server/operations/test-support/operations-fixture';
import { startTestServer, type TestServer } from '../server/test-server';
import { freePort } from '../server/test-support/free-port';
import { createThrowawayTls, type ThrowawayTls } from '../server/test-support/throwaway-tls';
import { launchChromium, watchCspViolations, type CspViolation } from './harness/chromium';
import { startPageServer, type PageServer } from './harness/page-server';
import { buildProbePage, repoModule } from './harness/probe-page';

/** The client and the operations call set, and nothing else, as one module script. */
const buildProbe = () =>
  buildProbePage(
    'operations-contract-probe',
    `import { ErpApiClient, extendErpApiClient } from ${repoModule('client/foundation/api')};
import { operationsCalls } from ${repoModule('client/operations/contract')};
Object.defineProperty(window, 'operationsProbe', {
  value: (baseUrl: string) => extendErpApiClient(new ErpApiClient({ baseUrl }), operationsCalls),
});
`,
  );

let tls: ThrowawayTls;
let server: TestServer;
let pages: PageServer;
let browser: Browser;
let page: Page;
let violations: () => Promise<CspViolation[]>;

beforeAll(async () => {
  const ui = await buildProbe();
  tls = createThrowawayTls();
  const port = await freePort();
  const erpOrigin = `https://localhost:${port}`;
  pages = await startPageServer(ui, erpOrigin);
  server = await startTestServer({
    port,
    tls,
    origins: [pages.origin],
    operations: { generatedContacts: 200 },
  });
  browser = await launchChromium(tls.certPath);
  page = await browser.newPage();
  violations = await watchCspViolations(page);
  await page.goto(`${pages.origin}/`);
  await page.waitForFunction(() => 'operationsProbe' in window);
  await page.evaluate(async (baseUrl) => {
    const probe = window as unknown as {
      operationsProbe(url: string): {
        requestJson(
          path: string,
          guard: (value: unknown) => boolean,
          options: object,
        ): Promise<{ accessToken: string }>;
        setAccessToken(token: string): void;
      };
      client: unknown;
    };
    const client = probe.operationsProbe(baseUrl);
    const answer = await client.requestJson('/api/v1/auth/login', () => true, {
      method: 'POST',
      body: JSON.stringify({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' }),
    });
    client.setAccessToken(answer.accessToken);
    probe.client = client;
    Object.defineProperty(window, 'settle', {
      value: async (run: () => unknown) => {
        try {
          return { ok: true, value: await run() };
        } catch (error) {
          const failure = error as { name: string; message: string; status?: number };
          return {
            ok: false,
            name: failure.name,
            message: failure.message,
            status: failure.status,
          };
        }
      },
    });
  }, server.url);
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
  await pages?.close();
  tls?.remove();
});
beforeEach(() => {
  server.clearRequests();
  server.clearFaults();
});

interface Settled {
  readonly ok: boolean;
  readonly value?: unknown;
  readonly name?: string;
  readonly message?: string;
  readonly status?: number;
}

/** The page's globals: the probe's client, signed in, and a helper that settles a call. */
type ProbeWindow = Window & {
  readonly client: OperationsClient;
  settle(run: () => unknown): Promise<Settled>;
};

const newContact = {
  displayName: 'Familie Weißgerber',
  party: { kind: 'person', givenName: 'Jürgen', familyName: 'Weißgerber' },
  categories: ['customer'],
  email: 'j.weissgerber@example.de',
  phone: null,
  address: { street: 'Große Straße 5', postalCode: '37073', city: 'Göttingen', countryCode: 'DE' },
  notes: 'Treppe mit Zwischenpodest,\nLift soll links fahren.',
  contactPersons: [
    { id: null, name: 'Käthe Weißgerber', function: 'Ehefrau', email: null, phone: null },
  ],
};

describe('the operations calls in Chromium over HTTPS', () => {
  it('reads across origins with the canonical query', async () => {
    const answer = await page.evaluate(() => {
      const w = window as unknown as ProbeWindow;
      return w.settle(async () => {
        const list = await w.client.listOperationalContacts({
          archived: 'all',
          category: null,
          search: 'Weißenburger Söhne',
          cursor: null,
          limit: 10,
        } as never);
        return list.items.map((item) => item.displayName);
      });
    });
    expect(answer).toEqual({ ok: true, value: ['Hausverwaltung Weißenburger & Söhne'] });
    const [request] = server.requests().filter((entry) => entry.method === 'GET');
    expect(request?.query).toBe('?limit=10&search=Wei%C3%9Fenburger%20S%C3%B6hne&archived=all');
    expect(request?.headers.origin).toBe(pages.origin);
  });

  it('creates through the preflight, reads the Location echo, and replays with the same key', async () => {
    const created = await page.evaluate((body) => {
      const w = window as unknown as ProbeWindow;
      return w.settle(async () => {
        const options = { idempotencyKey: crypto.randomUUID() };
        const first = await w.client.createOperationalContact(body as never, options);
        const again = await w.client.createOperationalContact(body as never, options);
        return {
          same: JSON.stringify(first) === JSON.stringify(again),
          id: first.contact.id,
          persons: first.contact.contactPersons.length,
        };
      });
    }, newContact);
    expect(created).toMatchObject({ ok: true, value: { same: true, persons: 1 } });
    const id = (created as { value: { id: string } }).value.id;
    expect(
      server.operations.store.contacts().filter((c) => c.displayName === 'Familie Weißgerber'),
    ).toHaveLength(1);
    const posts = server.requests().filter((entry) => entry.method === 'POST');
    expect(posts.map((entry) => entry.body)).toEqual([
      JSON.stringify(newContact),
      JSON.stringify(newContact),
    ]);
    const preflights = server.requests().filter((entry) => entry.method === 'OPTIONS');
    expect(preflights.length).toBeGreaterThan(0);
    expect(String(preflights[0]?.headers['access-control-request-headers'])).toContain(
      'idempotency-key',
    );
    expect(server.operations.store.contact(id)?.version).toBe(1);
  });

  it('replaces with PUT and meets a conflict when another user saved first', async () => {
    const id = operationsSeedIds.contacts.grossmann;
    const first = await page.evaluate((contactId) => {
      const w = window as unknown as ProbeWindow;
      return w.settle(async () => {
        const { contact } = await w.client.getOperationalContact(contactId);
        const { displayName, party, categories, email, address, notes, contactPersons, archived } =
          contact;
        const request = {
          expectedVersion: contact.version,
          contact: {
            displayName,
            party,
            categories,
            email,
            phone: '0351 2233446',
            address,
            notes,
            contactPersons,
            archived,
          },
        };
        const options = { idempotencyKey: crypto.randomUUID() };
        return (await w.client.replaceOperationalContact(contactId, request, options)).contact
          .version;
      });
    }, id);
    expect(first).toEqual({ ok: true, value: 2 });
    server.operations.replaceContactAsOtherUser(id);
    const conflict = await page.evaluate((contactId) => {
      const w = window as unknown as ProbeWindow;
      const request = {
        expectedVersion: 2,
        contact: {
          displayName: 'Heinz Großmann',
          party: { kind: 'person', givenName: 'Heinz', familyName: 'Großmann' },
          categories: ['customer'],
          email: null,
          phone: null,
          address: null,
          notes: null,
          contactPersons: [],
          archived: false,
        },
      } as const;
      const options = { idempotencyKey: crypto.randomUUID() };
      return w.settle(() =>
        w.client.replaceOperationalContact(contactId, request as never, options),
      );
    }, id);
    expect(conflict).toMatchObject({ ok: false, name: 'ErpApiError', status: 409 });
  });

  it('refuses a bad id before sending and a broken echo after', async () => {
    const refused = await page.evaluate(() => {
      const w = window as unknown as ProbeWindow;
      return w.settle(() => w.client.getOperationalContact('NOT-AN-ID'));
    });
    expect(refused).toEqual({
      ok: false,
      name: 'TypeError',
      message: 'ERP API operations identifier violated the expected contract.',
      status: undefined,
    });
    expect(server.requests()).toEqual([]);
    server.script({
      path: '/api/v1/operations/contacts',
      body: JSON.stringify({ items: [], page: { limit: 50, nextCursor: null } }),
    });
    const broken = await page.evaluate(() => {
      const w = window as unknown as ProbeWindow;
      return w.settle(() =>
        w.client.listOperationalContacts({
          limit: 25,
          cursor: null,
          search: null,
          category: null,
          archived: 'false',
        }),
      );
    });
    expect(broken).toMatchObject({ ok: false, name: 'ErpApiContractError' });
  });

  it('caused no policy violation', async () => {
    expect(await violations()).toEqual([]);
    expect(server.contractFaults()).toEqual([]);
  });
});
