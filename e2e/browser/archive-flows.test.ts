// The imported-data archive in Chromium against the test ERP server over
// HTTPS: browsing, searching, filtering, following references, paging, a
// replaced snapshot, a 429 wait, a refused reference filter and a lost
// session; axe-core over every body state, and screenshots of what a person sees.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { vovazScopes } from '../../client/archive/contract';
import {
  axeViolations,
  demo,
  demoId,
  resetServer,
  signIn,
  startAccessStack,
  type AccessStack,
  type AppPage,
} from './access-stack';

/** Waits for answers over the network; a loaded machine may take seconds. */
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 15_000 });

const shots = resolve(import.meta.dirname, '../../build/screenshots');

let stack: AccessStack;
let app: AppPage;
let page: Page;

beforeAll(async () => {
  stack = await startAccessStack();
  mkdirSync(shots, { recursive: true });
});
afterAll(() => stack.close());

beforeEach(() => {
  resetServer(stack.server);
  stack.server.archive.reset();
});
afterEach(async () => {
  expect(await app.violations()).toEqual([]);
  await app.context.close();
});

const archive = () => page.locator('section.erp-quendal-vovaz');
const rows = () => archive().locator('.pp-row-open');
const status = () => archive().locator('> [role="status"]');
const listHeading = () => archive().locator('[data-pp-focus="list-heading"]');
const recordHeading = () => archive().locator('[data-pp-focus="record-heading"]');
const button = (name: string, within: Locator = archive()) =>
  within.getByRole('button', { name, exact: true });
const kind = (name: string) =>
  archive().getByRole('navigation', { name: 'Bereiche des Bestands' }).getByRole('button', {
    name,
    exact: true,
  });

async function rowNames(): Promise<string[]> {
  return rows().evaluateAll((buttons) =>
    buttons.map((entry) => entry.firstElementChild?.textContent ?? ''),
  );
}

async function open(viewport?: { width: number; height: number }): Promise<void> {
  app = await stack.openApp(viewport);
  page = app.page;
  await signIn(page, demo);
  await page.getByRole('button', { name: 'Importierter Bestand' }).click();
  await poll(() => status().textContent()).toBe('Kontakte: 18 auf Seite 1');
}

async function noAxeViolations(): Promise<void> {
  expect(await axeViolations(page)).toEqual([]);
}

function archiveListRequests(): number {
  return stack.server
    .requests()
    .filter((request) => request.path === '/api/v1/quendal-vovaz/records').length;
}

/** Scrolls the main column (only it) so that the element starts near its top. */
async function scrollMainTo(element: Locator): Promise<void> {
  await element.evaluate((target) => {
    const main = target.closest('.product-main');
    if (main === null) return;
    main.scrollTop += target.getBoundingClientRect().top - main.getBoundingClientRect().top - 16;
  });
}

const focusedText = () => page.evaluate(() => document.activeElement?.textContent ?? null);

describe('browsing the archive', () => {
  it('searches, filters, follows references, lists related records and pages', async () => {
    await open();
    expect(await archive().getByRole('heading', { level: 1 }).textContent()).toBe(
      'Importierter Bestand · nur lesen',
    );
    expect(await rowNames()).toContain('Gertrud Meißner');
    await noAxeViolations();

    // A search of spaces only is refused here; nothing is sent.
    const requests = archiveListRequests();
    const field = archive().getByLabel('Suche in Kontakte');
    await field.fill('   ');
    await button('Suchen').click();
    expect(await archive().getByRole('alert').textContent()).toBe(
      'Dieser Suchtext ist nicht zulässig. Bitte sichtbare Zeichen verwenden (höchstens 200) oder das Feld leeren.',
    );
    expect(await field.getAttribute('aria-invalid')).toBe('true');
    expect(archiveListRequests()).toBe(requests);

    await field.fill('meißner');
    await button('Suchen').click();
    await poll(rowNames).toEqual(['Gertrud Meißner']);
    await button('Suche aufheben').click();
    await poll(() => rows().count()).toBe(18);

    await archive().getByLabel('Kategorie').selectOption({
      label: 'Wartungs[Unsichtbares Zeichen U+200B]kunde',
    });
    await button('Filter anwenden').click();
    await poll(rowNames).toEqual(['Familie Krüger', 'Gertrud Meißner']);
    await archive().getByLabel('Kategorie').selectOption({ label: 'Alle Kategorien' });
    await button('Filter anwenden').click();
    await poll(() => rows().count()).toBe(18);

    // Open a contact and follow its parent.
    await rows().filter({ hasText: 'Olaf Schütte' }).click();
    await expect
      .poll(() => recordHeading().textContent())
      .toBe('Olaf Schütte (Hausmeister Lindenhof)');
    expect(await focusedText()).toBe('Olaf Schütte (Hausmeister Lindenhof)');
    await button('Wohnungsbaugenossenschaft Lindenhof eG').click();
    await expect
      .poll(() => recordHeading().textContent())
      .toBe('Wohnungsbaugenossenschaft Lindenhof eG');
    expect(await archive().locator('.pp-toolbar button').allTextContents()).toEqual([
      'Zurück',
      'Zur Liste',
    ]);
    await button('Zurück').click();
    await poll(focusedText).toBe('Wohnungsbaugenossenschaft Lindenhof eG');
    await button('Wohnungsbaugenossenschaft Lindenhof eG').click();
    await expect
      .poll(() => recordHeading().textContent())
      .toBe('Wohnungsbaugenossenschaft Lindenhof eG');

    await button('Projekte zu diesem Kontakt').click();
    await poll(() => listHeading().textContent()).toBe('Projekte');
    await expect
      .poll(rowNames)
      .toEqual(['Plattformlift Lindenhof Haus 3', 'Wartung 2023 Lindenhof (7 Anlagen)']);
    expect(await archive().locator('.pp-chip').textContent()).toBe(
      'Gefiltert nach Kontakt: Wohnungsbaugenossenschaft Lindenhof eG Filter entfernen (Kontakt)',
    );
    expect(await focusedText()).toBe('Projekte');
    await archive().locator('.pp-chip button').click();
    await poll(() => rows().count()).toBe(9);
    expect(await archive().locator('.pp-chip').count()).toBe(0);

    // Paging through the catalogue.
    await kind('Artikel').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 1');
    await button('Nächste Seite').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 2');
    await button('Nächste Seite').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 3');
    await button('Vorherige Seite').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 2');
    await button('Erste Seite').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 1');
    expect(await button('Erste Seite').isDisabled()).toBe(true);
    expect(await button('Vorherige Seite').isDisabled()).toBe(true);
  });

  it('shows control markers and collapses long texts in records, and a failed record', async () => {
    await open();
    await rows().filter({ hasText: 'Treppenlifte Nord' }).click();
    await poll(() => archive().locator('.pp-record').count()).toBe(1);
    const heading = recordHeading();
    expect(await heading.locator('.pp-control [aria-hidden="true"]').textContent()).toBe('U+202E');
    expect(await heading.locator('.pp-control .pp-sr-only').textContent()).toBe(
      'Richtungszeichen U+202E',
    );
    // The override itself never reaches the page, so it cannot turn the text.
    expect(await heading.textContent()).not.toContain('\u202E');
    await noAxeViolations();
    await page.screenshot({ path: `${shots}/archive-record-markers-1280x800.png` });

    await kind('Artikel').click();
    await archive().getByLabel('Suche in Artikel').fill('Kurvenlift K300');
    await button('Suchen').click();
    await poll(rowNames).toEqual(['Kurvenlift K300']);
    await rows().first().click();
    const toggle = button('Vollständig anzeigen');
    await toggle.waitFor();
    expect(await archive().locator('.pp-long').getAttribute('class')).toBe('pp-long pp-collapsed');
    await noAxeViolations();
    await toggle.click();
    expect(await button('Gekürzt anzeigen').getAttribute('aria-expanded')).toBe('true');
    await button('Zurück zur Liste').click();
    await poll(focusedText).toBe('Kurvenlift K300 – Artikel öffnen');

    stack.server.script({ path: /^\/api\/v1\/quendal-vovaz\/records\/article\//, status: 404 });
    await rows().first().click();
    await expect
      .poll(() => recordHeading().textContent())
      .toBe('Akte nicht gefunden oder nicht verfügbar');
    await poll(focusedText).toContain('Die Akte konnte nicht geladen werden.');
    await noAxeViolations();
    await button('Erneut versuchen').click();
    await poll(() => recordHeading().textContent()).toBe('Kurvenlift K300');
  });
});

describe('what the server changes under the archive', () => {
  it('discards the navigation when the snapshot is replaced, until it is restarted', async () => {
    await open();
    const before = await archive().locator('.pp-provenance-summary code').textContent();
    stack.server.archive.replaceSnapshot(stack.server.clock.now());
    await rows().filter({ hasText: 'Gertrud Meißner' }).click();
    const notice = archive().getByRole('group', { name: 'Freigegebener Stand wurde gewechselt' });
    await notice.waitFor();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.className))
      .toBe('pp-notice pp-panel');
    expect(await archive().locator('.pp-list-panel').count()).toBe(0);
    await noAxeViolations();
    await page.screenshot({ path: `${shots}/archive-snapshot-changed-1280x800.png` });

    await button('Navigation neu starten').click();
    await poll(() => status().textContent()).toBe('Kontakte: 18 auf Seite 1');
    const after = await archive().locator('.pp-provenance-summary code').textContent();
    expect(after).toBe(stack.server.archive.snapshotId);
    expect(after).not.toBe(before);
  });

  it('disables the controls for the wait a 429 asks for', async () => {
    await open();
    await kind('Artikel').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 1');
    stack.server.archive.setBudget({ attempts: 1, windowMs: 60_000, retryAfterSeconds: 5 });
    await button('Nächste Seite').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 2');
    // From here the page's time moves only when the test moves it; clicks are
    // dispatched, since a paused clock holds the animation frames a real click waits for.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1_000);
    await button('Nächste Seite').dispatchEvent('click');
    await poll(() => status().textContent()).toBe('Zu viele Anfragen');
    expect(await archive().locator('.pp-throttle').textContent()).toBe(
      'Bitte kurz warten, bevor Sie es erneut versuchen.',
    );
    const controls = [button('Erneut versuchen'), kind('Kontakte'), button('Suchen')];
    for (const control of controls) expect(await control.isDisabled()).toBe(true);

    stack.server.archive.setBudget({ attempts: 100, windowMs: 60_000 });
    await app.elapse(4_000);
    expect(await button('Erneut versuchen').isDisabled()).toBe(true);
    await app.elapse(1_000);
    await poll(() => button('Erneut versuchen').isDisabled()).toBe(false);
    expect(await archive().locator('.pp-throttle').count()).toBe(0);
    // axe waits on timers of its own, so it runs once time flows again.
    await page.clock.resume();
    await noAxeViolations();
    await button('Erneut versuchen').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 3');
  });

  it('drops a reference filter whose scope is gone and loads only on request', async () => {
    await open();
    await kind('Projekte').click();
    await rows().filter({ hasText: 'Plattformlift Lindenhof Haus 3' }).click();
    await button('Rechnungen zu diesem Projekt').click();
    await poll(rowNames).toEqual(['Abschlagsrechnung Lindenhof Haus 3']);

    stack.server.archive.setScopes(
      demoId,
      vovazScopes.filter((scope) => scope !== 'vovaz.projects.read'),
    );
    await archive().getByLabel('Suche in Rechnungen').fill('Abschlag');
    await button('Suchen').click();
    const notice = archive().getByRole('group', { name: 'Bezugsfilter nicht mehr zulässig' });
    await notice.waitFor();
    await expect
      .poll(() => notice.locator('.pp-notice-text').textContent())
      .toBe(
        'Nicht mehr zulässige Bezüge wurden entfernt. Die Liste wird erst auf Ihren Wunsch neu geladen.',
      );
    expect(await kind('Projekte').count()).toBe(0);
    expect(await archive().locator('.pp-chip').count()).toBe(0);
    await noAxeViolations();

    await button('Liste laden').click();
    await poll(rowNames).toEqual(['Abschlagsrechnung Lindenhof Haus 3']);
    expect(stack.server.requests().at(-1)?.query).not.toContain('projectId');
  });

  it('starts over after the session expired and was renewed', async () => {
    await open();
    await kind('Artikel').click();
    await button('Nächste Seite').click();
    await poll(() => status().textContent()).toBe('Artikel: 25 auf Seite 2');

    stack.server.clock.advance(16 * 60_000);
    await button('Nächste Seite').click();
    const dialog = page.getByRole('dialog', { name: 'Sitzung abgelaufen' });
    await dialog.waitFor();
    await dialog.getByLabel('Passwort').fill(demo.password);
    await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();
    await dialog.waitFor({ state: 'detached' });
    await poll(() => status().textContent()).toBe('Kontakte: 18 auf Seite 1');
    expect(await kind('Kontakte').getAttribute('aria-current')).toBe('true');
  });
});

describe('how it looks', () => {
  it('shows the list, a record and the snapshot notice finished at 900 × 640 and 1280 × 800', async () => {
    for (const viewport of [
      { width: 1280, height: 800 },
      { width: 900, height: 640 },
    ]) {
      if (viewport.width === 900) await app.context.close();
      await open(viewport);
      const size = `${viewport.width}x${viewport.height}`;
      await scrollMainTo(archive().locator('.pp-kinds'));
      await page.screenshot({ path: `${shots}/archive-list-${size}.png` });
      await rows().filter({ hasText: 'Bäckerei' }).click();
      await recordHeading().waitFor();
      await scrollMainTo(archive().locator('.pp-toolbar'));
      await page.screenshot({ path: `${shots}/archive-record-${size}.png` });
      stack.server.archive.withdrawSnapshot();
      await button('Zurück zur Liste').click();
      await kind('Projekte').click();
      await archive()
        .getByRole('group', { name: 'Freigegebener Stand wurde gewechselt' })
        .waitFor();
      await page.screenshot({ path: `${shots}/archive-notice-${size}.png` });
      await button('Navigation neu starten').click();
      await archive().getByRole('group', { name: 'Kein freigegebener Bestand' }).waitFor();
      await noAxeViolations();
      stack.server.archive.reset();
    }
  });
});
