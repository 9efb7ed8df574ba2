// The program in its real window against the test ERP server on the address
// the local build names (https://localhost:8443), with a fresh home and
// runtime folder, and the page commands the flows need. Needs port 8443.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startTestServer, type TestServer, type TestServerOptions } from '../server/test-server';
import { buildDir, WebDriver, type DesktopSession } from './webdriver';

export const demoAccount = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;

/** Where the screenshots of every test run go. */
const screenshotDir = join(buildDir(), '..', 'screenshots');

/** The window and the commands a flow sends it. */
export class AppWindow {
  constructor(readonly session: DesktopSession) {}

  type(css: string, text: string): Promise<void> {
    return this.session.type(css, text);
  }

  click(css: string): Promise<void> {
    return this.session.click(css);
  }

  /** Runs later commands in the frame the CSS selector finds. */
  enterFrame(css: string): Promise<void> {
    return this.session.switchToFrame(css);
  }

  /** Runs later commands in the top frame again. */
  leaveFrame(): Promise<void> {
    return this.session.switchToFrame(null);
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
  const window = new AppWindow(await driver.newSession());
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
