// Archive figures beside their goals, in Chromium against the test ERP server
// over HTTPS with a catalogue of 50,000 generated articles: kind selection to
// the first page drawn, each "Nächste Seite" (100 steps), the guard time of a
// 100-item page, and the page's JS heap after 1,000 page turns. Run by
// `make bench`; prints, asserts nothing.
import { performance } from 'node:perf_hooks';
import type { Page } from 'playwright-core';
import { isQuendalVovazListResponse, type VovazListQuery } from '../../client/archive/contract';
import { demoUser } from '../server/fixtures';
import { startBenchStack } from './chromium-bench';
import { printFigures, quantile, timings, type Figure } from './figures';

const articles = 50_000;
const selections = Number(process.env.HALLWERK_BENCH_RUNS ?? 20);
const steps = 100;
const turns = 1_000;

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

const stack = await startBenchStack({ archive: { generatedArticles: articles } });
const { server } = stack;
server.archive.setBudget({ attempts: 1_000_000, windowMs: 60_000 });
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

  const page = await stack.signedInPage();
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

  figures.push(
    ...timings('kind selection to first page drawn', selection, { median: 250 }),
    ...timings('"Nächste Seite" to page drawn', next, { median: 150, p95: 300 }),
    {
      name: 'guard of a 100-item article page, median',
      value: quantile(guard, 0.5),
      unit: 'µs',
      goal: { atMost: 2500 },
      detail: `p95 ${quantile(guard, 0.95).toFixed(0)} µs`,
    },
    {
      name: `JS heap after ${turns} page turns (after GC)`,
      value: after,
      unit: 'MiB',
      digits: 1,
      goal: { atMost: 30 },
    },
    {
      name: `JS heap growth over ${turns} page turns`,
      value: after - before,
      unit: 'MiB',
      digits: 1,
      goal: { atMost: 5 },
      detail: `from ${before.toFixed(1)} MiB`,
    },
  );
  await page.context().close();
} finally {
  await stack.close();
}

printFigures(
  `Imported-data archive (Chromium, test ERP server over HTTPS, ${articles.toLocaleString('en')} generated articles)`,
  figures,
);
