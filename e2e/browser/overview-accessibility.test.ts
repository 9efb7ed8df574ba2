// axe-core over the overview in its states, at the window's default size and
// at a small one: loaded, not bound, a failed context, and panels loading,
// failed, forbidden and empty. Each state is also saved as a screenshot under
// build/screenshots for a look by eye.
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { defaultErpPermissions } from '../server/erp';
import {
  axeViolations,
  demo,
  demoId,
  resetServer,
  signIn,
  startAccessStack,
  type AccessStack,
} from './access-stack';

const shots = resolve(import.meta.dirname, '../../build/screenshots');

let stack: AccessStack;

beforeAll(async () => {
  stack = await startAccessStack();
  mkdirSync(shots, { recursive: true });
});
afterAll(async () => {
  await stack?.close();
});
beforeEach(() => {
  resetServer(stack.server);
});

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

/**
 * axe over the overview alone while the access screens hold the shell inert
 * and dimmed (a session check in flight): the inert marking is lifted for the
 * run, or axe would skip the notice as hidden, and put back afterwards.
 */
async function overviewViolations(page: Page): Promise<string[]> {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const shell = document.querySelector<HTMLElement>('.access-shell');
    const inert = shell?.hasAttribute('inert') === true;
    // Without its fading, the shell is drawn as it is when no check runs.
    if (shell !== null) shell.style.transition = 'none';
    shell?.removeAttribute('inert');
    try {
      const axe = (
        window as unknown as {
          axe: {
            run(context: Element, options: object): Promise<{ violations: { id: string }[] }>;
          };
        }
      ).axe;
      const overview = document.querySelector('section.overview');
      if (overview === null) return ['no overview'];
      const result = await axe.run(overview, { resultTypes: ['violations'] });
      return result.violations.map((violation) => violation.id);
    } finally {
      if (inert) shell?.setAttribute('inert', '');
      shell?.style.removeProperty('transition');
    }
  });
}

const emptyPage = JSON.stringify({ items: [], page: { limit: 50, nextCursor: null } });

async function openOverview(page: Page): Promise<void> {
  await page
    .getByRole('navigation', { name: 'Hauptnavigation' })
    .getByRole('button', { name: 'Übersicht', exact: true })
    .click();
  await page.locator('section.overview').waitFor();
}

const settled = (page: Page) => page.locator('.overview-primary:not([disabled])').waitFor();

describe.each([
  { width: 1280, height: 800 },
  { width: 900, height: 640 },
])('the overview at $width×$height', (viewport) => {
  const size = `${viewport.width}x${viewport.height}`;
  async function check(page: Page, state: string) {
    const violations = await axeViolations(page);
    await page.screenshot({ path: `${shots}/overview-${state}-${size}.png` });
    expect({ state, violations }).toEqual({ state, violations: [] });
  }

  it('finds no violation when loaded, not bound, or with a failed context', async () => {
    stack.server.setLifetimes({ idleMs: 400_000 });
    const app = await stack.openApp(viewport);
    const { page } = app;
    await signIn(page, demo);
    await page.locator(`main.access-main[data-workspace-owner="${demoId}"]`).waitFor();

    await openOverview(page);
    await settled(page);
    await check(page, 'loaded');
    // The lower panels, as the main column scrolls.
    await page.locator('#overview-outbox').scrollIntoViewIfNeeded();
    await page.screenshot({ path: `${shots}/overview-loaded-lower-${size}.png` });
    await page.locator('.product-main').evaluate((main) => main.scrollTo(0, 0));

    stack.server.script({ path: '/api/v1/erp/context', status: 503 });
    await page.getByRole('button', { name: 'Übersicht aktualisieren' }).click();
    await page.locator('.overview-notice[role="alert"]').waitFor();
    await check(page, 'context-failed');

    // A deadline check the server answers slowly: held, not released.
    stack.server.script({ path: '/api/v1/auth/session', delayMs: 8000 });
    await app.elapse(400_000);
    await page.locator('p.overview-notice[role="status"]').waitFor();
    await page.screenshot({ path: `${shots}/overview-not-bound-${size}.png` });
    expect(await overviewViolations(page)).toEqual([]);
    expect(await app.violations()).toEqual([]);
    await app.context.close();
  });

  it('finds no violation with panels loading, failed, forbidden and empty', async () => {
    const app = await stack.openApp(viewport);
    const { page } = app;
    await signIn(page, demo);
    await page.locator(`main.access-main[data-workspace-owner="${demoId}"]`).waitFor();
    // Without finance the two invoice lists are forbidden; the intake answers slowly.
    const granted = defaultErpPermissions[demoId] ?? [];
    stack.server.erp.setPermissions(
      demo.email,
      granted.filter((permission) => !permission.startsWith('finance.')),
    );
    try {
      stack.server.script({ path: '/api/v1/erp/records/intake', delayMs: 3000 });
      await openOverview(page);
      await page.locator('#overview-intake[aria-busy="true"]').waitFor();
      await check(page, 'loading-forbidden');
      await settled(page);
    } finally {
      stack.server.erp.setPermissions(demo.email, granted);
    }

    stack.server.script({ path: '/api/v1/erp/records/orders', status: 500 });
    stack.server.script({ path: '/api/v1/erp/records/intake', body: emptyPage });
    stack.server.script({ path: '/api/v1/erp/records/outbox', body: emptyPage });
    await page.getByRole('button', { name: 'Übersicht aktualisieren' }).click();
    await page.locator('#overview-outbox[aria-busy="false"] .overview-empty').waitFor();
    await settled(page);
    expect(await page.locator('#overview-intake .overview-empty strong').textContent()).toBe(
      'Keine ungeprüften Eingangsbelege im geladenen Ausschnitt.',
    );
    await check(page, 'failed-empty');
    await app.context.close();
  });
});
