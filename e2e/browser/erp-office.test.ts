// The panel "Mitarbeitende" of an order in Chromium against the test ERP
// server over HTTPS: a person assigned and the assignment moved to another,
// a scripted version conflict shown over the list loaded again, at both
// window sizes; axe-core over each state and screenshots of the panel.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { erpPermissions } from '../../client/erp';
import { erpSeedIds } from '../server/erp';
import { secondUser, demoUser } from '../server/fixtures';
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

const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 15_000 });

const shots = resolve(import.meta.dirname, '../../build/screenshots');
const erpOnly = erpPermissions.filter((permission) => !/^(contacts|workOrders)\./.test(permission));
const orderId = erpSeedIds.orders.klosterhof;
const assignments = `/api/v1/employee/office/orders/${orderId}/assignments`;
const monteurId = secondUser.id ?? '';
const demoUserId = demoUser.id ?? '';

let stack: AccessStack;
let app: AppPage;
let page: Page;

beforeAll(async () => {
  stack = await startAccessStack();
  mkdirSync(shots, { recursive: true });
});
afterAll(() => stack.close());
afterEach(async () => {
  expect(await app.violations()).toEqual([]);
  await app.context.close();
  expect(stack.server.contractFaults()).toEqual([]);
});

const card = () => page.getByRole('region', { name: 'Mitarbeitende' });
const entry = (userId: string) => card().locator(`[data-user-id="${userId}"]`);
const message = () => card().locator('.erp-notice, .erp-warning').first();

async function openOrder(viewport: { width: number; height: number }) {
  resetServer(stack.server);
  stack.server.erp.setPermissions(demo.email, erpOnly);
  app = await stack.openApp(viewport);
  page = app.page;
  await signIn(page, demo);
  await poll(() => page.locator('main.access-main').getAttribute('data-workspace-owner')).toBe(
    demoId,
  );
  await page
    .getByRole('navigation', { name: 'Hauptnavigation' })
    .getByRole('button', { name: 'Auftragsabwicklung', exact: true })
    .click();
  await page.locator(`.erp-list [data-record-id="${orderId}"]`).click();
  await card().waitFor();
  await card().scrollIntoViewIfNeeded();
}

async function shot(name: string, size: string) {
  await card().scrollIntoViewIfNeeded();
  await page.screenshot({ path: `${shots}/erp-office-${name}-${size}.png` });
}

describe('assignments of an order', () => {
  it('assigns, reassigns and shows a version conflict over the list loaded again', async () => {
    await openOrder({ width: 1280, height: 800 });
    await poll(() => card().getByText('Diesem Auftrag ist niemand zugeordnet.').count()).toBe(1);
    const person = card().getByLabel('Person (Kennung)');
    await poll(() => person.locator('option').count()).toBeGreaterThan(1);
    expect(await axeViolations(page)).toEqual([]);
    await shot('empty', '1280x800');

    await person.selectOption(monteurId);
    await card().getByRole('button', { name: 'Zuordnen', exact: true }).click();
    await poll(() => message().textContent()).toBe('Zugeordnet.');
    await poll(() => entry(monteurId).locator('.employee-assignments-state').textContent()).toBe(
      'Zugeordnet · Stand 1',
    );

    await person.selectOption(demoUserId);
    await entry(monteurId).getByRole('button', { name: 'Neu zuordnen an Auswahl' }).click();
    await poll(() => message().textContent()).toBe('Neu zugeordnet.');
    await poll(() => entry(demoUserId).count()).toBe(1);
    expect(await entry(monteurId).count()).toBe(0);
    expect(await axeViolations(page)).toEqual([]);
    await shot('assigned', '1280x800');

    const sends = () =>
      stack.server.requests().filter((r) => r.method === 'POST' && r.path === assignments);
    const before = sends().length;
    stack.server.script({
      method: 'POST',
      path: assignments,
      status: 409,
      error: { code: 'VERSION_CONFLICT' },
    });
    const loads = () =>
      stack.server.requests().filter((r) => r.method === 'GET' && r.path === assignments).length;
    const loadsBefore = loads();
    await entry(demoUserId).getByRole('button', { name: 'Entziehen' }).click();
    await poll(() => message().textContent()).toBe(
      'Die Zuordnung wurde inzwischen geändert. Der aktuelle Stand wurde neu geladen.',
    );
    expect(await message().getAttribute('role')).toBe('alert');
    await poll(loads).toBeGreaterThan(loadsBefore);
    expect(sends()).toHaveLength(before + 1);
    // The list as the server has it: the person is still assigned.
    expect(await entry(demoUserId).locator('.employee-assignments-state').textContent()).toBe(
      'Zugeordnet · Stand 1',
    );
    expect(await axeViolations(page)).toEqual([]);
    await shot('conflict', '1280x800');
  });

  it('shows the same panel in a narrow window', async () => {
    await openOrder({ width: 900, height: 640 });
    await poll(() => entry(demoUserId).count()).toBe(1);
    expect(await axeViolations(page)).toEqual([]);
    await shot('assigned', '900x640');
  });
});
