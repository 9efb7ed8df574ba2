// Archive figures beside their goals, in Chromium against the test ERP server
// over HTTPS with a catalogue of 50,000 generated articles: kind selection to
// the first page drawn, each "Nächste Seite" (100 steps), the guard time of a
// 100-item page, and the page's JS heap after 1,000 page turns. Run by
// `make bench`; prints, asserts nothing.
import { createServer } from 'node:net';
import { performance } from 'node:perf_hooks';
import type { Page } from 'playwright-core';
import { isQuendalVovazListResponse, type VovazListQuery } from '../../client/archive/contract';
import { launchChromium } from '../browser/harness/chromium';
import { startPageServer } from '../browser/harness/page-server';
import { buildUi } from '../browser/harness/ui-build';
import { demoUser } from '../server/fixtures';
import { startTestServer } from '../server/test-server';
import { defaultTlsFiles } from '../server/tls';

const articles = 50_000;
const selections = Number(process.env.HALLWERK_BENCH_RUNS ?? 20);
const steps = 100;
const turns = 1_000;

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
 * Presses an archive button in the page and answers the milliseconds until the
 * status line reads `expected` and the next frame has been drawn. Kept as
 * source text: the page runs it as it is, untouched by the bench's compiler.
 */
const pressSource = `({ label, expected }) => new Promise((resolve, reject) => {
  const section = document.querySelector('section.erp-quendal-vovaz');
  const status = section?.querySelector(':scope > [role="status"]');
  const target = [...(section?.querySelectorAll('button') ?? [])].find(
    (button) => button.textContent === label,
  );
  if (!status || !target) {
    reject(new Error('no button ' + label));
    return;
  }
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (status.textContent !== expected) return;
    observer.disconnect();
    requestAnimationFrame(() =>
      requestAnimationFrame(() => resolve(performance.now() - started)),
    );
  });
  observer.observe(status, { childList: true, characterData: true, subtree: true });
  target.click();
})`;

function press(page: Page, label: string, expected: string): Promise<number> {
  return page.evaluate(`(${pressSource})(${JSON.stringify({ label, expected })})`);
}

async function heapMiB(page: Page): Promise<number> {
  const session = await page.context().newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const usage = await session.send('Runtime.getHeapUsage');
  await session.detach();
  return usage.usedSize / 1024 / 1024;
}

const port = await freePort();
const erpOrigin = `https://localhost:${port}`;
const ui = await buildUi(erpOrigin);
const pages = await startPageServer(ui, erpOrigin);
const server = await startTestServer({
  port,
  origins: [pages.origin],
  archive: { generatedArticles: articles },
});
server.archive.setBudget({ attempts: 1_000_000, windowMs: 60_000 });
const browser = await launchChromium(defaultTlsFiles.certPath);
const figures: Figure[] = [];

try {
  // The guard of a 100-item page, as the client checks each list answer.
  const snapshotId = server.archive.snapshotId ?? '';
  const query: VovazListQuery = {
    kind: 'article',
    snapshotId,
    search: null,
    cursor: null,
    limit: 100,
    order: 'display_asc',
  };
  const outcome = server.archive.list(demoUser.id ?? '', query);
  if (outcome.kind !== 'page') throw new Error('no page of articles');
  const body = {
    snapshotId,
    kind: 'article',
    items: outcome.items,
    page: { limit: 100, order: 'display_asc', nextCursor: outcome.nextCursor },
  };
  if (!isQuendalVovazListResponse(body)) throw new Error('the bench page is invalid');
  for (let run = 0; run < 200; run += 1) isQuendalVovazListResponse(body);
  const guard: number[] = [];
  for (let run = 0; run < 2000; run += 1) {
    const started = performance.now();
    isQuendalVovazListResponse(body);
    guard.push((performance.now() - started) * 1000);
  }

  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
    locale: 'de-DE',
  });
  const page = await context.newPage();
  await page.goto(pages.origin + '/');
  await page.getByLabel('E-Mail-Adresse').fill(demoUser.email);
  await page.getByLabel('Passwort').fill(demoUser.password);
  await page.getByRole('button', { name: 'Anmelden', exact: true }).click();
  await page.getByRole('button', { name: 'Importierter Bestand' }).click();
  await page.locator('.pp-rows').waitFor();

  const selection: number[] = [];
  for (let run = 0; run < selections + 3; run += 1) {
    await press(page, 'Kontakte', 'Kontakte: 18 auf Seite 1');
    const elapsed = await press(page, 'Artikel', 'Artikel: 25 auf Seite 1');
    if (run >= 3) selection.push(elapsed);
  }

  const next: number[] = [];
  for (let step = 1; step <= steps; step += 1) {
    next.push(await press(page, 'Nächste Seite', `Artikel: 25 auf Seite ${step + 1}`));
  }

  await press(page, 'Kontakte', 'Kontakte: 18 auf Seite 1');
  await press(page, 'Artikel', 'Artikel: 25 auf Seite 1');
  const before = await heapMiB(page);
  for (let turn = 1; turn <= turns; turn += 1) {
    await press(page, 'Nächste Seite', `Artikel: 25 auf Seite ${turn + 1}`);
  }
  const after = await heapMiB(page);

  const ms = (value: number) => `${value.toFixed(1)} ms`;
  const selectionMedian = quantile(selection, 0.5);
  figures.push({
    name: `kind selection to first page drawn (median of ${selections})`,
    value: `${ms(selectionMedian)} (p95 ${ms(quantile(selection, 0.95))})`,
    goal: 'median ≤ 250 ms',
    within: selectionMedian <= 250,
  });
  const nextMedian = quantile(next, 0.5);
  const nextP95 = quantile(next, 0.95);
  figures.push({
    name: `"Nächste Seite" to page drawn (${steps} steps)`,
    value: `median ${ms(nextMedian)}, p95 ${ms(nextP95)}`,
    goal: 'median ≤ 150 ms, p95 ≤ 300 ms',
    within: nextMedian <= 150 && nextP95 <= 300,
  });
  const guardMedian = quantile(guard, 0.5);
  figures.push({
    name: 'guard of a 100-item article page',
    value: `median ${guardMedian.toFixed(0)} µs (p95 ${quantile(guard, 0.95).toFixed(0)} µs)`,
    goal: 'median ≤ 2500 µs',
    within: guardMedian <= 2500,
  });
  figures.push({
    name: `JS heap after ${turns} page turns (after GC)`,
    value: `${after.toFixed(1)} MiB (before ${before.toFixed(1)} MiB)`,
    goal: '≤ 30 MiB, growth ≤ 5 MiB',
    within: after <= 30 && after - before <= 5,
  });
  await context.close();
} finally {
  await browser.close();
  await server.close();
  await pages.close();
}

console.log(
  `\nImported-data archive (Chromium, test ERP server over HTTPS, ${articles.toLocaleString('en')} generated articles)`,
);
for (const entry of figures) {
  console.log(
    `  ${entry.name.padEnd(52)} ${entry.value.padEnd(34)} goal ${entry.goal.padEnd(30)} ${entry.within ? 'within goal' : 'OVER GOAL'}`,
  );
}
