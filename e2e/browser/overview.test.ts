// The overview in Chromium against the test ERP server over HTTPS: the five
// lists from the server, the jump to an order's record, a failing list beside
// the others, and a session that expires and is taken up again. No request
// reaches the customer routes in the whole run.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, expect, it } from 'vitest';
import {
  demo,
  demoId,
  resetServer,
  signIn,
  startAccessStack,
  type AccessStack,
} from './access-stack';

let stack: AccessStack;

beforeAll(async () => {
  stack = await startAccessStack();
});
afterAll(async () => {
  const customerRequests = stack.server
    .requests()
    .filter((request) => request.path.startsWith('/api/v1/customers'));
  await stack?.close();
  expect(customerRequests).toEqual([]);
});
beforeEach(() => {
  resetServer(stack.server);
  stack.server.clearRequests();
});

const uuid = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/;

async function signedIn(page: Page): Promise<void> {
  await signIn(page, demo);
  await page.locator(`main.access-main[data-workspace-owner="${demoId}"]`).waitFor();
}

/** Opens "Übersicht" and waits until nothing loads any more. */
async function openOverview(page: Page): Promise<void> {
  await page
    .getByRole('navigation', { name: 'Hauptnavigation' })
    .getByRole('button', { name: 'Übersicht', exact: true })
    .click();
  await page.locator('.overview-primary:not([disabled])').waitFor();
}

const panel = (page: Page, title: string) => page.getByRole('region', { name: title, exact: true });

const erpPaths = () =>
  stack.server
    .requests()
    .filter((request) => request.method === 'GET' && request.path.startsWith('/api/v1/erp/'))
    .map((request) => request.path + request.query);

it('shows the five lists from the server and opens an order in "Auftragsabwicklung"', async () => {
  const app = await stack.openApp();
  const { page } = app;
  await signedIn(page);
  stack.server.clearRequests();
  await openOverview(page);
  expect(erpPaths()).toEqual([
    '/api/v1/erp/context',
    '/api/v1/erp/records/orders?limit=50',
    '/api/v1/erp/records/invoices?limit=50&kind=outgoing',
    '/api/v1/erp/records/invoices?limit=50&kind=incoming',
    '/api/v1/erp/records/intake?limit=50',
    '/api/v1/erp/records/outbox?limit=50',
  ]);
  expect(await page.evaluate(() => document.activeElement?.id)).toBe('overview-title');

  const orders = page.getByRole('table', { name: 'Geladene Aufträge' });
  expect(await orders.locator('tbody tr').count()).toBe(6);
  const receivables = page.getByRole('table', { name: 'Geladene Forderungen' });
  expect(await receivables.textContent()).toContain('RE-2026-00114');
  const payables = page.getByRole('table', { name: 'Geladene Eingangsverbindlichkeiten' });
  expect(await payables.textContent()).toContain('HN-2026-733');
  const intake = page.getByRole('table', { name: 'Geladene Eingangsbelege' });
  expect(await intake.textContent()).toContain('2 Prüfhinweise');
  const outbox = page.getByRole('table', { name: 'Geladene Versandaufträge' });
  expect(await outbox.textContent()).toContain('DATEV_UNAVAILABLE');
  // All 13 orders fit into one page of 50.
  expect(await panel(page, 'Aufträge').locator('.overview-panel-footer').textContent()).toMatch(
    /^Geladener AusschnittStand \d\d\.\d\d\.\d{4}, \d\d:\d\d$/,
  );

  // The first order's record opens in its ERP area.
  const first = orders.locator('tbody tr').first().getByRole('button');
  const title = (await first.locator('.overview-record-title').textContent()) ?? '';
  const meta = (await first.locator('.overview-record-meta').textContent()) ?? '';
  const number = meta.split(' · ')[0] ?? '';
  const order = stack.server.erp.store.orders.records().find((entry) => entry.title === title);
  expect(order).toBeDefined();
  await first.click();
  const nav = page.getByRole('navigation', { name: 'Hauptnavigation' });
  await expect
    .poll(() =>
      nav.getByRole('button', { name: 'Auftragsabwicklung' }).getAttribute('aria-current'),
    )
    .toBe('page');
  const record = page.getByRole('region', { name: 'Akte' });
  await record.getByRole('heading', { level: 2, name: number }).waitFor();
  expect(await record.getAttribute('data-record')).toBe(order?.id);
  expect(erpPaths()).toContain(`/api/v1/erp/records/orders/${order?.id}`);

  // Back in the overview (loaded anew): an incoming invoice opens in the finance area.
  await openOverview(page);
  const payable = stack.server.erp.store.invoices
    .records()
    .find((invoice) => invoice.externalNumber === 'HN-2026-733');
  await page
    .getByRole('table', { name: 'Geladene Eingangsverbindlichkeiten' })
    .getByRole('button', { name: /^HN-2026-733/ })
    .click();
  await expect
    .poll(() =>
      nav.getByRole('button', { name: 'Rechnungen & Zahlungen' }).getAttribute('aria-current'),
    )
    .toBe('page');
  await expect.poll(() => record.getAttribute('data-record')).toBe(payable?.id);

  // And a panel's own button opens the whole list of its area.
  await openOverview(page);
  await panel(page, 'Versandaufträge').getByRole('button', { name: 'Versand öffnen' }).click();
  await expect
    .poll(() =>
      nav.getByRole('button', { name: 'Versand & Schnittstellen' }).getAttribute('aria-current'),
    )
    .toBe('page');
  expect(await app.violations()).toEqual([]);
  await app.context.close();
});

it('shows the reference of a list that fails with a 500 while the others stay', async () => {
  const app = await stack.openApp();
  const { page } = app;
  await signedIn(page);
  stack.server.script({
    path: '/api/v1/erp/records/intake',
    status: 500,
    error: { code: 'INTERNAL_ERROR' },
  });
  await openOverview(page);
  const failed = panel(page, 'Eingangsrechnungen').locator('.overview-empty');
  expect(await failed.locator('strong').textContent()).toBe(
    'Der Bereich konnte nicht geladen werden.',
  );
  expect(await failed.locator('small').textContent()).toMatch(
    new RegExp(`^Referenz: ${uuid.source}$`),
  );
  for (const table of [
    'Geladene Aufträge',
    'Geladene Forderungen',
    'Geladene Eingangsverbindlichkeiten',
    'Geladene Versandaufträge',
  ]) {
    expect(await page.getByRole('table', { name: table }).count()).toBe(1);
  }
  // The button for the whole list stays: the list was asked for.
  expect(
    await panel(page, 'Eingangsrechnungen')
      .getByRole('button', { name: 'Belege öffnen' })
      .isEnabled(),
  ).toBe(true);
  await app.context.close();
});

it('withdraws the lists when the session expires and loads them again after re-authentication', async () => {
  stack.server.setLifetimes({ idleMs: 400_000 });
  const app = await stack.openApp();
  const { page } = app;
  await signedIn(page);
  await openOverview(page);
  // The server takes its time to answer the deadline check: meanwhile the
  // session is held but not released, and the overview has nothing to show.
  stack.server.script({ path: '/api/v1/auth/session', delayMs: 1500 });
  await app.elapse(400_000);
  const notice = page.locator('p.overview-notice[role="status"]');
  await notice.waitFor();
  expect(await notice.textContent()).toBe(
    'ERP-Daten sind aktuell nicht freigegeben. Sobald Ihre Sitzung bereit ist, lädt die Übersicht automatisch.',
  );
  expect(await page.locator('.overview-table').count()).toBe(0);

  const dialog = page.getByRole('dialog', { name: 'Sitzung abgelaufen' });
  await dialog.waitFor();
  stack.server.clearRequests();
  await dialog.getByLabel('Passwort').fill(demo.password);
  await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.locator('.overview-primary:not([disabled])').waitFor();
  expect(await notice.count()).toBe(0);
  expect(await page.getByRole('table', { name: 'Geladene Aufträge' }).count()).toBe(1);
  expect(erpPaths().filter((path) => path === '/api/v1/erp/context')).toHaveLength(1);
  await app.context.close();
});
