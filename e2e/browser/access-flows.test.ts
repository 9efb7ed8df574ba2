// The access flows end to end: the built page in Chromium against the test
// ERP server over HTTPS, with the page's clock and the server's clock moved
// together by the test.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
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

let stack: AccessStack;
let app: AppPage;
let page: Page;

beforeAll(async () => {
  stack = await startAccessStack();
});
afterAll(async () => {
  await stack?.close();
});
beforeEach(async () => {
  resetServer(stack.server);
  app = await stack.openApp();
  page = app.page;
});
afterEach(async () => {
  stack.server.clock.resume();
  expect(await app.violations()).toEqual([]);
  await app.context.close();
});

const main = () => page.locator('main.access-main');
const activeArea = () => page.locator('.nav-item.active .nav-label');
const notice = () => page.locator('.access-notice > p');

describe('access flows in the browser', () => {
  it('signs in into the workspace with thirteen areas and signs out', async () => {
    await signIn(page, demo);
    await expect.poll(() => main().getAttribute('data-workspace-owner')).toBe(demoId);
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('access-main');
    expect(await page.locator('.access-user').textContent()).toBe('Angemeldet als Dana Demo');
    const nav = page.getByRole('navigation', { name: 'Hauptnavigation' });
    expect(await nav.getByRole('button').count()).toBe(13);
    expect(await activeArea().textContent()).toBe('Kontakte & Auftragsentwürfe');
    expect(await page.locator('.access-session-remaining').textContent()).toContain(
      'Sitzung endet in 15:00',
    );

    await page.getByRole('button', { name: 'Abmelden', exact: true }).click();
    await page.getByRole('heading', { level: 1, name: 'Anmelden' }).waitFor();
    expect(await notice().textContent()).toBe('Sie wurden abgemeldet.');
    expect(stack.server.sessions().map((session) => session.ended)).toEqual(['logout']);
  });

  it('refuses a wrong password, keeps the e-mail and puts the focus on the emptied password', async () => {
    await signIn(page, { email: demo.email, password: 'falsch' });
    await page.locator('.access-error-headline', { hasText: 'Anmeldung nicht möglich' }).waitFor();
    expect(await page.locator('.access-error').textContent()).toContain(
      'E-Mail-Adresse oder Passwort ist nicht korrekt.',
    );
    const focused = await page.evaluate(() => {
      const active = document.activeElement as HTMLInputElement | null;
      return { name: active?.name, value: active?.value };
    });
    expect(focused).toEqual({ name: 'password', value: '' });
    expect(await page.getByLabel('E-Mail-Adresse').inputValue()).toBe(demo.email);
    expect(await page.getByLabel('Passwort').getAttribute('aria-invalid')).toBe('true');
    const reference = await page.locator('.access-error .access-reference code').textContent();
    expect(reference).toMatch(/^[0-9a-f-]{36}$/);
  });

  it("locks sign-in for the server's wait, counts down and lifts the lock", async () => {
    stack.server.setRateLimit({ attempts: 1, windowMs: 60_000 });
    await signIn(page, { email: demo.email, password: 'falsch' });
    await page.locator('.access-error-headline', { hasText: 'Anmeldung nicht möglich' }).waitFor();
    await page.getByLabel('Passwort').fill(demo.password);
    await page.getByRole('button', { name: 'Anmelden', exact: true }).click();
    await page.locator('.access-error-headline', { hasText: 'Zu viele Anmeldeversuche' }).waitFor();

    const submit = page.getByRole('button', { name: 'Anmelden', exact: true });
    expect(await submit.isDisabled()).toBe(true);
    const throttle = page.locator('.access-throttle');
    expect(await throttle.textContent()).toMatch(
      /^Weitere Versuche sind gesperrt\. Erneut möglich in weniger als einer Minute\.(1:00|0:59)$/,
    );
    await app.elapse(30_000);
    expect(await throttle.locator('.access-countdown').textContent()).toMatch(/^0:(29|30)$/);

    await app.elapse(31_000);
    await notice().filter({ hasText: 'Die Sperre ist abgelaufen.' }).waitFor();
    expect(await throttle.count()).toBe(0);
    expect(await page.locator('.access-error').count()).toBe(0);
    expect(await submit.isDisabled()).toBe(false);

    await page.getByLabel('Passwort').fill(demo.password);
    await submit.click();
    await expect.poll(() => main().getAttribute('data-workspace-owner')).toBe(demoId);
  });

  it('warns before expiry, locks at expiry and re-authenticates keeping the selected area', async () => {
    // Every request renews the idle deadline, and the area loads its records: the session ends
    // at its hard deadline, on a server clock that moves only when the test says so.
    stack.server.clock.freeze();
    stack.server.setLifetimes({ idleMs: 400_000, hardMs: 400_000 });
    await signIn(page, demo);
    await expect.poll(() => main().getAttribute('data-workspace-owner')).toBe(demoId);
    await page.getByRole('button', { name: 'Artikel & Lager' }).click();
    expect(await activeArea().textContent()).toBe('Artikel & Lager');

    await app.elapse(100_000);
    const warning = page.getByRole('region', { name: 'Hinweis zum Sitzungsablauf' });
    await warning.waitFor();
    // The page clock also runs with real time: loading the area may take a few seconds off.
    const [minutes = 0, seconds = 0] = (
      (await warning.locator('.access-countdown').textContent()) ?? ''
    )
      .split(':')
      .map(Number);
    expect(minutes * 60 + seconds).toBeGreaterThan(285);
    expect(minutes * 60 + seconds).toBeLessThanOrEqual(300);
    expect(await page.locator('.access-session-remaining').count()).toBe(0);

    // The voluntary dialog closes with Escape and gives the focus back.
    await page.getByRole('button', { name: 'Jetzt erneut anmelden' }).click();
    const voluntary = page.getByRole('dialog', { name: 'Erneut anmelden' });
    await voluntary.waitFor();
    await page.keyboard.press('Escape');
    await voluntary.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe(
      'Jetzt erneut anmelden',
    );

    await app.elapse(300_000);
    const dialog = page.getByRole('dialog', { name: 'Sitzung abgelaufen' });
    await dialog.waitFor();
    expect(await page.locator('.access-shell').getAttribute('inert')).toBe('');
    expect(await dialog.getByLabel('E-Mail-Adresse').inputValue()).toBe(demo.email);
    expect(
      await page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.name),
    ).toBe('password');
    // Escape does not close a dialog that demands a new sign-in.
    await page.keyboard.press('Escape');
    expect(await dialog.isVisible()).toBe(true);

    await dialog.getByLabel('Passwort').fill(demo.password);
    await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await activeArea().textContent()).toBe('Artikel & Lager');
    expect(await main().getAttribute('data-workspace-owner')).toBe(demoId);
    expect(await page.locator('.access-shell').getAttribute('inert')).toBeNull();
  });

  it('rebuilds the workspace on the operations area when another user signs in', async () => {
    await signIn(page, demo);
    await expect.poll(() => main().getAttribute('data-workspace-owner')).toBe(demoId);
    await page.getByRole('button', { name: 'Firma & Einstellungen' }).click();

    stack.server.revokeSessions({ email: demo.email });
    await page.getByRole('button', { name: 'Sitzung prüfen' }).click();
    const dialog = page.getByRole('dialog', { name: 'Sitzung beendet' });
    await dialog.waitFor();
    await dialog.getByLabel('E-Mail-Adresse').fill(monteur.email);
    await dialog.getByLabel('Passwort').fill(monteur.password);
    await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();

    await expect.poll(() => main().getAttribute('data-workspace-owner')).toBe(monteurId);
    expect(await activeArea().textContent()).toBe('Kontakte & Auftragsentwürfe');
    expect(await page.locator('.access-user').textContent()).toBe('Angemeldet als Max Monteur');
    expect(await notice().textContent()).toBe(
      'Ein anderer Benutzer hat sich angemeldet. Der vorherige Arbeitsstand wurde verworfen.',
    );
  });

  it('signs out from the lock dialog', async () => {
    await signIn(page, demo);
    await expect.poll(() => main().getAttribute('data-workspace-owner')).toBe(demoId);
    stack.server.revokeSessions({ email: demo.email });
    await page.getByRole('button', { name: 'Sitzung prüfen' }).click();
    const dialog = page.getByRole('dialog', { name: 'Sitzung beendet' });
    await dialog.getByRole('button', { name: 'Abmelden und Arbeitsstand verwerfen' }).click();
    await page.getByRole('heading', { level: 1, name: 'Anmelden' }).waitFor();
    expect(await notice().textContent()).toBe('Sie wurden abgemeldet.');
  });
});
