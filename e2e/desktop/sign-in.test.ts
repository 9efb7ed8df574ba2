// Signing in inside the real window: the automation build of the shell, the
// page embedded in it, and the test ERP server on the address the local build
// names (https://localhost:8443), trusted by the shell as its loopback
// certificate.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { TestServer } from '../server/test-server';
import { demoAccount, startDesktopApp, type AppWindow, type DesktopApp } from './desktop-app';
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

describe('signing in inside the desktop window', () => {
  it('shows the sign-in page, signs in the demo user and shows the workspace', async () => {
    await window.until<boolean>(
      `return document.querySelector('main.access-login h1')?.textContent === 'Anmelden';`,
      'the sign-in page',
    );
    await window.type('input[name="email"]', demoAccount.email);
    await window.type('input[name="password"]', demoAccount.password);
    await window.click('.access-actions button[type="submit"]');

    const owner = await window.until<string>(
      `return document.querySelector('main.access-main')?.dataset.workspaceOwner;`,
      'the workspace',
    );
    expect(owner).toBe('7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d');
    const shown = await window.session.execute<{ user: string; areas: number; active: string }>(
      `return {
         user: document.querySelector('.access-user')?.textContent,
         areas: document.querySelectorAll('nav .nav-item').length,
         active: document.querySelector('.nav-item.active .nav-label')?.textContent,
       };`,
    );
    expect(shown).toEqual({
      user: 'Angemeldet als Dana Demo',
      areas: 13,
      active: 'Kontakte & Auftragsentwürfe',
    });
    // The sign-in reached the server from the program's own origin.
    const signIn = server.requests().find((request) => request.path === '/api/v1/auth/login');
    expect(signIn?.headers.origin).toBe('app://localhost');
    writeFileSync(join(buildDir(), 'desktop-sign-in.png'), await window.session.screenshot());
  });
});
