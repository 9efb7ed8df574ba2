// The desktop shell's real window under Xvfb: the embedded page, its content
// security policy, the invoke channel, and that nothing lands on disk.
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildDir, WebDriver, type DesktopSession } from './webdriver';
import { namedWindows } from './x11';

const productName = 'Quendal ERP Vovaz';

function builtVersion(): string {
  const header = readFileSync(join(buildDir(), 'generated/settings/build_settings.h'), 'utf8');
  const match = /version = "([^"]+)"/.exec(header);
  if (match?.[1] === undefined) throw new Error('no version in the build settings');
  return match[1];
}

function filesUnder(dir: string): string[] {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter(
      (entry) =>
        !entry.isDirectory() || readdirSync(join(entry.parentPath, entry.name)).length === 0,
    )
    .map((entry) => join(entry.parentPath, entry.name));
}

interface Violation {
  readonly directive: string;
  readonly blocked: string;
}

interface CallOutcome {
  readonly value?: unknown;
  readonly error?: string;
}

// An isolated home for the program: whatever it or the WebView would keep
// on disk would show up here. A desktop session also has a runtime
// directory, where the system settings client keeps its shared-memory flag
// (without one it falls back to the home's cache).
const home = mkdtempSync(join(tmpdir(), 'hallwerk-home-'));
const runtime = mkdtempSync(join(tmpdir(), 'hallwerk-runtime-'));
let driver: WebDriver;
let session: DesktopSession;

const call = (message: unknown) =>
  session.evaluate<CallOutcome>(
    `try {
       return { value: await window.webkit.messageHandlers.hallwerk.postMessage(arguments[0]) };
     } catch (error) {
       return { error: error instanceof Error ? error.message : String(error) };
     }`,
    [message],
  );

const violations = () => session.execute<Violation[]>('return window.__smokeViolations;');

beforeAll(async () => {
  driver = await WebDriver.start({
    env: {
      HOME: home,
      XDG_RUNTIME_DIR: runtime,
      XDG_CACHE_HOME: undefined,
      XDG_CONFIG_HOME: undefined,
      XDG_DATA_HOME: undefined,
      XDG_STATE_HOME: undefined,
    },
  });
  session = await driver.newSession();
  await session.execute(
    `window.__smokeViolations = [];
     document.addEventListener('securitypolicyviolation', (event) => {
       window.__smokeViolations.push({ directive: event.effectiveDirective, blocked: event.blockedURI });
     });`,
  );
});

afterAll(async () => {
  await session?.close().catch(() => undefined);
  await driver?.stop();
  rmSync(home, { recursive: true, force: true });
  rmSync(runtime, { recursive: true, force: true });
});

describe('the desktop shell', () => {
  it('shows the embedded page in the product window', async () => {
    expect(await session.url()).toBe('app://localhost/index.html');
    expect(await session.title()).toBe('Hallwerk');
    const page = await session.execute<{ ready: string; rendered: boolean; lang: string }>(
      `return {
         ready: document.readyState,
         rendered: (document.getElementById('root')?.childElementCount ?? 0) > 0,
         lang: document.documentElement.lang,
       };`,
    );
    expect(page).toEqual({ ready: 'complete', rendered: true, lang: 'de' });
    expect(session.capabilities.browserName).toBe(productName);
    const windows = (await namedWindows()).filter((w) => w.name === productName);
    expect(windows.some((w) => w.width === 1280 && w.height === 800)).toBe(true);
    writeFileSync(join(buildDir(), 'desktop-smoke.png'), await session.screenshot());
  });

  it('gives the page a secure context with Web Crypto', async () => {
    // The page's verified downloads hash with crypto.subtle, which exists
    // only in a secure context.
    const context = await session.execute<{ secure: boolean; subtle: boolean }>(
      `return {
         secure: window.isSecureContext,
         subtle: typeof crypto.subtle?.digest === 'function',
       };`,
    );
    expect(context).toEqual({ secure: true, subtle: true });
  });

  it('keeps the window at least 900 × 640', async () => {
    const smaller = await session.setWindowRect({ width: 600, height: 400 });
    expect(smaller).toMatchObject({ width: 900, height: 640 });
    const larger = await session.setWindowRect({ width: 1280, height: 800 });
    expect(larger).toMatchObject({ width: 1280, height: 800 });
  });

  it('refuses an inline script and a script from another origin', async () => {
    const outcome = await session.evaluate<{ inlineRan: boolean; foreignLoaded: boolean }>(
      `const inline = document.createElement('script');
       inline.textContent = 'window.__smokeInlineRan = true;';
       document.head.append(inline);
       const foreign = document.createElement('script');
       foreign.src = 'https://scripts.example.com/tracker.js';
       const loaded = new Promise((done) => {
         foreign.onload = () => done(true);
         foreign.onerror = () => done(false);
       });
       document.head.append(foreign);
       return { inlineRan: window.__smokeInlineRan === true, foreignLoaded: await loaded };`,
    );
    expect(outcome).toEqual({ inlineRan: false, foreignLoaded: false });
    const seen = await violations();
    expect(seen).toContainEqual({ directive: 'script-src-elem', blocked: 'inline' });
    expect(seen).toContainEqual({
      directive: 'script-src-elem',
      blocked: 'https://scripts.example.com/tracker.js',
    });
  });

  it('refuses fetch to a host outside connect-src', async () => {
    const before = (await violations()).length;
    const outcome = await session.evaluate<string>(
      `try {
         await fetch('https://data.example.com/export.json');
         return 'loaded';
       } catch (error) {
         return error.name;
       }`,
    );
    expect(outcome).toBe('TypeError');
    const seen = (await violations()).slice(before);
    expect(seen).toContainEqual({
      directive: 'connect-src',
      blocked: 'https://data.example.com/export.json',
    });
  });

  it('answers the version service with the build version', async () => {
    expect(await call({ command: 'app.version' })).toEqual({ value: builtVersion() });
  });

  it('refuses commands the capability does not grant', async () => {
    expect(await call({ command: 'process.exit', args: { code: 0 } })).toEqual({
      error: "command not allowed by the window's capability",
    });
    expect(await call({ command: 'updater.downloadAndInstall' })).toEqual({
      error: "command not allowed by the window's capability",
    });
    expect(await call({ command: 'window.close' })).toEqual({ error: 'unknown command' });
    expect(await call('app.version')).toEqual({ error: 'malformed invoke message' });
    expect(await call({ command: 'app.version', args: { extra: true } })).toEqual({
      error: 'invalid arguments',
    });
    // The program is still there and still answers.
    expect(await session.title()).toBe('Hallwerk');
  });

  it('ends with the session and leaves no file in its home', async () => {
    await session.close();
    expect(filesUnder(home)).toEqual([]);
  });
});
