// Operations screen figures beside their goals, in Chromium against the test
// ERP server over HTTPS with 10,000 generated contacts: "Nächste Seite" until
// the next contact page has been drawn, and "Speichern" of a contact with 20
// contact persons until the saved record, reopened from the server, has been
// drawn. Run by `make bench`; prints, asserts nothing.
import { createServer } from 'node:net';
import type { Page } from 'playwright-core';
import { launchChromium } from '../browser/harness/chromium';
import { startPageServer } from '../browser/harness/page-server';
import { buildUi } from '../browser/harness/ui-build';
import { demoUser } from '../server/fixtures';
import { operationsSeedIds } from '../server/operations';
import { startTestServer } from '../server/test-server';
import { defaultTlsFiles } from '../server/tls';

const contacts = 10_000;
const steps = Number(process.env.HALLWERK_BENCH_RUNS ?? 50);
const saves = Math.max(5, Math.round(steps / 5));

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
 * Presses the button with the given `data-op-action` and answers the
 * milliseconds until `selector` shows `text` and the next frame has been
 * drawn. Kept as source text: the page runs it as it is, untouched by the
 * bench's compiler.
 */
const pressSource = `({ action, selector, text }) => new Promise((resolve, reject) => {
  const section = document.querySelector('section.erp-operations');
  const target = section?.querySelector('[data-op-action="' + action + '"]');
  if (!section || !target) {
    reject(new Error('no button ' + action));
    return;
  }
  const shown = () => {
    const element = section.querySelector(selector);
    return element !== null && element.textContent === text &&
      section.querySelector('.op-idle[role="status"]') === null;
  };
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (!shown()) return;
    observer.disconnect();
    requestAnimationFrame(() =>
      requestAnimationFrame(() => resolve(performance.now() - started)),
    );
  });
  observer.observe(section, { childList: true, characterData: true, subtree: true });
  target.click();
})`;

function press(page: Page, action: string, selector: string, text: string): Promise<number> {
  return page.evaluate(`(${pressSource})(${JSON.stringify({ action, selector, text })})`);
}

const port = await freePort();
const erpOrigin = `https://localhost:${port}`;
const ui = await buildUi(erpOrigin);
const pages = await startPageServer(ui, erpOrigin);
const server = await startTestServer({
  port,
  origins: [pages.origin],
  operations: { generatedContacts: contacts },
});
const browser = await launchChromium(defaultTlsFiles.certPath);
const figures: Figure[] = [];

try {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
    locale: 'de-DE',
  });
  const page = await context.newPage();
  await page.goto(pages.origin + '/');
  await page.getByLabel('E-Mail-Adresse').fill(demoUser.email);
  await page.getByLabel('Passwort').fill(demoUser.password);
  await page.getByRole('button', { name: 'Anmelden', exact: true }).click();
  const section = page.locator('section.erp-operations');
  await section.locator('[data-op-list="contacts"] .op-row').first().waitFor();

  const next: number[] = [];
  for (let step = 1; step <= steps; step += 1) {
    next.push(await press(page, 'contact-next', '.op-pager .op-hint', `Seite ${step + 1}`));
  }

  // The care home holds 20 contact persons; each save changes its phone number.
  const muehlbach = operationsSeedIds.contacts.muehlbach;
  const stored = server.operations.store.contact(muehlbach);
  if (stored?.contactPersons.length !== 20) throw new Error('no contact with 20 persons');
  await section.locator('[data-op-field="contact-search"]').fill(stored.displayName);
  await section.locator('[data-op-action="contact-filter"]').click();
  await section.locator(`[data-op-row="${muehlbach}"]`).click();
  await section.locator('[data-op-record="contact"]').waitFor();
  const save: number[] = [];
  for (let run = 1; run <= saves + 2; run += 1) {
    await section.locator('[data-op-action="edit"]').click();
    await section.locator('[data-op-field="phone"]').fill(`0711 8800-${String(100 + run)}`);
    const version = (server.operations.store.contact(muehlbach)?.version ?? 0) + 1;
    const elapsed = await press(
      page,
      'save',
      '.op-facts > div:last-child dd',
      `Version ${version}`,
    );
    if (run > 2) save.push(elapsed);
  }
  await context.close();

  const ms = (value: number) => `${value.toFixed(1)} ms`;
  const nextMedian = quantile(next, 0.5);
  const nextP95 = quantile(next, 0.95);
  figures.push({
    name: `"Nächste Seite" to contact page drawn (${steps} steps)`,
    value: `median ${ms(nextMedian)}, p95 ${ms(nextP95)}`,
    goal: 'median ≤ 150 ms, p95 ≤ 300 ms',
    within: nextMedian <= 150 && nextP95 <= 300,
  });
  const saveMedian = quantile(save, 0.5);
  const saveP95 = quantile(save, 0.95);
  figures.push({
    name: `"Speichern" of a 20-person contact to the reopened record drawn (${saves} saves)`,
    value: `median ${ms(saveMedian)}, p95 ${ms(saveP95)}`,
    goal: 'median ≤ 300 ms, p95 ≤ 600 ms',
    within: saveMedian <= 300 && saveP95 <= 600,
  });
} finally {
  await browser.close();
  await server.close();
  await pages.close();
}

console.log(
  `\nOperations screens (Chromium, test ERP server over HTTPS, ${contacts.toLocaleString('en')} generated contacts)`,
);
for (const entry of figures) {
  console.log(
    `  ${entry.name.padEnd(52)} ${entry.value.padEnd(34)} goal ${entry.goal.padEnd(30)} ${entry.within ? 'within goal' : 'OVER GOAL'}`,
  );
}
