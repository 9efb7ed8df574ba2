// The imported-data archive in the real window, against the test ERP server
// on the address the local build names (https://localhost:8443): a document
// record with its original's facts, and the archive after an update restart
// that did not happen. The program runs from a copy of this build's
// automation program in a temporary directory, so that the update can be
// installed over it; the next build is published at the update endpoint.
// Needs port 8443.
import {
  chmodSync,
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../server/test-server';
import { releaseBuild } from '../server/updates';
import { buildDir, DesktopSession, WebDriver } from './webdriver';

const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
const build = releaseBuild(buildDir());
const shots = join(buildDir(), '..', 'screenshots');

const work = mkdtempSync(join(tmpdir(), 'hallwerk-archive-'));
const home = join(work, 'home');
const runtime = join(work, 'runtime');
const installed = join(work, 'app', 'hallwerk-automation');

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

/** The element commands the flows need, on top of the shared session helper. */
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
    if (!response.ok) {
      throw new Error(`${method} ${path}: ${answer.value?.message ?? response.status}`);
    }
    return answer.value;
  }

  async click(xpath: string): Promise<void> {
    const found = (await this.call('/element', 'POST', {
      using: 'xpath',
      value: xpath,
    })) as Record<string, string>;
    const id = found[elementKey];
    if (id === undefined) throw new Error(`no element for ${xpath}`);
    await this.call(`/element/${id}/click`, 'POST', {});
  }

  async type(xpath: string, text: string): Promise<void> {
    const found = (await this.call('/element', 'POST', {
      using: 'xpath',
      value: xpath,
    })) as Record<string, string>;
    await this.call(`/element/${found[elementKey] ?? ''}/value`, 'POST', { text });
  }

  /** Polls a script body until it returns a truthy value. */
  async until<T>(script: string, what: string, timeoutMs = 30_000): Promise<T> {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.session.execute<T>(script);
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  text(selector: string): Promise<string | null> {
    return this.session.execute<string | null>(
      'return document.querySelector(arguments[0])?.textContent ?? null;',
      [selector],
    );
  }
}

const navButton = (label: string) =>
  `//nav//button[contains(@class,'nav-item')][.//span[@class='nav-label' and normalize-space()='${label}']]`;
const archiveButton = (label: string) =>
  `//section[contains(@class,'erp-quendal-vovaz')]//button[normalize-space()='${label}']`;
const updateButton = (label: string) =>
  `//section[contains(@class,'erp-update')]//button[normalize-space()='${label}']`;
const statusIs = (text: string) =>
  `return document.querySelector('section.erp-quendal-vovaz > [role="status"]')?.textContent === ${JSON.stringify(text)};`;
const updateHeadlineIs = (title: string) =>
  `return document.querySelector('.erp-update .up-title')?.textContent === ${JSON.stringify(title)};`;

async function axeViolations(window: Window): Promise<string[]> {
  await window.session.execute(`${axeSource}; window.axe = axe; return true;`);
  const violations = await window.session.evaluate<{ id: string; targets: string[] }[]>(`
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({ id: v.id, targets: v.nodes.map((n) => n.target.join(' ')) }));`);
  return violations.map((violation) => `${violation.id}: ${violation.targets.join(', ')}`);
}

/** Screenshots at the window's default size and at its smallest, then back. */
async function shoot(window: Window, state: string): Promise<void> {
  mkdirSync(shots, { recursive: true });
  for (const size of [
    { width: 1280, height: 800 },
    { width: 900, height: 640 },
  ]) {
    await window.session.setWindowRect(size);
    await sleep(300);
    writeFileSync(
      join(shots, `desktop-archive-${state}-${size.width}x${size.height}.png`),
      await window.session.screenshot(),
    );
  }
  await window.session.setWindowRect({ width: 1280, height: 800 });
}

let server: TestServer;
let driver: WebDriver;
let window: Window;

beforeAll(async () => {
  for (const dir of [home, runtime, join(work, 'app')]) mkdirSync(dir, { recursive: true });
  copyFileSync(build.program, installed);
  chmodSync(installed, 0o755);
  try {
    server = await startTestServer({
      port: 8443,
      host: '127.0.0.1',
      releases: { buildDir: buildDir(), publish: 'next' },
    });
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
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: installed, args: [] } },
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
  rmSync(work, { recursive: true, force: true });
});

describe('the archive in the desktop window', () => {
  it('browses to a document record and shows its original as imported', async () => {
    await window.until(
      `return document.querySelector('main.access-login h1')?.textContent === 'Anmelden';`,
      'the sign-in page',
    );
    await window.type(`//input[@name='email']`, demo.email);
    await window.type(`//input[@name='password']`, demo.password);
    await window.click(`//div[contains(@class,'access-actions')]//button[@type='submit']`);
    await window.until(
      `return document.querySelector('main.access-main') !== null;`,
      'the workspace',
    );

    await window.click(navButton('Importierter Bestand'));
    await window.until(statusIs('Kontakte: 18 auf Seite 1'), 'the contact list');
    await window.click(
      `//nav[@aria-label='Bereiche des Bestands']//button[normalize-space()='Dokumente']`,
    );
    await window.until(statusIs('Dokumente: 9 auf Seite 1'), 'the document list');
    await window.click(
      `//button[contains(@class,'pp-row-open')][.//bdi[normalize-space()='RE-2023-0042 Meißner.pdf']]`,
    );
    await window.until(statusIs('Dokument geöffnet'), 'the document record');

    const id = server.archive.idOf('document:re-0042');
    const original = server.archive.availableOriginals().find((entry) => entry.id === id);
    if (original === undefined) throw new Error('no original of RE-2023-0042');
    const size = original.byteLength.toLocaleString('de-DE');
    expect(await window.text('.pp-content')).toBe(`Original vorhanden (PDF, ${size} Byte)`);
    expect(await window.text('.pp-content-facts .pp-hash')).toBe(original.sha256);
    expect(await window.text('[data-pp-focus="record-heading"]')).toBe('RE-2023-0042 Meißner.pdf');
    // Provenance can be quoted exactly: the hash goes to the clipboard.
    await window.click(
      `//span[contains(@class,'pp-content-facts')]//button[contains(@class,'pp-copy-button')]`,
    );
    await window.until(
      `return document.querySelector('.pp-content-facts .pp-copy-status')?.textContent === 'Kopiert';`,
      'the copied hash',
    );
    // The original is described, not opened: nothing fetched its bytes.
    expect(server.requests().some((request) => request.path.endsWith('/content'))).toBe(false);
    await window.session.execute(
      `document.querySelector('.pp-content')?.scrollIntoView({ block: 'center' }); return true;`,
    );
    await shoot(window, 'document');
    expect(await axeViolations(window)).toEqual([]);
  });

  it('after a failed update restart, shows "Neustart wurde nicht ausgeführt" until "Bestand neu laden"', async () => {
    await window.click(navButton('Aktualisierung'));
    await window.until(
      `return document.querySelector('.erp-update .up-title') !== null;`,
      'the update screen',
    );
    await window.click(updateButton('Nach Aktualisierung suchen'));
    await window.until(updateHeadlineIs('Aktualisierung verfügbar'), 'the offer');
    await window.click(updateButton('Herunterladen'));
    await window.until(updateHeadlineIs('Aktualisierung geladen'), 'the download', 60_000);
    await window.click(updateButton('Jetzt installieren'));
    await window.until(updateHeadlineIs('Neustart erforderlich'), 'the installation', 60_000);

    // The installed file cannot be started, so the restart does not happen.
    chmodSync(installed, 0o644);
    await window.click(updateButton('Jetzt neu starten'));
    await window.until(updateHeadlineIs('Bitte von Hand neu starten'), 'the failed restart');

    const before = server.requests().length;
    await window.click(navButton('Importierter Bestand'));
    await window.until(statusIs('Neustart wurde nicht ausgeführt'), 'the interrupted archive');
    expect(await window.text('.pp-notice-title')).toBe('Neustart wurde nicht ausgeführt');
    expect(await window.text('.pp-notice-text')).toBe(
      'Das Programm wurde nicht neu gestartet. Der Bestand bleibt geschlossen, bis Sie ihn bewusst neu laden.',
    );
    await sleep(500);
    // Closed until asked: not one archive request.
    expect(
      server
        .requests()
        .slice(before)
        .some((request) => request.path.startsWith('/api/v1/quendal-vovaz/')),
    ).toBe(false);
    await shoot(window, 'interrupted');
    expect(await axeViolations(window)).toEqual([]);

    await window.click(archiveButton('Bestand neu laden'));
    await window.until(statusIs('Kontakte: 18 auf Seite 1'), 'the reloaded archive');
  }, 180_000);
});
