// The ERP and employee calls in Chromium: the real client code, bundled on
// its own, runs in a page of another origin under the shell's policy and
// talks to the test ERP server over real HTTPS. Here the preflights of the
// command and office writes show, the digest and file name headers of a
// document must be readable across origins, and an 8 MiB upload must pass
// the command check in the browser's engine.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { erpSeedIds } from '../server/erp';
import type { ErpClient } from '../server/erp/test-support/erp-fixture';
import { secondUser, startTestServer, type TestServer } from '../server/test-server';
import { freePort } from '../server/test-support/free-port';
import { createThrowawayTls, type ThrowawayTls } from '../server/test-support/throwaway-tls';
import { launchChromium, watchCspViolations, type CspViolation } from './harness/chromium';
import { startPageServer, type PageServer } from './harness/page-server';
import { buildProbePage, repoModule } from './harness/probe-page';

/** The client with the ERP and employee call sets, and the command check, as one module. */
const buildProbe = () =>
  buildProbePage(
    'erp-contract-probe',
    `import { ErpApiClient, extendErpApiClient } from ${repoModule('client/foundation/api')};
import { checkErpCommand, erpCalls } from ${repoModule('client/erp/contract')};
import { employeeCalls } from ${repoModule('client/erp/employee')};
Object.defineProperty(window, 'erpProbe', {
  value: {
    client: (baseUrl: string) =>
      extendErpApiClient(extendErpApiClient(new ErpApiClient({ baseUrl }), erpCalls), employeeCalls),
    checkErpCommand,
  },
});
`,
  );

let tls: ThrowawayTls;
let server: TestServer;
let pages: PageServer;
let browser: Browser;
let page: Page;
let violations: () => Promise<CspViolation[]>;

interface Settled {
  readonly ok: boolean;
  readonly value?: unknown;
  readonly name?: string;
  readonly message?: string;
  readonly status?: number;
  readonly code?: string;
}

/** The page's globals: the probe, a signed-in client, and a helper that settles a call. */
type ProbeWindow = Window & {
  readonly erpProbe: { client(url: string): ErpClient; checkErpCommand(value: unknown): unknown };
  readonly client: ErpClient;
  settle(run: () => unknown): Promise<Settled>;
};

beforeAll(async () => {
  const ui = await buildProbe();
  tls = createThrowawayTls();
  const port = await freePort();
  pages = await startPageServer(ui, `https://localhost:${port}`);
  server = await startTestServer({
    port,
    tls,
    origins: [pages.origin],
    operations: { generatedContacts: 20 },
  });
  browser = await launchChromium(tls.certPath);
  page = await browser.newPage();
  violations = await watchCspViolations(page);
  await page.goto(`${pages.origin}/`);
  await page.waitForFunction(() => 'erpProbe' in window);
  await page.evaluate(async (baseUrl) => {
    const w = window as unknown as ProbeWindow & { client: ErpClient };
    const client = w.erpProbe.client(baseUrl);
    const answer = await client.requestJson<{ accessToken: string }>(
      '/api/v1/auth/login',
      (value): value is { accessToken: string } => typeof value === 'object' && value !== null,
      {
        method: 'POST',
        body: JSON.stringify({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' }),
      },
    );
    client.setAccessToken(answer.accessToken);
    Object.defineProperty(window, 'client', { value: client });
    Object.defineProperty(window, 'settle', {
      value: async (run: () => unknown) => {
        try {
          return { ok: true, value: await run() };
        } catch (error) {
          const failure = error as {
            name: string;
            message: string;
            status?: number;
            code?: string;
          };
          return {
            ok: false,
            name: failure.name,
            message: failure.message,
            status: failure.status,
            code: failure.code,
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

describe('the ERP calls in Chromium over HTTPS', () => {
  it('reads the context and a page across origins', async () => {
    const answer = await page.evaluate(() => {
      const w = window as unknown as ProbeWindow;
      return w.settle(async () => {
        const context = await w.client.getErpContext();
        const list = await w.client.listErpRecords('orders', { limit: 3, search: 'Mühlbach' });
        return { version: context.contractVersion, titles: list.items.map((item) => item.title) };
      });
    });
    expect(answer).toEqual({
      ok: true,
      value: {
        version: 'erp.v3',
        titles: ['Jahreswartung 2026: vier Sitzlifte', 'Kurvenlift Treppenhaus Nordflügel'],
      },
    });
    const [request] = server
      .requests()
      .filter((entry) => entry.method === 'GET' && entry.path.includes('records'));
    expect(request?.query).toBe('?limit=3&search=M%C3%BChlbach');
    expect(request?.headers.origin).toBe(pages.origin);
  });

  it('sends a command through the preflight and replays it under the same key', async () => {
    const answer = await page.evaluate(() => {
      const w = window as unknown as ProbeWindow;
      return w.settle(async () => {
        const holder = { idempotencyKey: crypto.randomUUID() };
        const envelope = {
          command: 'textBlocks.create',
          targetId: null,
          payload: {
            category: 'general',
            key: 'treppenhinweis',
            title: 'Hinweis Treppe',
            body: 'Stufen frei räumen.',
          },
        };
        const first = await w.client.sendErpCommand(envelope, holder);
        const again = await w.client.sendErpCommand(envelope, holder);
        return JSON.stringify(first) === JSON.stringify(again) ? first.collection : 'differs';
      });
    });
    expect(answer).toEqual({ ok: true, value: 'text-blocks' });
    const preflights = server.requests().filter((entry) => entry.method === 'OPTIONS');
    expect(preflights.length).toBeGreaterThan(0);
    expect(preflights[0]?.headers['access-control-request-headers']).toContain('idempotency-key');
    expect(
      server.erp.store.textBlocks.records().filter((block) => block.key === 'treppenhinweis'),
    ).toHaveLength(1);
  });

  it('checks and uploads 8 MiB, and reads the digest and umlaut name of the download', async () => {
    const answer = await page.evaluate(() => {
      const w = window as unknown as ProbeWindow;
      return w.settle(async () => {
        const bytes = new Uint8Array(8388608).fill(0x20);
        bytes.set(new TextEncoder().encode('%PDF-1.4\n'));
        let binary = '';
        for (let offset = 0; offset < bytes.length; offset += 0x8000) {
          binary += String.fromCharCode(...bytes.subarray(offset, offset + 0x8000));
        }
        const envelope = {
          command: 'documents.upload',
          targetId: null,
          payload: {
            kind: 'attachment',
            title: 'Großer Scan',
            contactId: null,
            orderId: null,
            tenderId: null,
            invoiceId: null,
            fileName: 'Großer Scan.pdf',
            contentType: 'application/pdf',
            contentBase64: btoa(binary),
          },
        };
        w.erpProbe.checkErpCommand(envelope);
        const result = await w.client.sendErpCommand(envelope, {
          idempotencyKey: crypto.randomUUID(),
        });
        const content = await w.client.getErpDocumentContent(result.id, 1);
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        const hex = Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
        return {
          length: content.bytes.byteLength,
          sameDigest: content.sha256 === hex,
          fileName: content.fileName,
        };
      });
    });
    expect(answer).toEqual({
      ok: true,
      value: { length: 8388608, sameDigest: true, fileName: 'Großer Scan.pdf' },
    });
  });

  it('refuses a bad command in the page before anything is sent', async () => {
    const answer = await page.evaluate(() => {
      const w = window as unknown as ProbeWindow;
      return w.settle(() =>
        w.client.sendErpCommand(
          { command: 'outbox.retry', targetId: null, payload: {} },
          { idempotencyKey: crypto.randomUUID() },
        ),
      );
    });
    expect(answer).toMatchObject({ ok: false, name: 'TypeError', message: 'Invalid ERP command.' });
    expect(server.requests()).toEqual([]);
  });

  it('assigns a person to an order and reads the assignment back', async () => {
    const answer = await page.evaluate(
      ([orderId, userId]) => {
        const w = window as unknown as ProbeWindow;
        return w.settle(async () => {
          const command = { command: 'assign', userId };
          const assigned = await w.client.sendEmployeeOfficeCommand(orderId, command, {
            idempotencyKey: crypto.randomUUID(),
          });
          const list = await w.client.getEmployeeOfficeAssignments(orderId);
          return {
            current: assigned.current?.userId,
            listed: list.items.map((item) => item.userId),
          };
        });
      },
      [erpSeedIds.orders.grossmannAnfrage, secondUser.id ?? ''] as const,
    );
    expect(answer).toEqual({
      ok: true,
      value: { current: secondUser.id, listed: [secondUser.id] },
    });
  });

  it('breaks no rule of the page policy', async () => {
    expect(await violations()).toEqual([]);
    expect(server.contractFaults()).toEqual([]);
  });
});
