// What the Chromium benches share: the built page against the test ERP server
// over HTTPS on a free port, and a signed-in page at the window's default
// size.
import type { Page } from 'playwright-core';
import { launchChromium } from '../browser/harness/chromium';
import { startPageServer } from '../browser/harness/page-server';
import { buildUi } from '../browser/harness/ui-build';
import { demoUser } from '../server/fixtures';
import { startTestServer, type TestServer, type TestServerOptions } from '../server/test-server';
import { freePort } from '../server/test-support/free-port';
import { defaultTlsFiles } from '../server/tls';

export interface BenchStack {
  readonly server: TestServer;
  /** A fresh page at 1280 × 800, signed in as the demo user. */
  signedInPage(): Promise<Page>;
  close(): Promise<void>;
}

export async function startBenchStack(
  options: Omit<TestServerOptions, 'port' | 'origins'> = {},
): Promise<BenchStack> {
  const port = await freePort();
  const erpOrigin = `https://localhost:${port}`;
  const pages = await startPageServer(await buildUi(erpOrigin), erpOrigin);
  const server = await startTestServer({ ...options, port, origins: [pages.origin] });
  const browser = await launchChromium(defaultTlsFiles.certPath);
  return {
    server,
    async signedInPage() {
      const context = await browser.newContext({
        viewport: { width: 1280, height: 800 },
        locale: 'de-DE',
      });
      const page = await context.newPage();
      await page.goto(pages.origin + '/');
      await page.getByLabel('E-Mail-Adresse').fill(demoUser.email);
      await page.getByLabel('Passwort').fill(demoUser.password);
      await page.getByRole('button', { name: 'Anmelden', exact: true }).click();
      return page;
    },
    async close() {
      await browser.close();
      await server.close();
      await pages.close();
    },
  };
}
