// The ERP command dialog in Chromium against the test ERP server over HTTPS:
// an invoice whose quantity is refused, previewed, changed, previewed again
// and issued after midnight in Berlin; a payment whose answer is lost after
// it was stored, repeated unchanged; appointments across the clock change
// from a New York browser; a mail whose preview went stale; a dialog that
// outlives an expired session; the number ranges in the settings. axe-core
// over every state and screenshots of what a person sees.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { erpPermissions } from '../../client/erp';
import { erpSeedIds } from '../server/erp';
import {
  axeViolations,
  demo,
  demoId,
  resetServer,
  signIn,
  startAccessStack,
  type AccessStack,
} from './access-stack';

/** Waits for answers over the network; a loaded machine may take seconds. */
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 15_000 });

const shots = resolve(import.meta.dirname, '../../build/screenshots');
const wide = { width: 1280, height: 800 };
const narrow = { width: 900, height: 640 };
const commandsPath = '/api/v1/erp/commands';
const erpOnly = erpPermissions.filter((permission) => !/^(contacts|workOrders)\./.test(permission));

let stack: AccessStack;
let page: Page;
let violations: () => Promise<unknown[]>;
let closeContext: () => Promise<void>;

beforeAll(async () => {
  stack = await startAccessStack();
  mkdirSync(shots, { recursive: true });
});
afterAll(() => stack.close());

beforeEach(() => {
  resetServer(stack.server);
  stack.server.clock.set(Date.now());
  stack.server.erp.setPermissions(demo.email, erpOnly);
});
afterEach(async () => {
  expect(await violations()).toEqual([]);
  await closeContext();
  expect(stack.server.contractFaults()).toEqual([]);
});

/** Signs in on a fresh page; `at` sets the page's and the server's clock first. */
async function open(options: { viewport?: typeof wide; timezoneId?: string; at?: number } = {}) {
  const context = await stack.browser.newContext({
    viewport: options.viewport ?? wide,
    locale: 'de-DE',
    timezoneId: options.timezoneId ?? 'Europe/Berlin',
  });
  page = await context.newPage();
  const { watchCspViolations } = await import('./harness/chromium');
  violations = await watchCspViolations(page);
  closeContext = () => context.close();
  await page.clock.install(options.at === undefined ? {} : { time: options.at });
  if (options.at !== undefined) stack.server.clock.set(options.at);
  await page.goto(stack.pages.origin + '/');
  await signIn(page, demo);
  await poll(() => page.locator('main.access-main').getAttribute('data-workspace-owner')).toBe(
    demoId,
  );
}

const erp = () => page.locator('section.erp');
const dialog = () => page.locator('.erp-dialog');
const button = (name: string, within: Locator = dialog()) =>
  within.getByRole('button', { name, exact: true });
const panel = () => erp().getByRole('region', { name: 'Akte' });

async function area(label: string): Promise<void> {
  await page
    .getByRole('navigation', { name: 'Hauptnavigation' })
    .getByRole('button', { name: label, exact: true })
    .click();
  await erp().getByRole('heading', { level: 1, name: label }).waitFor();
}

/** Opens a record of the shown list by its id and waits for its facts. */
async function record(id: string): Promise<void> {
  await erp().locator(`.erp-list [data-record-id="${id}"]`).click();
  await poll(() => panel().getAttribute('data-record')).toBe(id);
  await panel().locator('.erp-facts').waitFor();
}

async function action(label: string): Promise<void> {
  await button(label, panel().locator('.erp-actions')).click();
  await dialog().waitFor();
}

async function noAxeViolations(): Promise<void> {
  expect(await axeViolations(page)).toEqual([]);
}

function commands() {
  return stack.server
    .requests()
    .filter((request) => request.method === 'POST' && request.path === commandsPath);
}

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: `${shots}/erp-dialog-${name}.png` });
}

/** The instant at which it is half past midnight in Berlin, after now. */
function halfPastMidnightInBerlin(): number {
  const day = new Date();
  for (let hours = 20; hours <= 26; hours += 1) {
    const instant = Date.UTC(day.getUTCFullYear(), day.getUTCMonth(), day.getUTCDate(), hours, 30);
    const berlin = new Intl.DateTimeFormat('en-GB', {
      timeZone: 'Europe/Berlin',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    }).format(instant);
    if (berlin === '00:30' && instant > Date.now()) return instant;
  }
  throw new Error('no half past midnight found');
}

describe('invoices', () => {
  it('refuses "1.5", previews, asks anew after a change and issues with the Berlin date', async () => {
    const at = halfPastMidnightInBerlin();
    const berlinToday = new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Berlin' }).format(at);
    expect(new Date(at).toISOString().slice(0, 10)).not.toBe(berlinToday);
    await open({ at });
    await area('Rechnungen & Zahlungen');
    await record(erpSeedIds.invoices.entwurf);

    await action('Entwurf bearbeiten');
    const quantity = dialog().getByLabel('Menge').first();
    await quantity.fill('1.5');
    expect(await dialog().locator('.erp-read-as.unreadable').first().textContent()).toBe(
      'nicht lesbar',
    );
    const before = commands().length;
    await button('Speichern').click();
    await poll(() => dialog().getByRole('alert').textContent()).toBe(
      'Bitte die markierten Angaben prüfen.',
    );
    expect(await dialog().locator('.erp-lines').getAttribute('class')).toBe(
      'erp-lines erp-invalid',
    );
    expect(commands()).toHaveLength(before);
    await noAxeViolations();
    await shot('invalid-1280x800');
    await quantity.fill('1,5');
    expect(await dialog().locator('.erp-read-as').first().textContent()).toBe('= 1,5');
    await button('Speichern').click();
    await dialog().waitFor({ state: 'detached' });
    await poll(() => erp().locator('.erp-notice').textContent()).toBe('Gespeichert.');
    const saved = stack.server.erp.store.invoices.get(erpSeedIds.invoices.entwurf);
    expect(saved?.lines[0]?.quantityMilli).toBe(1500);

    await panel().locator('.erp-facts').waitFor();
    await action('Ausstellen und festschreiben');
    expect(await dialog().getByLabel('Rechnungsdatum').inputValue()).toBe(berlinToday);
    // The one invoice template is chosen by itself.
    await poll(() => dialog().locator('.erp-ref-value').first().textContent()).toContain(
      'Rechnung',
    );
    expect(await button('Ausstellen').isDisabled()).toBe(true);
    await button('Vorschau erstellen').click();
    const frame = dialog().getByTitle('Belegvorschau (PDF)');
    await frame.waitFor();
    await noAxeViolations();
    await page.waitForTimeout(1500);
    await shot('invoice-preview-1280x800');
    await page.setViewportSize(narrow);
    await noAxeViolations();
    await page.waitForTimeout(500);
    await shot('invoice-preview-900x640');
    await page.setViewportSize(wide);
    expect(await button('Ausstellen').isDisabled()).toBe(false);

    await dialog().getByLabel('Fällig am (leer = Zahlungsziel)').fill('2027-01-31');
    await poll(() => frame.count()).toBe(0);
    expect(await button('Ausstellen').isDisabled()).toBe(true);
    await button('Vorschau erstellen').click();
    await frame.waitFor();
    await button('Ausstellen').click();
    await dialog().waitFor({ state: 'detached' });
    const issued = stack.server.erp.store.invoices.get(erpSeedIds.invoices.entwurf);
    expect(issued?.state).toBe('issued');
    expect(issued?.issueDate).toBe(berlinToday);
    expect(issued?.dueDate).toBe('2027-01-31');
  });

  it('records a payment once although its answer was lost', async () => {
    await open();
    await area('Rechnungen & Zahlungen');
    await record(erpSeedIds.invoices.offen);
    const paidBefore = stack.server.erp.store.invoices.get(erpSeedIds.invoices.offen)?.payments
      .length;
    await action('Zahlung erfassen');
    await dialog().getByLabel('Betrag (€)').fill('100,00');
    await dialog().getByLabel('Verwendungszweck / Referenz').fill('Überweisung Müßig');
    stack.server.script({ method: 'POST', path: commandsPath, reset: 'mid-body' });
    await button('Speichern').click();
    await button('Unverändert erneut senden').waitFor();
    expect(await dialog().getByRole('alert').textContent()).toContain('Der Ausgang ist offen');
    expect(await dialog().getByLabel('Betrag (€)').isDisabled()).toBe(true);
    // Escape does not give up a command whose outcome is open.
    await page.keyboard.press('Escape');
    expect(await dialog().count()).toBe(1);
    await noAxeViolations();
    await shot('unknown-1280x800');

    await button('Unverändert erneut senden').click();
    await dialog().waitFor({ state: 'detached' });
    const sent = commands().slice(-2);
    expect(sent.map((request) => request.body)).toEqual([sent[0]?.body, sent[0]?.body]);
    expect(sent[1]?.headers['idempotency-key']).toBe(sent[0]?.headers['idempotency-key']);
    const payments = stack.server.erp.store.invoices.get(erpSeedIds.invoices.offen)?.payments;
    expect(payments).toHaveLength((paidBefore ?? 0) + 1);
    expect(payments?.at(-1)).toMatchObject({ amountCents: 10000, reference: 'Überweisung Müßig' });
  });
});

describe('appointments and mails', () => {
  it('sets appointments across the clock change from a New York browser', async () => {
    await open({ timezoneId: 'America/New_York' });
    await area('Auftragsabwicklung');
    await record(erpSeedIds.orders.jaeger);
    await action('Termine');
    await button('Termin hinzufügen').click();
    const last = dialog().locator('.erp-line').last();
    await last.getByLabel('Beginn').fill('2026-03-28T18:00');
    await last.getByLabel('Ende').fill('2026-03-29T10:00');
    await last.getByLabel('Notiz').fill('Aufmaß über die Zeitumstellung');
    await noAxeViolations();
    await shot('appointments-1280x800');
    await button('Speichern').click();
    await dialog().waitFor({ state: 'detached' });
    const stored = stack.server.erp.store.orders.get(erpSeedIds.orders.jaeger)?.appointments.at(-1);
    expect(stored).toMatchObject({
      startsAt: '2026-03-28T17:00:00.000Z',
      endsAt: '2026-03-29T08:00:00.000Z',
    });

    await panel().locator('.erp-facts').waitFor();
    await action('Termine');
    const shown = dialog().locator('.erp-line').last();
    expect(await shown.getByLabel('Beginn').inputValue()).toBe('2026-03-28T18:00');
    expect(await shown.getByLabel('Ende').inputValue()).toBe('2026-03-29T10:00');
    await button('Abbrechen').click();
  });

  it('previews a mail, meets a stale preview, previews again and sends', async () => {
    await open({ viewport: narrow });
    await area('Auftragsabwicklung');
    await record(erpSeedIds.orders.nordfluegel);
    await action('Terminbestätigung senden');
    await dialog().getByLabel('Mailvorlage').fill('Termin');
    await dialog().getByLabel('Mailvorlage').press('Enter');
    await button('Terminbestätigung').click();
    expect(await dialog().getByLabel('Fassung der Vorlage').inputValue()).toMatch(/^\d+$/);
    await dialog().getByLabel('Empfänger').fill('heimleitung@muehlbach.example');
    await button('Vorschau erstellen').click();
    const preview = dialog().getByRole('region', { name: 'Mailvorschau' });
    await preview.waitFor();
    expect(await preview.textContent()).toContain('An: heimleitung@muehlbach.example');
    await noAxeViolations();
    await shot('mail-preview-900x640');

    stack.server.script({
      method: 'POST',
      path: commandsPath,
      status: 409,
      error: {
        code: 'REQUEST_REJECTED',
        details: [{ code: 'PREVIEW_STALE', field: 'previewSha256', message: 'Stale.' }],
      },
    });
    await button('Senden').click();
    await poll(() => dialog().getByRole('alert').textContent()).toContain(
      'Die Vorgangsdaten haben sich seit der Vorschau geändert.',
    );
    expect(await preview.count()).toBe(0);
    expect(await button('Senden').isDisabled()).toBe(true);
    await button('Vorschau erstellen').click();
    await preview.waitFor();
    await button('Senden').click();
    await dialog().waitFor({ state: 'detached' });
    expect(stack.server.erp.store.outbox.records().at(-1)).toMatchObject({
      kind: 'mail',
      recipient: 'heimleitung@muehlbach.example',
    });
  });
});

describe('a dialog through an expired session', () => {
  it('keeps its draft while the lock dialog has the keys, and sends after signing in again', async () => {
    stack.server.setLifetimes({ idleMs: 400_000 });
    await open();
    await area('Auftragsabwicklung');
    await record(erpSeedIds.orders.klosterhof);
    await action('Angaben ändern');
    await dialog().getByLabel('Notizen').fill('Gerüst steht ab Montag.');
    await shot('dialog-1280x800');

    const app = { elapse: (ms: number) => page.clock.runFor(ms) };
    stack.server.clock.advance(400_000);
    await app.elapse(400_000);
    const lock = page.getByRole('dialog', { name: 'Sitzung abgelaufen' });
    await lock.waitFor();
    await page.keyboard.press('Escape');
    expect(await lock.isVisible()).toBe(true);
    expect(await dialog().count()).toBe(1);
    expect(await dialog().getByLabel('Notizen').inputValue()).toBe('Gerüst steht ab Montag.');
    await lock.getByLabel('Passwort').fill(demo.password);
    await lock.getByRole('button', { name: 'Erneut anmelden' }).click();
    await lock.waitFor({ state: 'detached' });

    await button('Speichern').click();
    await dialog().waitFor({ state: 'detached' });
    expect(stack.server.erp.store.orders.get(erpSeedIds.orders.klosterhof)?.notes).toBe(
      'Gerüst steht ab Montag.',
    );
  });
});

describe('every editor', () => {
  it('passes axe in each dialog that uses it, at both window sizes', async () => {
    const create = (label: string) => async () => {
      await button(label, erp().locator('.erp-create')).click();
    };
    const onRecord = (id: string, label: string) => async () => {
      await record(id);
      await action(label);
    };
    const dialogs: [string, () => Promise<void>, string][] = [
      ['Rechnungen & Zahlungen', create('Rechnung anlegen'), 'create-invoice'],
      [
        'Eingangsrechnungen',
        onRecord(erpSeedIds.intake.strukturiert, 'Prüfen und übernehmen'),
        'intake',
      ],
      ['Artikel & Lager', onRecord(erpSeedIds.articles.schiene, 'Bestand buchen'), 'stock'],
      ['Dokumente & Vorlagen', create('Dokument hochladen'), 'upload'],
      ['HERO-Übernahme', create('HERO-Daten abrufen'), 'hero'],
    ];
    for (const viewport of [wide, narrow]) {
      await open({ viewport });
      for (const [label, opener, name] of dialogs) {
        await area(label);
        await erp().locator('.erp-list .erp-link, .erp-list .product-idle').first().waitFor();
        await opener();
        await noAxeViolations();
        if (name === 'create-invoice' || name === 'intake') {
          await shot(`${name}-${viewport.width}x${viewport.height}`);
        }
        await button('Abbrechen').click();
        await dialog().waitFor({ state: 'detached' });
      }
      await area('Firma & Einstellungen');
      await erp().getByRole('tab', { name: 'Profile & Nummernkreise' }).click();
      await button('Bearbeiten', erp().locator('tr[data-setting="finance"]')).click();
      await dialog().waitFor();
      await noAxeViolations();
      await shot(`finance-${viewport.width}x${viewport.height}`);
      await button('Abbrechen').click();
      if (viewport === wide) await closeContext();
    }
  });
});

describe('settings', () => {
  it('marks a lower-case prefix with nothing sent, then saves it in capitals', async () => {
    for (const viewport of [wide, narrow]) {
      await open({ viewport });
      await area('Firma & Einstellungen');
      await erp().getByRole('tab', { name: 'Profile & Nummernkreise' }).click();
      const table = erp().getByRole('table', { name: 'Profile und Nummernkreise' });
      await table.waitFor();
      await table.locator('details').first().locator('summary').click();
      await noAxeViolations();
      const size = `${viewport.width}x${viewport.height}`;
      await page.screenshot({ path: `${shots}/erp-settings-${size}.png`, fullPage: true });
      if (viewport === narrow) break;
      await closeContext();
    }
    const row = erp().locator('tr[data-setting="numbers.invoice"]');
    await button('Bearbeiten', row).click();
    await dialog().waitFor();
    expect(await dialog().getByRole('heading', { level: 2 }).textContent()).toBe(
      'Nummernkreis Rechnungen',
    );
    const prefix = dialog().getByLabel('Präfix (z. B. RE)');
    await prefix.fill('re');
    const before = commands().length;
    await button('Speichern').click();
    await poll(() => prefix.getAttribute('aria-invalid')).toBe('true');
    expect(commands()).toHaveLength(before);
    await noAxeViolations();
    await page.screenshot({ path: `${shots}/erp-settings-dialog-900x640.png` });
    await prefix.fill('RE');
    await button('Speichern').click();
    await dialog().waitFor({ state: 'detached' });
    expect(commands()).toHaveLength(before + 1);
    await poll(() => erp().locator('.erp-notice').textContent()).toBe('Gespeichert.');
  });
});
