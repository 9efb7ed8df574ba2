// Overview figures beside their goals: from pressing "Übersicht" in the
// sidebar to all six panels drawn, in Chromium against the test ERP server
// over loopback HTTPS, with no added latency and with 50 ms on every ERP
// answer. The context and the five lists load one after another, so the
// latency counts six times. Run by `make bench`; prints, asserts nothing.
import type { Page } from 'playwright-core';
import { signIn, startAccessStack } from '../browser/access-stack';
import { printFigures, timings, type Figure } from './figures';

const rounds = Number(process.env.HALLWERK_BENCH_RUNS ?? 20);

/**
 * Presses "Übersicht" and answers the milliseconds, measured in the page,
 * until every panel is drawn: the reload button is enabled again only when
 * the overview is open, bound and nothing loads any more. Given as source
 * text, so that nothing of this module's transform reaches the page.
 */
const openOverviewScript = `new Promise((resolve, reject) => {
  const button = [...document.querySelectorAll('.nav-item')].find(
    (item) => item.textContent === 'Übersicht',
  );
  if (button === undefined) {
    reject(new Error('no "Übersicht" in the sidebar'));
    return;
  }
  const drawn = () => {
    const reload = document.querySelector('.overview-primary');
    return (
      reload !== null &&
      !reload.disabled &&
      document.querySelectorAll('.overview-panel[aria-busy="false"]').length === 6
    );
  };
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (!drawn()) return;
    observer.disconnect();
    resolve(performance.now() - started);
  });
  observer.observe(document.body, {
    subtree: true,
    childList: true,
    attributes: true,
    characterData: true,
  });
  button.click();
})`;

function openOverview(page: Page): Promise<number> {
  return page.evaluate(openOverviewScript) as Promise<number>;
}

async function leaveOverview(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Aktualisierung', exact: true }).click();
  await page.locator('.overview').waitFor({ state: 'detached' });
}

const stack = await startAccessStack();
const figures: Figure[] = [];
try {
  const context = await stack.browser.newContext({
    viewport: { width: 1280, height: 800 },
    locale: 'de-DE',
  });
  const page = await context.newPage();
  await page.goto(stack.pages.origin + '/');
  await signIn(page, { email: 'demo@hallwerk.example', password: 'hallwerk-demo' });
  await page.locator('.product-shell').waitFor();

  for (const latencyMs of [0, 50]) {
    // Warm up the screen's chunk, TLS and the server's views.
    for (let run = 0; run < 3; run += 1) {
      await openOverview(page);
      await leaveOverview(page);
    }
    if (latencyMs > 0) {
      stack.server.script({ path: /^\/api\/v1\/erp\//, delayMs: latencyMs, times: 6 * rounds });
    }
    const samples: number[] = [];
    for (let run = 0; run < rounds; run += 1) {
      samples.push(await openOverview(page));
      await leaveOverview(page);
    }
    stack.server.clearFaults();
    figures.push(
      ...timings(`opening the overview, ${latencyMs} ms per ERP answer`, samples, {
        median: 500 + 6 * latencyMs,
      }),
    );
  }
  await context.close();
} finally {
  await stack.close();
}

printFigures('Overview (sidebar press to six panels drawn, Chromium, loopback HTTPS)', figures);
