// ERP command dialog figures beside their goals, in Chromium against the test
// ERP server over HTTPS, on an invoice draft of 200 positions (the most a
// list holds): opening "Entwurf bearbeiten", from the press to every
// position drawn, and an entry in the last position's quantity, from the
// input to the next frame with its sum line updated. Run by `make bench`;
// prints, asserts nothing.
import { createServer } from 'node:net';
import type { Page } from 'playwright-core';
import { launchChromium } from '../browser/harness/chromium';
import { startPageServer } from '../browser/harness/page-server';
import { buildUi } from '../browser/harness/ui-build';
import { erpSeedIds } from '../server/erp';
import { demoUser } from '../server/fixtures';
import { startTestServer } from '../server/test-server';
import { defaultTlsFiles } from '../server/tls';

const positions = 200;
const runs = Number(process.env.HALLWERK_BENCH_RUNS ?? 20);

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

const port = await freePort();
const erpOrigin = `https://localhost:${port}`;
const ui = await buildUi(erpOrigin);
const pageServer = await startPageServer(ui, erpOrigin);
const server = await startTestServer({ port, origins: [pageServer.origin] });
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
  await context.close();

  const ms = (value: number) => `${value.toFixed(1)} ms`;
  const openMedian = quantile(opened, 0.5);
  figures.push({
    name: `opening a dialog of ${positions} positions (median of ${runs})`,
    value: `${ms(openMedian)} (p95 ${ms(quantile(opened, 0.95))})`,
    goal: 'median ≤ 800 ms',
    within: openMedian <= 800,
  });
  const typedMedian = quantile(typed, 0.5);
  figures.push({
    name: `an entry in position ${positions} to its sum drawn`,
    value: `median ${ms(typedMedian)}, p95 ${ms(quantile(typed, 0.95))}`,
    goal: 'median ≤ 100 ms',
    within: typedMedian <= 100,
  });
} finally {
  await browser.close();
  await server.close();
  await pageServer.close();
}

console.log(`\nERP command dialog (Chromium, test ERP server over HTTPS)`);
for (const entry of figures) {
  console.log(
    `  ${entry.name.padEnd(52)} ${entry.value.padEnd(34)} goal ${entry.goal.padEnd(30)} ${entry.within ? 'within goal' : 'OVER GOAL'}`,
  );
}
