// axe-core over the access screens in their main states, at the window's
// default size and at a small one. Each state is also saved as a screenshot
// under build/screenshots for a look by eye.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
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
afterEach(() => {
  stack.server.clock.resume();
});

describe.each([
  { width: 1280, height: 800 },
  { width: 900, height: 640 },
])('accessibility at $width×$height', (viewport) => {
  it('finds no violation on the sign-in page, the workspace, the expiry warning and the lock dialog', async () => {
    // The workspace's first area loads its records, and every request renews the idle deadline:
    // the session ends at its hard deadline, on a server clock that moves only with the test.
    stack.server.clock.freeze();
    stack.server.setLifetimes({ idleMs: 400_000, hardMs: 400_000 });
    const app = await stack.openApp(viewport);
    const { page } = app;
    const check = async (state: string) => {
      await page.screenshot({
        path: `${shots}/access-${state}-${viewport.width}x${viewport.height}.png`,
      });
      expect({ state, violations: await axeViolations(page) }).toEqual({ state, violations: [] });
    };

    await check('sign-in');

    await signIn(page, { email: demo.email, password: 'falsch' });
    await page.locator('.access-error-headline').waitFor();
    await page.locator('.access-error summary').click();
    await check('sign-in-failure');

    await page.getByLabel('Passwort').fill(demo.password);
    await page.getByRole('button', { name: 'Anmelden', exact: true }).click();
    await page.locator(`main.access-main[data-workspace-owner="${demoId}"]`).waitFor();
    // The area's screen arrives on demand; check it once it is there.
    await page.getByRole('heading', { level: 1 }).first().waitFor();
    await check('workspace');

    await app.elapse(100_000);
    await page.getByRole('region', { name: 'Hinweis zum Sitzungsablauf' }).waitFor();
    await check('expiry-warning');

    await app.elapse(300_000);
    await page.getByRole('dialog', { name: 'Sitzung abgelaufen' }).waitFor();
    await check('lock-dialog');

    expect(await app.violations()).toEqual([]);
    await app.context.close();
  });
});

describe('the axe run', () => {
  it('is not blind: a nameless button on the sign-in page is reported', async () => {
    const app = await stack.openApp();
    await app.page.evaluate(() => {
      document.querySelector('.access-actions')?.append(document.createElement('button'));
    });
    const violations = await axeViolations(app.page);
    expect(violations.map((violation) => violation.id)).toEqual(['button-name']);
    await app.context.close();
  });
});
