// A small WebDriver client for the desktop shell: starts WebKitWebDriver on a
// free port, opens a session on the automation build of the shell (which
// attaches to the program's one window), and offers the few commands the
// desktop tests need.
import { spawn, type ChildProcess } from 'node:child_process';
import { resolve } from 'node:path';
import { freePort } from '../server/test-support/free-port';

export interface WindowRect {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

/** The build directory of the shell (HALLWERK_BUILD_DIR, default build/shell). */
export function buildDir(): string {
  return resolve(process.env.HALLWERK_BUILD_DIR ?? 'build/shell');
}

/** The shell's test build, the only one that accepts automation. */
export function automationBinary(): string {
  return resolve(buildDir(), 'hallwerk-automation');
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

class WebDriverError extends Error {
  override readonly name = 'WebDriverError';
}

async function request(url: string, method: string, body?: unknown): Promise<unknown> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { value?: unknown };
  if (!response.ok) {
    const value = answer.value as { error?: string; message?: string } | undefined;
    throw new WebDriverError(
      `${method} ${url}: ${value?.error ?? response.status} ${value?.message ?? ''}`,
    );
  }
  return answer.value;
}

export class DesktopSession {
  readonly capabilities: Record<string, unknown>;
  private readonly base: string;
  private open = true;

  constructor(driverUrl: string, id: string, capabilities: Record<string, unknown>) {
    this.base = `${driverUrl}/session/${id}`;
    this.capabilities = capabilities;
  }

  /** Runs a script body in the page; `return` gives its result. */
  execute<T>(script: string, args: readonly unknown[] = []): Promise<T> {
    return request(`${this.base}/execute/sync`, 'POST', { script, args }) as Promise<T>;
  }

  /** Runs a script body that calls its last argument with the result. */
  executeAsync<T>(script: string, args: readonly unknown[] = []): Promise<T> {
    return request(`${this.base}/execute/async`, 'POST', { script, args }) as Promise<T>;
  }

  /** Awaits the promise that the script body returns. */
  evaluate<T>(body: string, args: readonly unknown[] = []): Promise<T> {
    return this.executeAsync<T>(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(async () => { ${body} }).then(done, (error) => done({ scriptError: String(error) }));`,
      args,
    );
  }

  /** The WebDriver reference of the first element that the CSS selector finds. */
  private async element(selector: string): Promise<Record<string, string>> {
    const found = (await request(`${this.base}/element`, 'POST', {
      using: 'css selector',
      value: selector,
    })) as Record<string, string>;
    if (Object.values(found)[0] === undefined) {
      throw new WebDriverError(`no element for ${selector}`);
    }
    return found;
  }

  /** Clicks the first element that the CSS selector finds, as a user would. */
  async click(selector: string): Promise<void> {
    const id = Object.values(await this.element(selector))[0] ?? '';
    await request(`${this.base}/element/${id}/click`, 'POST', {});
  }

  /** Types into the first element that the CSS selector finds, key by key. */
  async type(selector: string, text: string): Promise<void> {
    const id = Object.values(await this.element(selector))[0] ?? '';
    await request(`${this.base}/element/${id}/value`, 'POST', { text });
  }

  /** Runs later commands in the frame that the CSS selector finds; null: the top frame. */
  async switchToFrame(selector: string | null): Promise<void> {
    if (selector === null) {
      await request(`${this.base}/frame`, 'POST', { id: null });
      return;
    }
    await request(`${this.base}/frame`, 'POST', { id: await this.element(selector) });
  }

  title(): Promise<string> {
    return request(`${this.base}/title`, 'GET') as Promise<string>;
  }

  url(): Promise<string> {
    return request(`${this.base}/url`, 'GET') as Promise<string>;
  }

  windowRect(): Promise<WindowRect> {
    return request(`${this.base}/window/rect`, 'GET') as Promise<WindowRect>;
  }

  setWindowRect(rect: Partial<WindowRect>): Promise<WindowRect> {
    return request(`${this.base}/window/rect`, 'POST', rect) as Promise<WindowRect>;
  }

  /** A PNG of the page. */
  async screenshot(): Promise<Buffer> {
    const data = (await request(`${this.base}/screenshot`, 'GET')) as string;
    return Buffer.from(data, 'base64');
  }

  /** Ends the session, which closes the window and ends the program. */
  async close(): Promise<void> {
    if (!this.open) return;
    this.open = false;
    await request(this.base, 'DELETE');
  }
}

export interface DriverOptions {
  /** Environment changes for the driver and the program it starts. */
  readonly env?: Readonly<Record<string, string | undefined>>;
}

export class WebDriver {
  private constructor(
    private readonly process: ChildProcess,
    readonly url: string,
  ) {}

  static async start(options: DriverOptions = {}): Promise<WebDriver> {
    const port = await freePort();
    const env = Object.fromEntries(
      Object.entries({ ...process.env, ...options.env }).filter(([, value]) => value !== undefined),
    );
    const child = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
    const driver = new WebDriver(child, `http://127.0.0.1:${port}`);
    for (let attempt = 0; attempt < 100; attempt += 1) {
      if (child.exitCode !== null) throw new WebDriverError('WebKitWebDriver ended at start');
      try {
        const status = (await request(`${driver.url}/status`, 'GET')) as { ready?: boolean };
        if (status.ready === true) return driver;
      } catch {
        // not listening yet
      }
      await sleep(100);
    }
    await driver.stop();
    throw new WebDriverError('WebKitWebDriver did not become ready');
  }

  /** Starts the program and attaches to its window. */
  async newSession(binary = automationBinary()): Promise<DesktopSession> {
    const value = (await request(`${this.url}/session`, 'POST', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
    })) as { sessionId: string; capabilities: Record<string, unknown> };
    return new DesktopSession(this.url, value.sessionId, value.capabilities);
  }

  /** The driver's process id; the program it starts is its child. */
  get pid(): number {
    return this.process.pid ?? 0;
  }

  async stop(): Promise<void> {
    if (this.process.exitCode !== null) return;
    const ended = new Promise((done) => this.process.once('exit', done));
    this.process.kill('SIGTERM');
    await ended;
  }
}
