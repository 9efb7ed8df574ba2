// Stored ERP documents previewed inside the real window: a PDF in its frame
// and a text file as text, against the test ERP server on the address the
// local build names (https://localhost:8443). Needs port 8443.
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

const erp = 'section.erp';
const documents = erpSeedIds.documents;

async function showDocument(id: string): Promise<void> {
  await window.click(`${erp} .erp-list [data-record-id="${id}"]`);
  await window.until<boolean>(
    `return document.querySelector('${erp} .erp-record[data-record="${id}"] .erp-versions button') !== null;`,
    'the document record',
  );
  const buttons = `[...document.querySelectorAll('${erp} .erp-record .erp-versions button')]`;
  await window.session.execute(`${buttons}.at(-1).click(); return true;`);
  await window.until<boolean>(
    `return document.querySelector('${erp} .erp-record .erp-preview, ${erp} .erp-record .erp-warning') !== null;`,
    'the preview',
  );
}

async function shoot(state: string): Promise<void> {
  await window.shoot(`desktop-erp-${state}-1280x800`);
}

describe('ERP documents inside the desktop window', () => {
  it('shows a PDF in its frame and a text document as text', async () => {
    await window.signIn();
    await window.until<boolean>(
      `return document.querySelector('main.access-main') !== null;`,
      'the workspace',
    );
    await window.session.execute(
      `[...document.querySelectorAll('nav .nav-item')].find((button) => button.textContent.trim() === 'Dokumente & Vorlagen').click(); return true;`,
    );
    await window.until<boolean>(
      `return document.querySelectorAll('${erp} .erp-list .erp-link').length > 0;`,
      'the document list',
    );

    await showDocument(documents.aufmass);
    const frame = await window.session.execute<{ title: string; src: string; height: number }>(
      `const frame = document.querySelector('${erp} .erp-preview iframe');
       return frame === null ? null : { title: frame.title, src: frame.src, height: frame.getBoundingClientRect().height };`,
    );
    expect(frame.title).toBe('Vorschau Aufmaß Nordflügel.pdf');
    expect(frame.src).toMatch(/^blob:/);
    expect(frame.height).toBeGreaterThan(300);
    // The frame's own document is the PDF viewer showing the file.
    await window.enterFrame(`${erp} .erp-preview iframe`);
    const viewer = await window.until<string>(
      `return document.contentType === 'application/pdf' || document.querySelector('embed, .page, #viewer') ? (document.contentType || 'viewer') : '';`,
      'the PDF in its frame',
    );
    await window.leaveFrame();
    expect(viewer).not.toBe('');
    await shoot('preview-pdf');

    await showDocument(documents.montagehinweise);
    const text = await window.session.execute<string | null>(
      `return document.querySelector('${erp} .erp-preview .erp-preview-text pre')?.textContent ?? null;`,
    );
    expect(text).toBe(server.erp.store.content(documents.montagehinweise, 2)?.toString('utf8'));
    expect(
      await window.session.execute<number>(
        `return document.querySelectorAll('${erp} .erp-preview iframe').length;`,
      ),
    ).toBe(0);
    await shoot('preview-text');
  });
});
