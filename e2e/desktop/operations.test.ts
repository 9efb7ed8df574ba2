// Creating a contact inside the real window: the automation build of the
// shell, its embedded page and the test ERP server on the address the local
// build names (https://localhost:8443).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../server/test-server';
import { automationBinary, buildDir, DesktopSession, WebDriver } from './webdriver';

const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

/** The element commands this flow needs, on top of the shared session helper. */
class Window {
  constructor(
    readonly session: DesktopSession,
    private readonly base: string,
  ) {}

  private async call(path: string, method: string, body?: unknown): Promise<unknown> {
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

const ops = 'section.erp-operations';

describe('operations inside the desktop window', () => {
  it('creates a contact and shows it as saved', async () => {
    await window.until<boolean>(
      `return document.querySelector('main.access-login h1')?.textContent === 'Anmelden';`,
      'the sign-in page',
    );
    await window.type('input[name="email"]', demo.email);
    await window.type('input[name="password"]', demo.password);
    await window.click('.access-actions button[type="submit"]');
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
