// Operations screen figures beside their goals, in Chromium against the test
// ERP server over HTTPS with 10,000 generated contacts: "Nächste Seite" until
// the next contact page has been drawn, and "Speichern" of a contact with 20
// contact persons until the saved record, reopened from the server, has been
// drawn. Run by `make bench`; prints, asserts nothing.
import type { Page } from 'playwright-core';
import { operationsSeedIds } from '../server/operations';
import { startBenchStack } from './chromium-bench';
import { printFigures, timings, type Figure } from './figures';

const contacts = 10_000;
const steps = Number(process.env.HALLWERK_BENCH_RUNS ?? 50);
const saves = Math.max(5, Math.round(steps / 5));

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

const stack = await startBenchStack({ operations: { generatedContacts: contacts } });
const { server } = stack;
const figures: Figure[] = [];

try {
  const page = await stack.signedInPage();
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
  await page.context().close();

  figures.push(
    ...timings('"Nächste Seite" to contact page drawn', next, { median: 150, p95: 300 }),
    ...timings('"Speichern" of a 20-person contact to the reopened record drawn', save, {
      median: 300,
      p95: 600,
    }),
  );
} finally {
  await stack.close();
}

printFigures(
  `Operations screens (Chromium, test ERP server over HTTPS, ${contacts.toLocaleString('en')} generated contacts)`,
  figures,
);
