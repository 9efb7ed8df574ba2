// ERP workspace figures beside their goals, in Chromium against the test ERP
// server over HTTPS with more than a thousand generated articles: each
// "Weitere laden" until 1,000 rows stand in the list (40 pages), from the
// press to the new rows drawn, and opening a record beside those rows, from
// the press to its facts drawn (the record's round trip included). Run by
// `make bench`; prints, asserts nothing.
import { createServer } from 'node:net';
import type { Page } from 'playwright-core';
import { launchChromium } from '../browser/harness/chromium';
import { startPageServer } from '../browser/harness/page-server';
import { buildUi } from '../browser/harness/ui-build';
import { demoUser } from '../server/fixtures';
import { startTestServer } from '../server/test-server';
import { defaultTlsFiles } from '../server/tls';

const generated = 1_100;
const pages = 40;
const opens = Number(process.env.HALLWERK_BENCH_RUNS ?? 20);

interface Figure {
  readonly name: string;
  readonly value: string;
  readonly goal: string;
  readonly within: boolean;
}

function quantile(samples: readonly number[], q: number): number {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? Number.NaN;
}

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      probe.close(() =>
        typeof address === 'object' && address !== null
          ? resolve(address.port)
          : reject(new Error('no port')),
      );
    });
  });
}

/**
 * Clicks the element that `target` selects in the ERP section and answers the
 * milliseconds until `done` (a selector, or a row count) holds and the next
 * frame has been drawn. Kept as source text: the page runs it as it is.
 */
const pressSource = `({ target, rows, record }) => new Promise((resolve, reject) => {
  const section = document.querySelector('section.erp');
  const button = section?.querySelector(target);
  if (!section || !button) {
    reject(new Error('nothing to press at ' + target));
    return;
  }
  const done = () =>
    rows !== null
      ? section.querySelectorAll('.erp-list tbody tr').length === rows &&
        section.querySelector('.erp-list .erp-loading') === null
      : section.querySelector('.erp-record[data-record="' + record + '"] .erp-facts') !== null;
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (!done()) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
  });
  observer.observe(section, { childList: true, subtree: true });
  button.click();
})`;

interface Press {
  readonly target: string;
  readonly rows: number | null;
  readonly record: string | null;
}

function press(page: Page, step: Press): Promise<number> {
  return page.evaluate(`(${pressSource})(${JSON.stringify(step)})`);
}

const port = await freePort();
const erpOrigin = `https://localhost:${port}`;
const ui = await buildUi(erpOrigin);
const pageServer = await startPageServer(ui, erpOrigin);
const server = await startTestServer({ port, origins: [pageServer.origin] });
server.erp.generate(generated);
const browser = await launchChromium(defaultTlsFiles.certPath);
const figures: Figure[] = [];

try {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
    locale: 'de-DE',
  });
  const page = await context.newPage();
  await page.goto(pageServer.origin + '/');
  await page.getByLabel('E-Mail-Adresse').fill(demoUser.email);
  await page.getByLabel('Passwort').fill(demoUser.password);
  await page.getByRole('button', { name: 'Anmelden', exact: true }).click();
  await page
    .getByRole('navigation', { name: 'Hauptnavigation' })
    .getByRole('button', { name: 'Artikel & Lager', exact: true })
    .click();
  await page.locator('section.erp .erp-list tbody tr').nth(24).waitFor();

  const appends: number[] = [];
  for (let shown = 25; shown < pages * 25; shown += 25) {
    appends.push(await press(page, { target: '.erp-more', rows: shown + 25, record: null }));
  }

  const ids = await page
    .locator('section.erp .erp-list .erp-link')
    .evaluateAll((buttons) => buttons.map((button) => (button as HTMLElement).dataset.recordId));
  const opened: number[] = [];
  for (let run = 0; run < opens + 2; run += 1) {
    // Records far down the list and apart from each other, each opened anew.
    const id = ids[ids.length - 1 - run * 37] ?? '';
    const elapsed = await press(page, {
      target: `.erp-list [data-record-id="${id}"]`,
      rows: null,
      record: id,
    });
    if (run >= 2) opened.push(elapsed);
  }
  await context.close();

  const ms = (value: number) => `${value.toFixed(1)} ms`;
  const appendMedian = quantile(appends, 0.5);
  const last = appends.at(-1) ?? Number.NaN;
  figures.push({
    name: `"Weitere laden" to 25 more rows drawn (${appends.length} appends)`,
    value: `median ${ms(appendMedian)}, p95 ${ms(quantile(appends, 0.95))}`,
    goal: 'median ≤ 120 ms',
    within: appendMedian <= 120,
  });
  figures.push({
    name: 'the append that reaches 1,000 rows',
    value: ms(last),
    goal: '≤ 200 ms',
    within: last <= 200,
  });
  const openMedian = quantile(opened, 0.5);
  figures.push({
    name: `opening a record beside 1,000 rows (median of ${opens})`,
    value: `${ms(openMedian)} (p95 ${ms(quantile(opened, 0.95))})`,
    goal: 'median ≤ 200 ms',
    within: openMedian <= 200,
  });
} finally {
  await browser.close();
  await server.close();
  await pageServer.close();
}

console.log(
  `\nERP workspace (Chromium, test ERP server over HTTPS, ${generated.toLocaleString('en')} generated articles)`,
);
for (const entry of figures) {
  console.log(
    `  ${entry.name.padEnd(52)} ${entry.value.padEnd(34)} goal ${entry.goal.padEnd(30)} ${entry.within ? 'within goal' : 'OVER GOAL'}`,
  );
}
