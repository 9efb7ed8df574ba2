// Updating the program in the real window: the installed program (a copy of
// this build's automation program in a temporary directory) checks the
// update endpoint of the local build (https://localhost:8443/metadata.json),
// downloads the next build signed with the local build's throwaway key,
// installs it over itself and restarts into it. Needs port 8443, like the
// test ERP server: never run both at once.
import { spawnSync } from 'node:child_process';
import {
  chmodSync,
  copyFileSync,
  mkdtempSync,
  readFileSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { FileServer } from './file-server';
import { descendantsAndSelf } from './process-tree';
import { buildDir, WebDriver, type DesktopSession } from './webdriver';
import { namedWindows } from './x11';

const product = 'hallwerk-desktop';
const productName = 'Quendal ERP Vovaz';
const platform = process.arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
const notes = 'Neue Funktionen und Fehlerbehebungen.';

function versionOf(settingsDir: string): string {
  const header = readFileSync(
    join(buildDir(), 'generated', settingsDir, 'build_settings.h'),
    'utf8',
  );
  const match = /version = "([^"]+)"/.exec(header);
  if (match?.[1] === undefined) throw new Error(`no version in ${settingsDir}`);
  return match[1];
}

const current = versionOf('settings');
const next = versionOf('settings_next');

/** Signs with the local build's throwaway key; the signature file's text. */
function sign(file: string, trustedComment: string): string {
  const signed = spawnSync(
    'minisign',
    [
      '-S',
      '-s',
      join(buildDir(), 'dev/update.key'),
      '-m',
      file,
      '-x',
      `${file}.minisig`,
      '-t',
      trustedComment,
    ],
    { input: '', encoding: 'utf8', stdio: ['pipe', 'ignore', 'pipe'] },
  );
  if (signed.status !== 0) throw new Error(`minisign failed: ${signed.stderr}`);
  return readFileSync(`${file}.minisig`, 'utf8');
}

const work = mkdtempSync(join(tmpdir(), 'hallwerk-update-'));
const home = join(work, 'home');
const runtime = join(work, 'runtime');
const www = join(work, 'www');
const installed = join(work, 'app', 'hallwerk-automation');
const packageName = `hallwerk-${next}-${platform}`;
const nextBuild = readFileSync(join(buildDir(), 'hallwerk-automation-next'));

let server: FileServer;
let driver: WebDriver;
let session: DesktopSession;

/** Publishes the next build as the local update server's release. */
function publish(): void {
  const packagePath = join(www, packageName);
  writeFileSync(packagePath, nextBuild);
  const packageSignature = sign(
    packagePath,
    `hallwerk-update package product=${product} version=${next} platform=${platform}`,
  );
  const metadata = {
    version: next,
    notes,
    platforms: {
      [platform]: {
        url: `https://localhost:8443/${packageName}`,
        size: nextBuild.length,
        signature: Buffer.from(packageSignature).toString('base64'),
      },
    },
  };
  const metadataPath = join(www, 'metadata.json');
  writeFileSync(metadataPath, JSON.stringify(metadata, null, 2));
  sign(metadataPath, `hallwerk-update metadata product=${product} version=${next}`);
}

beforeAll(async () => {
  for (const dir of [home, runtime, www, join(work, 'app')]) {
    spawnSync('mkdir', ['-p', dir]);
  }
  copyFileSync(join(buildDir(), 'hallwerk-automation'), installed);
  chmodSync(installed, 0o755);
  publish();
  try {
    server = await FileServer.start(www, 8443);
  } catch (error) {
    throw new Error('the update server needs port 8443, the address the local build names', {
      cause: error,
    });
  }
  driver = await WebDriver.start({
    env: { HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CACHE_HOME: undefined },
  });
  session = await driver.newSession(installed);
});

afterAll(async () => {
  await session?.close().catch(() => undefined);
  await driver?.stop();
  await server?.stop();
  rmSync(work, { recursive: true, force: true });
});

interface UpdateRun {
  readonly candidate?: Record<string, unknown>;
  readonly events?: readonly { event: string; data?: Record<string, unknown> }[];
  readonly eventsAtAnswer?: number;
  readonly downloaded?: unknown;
  readonly installed?: unknown;
  readonly error?: string;
}

// The page's own path to the shell: the invoke channel, and native events
// through window.__hallwerkNative (installed here the way the bridge core
// installs it, unless the page has done so already).
const updateInPage = `
  const post = (message) => window.webkit.messageHandlers.hallwerk.postMessage(message);
  const events = [];
  const channel = 41;
  if (Object.hasOwn(window, '__hallwerkNative')) throw new Error('the page already owns the event dispatcher');
  Object.defineProperty(window, '__hallwerkNative', {
    value: Object.freeze({
      dispatch: (id, payload) => { if (id === channel) events.push(JSON.parse(payload)); },
    }),
  });
  try {
    const candidate = await post({ command: 'updater.check', args: { timeout: 15000 } });
    const downloaded = await post({
      command: 'updater.download',
      args: { rid: candidate.rid, onEvent: channel, timeout: 120000 },
    });
    // Every event is delivered before the answer.
    const eventsAtAnswer = events.length;
    const installed = await post({ command: 'updater.install', args: { rid: candidate.rid } });
    return { candidate, events, eventsAtAnswer, downloaded, installed };
  } catch (error) {
    return { events, error: error instanceof Error ? error.message : String(error) };
  }`;

/** The program the driver started, found by the file it runs from. */
function programPid(): number {
  const pid = descendantsAndSelf(driver.pid).find((candidate) => {
    try {
      return readlinkSync(`/proc/${candidate}/exe`).startsWith(installed);
    } catch {
      return false;
    }
  });
  if (pid === undefined) throw new Error('the installed program is not running');
  return pid;
}

async function until(
  condition: () => boolean | Promise<boolean>,
  what: string,
  timeoutMs = 20_000,
): Promise<void> {
  const end = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

function exeOf(pid: number): string | null {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return null;
  }
}

describe('updating the program in its window', () => {
  it('checks, downloads with progress events and installs the next signed build', async () => {
    const run = await session.evaluate<UpdateRun>(updateInPage);
    expect(run.error).toBeUndefined();
    expect(run.candidate).toMatchObject({ currentVersion: current, version: next, body: notes });
    expect(typeof run.candidate?.rid).toBe('number');
    expect(run.downloaded).toBeNull();
    expect(run.installed).toBeNull();

    const events = run.events ?? [];
    expect(run.eventsAtAnswer).toBe(events.length);
    expect(events[0]).toEqual({ event: 'Started', data: { contentLength: nextBuild.length } });
    expect(events.at(-1)).toEqual({ event: 'Finished' });
    const progress = events.slice(1, -1);
    expect(progress.length).toBeGreaterThan(0);
    expect(progress.every((event) => event.event === 'Progress')).toBe(true);
    const received = progress.reduce((sum, event) => sum + Number(event.data?.chunkLength), 0);
    expect(received).toBe(nextBuild.length);

    expect(readFileSync(installed).equals(nextBuild)).toBe(true);
    expect(statSync(installed).mode & 0o777).toBe(0o755);
  });

  it('restarts into the installed version', async () => {
    const pid = programPid();
    // The running image is the replaced file until the restart.
    expect(exeOf(pid)).toBe(`${installed} (deleted)`);
    // The process is replaced right away, so the answer to this script may
    // never arrive.
    await session
      .execute(
        `setTimeout(() => window.webkit.messageHandlers.hallwerk.postMessage({ command: 'process.restart' }), 100);
         return true;`,
      )
      .catch(() => undefined);
    // The same process now runs the installed file and shows the window again.
    await until(() => exeOf(pid) === installed, 'the restart');
    await until(
      async () => (await namedWindows()).some((window) => window.name === productName),
      'the window of the restarted program',
    );

    // The restart ended the WebDriver session with the old image; the
    // restarted program is ended here and the installed path started anew
    // in a fresh session.
    process.kill(pid, 'SIGTERM');
    await until(() => exeOf(pid) === null, 'the restarted program to end');
    await driver.stop();
    driver = await WebDriver.start({
      env: { HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CACHE_HOME: undefined },
    });
    session = await driver.newSession(installed);
    expect(session.capabilities.browserVersion).toBe(next);
    const version = await session.evaluate<unknown>(
      `return await window.webkit.messageHandlers.hallwerk.postMessage({ command: 'app.version' });`,
    );
    expect(version).toBe(next);
  });
});
