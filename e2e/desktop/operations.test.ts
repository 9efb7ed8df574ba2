// Creating a contact inside the real window: the automation build of the
// shell, its embedded page and the test ERP server on the address the local
// build names (https://localhost:8443).
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { TestServer } from '../server/test-server';
import { startDesktopApp, type AppWindow, type DesktopApp } from './desktop-app';
import { buildDir } from './webdriver';

let app: DesktopApp;
let server: TestServer;
let window: AppWindow;

beforeAll(async () => {
  app = await startDesktopApp();
  ({ server, window } = app);
});

afterAll(async () => {
  await app?.close();
});

const ops = 'section.erp-operations';

describe('operations inside the desktop window', () => {
  it('creates a contact and shows it as saved', async () => {
    await window.signIn();
    await window.until<boolean>(
      `return document.querySelectorAll('${ops} [data-op-list="contacts"] .op-row').length === 25;`,
      'the first contact page',
    );

    await window.click(`${ops} [data-op-action="new-contact"]`);
    await window.type(`${ops} [data-op-field="displayName"]`, 'Fenster-Test Treppenlifte Größ');
    await window.type(
      `${ops} [data-op-field="companyName"]`,
      'Fenster-Test Treppenlifte Größ GmbH',
    );
    await window.type(`${ops} [data-op-field="city"]`, 'Würzburg');
    await window.click(`${ops} [data-op-action="save"]`);

    const shown = await window.until<{ title: string; saved: string } | null>(
      `const title = document.querySelector('${ops} .op-record-title')?.textContent;
       const saved = document.querySelector('${ops} [data-op-note="saved"]')?.textContent;
       return title && saved ? { title, saved } : null;`,
      'the saved contact',
    );
    expect(shown).toEqual({ title: 'Fenster-Test Treppenlifte Größ', saved: 'Gespeichert.' });
    const stored = server.operations.store
      .contacts()
      .filter((contact) => contact.displayName === 'Fenster-Test Treppenlifte Größ');
    expect(stored).toMatchObject([{ address: { city: 'Würzburg' }, version: 1 }]);
    const write = server
      .requests()
      .find(
        (request) => request.method === 'POST' && request.path === '/api/v1/operations/contacts',
      );
    expect(write?.headers.origin).toBe('app://localhost');
    writeFileSync(join(buildDir(), 'desktop-operations.png'), await window.session.screenshot());
  });
});
