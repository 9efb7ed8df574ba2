// Every area of the workspace as a person sees it in the real window, at
// 1280 × 800 and 900 × 640: sign-in, overview, contacts and work-order
// drafts, ERP lists, records, a command dialog and the settings, the
// imported archive and the update page. Each state waits until nothing is
// loading any more and lands in build/screenshots/desktop-tour-*.png.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDesktopApp, type AppWindow, type DesktopApp } from './desktop-app';

const sizes = [
  { width: 1280, height: 800 },
  { width: 900, height: 640 },
] as const;

let app: DesktopApp;
let window: AppWindow;

beforeAll(async () => {
  app = await startDesktopApp();
  window = app.window;
});

afterAll(async () => {
  await app?.close();
});

/** What still keeps the main column from being shown; null once it is settled. */
const unsettled = `
  const main = document.querySelector('.product-main');
  if (!main) return 'no main column';
  if (!main.querySelector('h1, h2')) return 'no heading';
  const busy = main.querySelector('[aria-busy="true"]');
  if (busy) return 'busy: ' + busy.className;
  const loading = /[^.]*wird geladen[^.]*/i.exec(main.innerText);
  return loading ? 'loading: ' + loading[0] : null;`;

async function settle(what: string): Promise<void> {
  const end = Date.now() + 30_000;
  for (;;) {
    const reason = await window.session.execute<string | null>(unsettled);
    if (reason === null) return;
    if (Date.now() > end) {
      await window.shoot(`desktop-tour-unsettled`);
      throw new Error(`${what} did not settle: ${reason}`);
    }
    await new Promise((done) => setTimeout(done, 200));
  }
}

/** The state at both window sizes; the narrow one is shown last and left in place. */
async function shoot(state: string): Promise<void> {
  for (const size of sizes) {
    await window.session.setWindowRect(size);
    // A resize lays the page out anew; give it a frame or two.
    await new Promise((done) => setTimeout(done, 400));
    await window.shoot(`desktop-tour-${state}-${size.width}x${size.height}`);
  }
  await window.session.setWindowRect(sizes[0]);
}

async function openArea(label: string): Promise<void> {
  const found = await window.session.execute<boolean>(
    `const button = [...document.querySelectorAll('.sidebar .nav-item')].find(
       (item) => item.querySelector('.nav-label')?.textContent === arguments[0]);
     if (!button) return false;
     button.click();
     return true;`,
    [label],
  );
  expect(found, label).toBe(true);
  await window.until<boolean>(
    `return document.querySelector('.sidebar .nav-item.active .nav-label')?.textContent === ${JSON.stringify(label)};`,
    `the area ${label}`,
  );
  await settle(label);
}

async function clickAndSettle(css: string, until: string, what: string): Promise<void> {
  await window.click(css);
  await window.until<boolean>(
    `return document.querySelector(${JSON.stringify(until)}) !== null;`,
    what,
  );
  await settle(what);
}

describe('the workspace in the real window', () => {
  it('shows every area finished at both sizes', { timeout: 240_000 }, async () => {
    await window.until<boolean>(
      `return document.querySelector('main.access-login h1')?.textContent === 'Anmelden';`,
      'the sign-in page',
    );
    await shoot('sign-in');
    await window.signIn();

    await openArea('Übersicht');
    await shoot('overview');

    await openArea('Kontakte & Auftragsentwürfe');
    await window.until<boolean>(
      `return document.querySelectorAll('[data-op-list="contacts"] .op-row').length > 0;`,
      'the contact list',
    );
    await shoot('contacts');
    await clickAndSettle(
      '[data-op-list="contacts"] .op-row',
      '.op-record-title',
      'a contact record',
    );
    await shoot('contact-record');
    await clickAndSettle(
      '[data-op-area="workOrders"]',
      '[data-op-area="workOrders"][aria-current="page"]',
      'the work orders',
    );
    await shoot('work-orders');

    await openArea('Auftragsabwicklung');
    await window.until<boolean>(
      `return document.querySelector('section.erp .erp-list [data-record-id]') !== null;`,
      'the order list',
    );
    await shoot('erp-orders');
    await clickAndSettle(
      'section.erp .erp-list [data-record-id]',
      'section.erp .erp-record .erp-actions',
      'an order record',
    );
    await shoot('erp-order-record');
    await clickAndSettle(
      'section.erp .erp-record .erp-actions button',
      '.erp-overlay .erp-dialog',
      'a command dialog',
    );
    await shoot('erp-dialog');
    await window.session.execute(
      `document.querySelector('.erp-dialog').dispatchEvent(
         new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));`,
    );
    await window.until<boolean>(
      `return document.querySelector('.erp-overlay') === null;`,
      'the dialog closed',
    );

    await openArea('Rechnungen & Zahlungen');
    await shoot('erp-finance');
    await openArea('Firma & Einstellungen');
    await shoot('erp-settings');

    await openArea('Importierter Bestand');
    await window.until<boolean>(
      `return document.querySelector('.pp-row-open') !== null;`,
      'the archive list',
    );
    await shoot('archive');
    await clickAndSettle('.pp-row-open', '.pp-record', 'an archive record');
    await shoot('archive-record');

    await openArea('Aktualisierung');
    await shoot('updates');
  });
});
