// ERP workspace figures beside their goals, in Chromium against the test ERP
// server over HTTPS with more than a thousand generated articles: each
// "Weitere laden" until 1,000 rows stand in the list (40 pages), from the
// press to the new rows drawn, and opening a record beside those rows, from
// the press to its facts drawn (the record's round trip included). Run by
// `make bench`; prints, asserts nothing.
import type { Page } from 'playwright-core';
import { startBenchStack } from './chromium-bench';
import { printFigures, timings, type Figure } from './figures';

const generated = 1_100;
const pages = 40;
const opens = Number(process.env.HALLWERK_BENCH_RUNS ?? 20);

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

const stack = await startBenchStack();
stack.server.erp.generate(generated);
const figures: Figure[] = [];

try {
  const page = await stack.signedInPage();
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
  await page.context().close();

  figures.push(
    ...timings('"Weitere laden" to 25 more rows drawn', appends, { median: 120 }),
    {
      name: 'the append that reaches 1,000 rows',
      value: appends.at(-1) ?? Number.NaN,
      unit: 'ms',
      digits: 1,
      goal: { atMost: 200 },
    },
    ...timings('opening a record beside 1,000 rows', opened, { median: 200 }),
  );
} finally {
  await stack.close();
}

printFigures(
  `ERP workspace (Chromium, test ERP server over HTTPS, ${generated.toLocaleString('en')} generated articles)`,
  figures,
);
