// Stored ERP documents previewed inside the real window: a PDF in its frame
// and a text file as text, against the test ERP server on the address the
// local build names (https://localhost:8443). Needs port 8443.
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

/** The element commands this flow needs, on top of the shared session helper. */
class Window {
  constructor(
    readonly session: DesktopSession,
    private readonly base: string,
  ) {}

  async call(path: string, method: string, body?: unknown): Promise<unknown> {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = (await response.json()) as { value?: { message?: string } };
    if (!response.ok)
      throw new Error(`${method} ${path}: ${answer.value?.message ?? response.status}`);
    return answer.value;
  }

  async find(css: string): Promise<string> {
    const found = (await this.call('/element', 'POST', {
      using: 'css selector',
      value: css,
    })) as Record<string, string>;
    const id = found[elementKey];
    if (id === undefined) throw new Error(`no element id for ${css}`);
    return id;
  }

  async type(css: string, text: string): Promise<void> {
    await this.call(`/element/${await this.find(css)}/value`, 'POST', { text });
  }

  async click(css: string): Promise<void> {
    await this.call(`/element/${await this.find(css)}/click`, 'POST', {});
  }

  /** Polls a script body until it returns a truthy value. */
  async until<T>(script: string, what: string, timeoutMs = 20_000): Promise<T> {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.session.execute<T>(script);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await new Promise((done) => setTimeout(done, 200));
    }
  }
}

const home = mkdtempSync(join(tmpdir(), 'hallwerk-home-'));
const runtime = mkdtempSync(join(tmpdir(), 'hallwerk-runtime-'));
let server: TestServer;
let driver: WebDriver;
let window: Window;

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
  window = new Window(
    new DesktopSession(driver.url, value.sessionId, value.capabilities),
    `${driver.url}/session/${value.sessionId}`,
  );
});

afterAll(async () => {
  await window?.session.close().catch(() => undefined);
  await driver?.stop();
  await server?.close();
  rmSync(home, { recursive: true, force: true });
  rmSync(runtime, { recursive: true, force: true });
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
  mkdirSync(shots, { recursive: true });
  writeFileSync(
    join(shots, `desktop-erp-${state}-1280x800.png`),
    await window.session.screenshot(),
  );
}

describe('ERP documents inside the desktop window', () => {
  it('shows a PDF in its frame and a text document as text', async () => {
    await window.until<boolean>(
      `return document.querySelector('main.access-login h1')?.textContent === 'Anmelden';`,
      'the sign-in page',
    );
    await window.type('input[name="email"]', demo.email);
    await window.type('input[name="password"]', demo.password);
    await window.click('.access-actions button[type="submit"]');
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
    const frameId = await window.find(`${erp} .erp-preview iframe`);
    await window.call('/frame', 'POST', { id: { [elementKey]: frameId } });
    const viewer = await window.until<string>(
      `return document.contentType === 'application/pdf' || document.querySelector('embed, .page, #viewer') ? (document.contentType || 'viewer') : '';`,
      'the PDF in its frame',
    );
    await window.call('/frame/parent', 'POST', {});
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
