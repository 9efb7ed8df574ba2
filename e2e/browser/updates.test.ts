// The update area in Chromium, outside the window shell: the page has no
// native bridge, so a search ends as "Prüfung nicht möglich" with the
// unavailable text, and nothing is asked of the update endpoint.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  axeViolations,
  demo,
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

describe.each([
  { width: 1280, height: 800 },
  { width: 900, height: 640 },
])('the update area without the window shell at $width×$height', (viewport) => {
  it('cannot check and says why', async () => {
    resetServer(stack.server);
    stack.server.clearRequests();
    const app = await stack.openApp(viewport);
    const { page } = app;
    await signIn(page, demo);
    await page
      .getByRole('navigation', { name: 'Hauptnavigation' })
      .getByRole('button', { name: 'Aktualisierung' })
      .click();
    const section = page.locator('section.erp-update');
    await section.getByRole('heading', { level: 2, name: 'Aktualisierung' }).waitFor();
    // The running version cannot be read outside the shell; start-up asked once.
    await expect
      .poll(() => section.locator('.up-version dd').textContent())
      .toBe('Laufende Version konnte nicht gelesen werden');
    const state = async (name: string) => {
      await page.screenshot({
        path: `${shots}/updates-${name}-${viewport.width}x${viewport.height}.png`,
      });
      expect({ name, violations: await axeViolations(page) }).toEqual({ name, violations: [] });
    };
    await state('idle');

    await section.getByRole('button', { name: 'Nach Aktualisierung suchen' }).click();
    await section.getByRole('heading', { level: 2, name: 'Prüfung nicht möglich' }).waitFor();
    const unavailable =
      'Die Updatefunktion ist gerade nicht verfügbar. Ob eine neuere Fassung vorliegt, ist deshalb unbekannt. Es wurde nichts heruntergeladen oder installiert.';
    await expect.poll(() => section.locator('.up-status').textContent()).toBe(unavailable);
    const notice = section.locator('.up-notice-problem');
    expect(await notice.textContent()).toBe(unavailable);
    // The focus moves to the notice.
    expect(await notice.evaluate((element) => element === document.activeElement)).toBe(true);
    expect(await section.locator('.up-actions button').allTextContents()).toEqual([
      'Erneut suchen',
    ]);
    await state('check-failed');

    expect(stack.server.requests().some((request) => request.path === '/metadata.json')).toBe(
      false,
    );
    expect(await app.violations()).toEqual([]);
  });
});
