// The invoice preview of the command dialog inside the real window: the PDF
// that issuing would write, shown in its frame before anything is issued,
// against the test ERP server on the address the local build names
// (https://localhost:8443). Needs port 8443.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { erpSeedIds } from '../server/erp';
import { startTestServer, type TestServer } from '../server/test-server';
import { automationBinary, buildDir, DesktopSession, WebDriver } from './webdriver';

const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
const shots = join(buildDir(), '..', 'screenshots');

const home = mkdtempSync(join(tmpdir(), 'hallwerk-home-'));
const runtime = mkdtempSync(join(tmpdir(), 'hallwerk-runtime-'));
let server: TestServer;
let driver: WebDriver;
let session: DesktopSession;
let base: string;

async function call(path: string, method: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { value?: { message?: string } };
  if (!response.ok)
    throw new Error(`${method} ${path}: ${answer.value?.message ?? response.status}`);
  return answer.value;
}

async function find(css: string): Promise<string> {
  const found = (await call('/element', 'POST', { using: 'css selector', value: css })) as Record<
    string,
    string
  >;
  const id = found[elementKey];
  if (id === undefined) throw new Error(`no element id for ${css}`);
  return id;
}

/** Polls a script body until it returns a truthy value. */
async function until<T>(script: string, what: string, timeoutMs = 20_000): Promise<T> {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await session.execute<T>(script);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 200));
  }
}

/** Clicks the button with exactly this text inside the element the selector names. */
async function press(within: string, text: string): Promise<void> {
  await until<boolean>(
    `const button = [...document.querySelectorAll('${within} button')].find((b) => b.textContent.trim() === ${JSON.stringify(text)} && !b.disabled);
     if (button === undefined) return false;
     button.click();
     return true;`,
    `the button ${text}`,
  );
}

beforeAll(async () => {
  try {
    server = await startTestServer({ port: 8443, host: '127.0.0.1' });
  } catch (error) {
    throw new Error('the test ERP server needs port 8443, the address the local build names', {
      cause: error,
    });
  }
  driver = await WebDriver.start({
    env: { HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CACHE_HOME: undefined },
  });
  const response = await fetch(`${driver.url}/session`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: automationBinary(), args: [] } },
      },
    }),
  });
  const { value } = (await response.json()) as {
    value: { sessionId: string; capabilities: Record<string, unknown> };
  };
  session = new DesktopSession(driver.url, value.sessionId, value.capabilities);
  base = `${driver.url}/session/${value.sessionId}`;
});

afterAll(async () => {
  await session?.close().catch(() => undefined);
  await driver?.stop();
  await server?.close();
  rmSync(home, { recursive: true, force: true });
  rmSync(runtime, { recursive: true, force: true });
});

describe('the invoice preview inside the desktop window', () => {
  it('shows the PDF that issuing would write in its frame', async () => {
    await until<boolean>(
      `return document.querySelector('main.access-login h1')?.textContent === 'Anmelden';`,
      'the sign-in page',
    );
    await call(`/element/${await find('input[name="email"]')}/value`, 'POST', { text: demo.email });
    await call(`/element/${await find('input[name="password"]')}/value`, 'POST', {
      text: demo.password,
    });
    await call(`/element/${await find('.access-actions button[type="submit"]')}/click`, 'POST', {});
    await until<boolean>(
      `return document.querySelector('main.access-main') !== null;`,
      'the workspace',
    );
    await session.execute(
      `[...document.querySelectorAll('nav .nav-item')].find((button) => button.textContent.trim() === 'Rechnungen & Zahlungen').click(); return true;`,
    );
    const row = `section.erp .erp-list [data-record-id="${erpSeedIds.invoices.entwurf}"]`;
    await until<boolean>(`return document.querySelector('${row}') !== null;`, 'the invoice list');
    await call(`/element/${await find(row)}/click`, 'POST', {});
    await press('section.erp .erp-record .erp-actions', 'Ausstellen und festschreiben');
    await until<boolean>(`return document.querySelector('.erp-dialog') !== null;`, 'the dialog');
    await press('.erp-dialog', 'Vorschau erstellen');
    const frame = await until<{ src: string; height: number } | null>(
      `const frame = document.querySelector('.erp-dialog iframe[title="Belegvorschau (PDF)"]');
       return frame === null ? null : { src: frame.src, height: frame.getBoundingClientRect().height };`,
      'the preview frame',
    );
    expect(frame?.src).toMatch(/^blob:/);
    expect(frame?.height).toBeGreaterThan(300);
    // The frame's own document is the PDF viewer showing the preview.
    await call('/frame', 'POST', {
      id: { [elementKey]: await find('.erp-dialog iframe[title="Belegvorschau (PDF)"]') },
    });
    const viewer = await until<string>(
      `return document.contentType === 'application/pdf' || document.querySelector('embed, .page, #viewer') ? (document.contentType || 'viewer') : '';`,
      'the PDF in its frame',
    );
    await call('/frame/parent', 'POST', {});
    expect(viewer).not.toBe('');
    await new Promise((done) => setTimeout(done, 1500));
    mkdirSync(shots, { recursive: true });
    writeFileSync(
      join(shots, 'desktop-erp-invoice-preview-1280x800.png'),
      await session.screenshot(),
    );
    // Nothing was issued by looking.
    expect(server.erp.store.invoices.get(erpSeedIds.invoices.entwurf)?.state).toBe('draft');
  });
});
