// The invoice preview of the command dialog inside the real window: the PDF
// that issuing would write, shown in its frame before anything is issued,
// against the test ERP server on the address the local build names
// (https://localhost:8443). Needs port 8443.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { erpSeedIds } from '../server/erp';
import type { TestServer } from '../server/test-server';
import { startDesktopApp, type AppWindow, type DesktopApp } from './desktop-app';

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

describe('the invoice preview inside the desktop window', () => {
  it('shows the PDF that issuing would write in its frame', async () => {
    await window.signIn();
    await window.session.execute(
      `[...document.querySelectorAll('nav .nav-item')].find((button) => button.textContent.trim() === 'Rechnungen & Zahlungen').click(); return true;`,
    );
    const row = `section.erp .erp-list [data-record-id="${erpSeedIds.invoices.entwurf}"]`;
    await window.until<boolean>(
      `return document.querySelector('${row}') !== null;`,
      'the invoice list',
    );
    await window.click(row);
    await window.press('section.erp .erp-record .erp-actions', 'Ausstellen und festschreiben');
    await window.until<boolean>(
      `return document.querySelector('.erp-dialog') !== null;`,
      'the dialog',
    );
    await window.press('.erp-dialog', 'Vorschau erstellen');
    const frame = await window.until<{ src: string; height: number } | null>(
      `const frame = document.querySelector('.erp-dialog iframe[title="Belegvorschau (PDF)"]');
       return frame === null ? null : { src: frame.src, height: frame.getBoundingClientRect().height };`,
      'the preview frame',
    );
    expect(frame?.src).toMatch(/^blob:/);
    expect(frame?.height).toBeGreaterThan(300);
    // The frame's own document is the PDF viewer showing the preview.
    await window.enterFrame('.erp-dialog iframe[title="Belegvorschau (PDF)"]');
    const viewer = await window.until<string>(
      `return document.contentType === 'application/pdf' || document.querySelector('embed, .page, #viewer') ? (document.contentType || 'viewer') : '';`,
      'the PDF in its frame',
    );
    await window.leaveFrame();
    expect(viewer).not.toBe('');
    await new Promise((done) => setTimeout(done, 1500));
    await window.shoot('desktop-erp-invoice-preview-1280x800');
    // Nothing was issued by looking.
    expect(server.erp.store.invoices.get(erpSeedIds.invoices.entwurf)?.state).toBe('draft');
  });
});
