// ERP command dialog figures beside their goals, in Chromium against the test
// ERP server over HTTPS, on an invoice draft of 200 positions (the most a
// list holds): opening "Entwurf bearbeiten", from the press to every
// position drawn, and an entry in the last position's quantity, from the
// input to the next frame with its sum line updated. Run by `make bench`;
// prints, asserts nothing.
import type { Page } from 'playwright-core';
import { erpSeedIds } from '../server/erp';
import { startBenchStack } from './chromium-bench';
import { printFigures, timings, type Figure } from './figures';

const positions = 200;
const runs = Number(process.env.HALLWERK_BENCH_RUNS ?? 20);

/** Presses the action and answers the milliseconds until all positions are drawn. */
const openSource = `(count) => new Promise((resolve, reject) => {
  const button = [...document.querySelectorAll('section.erp .erp-record .erp-actions button')]
    .find((entry) => entry.textContent === 'Entwurf bearbeiten');
  if (!button) {
    reject(new Error('no action to press'));
    return;
  }
  const done = () => document.querySelectorAll('.erp-dialog .erp-line').length === count;
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (!done()) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
  });
  observer.observe(document.body, { childList: true, subtree: true });
  button.click();
})`;

/** Types into the last position's quantity and answers the milliseconds to the next frame. */
const typeSource = `(text) => new Promise((resolve) => {
  const lines = document.querySelectorAll('.erp-dialog .erp-line');
  const input = [...lines[lines.length - 1].querySelectorAll('input')]
    .find((entry) => entry.id.endsWith('-quantity'));
  const sum = document.querySelector('.erp-dialog .erp-lines-sum');
  const before = sum.textContent;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (sum.textContent === before) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - started)));
  });
  observer.observe(sum, { childList: true, subtree: true, characterData: true });
  setValue.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));
})`;

async function closeDialog(page: Page): Promise<void> {
  await page.locator('.erp-dialog').getByRole('button', { name: 'Abbrechen', exact: true }).click();
  await page.locator('.erp-dialog').waitFor({ state: 'detached' });
}

const stack = await startBenchStack();
const { server } = stack;
const draftId = erpSeedIds.invoices.entwurf;
const draft = server.erp.store.invoices.get(draftId);
if (draft === undefined) throw new Error('no invoice draft in the demo data');
const [line] = draft.lines;
if (line === undefined) throw new Error('the invoice draft has no position');
server.erp.store.invoices.update({
  ...draft,
  lines: Array.from({ length: positions }, (_, n) => ({
    ...line,
    description: `Position ${n + 1}: ${line.description}`,
  })),
});
const figures: Figure[] = [];

try {
  const page = await stack.signedInPage();
  await page
    .getByRole('navigation', { name: 'Hauptnavigation' })
    .getByRole('button', { name: 'Rechnungen & Zahlungen', exact: true })
    .click();
  await page.locator(`section.erp .erp-list [data-record-id="${draftId}"]`).click();
  await page.locator('section.erp .erp-record .erp-facts').waitFor();

  const opened: number[] = [];
  for (let run = 0; run < runs + 2; run += 1) {
    const elapsed: number = await page.evaluate(`(${openSource})(${positions})`);
    if (run >= 2) opened.push(elapsed);
    await closeDialog(page);
  }

  await page.evaluate(`(${openSource})(${positions})`);
  const typed: number[] = [];
  for (let run = 0; run < runs + 2; run += 1) {
    const elapsed: number = await page.evaluate(
      `(${typeSource})(${JSON.stringify(`${run + 2},5`)})`,
    );
    if (run >= 2) typed.push(elapsed);
  }
  await closeDialog(page);
  await page.context().close();

  figures.push(
    ...timings(`opening a dialog of ${positions} positions`, opened, { median: 800 }),
    ...timings(`an entry in position ${positions} to its sum drawn`, typed, { median: 100 }),
  );
} finally {
  await stack.close();
}

printFigures('ERP command dialog (Chromium, test ERP server over HTTPS)', figures);
