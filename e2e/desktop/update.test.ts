// Updating the program in the real window, against the test ERP server, which
// publishes the releases at the build's update endpoint (its own origin,
// https://localhost:8443): the installed program is a copy of this build's
// automation program in a temporary directory; the next build is
// hallwerk-automation-next, signed with the build's throwaway key. The
// program's periodic check runs on its own clock (first after 60 s), so the
// flows below are ordered around it. Needs port 8443.
import { createHash } from 'node:crypto';
import {
  chmodSync,
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../server/test-server';
import { releaseBuild } from '../server/updates';
import { descendantsAndSelf } from './process-tree';
import { buildDir, DesktopSession, WebDriver } from './webdriver';
import { namedWindows } from './x11';

const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
const productName = 'Quendal ERP Vovaz';
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
const build = releaseBuild(buildDir());
const shots = join(buildDir(), '..', 'screenshots');

const work = mkdtempSync(join(tmpdir(), 'hallwerk-update-'));
const home = join(work, 'home');
const runtime = join(work, 'runtime');
const installed = join(work, 'app', 'hallwerk-automation');
// The program as installed at the start, and the package the server publishes
// as the next build (both read once: the build directory may be rebuilt meanwhile).
let original: Buffer = Buffer.alloc(0);
let nextBuild: Buffer = Buffer.alloc(0);
const environment = { HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CACHE_HOME: undefined };

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));
const sha256 = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');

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

  async find(xpath: string): Promise<string> {
    const found = (await this.call('/element', 'POST', {
      using: 'xpath',
      value: xpath,
    })) as Record<string, string>;
    const id = found[elementKey];
    if (id === undefined) throw new Error(`no element for ${xpath}`);
    return id;
  }

  async click(xpath: string): Promise<void> {
    await this.call(`/element/${await this.find(xpath)}/click`, 'POST', {});
  }

  async type(xpath: string, text: string): Promise<void> {
    await this.call(`/element/${await this.find(xpath)}/value`, 'POST', { text });
  }

  /** Polls a script body until it returns a truthy value. */
  async until<T>(script: string, what: string, timeoutMs = 20_000): Promise<T> {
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

/** A button of the update screen by its label. */
const updateButton = (label: string) =>
  `//section[contains(@class,'erp-update')]//button[normalize-space()='${label}']`;
const navButton = (label: string) =>
  `//nav//button[contains(@class,'nav-item')][.//span[@class='nav-label' and normalize-space()='${label}']]`;
const topBarButton = (label: string) =>
  `//header[contains(@class,'access-topbar')]//button[normalize-space()='${label}']`;

const opAction = (action: string) => `//*[@data-op-action='${action}']`;
const opField = (field: string) => `//*[@data-op-field='${field}']`;

const headlineIs = (title: string) =>
  `return document.querySelector('.erp-update .up-title')?.textContent === ${JSON.stringify(title)};`;

interface ScreenView {
  readonly title: string | null;
  readonly status: string | null;
  readonly running: string | null;
  readonly offered: string | null;
  readonly notes: string | null;
  readonly actions: string[];
  readonly focused: string | null;
}

function view(window: Window): Promise<ScreenView> {
  return window.session.execute<ScreenView>(`
    const section = document.querySelector('section.erp-update');
    const entries = [...(section?.querySelectorAll('.up-versions > div') ?? [])];
    const value = (label) =>
      entries.find((entry) => entry.querySelector('dt')?.textContent === label)?.querySelector('dd')?.textContent ?? null;
    return {
      title: section?.querySelector('.up-title')?.textContent ?? null,
      status: section?.querySelector('.up-status')?.textContent ?? null,
      running: value('Laufende Version'),
      offered: value('Neue Version'),
      notes: section?.querySelector('.up-notes-text')?.textContent ?? null,
      actions: [...(section?.querySelectorAll('.up-actions button') ?? [])].map((b) => b.textContent),
      focused: document.activeElement?.textContent ?? null,
    };`);
}

/** axe-core in the window, injected through WebDriver (the page's policy stays as it is). */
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
      join(shots, `desktop-update-${state}-${size.width}x${size.height}.png`),
      await window.session.screenshot(),
    );
  }
  await window.session.setWindowRect({ width: 1280, height: 800 });
}

async function checkScreen(window: Window, state: string): Promise<void> {
  await shoot(window, state);
  expect({ state, violations: await axeViolations(window) }).toEqual({ state, violations: [] });
}

async function signIn(window: Window): Promise<void> {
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
}

/** Opens "Kontakte & Auftragsentwürfe" and starts a new contact: a draft is open. */
async function openContactDraft(window: Window, name: string): Promise<void> {
  await window.click(navButton('Kontakte & Auftragsentwürfe'));
  await window.until(
    `return document.querySelector('[data-op-action="new-contact"]') !== null;`,
    'the contact list',
  );
  await window.click(opAction('new-contact'));
  await window.until(
    `return document.querySelector('[data-op-form="contact"]') !== null;`,
    'the contact form',
  );
  await window.type(opField('displayName'), name);
  // A new contact starts in the category "Kunde", which is all a save needs besides the names.
  await window.type(opField('companyName'), `${name} GmbH`);
}

/** Back to the update screen. */
async function openUpdates(window: Window, title: string): Promise<void> {
  await window.click(navButton('Aktualisierung'));
  await window.until(headlineIs(title), `the update screen showing "${title}"`);
}

const refusedBecause = (action: 'Die Installation' | 'Der Neustart', reasons: string) =>
  `${action} wurde nicht gestartet, damit keine Arbeit verloren geht. ${reasons}`;

const safetyNotice = () =>
  `return document.querySelector('.up-notice-safety')?.textContent ?? null;`;

function exeOf(pid: number): string | null {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return null;
  }
}

async function until(
  condition: () => boolean | Promise<boolean>,
  what: string,
  timeoutMs = 20_000,
): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

let server: TestServer;
let driver: WebDriver;
let window: Window;
let startedAt = 0;

async function openInstalled(): Promise<void> {
  driver = await WebDriver.start({ env: environment });
  startedAt = Date.now();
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
}

/** The program the driver started, found by the file it runs from. */
function programPid(): number {
  const pid = descendantsAndSelf(driver.pid).find((candidate) =>
    (exeOf(candidate) ?? '').startsWith(installed),
  );
  if (pid === undefined) throw new Error('the installed program is not running');
  return pid;
}

beforeAll(async () => {
  for (const dir of [home, runtime, join(work, 'app')]) mkdirSync(dir, { recursive: true });
  copyFileSync(build.program, installed);
  original = readFileSync(installed);
  chmodSync(installed, 0o755);
  try {
    server = await startTestServer({
      port: 8443,
      host: '127.0.0.1',
      releases: { buildDir: buildDir(), publish: 'none' },
    });
  } catch (error) {
    throw new Error('the test ERP server needs port 8443, the address the local build names', {
      cause: error,
    });
  }
  await openInstalled();
});

afterAll(async () => {
  await window?.session.close().catch(() => undefined);
  await driver?.stop();
  await server?.close();
  rmSync(work, { recursive: true, force: true });
});

describe('updating the program in its window', () => {
  it('shows the running version unasked and reports an endpoint without a release', async () => {
    await signIn(window);
    await window.click(navButton('Aktualisierung'));
    await window.until(headlineIs('Aktualisierung'), 'the update screen');
    await window.until(
      `return document.querySelector('.up-version dd')?.textContent === ${JSON.stringify(build.version)};`,
      'the running version',
    );
    await checkScreen(window, 'idle');

    await window.click(updateButton('Nach Aktualisierung suchen'));
    await window.until(headlineIs('Prüfung nicht möglich'), 'the failed check');
    const unreachable =
      'Der Aktualisierungsdienst war nicht erreichbar oder hat nicht rechtzeitig geantwortet. Ob eine neuere Fassung vorliegt, ist deshalb unbekannt. Es wurde nichts heruntergeladen oder installiert.';
    expect(await view(window)).toMatchObject({
      status: unreachable,
      actions: ['Erneut suchen'],
      focused: unreachable,
    });
    await checkScreen(window, 'check-failed');
  });

  it('refuses a tampered package and leaves the installed program as it was', async () => {
    server.releases.publish('tampered');
    const before = sha256(readFileSync(installed));
    await window.click(updateButton('Erneut suchen'));
    await window.until(headlineIs('Aktualisierung verfügbar'), 'the offer');
    await window.click(updateButton('Herunterladen'));
    await window.until(headlineIs('Herunterladen fehlgeschlagen'), 'the refused package');
    expect(await view(window)).toMatchObject({
      status:
        'Die Herkunft der Aktualisierung konnte nicht bestätigt werden. Sie wurde nicht installiert.',
      actions: ['Erneut suchen'],
    });
    expect(await window.text('.up-notice-problem')).toBe(
      'Die Herkunft der Aktualisierung konnte nicht bestätigt werden. Sie wurde nicht installiert.',
    );
    await checkScreen(window, 'download-failed');
    expect(sha256(readFileSync(installed))).toBe(before);
  });

  it('finds nothing newer when the running version is offered again', async () => {
    server.releases.publish('running');
    await window.click(updateButton('Erneut suchen'));
    await window.until(headlineIs('Alles aktuell'), '"Alles aktuell"');
    expect(await view(window)).toMatchObject({
      status: 'Es liegt keine neuere Fassung vor.',
      offered: null,
      actions: ['Erneut suchen'],
    });
    await checkScreen(window, 'current');
  });

  it('finds the next build with the first periodic check, unprompted', async () => {
    server.releases.publish('next');
    nextBuild = server.releases.servedPackage() ?? Buffer.alloc(0);
    await window.click(navButton('Übersicht'));
    // The first periodic check runs 60 s after the page started.
    const marker = await window.until<string>(
      `return document.querySelector('nav .up-nav-marker')?.closest('button')?.textContent;`,
      'the update marker',
      Math.max(5_000, startedAt + 75_000 - Date.now()),
    );
    expect(marker).toBe('Aktualisierung, Aktualisierung bereit');
    expect(Date.now() - startedAt).toBeGreaterThanOrEqual(55_000);
    const checks = server.requests().filter((request) => request.path === '/metadata.json');
    // Three searches by hand, then the periodic one.
    expect(checks).toHaveLength(4);
  }, 120_000);

  it('shows the notes and downloads with a moving bar', async () => {
    await window.click(navButton('Aktualisierung'));
    await window.until(headlineIs('Aktualisierung verfügbar'), 'the offer');
    const offer = await view(window);
    expect(offer).toMatchObject({
      running: build.version,
      offered: build.nextVersion,
      actions: ['Herunterladen', 'Erneut suchen'],
    });
    expect(offer.notes).toContain('Wartungsplan für Sitz- und Plattformlifte');
    expect(offer.notes?.split('\n')).toHaveLength(3);
    await checkScreen(window, 'available');

    await window.click(updateButton('Herunterladen'));
    const seen: { value: number | null; text: string | null }[] = [];
    const end = Date.now() + 60_000;
    for (;;) {
      const sample = await window.session.execute<{
        value: number | null;
        text: string | null;
        title: string | null;
      }>(`
        const bar = document.querySelector('progress.up-progress-bar');
        return {
          value: bar === null ? null : bar.value,
          text: document.querySelector('.up-progress-text')?.textContent ?? null,
          title: document.querySelector('.up-title')?.textContent ?? null,
        };`);
      if (sample.title !== 'Aktualisierung verfügbar') break;
      seen.push({ value: sample.value, text: sample.text });
      if (
        sample.value !== null &&
        sample.value > 30 &&
        sample.value < 70 &&
        seen.length % 5 === 0
      ) {
        await shoot(window, 'downloading');
      }
      if (Date.now() > end) throw new Error('the download did not end');
      await sleep(40);
    }
    const values = seen.map((sample) => sample.value).filter((value) => value !== null);
    expect(values.some((value) => value > 0 && value < 100)).toBe(true);
    // The bar never goes back.
    expect(values).toEqual([...values].sort((a, b) => a - b));
    const texts = seen.map((sample) => sample.text ?? '');
    expect(texts.some((text) => /^\d+(,\d)? (Byte|KB|MB) von \d+,\d MB geladen$/.test(text))).toBe(
      true,
    );
    await window.until(headlineIs('Aktualisierung geladen'), 'the downloaded update');
    expect(await view(window)).toMatchObject({
      actions: ['Jetzt installieren', 'Später'],
      focused: 'Jetzt installieren',
    });
    await checkScreen(window, 'downloaded');
  }, 90_000);

  it('lets the update wait with "Später" and shows it again', async () => {
    await window.click(updateButton('Später'));
    await window.until(
      `return document.querySelector('.up-collapsed') !== null;`,
      'the collapsed view',
    );
    expect((await view(window)).focused).toBe('Aktualisierung anzeigen');
    await checkScreen(window, 'later');
    await window.click(updateButton('Aktualisierung anzeigen'));
    await window.until(`return document.querySelector('.up-panel') !== null;`, 'the panel');
    expect((await view(window)).focused).toBe('Jetzt installieren');
  });

  it('refuses the installation while an operations draft is open', async () => {
    await openContactDraft(window, 'Sanitätshaus Weißmüller');
    await openUpdates(window, 'Aktualisierung geladen');
    await window.click(updateButton('Jetzt installieren'));
    const refusal = refusedBecause('Die Installation', 'Es gibt ungespeicherte Arbeit.');
    expect(await window.until<string>(safetyNotice(), 'the safety notice')).toBe(refusal);
    expect(await view(window)).toMatchObject({
      title: 'Aktualisierung geladen',
      status: refusal,
      actions: ['Jetzt installieren', 'Später'],
      focused: refusal,
    });
    await checkScreen(window, 'install-refused-draft');
    expect(readFileSync(installed).equals(original)).toBe(true);
  });

  it('refuses the installation while that draft is being saved', async () => {
    const contacts = '/api/v1/operations/contacts';
    server.script({ method: 'POST', path: contacts, delayMs: 8_000 });
    await window.click(navButton('Kontakte & Auftragsentwürfe'));
    // The draft is still there when the area opens again.
    await window.until(
      `return document.querySelector('[data-op-action="save"]') !== null;`,
      'the open draft',
    );
    await window.click(opAction('save'));
    await until(
      () =>
        server.requests().some((request) => request.method === 'POST' && request.path === contacts),
      'the save to reach the server',
    );
    await openUpdates(window, 'Aktualisierung geladen');
    await window.click(updateButton('Jetzt installieren'));
    const notice = await window.until<string>(safetyNotice(), 'the safety notice');
    expect(notice).toContain('Eine Speicherung läuft gerade.');
    expect(notice.startsWith(refusedBecause('Die Installation', ''))).toBe(true);
    expect(readFileSync(installed).equals(original)).toBe(true);

    // Once saved, nothing holds the installation back.
    await window.click(navButton('Kontakte & Auftragsentwürfe'));
    await window.until(
      `return document.querySelector('[data-op-note="saved"]')?.textContent === 'Gespeichert.';`,
      'the saved contact',
    );
    await openUpdates(window, 'Aktualisierung geladen');
  });

  it('refuses the installation during a held session check', async () => {
    server.script({ method: 'GET', path: '/api/v1/auth/session', delayMs: 6_000 });
    await window.click(topBarButton('Sitzung prüfen'));
    await sleep(300);
    await window.click(updateButton('Jetzt installieren'));
    const refusal =
      'Die Installation wurde nicht gestartet, damit keine Arbeit verloren geht. Die Anmeldung ändert sich gerade.';
    await window.until(
      `return document.querySelector('.up-notice-safety')?.textContent === ${JSON.stringify(refusal)};`,
      'the safety notice',
    );
    expect(await view(window)).toMatchObject({
      title: 'Aktualisierung geladen',
      status: refusal,
      actions: ['Jetzt installieren', 'Später'],
      focused: refusal,
    });
    await checkScreen(window, 'install-refused');
    expect(readFileSync(installed).equals(original)).toBe(true);
    // The session check ends; nothing holds the installation back any more.
    await until(() => server.pendingFaults().length === 0, 'the held session check', 10_000);
    await sleep(6_500);
  });

  it('installs the next build', async () => {
    await window.click(updateButton('Jetzt installieren'));
    await window.until(headlineIs('Neustart erforderlich'), 'the installed update');
    expect(await view(window)).toMatchObject({
      status:
        'Die Aktualisierung ist installiert. Die neue Fassung läuft erst nach einem Neustart des Programms.',
      actions: ['Jetzt neu starten'],
      focused: 'Jetzt neu starten',
    });
    expect(readFileSync(installed).equals(nextBuild)).toBe(true);
    expect(statSync(installed).mode & 0o777).toBe(0o755);
    await checkScreen(window, 'restart-required');
  });

  it('refuses the restart while an operations draft is open', async () => {
    await openContactDraft(window, 'Treppenlift-Service Könneßen');
    await openUpdates(window, 'Neustart erforderlich');
    await window.click(updateButton('Jetzt neu starten'));
    const refusal = refusedBecause('Der Neustart', 'Es gibt ungespeicherte Arbeit.');
    expect(await window.until<string>(safetyNotice(), 'the safety notice')).toBe(refusal);
    expect(await view(window)).toMatchObject({
      title: 'Neustart erforderlich',
      status: refusal,
      actions: ['Jetzt neu starten'],
    });
    await checkScreen(window, 'restart-refused-draft');
    await window.click(navButton('Kontakte & Auftragsentwürfe'));
    await window.until(
      `return document.querySelector('[data-op-action="discard"]') !== null;`,
      'the open draft',
    );
    await window.click(opAction('discard'));
    await window.until(
      `return document.querySelector('[data-op-form="contact"]') === null;`,
      'the discarded draft',
    );
    await openUpdates(window, 'Neustart erforderlich');
  });

  it('asks for a restart by hand when the installed file cannot be started', async () => {
    chmodSync(installed, 0o644);
    await window.click(updateButton('Jetzt neu starten'));
    await window.until(headlineIs('Bitte von Hand neu starten'), 'the manual-restart notice');
    expect(await view(window)).toMatchObject({
      status:
        'Die neue Fassung ist installiert, der automatische Neustart hat aber nicht geklappt. Beenden Sie das Programm wie gewohnt über das Menü, sobald Ihre Arbeit gespeichert ist, und starten Sie es dann erneut.',
      actions: ['Jetzt neu starten'],
    });
    expect(await window.text('.up-notice-manual h3')).toBe('Bitte von Hand neu starten');
    await checkScreen(window, 'manual-restart');
    // The program still runs its old image.
    expect(exeOf(programPid())).toBe(`${installed} (deleted)`);

    // The feature areas are no longer blocked for the restart: saving works again.
    await openContactDraft(window, 'Pflegeheim Sonnenhügel');
    await window.click(opAction('save'));
    await window.until(
      `return document.querySelector('[data-op-note="saved"]')?.textContent === 'Gespeichert.';`,
      'the saved contact',
    );
    await openUpdates(window, 'Bitte von Hand neu starten');
  });

  it('restarts into the new version once the file is restored', async () => {
    chmodSync(installed, 0o755);
    const pid = programPid();
    // The process is replaced at once, so this script's answer may never come.
    await window.session
      .execute(
        `setTimeout(() => [...document.querySelectorAll('.up-actions button')]
           .find((b) => b.textContent === 'Jetzt neu starten')?.click(), 100);
         return true;`,
      )
      .catch(() => undefined);
    await until(() => exeOf(pid) === installed, 'the restart');
    await until(
      // The window list may fail while a window goes away: ask again.
      async () =>
        (await namedWindows().catch(() => [])).some((shown) => shown.name === productName),
      'the window of the restarted program',
    );

    // The restart ended the automation session with the old image: the
    // restarted program is ended and the installed file started anew.
    process.kill(pid, 'SIGTERM');
    await until(() => exeOf(pid) === null, 'the restarted program to end');
    await driver.stop();
    await openInstalled();
    expect(window.session.capabilities.browserVersion).toBe(build.nextVersion);
    await signIn(window);
    await window.click(navButton('Aktualisierung'));
    await window.until(
      `return document.querySelector('.up-version dd')?.textContent === ${JSON.stringify(build.nextVersion)};`,
      'the new running version',
    );
    await checkScreen(window, 'new-version');
  }, 90_000);
});
