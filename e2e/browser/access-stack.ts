// The whole stack for the access flows: the test ERP server over HTTPS on a
// free loopback port, the page built for exactly that address and served from
// another loopback origin under the shell's policy, and Chromium trusting only
// the server's certificate.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { createRequire } from 'node:module';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { startTestServer, type TestServer } from '../server/test-server';
import { defaultTlsFiles } from '../server/tls';
import { launchChromium, watchCspViolations, type CspViolation } from './harness/chromium';
import { startPageServer, type PageServer } from './harness/page-server';
import { buildUi } from './harness/ui-build';

export const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
export const monteur = { email: 'monteur@hallwerk.example', password: 'hallwerk-monteur' } as const;
export const demoId = '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d';
export const monteurId = '2b8e4f10-6c3d-4a7e-8b1f-9d0c2e3a4b5c';

function portIsFree(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

/**
 * The first free port of a small fixed range: the page is built for its
 * address, and a stable address keeps to one build directory between runs.
 */
async function freePort(): Promise<number> {
  for (let port = 18_540; port < 18_560; port += 1) {
    if (await portIsFree(port)) return port;
  }
  throw new Error('no free port in 18540-18559 for the test ERP server');
}

export interface AccessStack {
  readonly server: TestServer;
  readonly pages: PageServer;
  readonly browser: Browser;
  /** A fresh page on the sign-in screen, with the page's clock under the test's control. */
  openApp(viewport?: { width: number; height: number }): Promise<AppPage>;
  close(): Promise<void>;
}

export interface AppPage {
  readonly context: BrowserContext;
  readonly page: Page;
  violations(): Promise<CspViolation[]>;
  /** Lets `ms` pass on the page and on the server, running every page timer on the way. */
  elapse(ms: number): Promise<void>;
}

export async function startAccessStack(): Promise<AccessStack> {
  const port = await freePort();
  const erpOrigin = `https://localhost:${port}`;
  const ui = await buildUi(erpOrigin);
  const pages = await startPageServer(ui, erpOrigin);
  const server = await startTestServer({ port, origins: [pages.origin] });
  const browser = await launchChromium(defaultTlsFiles.certPath);
  const contexts = new Set<BrowserContext>();
  return {
    server,
    pages,
    browser,
    async openApp(viewport = { width: 1280, height: 800 }) {
      const context = await browser.newContext({ viewport, locale: 'de-DE' });
      contexts.add(context);
      const page = await context.newPage();
      const violations = await watchCspViolations(page);
      await page.clock.install();
      await page.goto(pages.origin + '/');
      await page.getByRole('heading', { level: 1, name: 'Anmelden' }).waitFor();
      return {
        context,
        page,
        violations,
        async elapse(ms) {
          server.clock.advance(ms);
          await page.clock.runFor(ms);
        },
      };
    },
    async close() {
      for (const context of contexts) await context.close().catch(() => undefined);
      await browser.close();
      await server.close();
      await pages.close();
    },
  };
}

/** Resets what a flow may have changed on the server. */
export function resetServer(server: TestServer): void {
  server.revokeSessions();
  server.setRateLimit({ attempts: 10, windowMs: 60_000 });
  server.setLifetimes({ idleMs: 15 * 60_000, hardMs: 8 * 3_600_000 });
  server.clearFaults();
}

export async function signIn(page: Page, credentials: { email: string; password: string }) {
  await page.getByLabel('E-Mail-Adresse').fill(credentials.email);
  await page.getByLabel('Passwort').fill(credentials.password);
  await page.getByRole('button', { name: 'Anmelden', exact: true }).click();
}

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

export interface AxeViolation {
  readonly id: string;
  readonly impact: string | null;
  readonly targets: readonly string[];
}

/** Runs axe-core in the page (injected through DevTools, so the page's policy stays as it is). */
export async function axeViolations(page: Page): Promise<AxeViolation[]> {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const axe = (
      window as unknown as {
        axe: {
          run(
            context: Document,
            options: object,
          ): Promise<{
            violations: { id: string; impact: string | null; nodes: { target: string[] }[] }[];
          }>;
        };
      }
    ).axe;
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((violation) => ({
      id: violation.id,
      impact: violation.impact,
      targets: violation.nodes.map((node) => node.target.join(' ')),
    }));
  });
}
