// The program in its real window against the test ERP server on the address
// the local build names (https://localhost:8443), with a fresh home and
// runtime folder, and the page commands the flows need. Needs port 8443.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startTestServer, type TestServer, type TestServerOptions } from '../server/test-server';
import { automationBinary, buildDir, DesktopSession, WebDriver } from './webdriver';

export const demoAccount = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;

/** Where the screenshots of every test run go. */
export const screenshotDir = join(buildDir(), '..', 'screenshots');

const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

/** The window and the commands a flow sends it. */
export class AppWindow {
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

  private async find(css: string): Promise<string> {
    const found = (await this.call('/element', 'POST', {
      using: 'css selector',
      value: css,
    })) as Record<string, string>;
    const id = found[elementKey];
    if (id === undefined) throw new Error(`no element id for ${css}`);
    return id;
  }

  /** Types into the first element the CSS selector finds, key by key. */
  async type(css: string, text: string): Promise<void> {
    await this.call(`/element/${await this.find(css)}/value`, 'POST', { text });
  }

  /** Clicks the first element the CSS selector finds, as a user would. */
  async click(css: string): Promise<void> {
    await this.call(`/element/${await this.find(css)}/click`, 'POST', {});
  }

  /** Runs later commands in the frame the CSS selector finds. */
  async enterFrame(css: string): Promise<void> {
    await this.call('/frame', 'POST', { id: { [elementKey]: await this.find(css) } });
  }

  /** Runs later commands in the parent frame again. */
  async leaveFrame(): Promise<void> {
    await this.call('/frame/parent', 'POST', {});
  }

  /** Clicks the enabled button with exactly this text inside what the selector names. */
  async press(within: string, text: string): Promise<void> {
    await this.until<boolean>(
      `const button = [...document.querySelectorAll(${JSON.stringify(`${within} button`)})].find(
         (b) => b.textContent.trim() === ${JSON.stringify(text)} && !b.disabled);
       if (button === undefined) return false;
       button.click();
       return true;`,
      `the button ${text}`,
    );
  }

  /** Polls a script body until it returns a truthy value. */
  async until<T>(script: string, what: string, timeoutMs = 30_000): Promise<T> {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.session.execute<T>(script);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await new Promise((done) => setTimeout(done, 200));
    }
  }

  /** Signs in from the sign-in page and waits for the workspace. */
  async signIn(account: { email: string; password: string } = demoAccount): Promise<void> {
    await this.until<boolean>(
      `return document.querySelector('main.access-login h1')?.textContent === 'Anmelden';`,
      'the sign-in page',
    );
    await this.type('input[name="email"]', account.email);
    await this.type('input[name="password"]', account.password);
    await this.click('.access-actions button[type="submit"]');
    await this.until<boolean>(
      `return document.querySelector('main.access-main') !== null;`,
      'the workspace',
    );
  }

  /** Writes a PNG of the window to build/screenshots/<name>.png. */
  async shoot(name: string): Promise<void> {
    mkdirSync(screenshotDir, { recursive: true });
    writeFileSync(join(screenshotDir, `${name}.png`), await this.session.screenshot());
  }
}

export interface DesktopApp {
  readonly server: TestServer;
  readonly window: AppWindow;
  close(): Promise<void>;
}

export async function startDesktopApp(
  options: Omit<TestServerOptions, 'port' | 'host'> = {},
): Promise<DesktopApp> {
  let server: TestServer;
  try {
    server = await startTestServer({ ...options, port: 8443, host: '127.0.0.1' });
  } catch (error) {
    throw new Error('the test ERP server needs port 8443, the address the local build names', {
      cause: error,
    });
  }
  const home = mkdtempSync(join(tmpdir(), 'hallwerk-home-'));
  const runtime = mkdtempSync(join(tmpdir(), 'hallwerk-runtime-'));
  const driver = await WebDriver.start({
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
  const window = new AppWindow(
    new DesktopSession(driver.url, value.sessionId, value.capabilities),
    `${driver.url}/session/${value.sessionId}`,
  );
  return {
    server,
    window,
    async close() {
      await window.session.close().catch(() => undefined);
      await driver.stop();
      await server.close();
      rmSync(home, { recursive: true, force: true });
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}
