import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, watchCspViolations } from './harness/chromium';
import { startPageServer, type PageServer } from './harness/page-server';
import { buildUi } from './harness/ui-build';

describe('the built page under the content security policy', () => {
  let browser: Browser;
  let server: PageServer;

  beforeAll(async () => {
    const ui = await buildUi('https://localhost:18443');
    server = await startPageServer(ui, 'https://localhost:18443', {
      // A same-origin script that tries eval: a CDP-evaluated probe would be
      // exempt from the policy, a page script is not.
      '/e2e-control/eval-probe.js': `
        try { window.__evalProbe = new Function('return "ran"')(); }
        catch { window.__evalProbe = 'refused'; }`,
    });
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  it('loads with its title and no policy violation', async () => {
    const page = await browser.newPage();
    const violations = await watchCspViolations(page);
    await page.goto(server.origin + '/');
    await expect.poll(() => page.locator('#root > *').count()).toBeGreaterThan(0);
    expect(await page.title()).toBe('Hallwerk');
    expect(await violations()).toEqual([]);
  });

  it('records refused inline scripts, eval and foreign fetches (the watcher is not blind)', async () => {
    const page = await browser.newPage();
    const violations = await watchCspViolations(page);
    await page.goto(server.origin + '/');
    const outcome = await page.evaluate(async () => {
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true';
      document.body.append(script);
      const probe = document.createElement('script');
      probe.src = '/e2e-control/eval-probe.js';
      const probed = new Promise((resolve) => probe.addEventListener('load', resolve));
      document.body.append(probe);
      await probed;
      const evalProbe = (window as unknown as { __evalProbe?: string }).__evalProbe;
      let fetched = true;
      try {
        await fetch('https://example.invalid/');
      } catch {
        fetched = false;
      }
      return { inline: '__inlineRan' in window, evalProbe, fetched };
    });
    expect(outcome).toEqual({ inline: false, evalProbe: 'refused', fetched: false });
    await expect
      .poll(async () => (await violations()).map((v) => v.directive).sort())
      .toEqual(['connect-src', 'script-src', 'script-src-elem']);
  });
});
