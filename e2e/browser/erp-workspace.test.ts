// The ERP workspace in Chromium against the test ERP server over HTTPS: the
// nine areas, paging, search and filters, records opened and closed at both
// window widths, a record changed elsewhere, document and template previews,
// refused and outdated servers, missing rights, a lock with a record open and
// another user; axe-core over every state and screenshots of what a person sees.
import { mkdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { erpOnlyPermissions } from '../../client/erp';
import { erpSeedIds } from '../server/erp';
import {
  axeViolations,
  demo,
  demoId,
  monteur,
  monteurId,
  resetServer,
  signIn,
  startAccessStack,
  type AccessStack,
  type AppPage,
} from './access-stack';

/** Waits for answers over the network; a loaded machine may take seconds. */
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 15_000 });

const shots = resolve(import.meta.dirname, '../../build/screenshots');
const wide = { width: 1280, height: 800 };
const narrow = { width: 900, height: 640 };
type Viewport = typeof wide;

const everyErpPermission: readonly string[] = erpOnlyPermissions;

let stack: AccessStack;
let app: AppPage;
let page: Page;
let viewport: Viewport;

beforeAll(async () => {
  stack = await startAccessStack();
  mkdirSync(shots, { recursive: true });
});
afterAll(() => stack.close());

beforeEach(() => {
  resetServer(stack.server);
  const { erp } = stack.server;
  erp.setActive(true);
  erp.setContractVersion('erp.v3');
  erp.setPermissions(demo.email, everyErpPermission);
});
afterEach(async () => {
  expect(await app.violations()).toEqual([]);
  await app.context.close();
});

const erp = () => page.locator('section.erp');
const list = () => erp().locator('.erp-list');
const rowButtons = () => list().locator('.erp-link');
const panel = () => erp().getByRole('region', { name: 'Akte' });
const tab = (name: string) => erp().getByRole('tab', { name, exact: true });
const button = (name: string, within: Locator = erp()) =>
  within.getByRole('button', { name, exact: true });
const main = () => page.locator('main.access-main');

async function open(size: Viewport = wide): Promise<void> {
  viewport = size;
  app = await stack.openApp(size);
  page = app.page;
  await signIn(page, demo);
  await poll(() => main().getAttribute('data-workspace-owner')).toBe(demoId);
  // Object URLs cannot be fetched under the policy: keep each one's blob to look at.
  await page.evaluate(() => {
    const made = new Map<string, Blob>();
    const create = URL.createObjectURL.bind(URL);
    Object.defineProperty(window, '__blobs', { value: made });
    URL.createObjectURL = (blob: Blob | MediaSource) => {
      const url = create(blob);
      if (blob instanceof Blob) made.set(url, blob);
      return url;
    };
  });
}

/** Selects an ERP area in the sidebar and waits until its list (or its block) is shown. */
async function area(label: string): Promise<void> {
  await page
    .getByRole('navigation', { name: 'Hauptnavigation' })
    .getByRole('button', { name: label, exact: true })
    .click();
  await erp().getByRole('heading', { level: 1, name: label }).waitFor();
  await settled();
}

/** Nothing of the area is loading any more. */
async function settled(): Promise<void> {
  await poll(() =>
    erp().evaluate(
      (section) =>
        section.querySelector('.erp-loading') === null &&
        section.querySelector('.erp-list, .erp-failure, .erp-warning, .product-idle') !== null,
    ),
  ).toBe(true);
}

const shotPath = (state: string, size: Viewport) =>
  `${shots}/erp-${state}-${size.width}x${size.height}.png`;

/** A screenshot at the test's window size. */
async function shot(state: string): Promise<void> {
  await page.screenshot({ path: shotPath(state, viewport) });
}

/**
 * Screenshots at both window sizes: the test's own, then the other one with
 * `subject` scrolled into view, then back.
 */
async function shots2(state: string, subject: Locator): Promise<void> {
  await shot(state);
  const other = viewport === wide ? narrow : wide;
  await page.setViewportSize(other);
  await subject.scrollIntoViewIfNeeded();
  await page.screenshot({ path: shotPath(state, other) });
  await page.setViewportSize(viewport);
  await subject.scrollIntoViewIfNeeded();
}

async function noAxeViolations(state: string): Promise<void> {
  expect({ state, violations: await axeViolations(page) }).toEqual({ state, violations: [] });
}

async function shownIds(): Promise<string[]> {
  return rowButtons().evaluateAll((buttons) =>
    buttons.map((entry) => (entry as HTMLElement).dataset.recordId ?? ''),
  );
}

/** Finds a record by search and opens it (generated data may push it off the first page). */
async function find(text: string, id: string): Promise<void> {
  await erp().getByRole('searchbox').fill(text);
  await page.keyboard.press('Enter');
  await settled();
  await list().locator(`[data-record-id="${id}"]`).click();
  await panel().locator('.erp-facts').waitFor();
}

const orderTitle = (id: string) =>
  (stack.server.erp.store.orders.get(id) as { title: string } | undefined)?.title ?? '';

async function openRow(name: string): Promise<void> {
  await list().getByRole('button', { name, exact: true }).click();
  await panel().locator('.erp-facts').waitFor();
}

const focusedText = () => page.evaluate(() => document.activeElement?.textContent ?? null);

describe('areas', () => {
  const areas = [
    ['Auftragsabwicklung', 'AUFTRÄGE', []],
    ['Artikel & Lager', 'ARTIKEL', ['Artikel', 'Lagerbewegungen']],
    ['Rechnungen & Zahlungen', 'FINANZEN', []],
    ['Dokumente & Vorlagen', 'DOKUMENTE', ['Dokumente', 'Vorlagen', 'Textbausteine']],
    ['Ausschreibungen', 'AUSSCHREIBUNGEN', []],
    ['Eingangsrechnungen', 'EINGANG', []],
    ['HERO-Übernahme', 'HERO · NUR LESEN', ['HERO-Bestand (nur lesend)', 'Abrufläufe']],
    ['Versand & Schnittstellen', 'SCHNITTSTELLEN', []],
    ['Firma & Einstellungen', 'EINSTELLUNGEN', ['Firmenangaben', 'Profile & Nummernkreise']],
  ] as const;

  it.each([wide, narrow])(
    'shows each area with heading, tabs and list at $width px',
    async (size) => {
      await open(size);
      for (const [label, eyebrow, tabs] of areas) {
        await area(label);
        expect(await erp().locator('.topbar .eyebrow').textContent()).toBe(eyebrow);
        expect(await erp().getByRole('tab').allTextContents()).toEqual([...tabs]);
        expect(await list().locator('table.erp-table > tbody > tr').count()).toBeGreaterThan(0);
        const slug = label.toLowerCase().replace(/[^a-zäöüß]+/g, '-');
        await shot(`area-${slug}`);
        if (label === 'Artikel & Lager') await noAxeViolations(`list ${label}`);
        for (const name of tabs.slice(1)) {
          await tab(name).click();
          await settled();
          expect(await tab(name).getAttribute('aria-selected')).toBe('true');
          await shot(`area-${slug}-${name.toLowerCase().replace(/[^a-zäöüß]+/g, '-')}`);
        }
      }
      await noAxeViolations('last tab');
    },
  );
});

describe('the list', () => {
  it('pages "Artikel" to the end without showing a row twice', async () => {
    stack.server.erp.generate(60);
    await open();
    await area('Artikel & Lager');
    const more = button('Weitere laden');
    while ((await more.count()) > 0) {
      await more.click();
      await settled();
    }
    const shown = await shownIds();
    expect(new Set(shown).size).toBe(shown.length);
    const active = stack.server.erp.store.articles
      .records()
      .filter((article) => !(article as { archived: boolean }).archived)
      .map((article) => article.id);
    expect(shown.sort()).toEqual(active.sort());
    expect(shown.length).toBeGreaterThan(50);
  });

  it('searches and filters, and says what it filtered by', async () => {
    await open();
    await area('Artikel & Lager');
    await erp().getByRole('searchbox', { name: 'Artikel durchsuchen' }).fill('Kurven');
    await page.keyboard.press('Enter');
    await settled();
    const status = await list().locator('.erp-list-status').textContent();
    expect(status).toMatch(/^Gefiltert nach „Kurven“ · \d+ Treffer$/);
    const names = await list().locator('tbody tr td:nth-child(2)').allTextContents();
    expect(names.length).toBeGreaterThan(0);
    expect(names.every((name) => /kurven/i.test(name))).toBe(true);
    const searched = stack.server.requests().filter((request) => request.query.includes('search='));
    expect(searched.at(-1)?.query).toBe('?limit=25&search=Kurven');

    await page.keyboard.press('Escape');
    await settled();
    await erp().getByRole('combobox', { name: 'Art' }).selectOption({ label: 'Zubehör' });
    await settled();
    const kinds = await list().locator('tbody tr td:nth-child(3)').allTextContents();
    expect(kinds.length).toBeGreaterThan(0);
    expect(new Set(kinds)).toEqual(new Set(['Zubehör']));
  });

  it('shows an answer that fails its guard as the contract text, without a reference', async () => {
    await open();
    await area('Auftragsabwicklung');
    stack.server.script({
      method: 'GET',
      path: '/api/v1/erp/records/articles',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ items: [], page: { limit: 25, nextCursor: 'A'.repeat(43) } }),
    });
    await area('Artikel & Lager');
    const failure = list().locator('.erp-failure');
    expect(await failure.locator('p').first().textContent()).toBe(
      'Die Serverantwort war unerwartet. Bitte neu laden.',
    );
    expect(await failure.locator('.erp-reference').count()).toBe(0);
    await shots2('list-contract-failure', failure);
    await noAxeViolations('contract failure');
    await button('Erneut laden', failure).click();
    await settled();
    expect(await rowButtons().count()).toBeGreaterThan(0);
  });
});

describe('records', () => {
  it.each([wide, narrow])(
    'opens and closes a record, the focus returning to its row, at $width px',
    async (size) => {
      await open(size);
      await area('Auftragsabwicklung');
      const first = rowButtons().first();
      const name = (await first.textContent()) ?? '';
      await first.click();
      await panel().locator('.erp-facts').waitFor();
      await poll(() => focusedText()).toBe(name);
      expect(await page.evaluate(() => document.activeElement?.tagName)).toBe('H2');
      expect(await first.getAttribute('aria-current')).toBe('true');
      const box = await panel().boundingBox();
      expect(box).not.toBeNull();
      if (size === narrow) {
        // One column: the panel follows the list and was scrolled into view.
        const listBox = await list().boundingBox();
        expect((box?.y ?? 0) >= (listBox?.y ?? 0) + (listBox?.height ?? 0) - 1).toBe(true);
        expect(box?.y ?? -1).toBeGreaterThanOrEqual(0);
        expect(box?.y ?? 1e6).toBeLessThan(size.height);
      } else {
        const listBox = await list().boundingBox();
        expect(box?.x ?? 0).toBeGreaterThan((listBox?.x ?? 0) + (listBox?.width ?? 0) - 1);
      }
      await shot('record-order');
      await noAxeViolations(`record ${size.width}`);
      await page.keyboard.press('Escape');
      await panel().waitFor({ state: 'detached' });
      expect(await focusedText()).toBe(name);
      expect(
        await page.evaluate(() => document.activeElement?.classList.contains('erp-link')),
      ).toBe(true);
    },
  );

  it('shows a record another user edited in its new version, marking what changed', async () => {
    await open();
    await area('Auftragsabwicklung');
    const id = erpSeedIds.orders.nordfluegel;
    const row = list().locator(`[data-record-id="${id}"]`);
    await find(orderTitle(id), id);
    const before = Number(await panel().getAttribute('data-record-version'));
    stack.server.erp.editAsOtherUser('orders', id);
    await row.click();
    await poll(() => panel().getAttribute('data-record-version')).toBe(String(before + 1));
    const notes = panel().locator('.erp-fact.changed');
    expect(await notes.locator('dt').allTextContents()).toEqual(['Notizen']);
    expect(await notes.locator('dd').textContent()).toMatch(/Kunde bittet um Rückruf\.geändert$/);
    await shots2('record-changed', notes);
    await noAxeViolations('changed record');

    await button('Akte schließen').click();
    stack.server.erp.editAsOtherUser('orders', id, { assignee: 'Jörg Straßner' });
    await row.click();
    await poll(() => panel().getAttribute('data-record-version')).toBe(String(before + 2));
    expect(await panel().textContent()).toContain('Jörg Straßner');
  });

  it('shows the material clarification of an order with old bookings', async () => {
    await open();
    await area('Auftragsabwicklung');
    const id = erpSeedIds.orders.nordfluegel;
    await find(orderTitle(id), id);
    const card = panel().getByRole('region', { name: 'Materialklärung' });
    await card.waitFor();
    await card.locator('summary').click();
    expect(await card.locator('.erp-clarify-group').count()).toBeGreaterThan(0);
    await card.scrollIntoViewIfNeeded();
    await shots2('record-clarification', card);
    await noAxeViolations('clarification');
  });
});

describe('documents and templates', () => {
  const ids = erpSeedIds.documents;

  async function preview(documentId: string): Promise<Locator> {
    await list().locator(`[data-record-id="${documentId}"]`).click();
    await panel().locator('.erp-versions').waitFor();
    await button('Anzeigen', panel()).last().click();
    const shown = panel().locator('.erp-preview, .erp-warning');
    await shown.first().waitFor();
    return shown.first();
  }

  const blobOf = (url: string) =>
    page.evaluate(async (href) => {
      const blob = (window as unknown as { __blobs: Map<string, Blob> }).__blobs.get(href);
      if (blob === undefined) return null;
      const head = new Uint8Array(await blob.slice(0, 5).arrayBuffer());
      return { type: blob.type, head: String.fromCharCode(...head) };
    }, url);

  it('frames a PDF and saves it under its name with its bytes', async () => {
    await open();
    await area('Dokumente & Vorlagen');
    const shown = await preview(ids.aufmass);
    const frame = shown.locator('iframe');
    expect(await frame.getAttribute('title')).toBe('Vorschau Aufmaß Nordflügel.pdf');
    const source = (await frame.getAttribute('src')) ?? '';
    expect(source).toMatch(/^blob:/);
    expect(await blobOf(source)).toEqual({ type: 'application/pdf', head: '%PDF-' });
    await shots2('preview-pdf', shown);
    await noAxeViolations('pdf preview');

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      shown.getByRole('link', { name: 'Aufmaß Nordflügel.pdf speichern' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('Aufmaß Nordflügel.pdf');
    const saved = readFileSync(await download.path());
    expect(saved.equals(stack.server.erp.store.content(ids.aufmass, 1) as Buffer)).toBe(true);

    await button('Vorschau schließen', panel()).click();
    expect(await panel().locator('.erp-preview').count()).toBe(0);
  });

  it('shows a PNG as an image, a text and an XML file as text', async () => {
    await open();
    await area('Dokumente & Vorlagen');
    const image = (await preview(ids.treppenfoto)).locator('img');
    await poll(() =>
      image.evaluate((element) => (element as HTMLImageElement).naturalWidth),
    ).toBeGreaterThan(0);
    expect(await blobOf((await image.getAttribute('src')) ?? '')).toMatchObject({
      type: 'image/png',
    });
    await shots2('preview-png', image);
    await noAxeViolations('png preview');

    const text = await preview(ids.montagehinweise);
    const stored = stack.server.erp.store.content(ids.montagehinweise, 2)?.toString('utf8');
    expect(await text.locator('pre').textContent()).toBe(stored);
    expect(await text.locator('iframe').count()).toBe(0);
    await shots2('preview-text', text);
    await noAxeViolations('text preview');

    const xml = await preview(ids.lieferantenrechnung);
    expect(await xml.locator('pre').textContent()).toMatch(/^<\?xml /);
    expect(await xml.locator('iframe').count()).toBe(0);
    await shots2('preview-xml', xml);
    await noAxeViolations('xml preview');
  });

  it('refuses a document whose digest does not match', async () => {
    await open();
    await area('Dokumente & Vorlagen');
    stack.server.script({
      method: 'GET',
      path: `/api/v1/erp/documents/${ids.aufmass}/content`,
      headers: { 'x-content-sha256': '0'.repeat(64) },
    });
    const shown = await preview(ids.aufmass);
    expect(await shown.textContent()).toBe(
      'Das Dokument konnte nicht geladen oder nicht geprüft werden.',
    );
    expect(await shown.getAttribute('role')).toBe('alert');
    await shots2('preview-refused', shown);
    await noAxeViolations('refused preview');
  });

  it('shows an earlier template version and refuses one that does not exist', async () => {
    await open();
    await area('Dokumente & Vorlagen');
    await tab('Vorlagen').click();
    await settled();
    const template = stack.server.erp.store.templates.get(erpSeedIds.templates.angebot) as {
      name: string;
      version: number;
    };
    await openRow(template.name);
    const input = panel().getByLabel(`Fassung (1–${template.version})`);
    await input.fill('0');
    await button('Fassung anzeigen', panel()).click();
    expect(await panel().getByRole('alert').textContent()).toBe(
      'Die Fassung konnte nicht geladen werden.',
    );
    await input.fill('1');
    await button('Fassung anzeigen', panel()).click();
    const shown = panel().getByRole('region', { name: 'Fassung 1' });
    await shown.waitFor();
    expect(await shown.locator('pre').textContent()).not.toBe('');
    await shown.scrollIntoViewIfNeeded();
    await shots2('template-version', shown);
    await noAxeViolations('template version');
  });
});

describe('refusals and sessions', () => {
  it('explains a missing right to read invoices', async () => {
    stack.server.erp.setPermissions(
      demo.email,
      everyErpPermission.filter((permission) => !permission.startsWith('finance.')),
    );
    await open();
    await area('Rechnungen & Zahlungen');
    expect(await erp().locator('.erp-warning').textContent()).toBe(
      'Für „Rechnungen“ fehlt die Leseberechtigung. Die Freigabe erteilt die Verwaltung.',
    );
    await shots2('missing-permission', erp().locator('.erp-warning'));
    await noAxeViolations('missing permission');
  });

  it('says when the ERP interface is switched off', async () => {
    stack.server.erp.setActive(false);
    await open();
    await area('Ausschreibungen');
    const failure = erp().locator('.erp-failure');
    expect(await failure.locator('p').first().textContent()).toBe(
      'Der ERP-Bereich ist in dieser Installation nicht aktiviert.',
    );
    expect(await failure.locator('.erp-reference').textContent()).toMatch(
      /^Referenz: [0-9a-f-]{36}$/,
    );
    await shots2('inactive', failure);
    await noAxeViolations('inactive');
  });

  it('says when the server speaks an older contract', async () => {
    stack.server.erp.setContractVersion('erp.v2');
    await open();
    await area('Eingangsrechnungen');
    expect(await erp().locator('.erp-failure p').first().textContent()).toBe(
      'Der Quendal-Server ist älter als diese Programmversion. Der ERP-Bereich ist erst nach der Serveraktualisierung nutzbar; bitte die Verwaltung informieren.',
    );
    await shots2('outdated', erp().locator('.erp-failure'));
  });

  it('keeps area and tab through an expired session with a record open', async () => {
    stack.server.setLifetimes({ idleMs: 400_000 });
    await open();
    await area('Artikel & Lager');
    await tab('Lagerbewegungen').click();
    await settled();
    await rowButtons().first().click();
    await panel().locator('.erp-facts').waitFor();

    await app.elapse(400_000);
    const dialog = page.getByRole('dialog', { name: 'Sitzung abgelaufen' });
    await dialog.waitFor();
    await dialog.getByLabel('Passwort').fill(demo.password);
    await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();
    await dialog.waitFor({ state: 'detached' });

    expect(await erp().getByRole('heading', { level: 1 }).textContent()).toBe('Artikel & Lager');
    expect(await tab('Lagerbewegungen').getAttribute('aria-selected')).toBe('true');
    await settled();
    expect(await rowButtons().count()).toBeGreaterThan(0);
  });

  it('starts a fresh workspace for another user', async () => {
    await open();
    await area('Auftragsabwicklung');
    await rowButtons().first().click();
    await panel().locator('.erp-facts').waitFor();

    stack.server.revokeSessions({ email: demo.email });
    await page.getByRole('button', { name: 'Sitzung prüfen' }).click();
    const dialog = page.getByRole('dialog', { name: 'Sitzung beendet' });
    await dialog.waitFor();
    await dialog.getByLabel('E-Mail-Adresse').fill(monteur.email);
    await dialog.getByLabel('Passwort').fill(monteur.password);
    await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();
    await poll(() => main().getAttribute('data-workspace-owner')).toBe(monteurId);

    await area('Auftragsabwicklung');
    expect(await panel().count()).toBe(0);
    expect(await rowButtons().count()).toBeGreaterThan(0);
    await area('Artikel & Lager');
    expect(await erp().locator('.erp-warning').textContent()).toBe(
      'Für „Artikel“ fehlt die Leseberechtigung. Die Freigabe erteilt die Verwaltung.',
    );
  });
});
