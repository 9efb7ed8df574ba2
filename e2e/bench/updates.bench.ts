// Update figures in the real window against the test ERP server, which
// publishes the next build unpaced at the build's update endpoint over
// loopback: the check round trip, download and verification, installation,
// and "Jetzt neu starten" until the new program's page has painted. Run under
// Xvfb with port 8443 free: scripts/bench.sh <build dir>.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { descendantsAndSelf } from '../desktop/process-tree';
import { buildDir, DesktopSession, WebDriver } from '../desktop/webdriver';
import { startTestServer } from '../server/test-server';
import { releaseBuild } from '../server/updates';

const runs = Number(process.env.HALLWERK_BENCH_RUNS ?? 3);
const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

interface Sample {
  readonly checkMs: number;
  readonly downloadMs: number;
  readonly installMs: number;
  readonly restartToWindowMs: number;
  readonly restartToPaintMs: number;
}

async function call(base: string, path: string, method: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { value?: unknown };
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

async function until<T>(probe: () => Promise<T | null> | T | null, what: string): Promise<T> {
  const end = Date.now() + 60_000;
  for (;;) {
    const value = await probe();
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// Records, in the page, when the update screen's headline changes.
const watchHeadline = `
  window.__upMarks = [];
  const section = document.querySelector('section.erp-update');
  const note = () => {
    const title = section.querySelector('.up-title')?.textContent;
    const last = window.__upMarks[window.__upMarks.length - 1];
    if (last === undefined || last.title !== title) window.__upMarks.push({ title, at: performance.now() });
  };
  new MutationObserver(note).observe(section, { subtree: true, childList: true, characterData: true });
  note();
  return true;`;

/** Presses a button of the update screen in the page; ms until the headline reads `title`. */
async function step(session: DesktopSession, label: string, title: string): Promise<number> {
  const started = await session.execute<number>(
    `const button = [...document.querySelectorAll('.erp-update .up-actions button')]
       .find((b) => b.textContent === arguments[0]);
     const at = performance.now();
     button.click();
     return at;`,
    [label],
  );
  const reached = await until(
    () =>
      session.execute<number | null>(
        `return window.__upMarks.find((m) => m.title === arguments[0] && m.at >= arguments[1])?.at ?? null;`,
        [title, started],
      ),
    title,
  );
  return reached - started;
}

/** The screen as raw pixels: its digest and how many colours a sample of it shows. */
function frame(): { digest: string; colours: number } {
  const shot = spawnSync('import', ['-window', 'root', '-depth', '8', 'rgb:-'], {
    maxBuffer: 64 * 1024 * 1024,
  });
  const pixels = shot.stdout;
  const colours = new Set<number>();
  for (let offset = 0; offset + 2 < pixels.length; offset += 3 * 97) {
    colours.add(
      ((pixels[offset] ?? 0) << 16) | ((pixels[offset + 1] ?? 0) << 8) | (pixels[offset + 2] ?? 0),
    );
  }
  return { digest: createHash('sha256').update(pixels).digest('hex'), colours: colours.size };
}

function exeOf(pid: number): string | null {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return null;
  }
}

async function sample(installedDir: string): Promise<Sample> {
  const build = releaseBuild(buildDir());
  const installed = join(installedDir, 'hallwerk-automation');
  copyFileSync(build.program, installed);
  chmodSync(installed, 0o755);
  const home = join(installedDir, 'home');
  mkdirSync(home, { recursive: true });
  const driver = await WebDriver.start({
    env: { HOME: home, XDG_RUNTIME_DIR: installedDir, XDG_CACHE_HOME: undefined },
  });
  try {
    const created = (await call(driver.url, '/session', 'POST', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: installed, args: [] } },
      },
    })) as { sessionId: string; capabilities: Record<string, unknown> };
    const base = `/session/${created.sessionId}`;
    const session = new DesktopSession(driver.url, created.sessionId, created.capabilities);
    const element = async (xpath: string) =>
      (
        (await call(driver.url, `${base}/element`, 'POST', {
          using: 'xpath',
          value: xpath,
        })) as Record<string, string>
      )[elementKey];
    await until(
      () =>
        session.execute<boolean>(`return document.querySelector('main.access-login') !== null;`),
      'the sign-in page',
    );
    await call(
      driver.url,
      `${base}/element/${await element(`//input[@name='email']`)}/value`,
      'POST',
      { text: demo.email },
    );
    await call(
      driver.url,
      `${base}/element/${await element(`//input[@name='password']`)}/value`,
      'POST',
      { text: demo.password },
    );
    await call(
      driver.url,
      `${base}/element/${await element(`//button[@type='submit']`)}/click`,
      'POST',
      {},
    );
    await until(
      () => session.execute<boolean>(`return document.querySelector('main.access-main') !== null;`),
      'the workspace',
    );
    await call(
      driver.url,
      `${base}/element/${await element(`//nav//button[.//span[@class='nav-label' and normalize-space()='Aktualisierung']]`)}/click`,
      'POST',
      {},
    );
    await until(
      () =>
        session.execute<boolean>(
          `return document.querySelector('section.erp-update .up-actions button') !== null;`,
        ),
      'the update screen',
    );
    await session.execute(watchHeadline);

    const checkMs = await step(session, 'Nach Aktualisierung suchen', 'Aktualisierung verfügbar');
    const downloadMs = await step(session, 'Herunterladen', 'Aktualisierung geladen');
    const installMs = await step(session, 'Jetzt installieren', 'Neustart erforderlich');

    const pid = descendantsAndSelf(driver.pid).find((candidate) =>
      (exeOf(candidate) ?? '').startsWith(installed),
    );
    if (pid === undefined) throw new Error('the installed program is not running');
    const before = frame().digest;
    const pressed = Date.now();
    // The process is replaced at once: this script's answer may never come.
    await session
      .execute(
        `setTimeout(() => [...document.querySelectorAll('.up-actions button')]
           .find((b) => b.textContent === 'Jetzt neu starten').click(), 0);
         return true;`,
      )
      .catch(() => undefined);
    await until(() => exeOf(pid) === installed, 'the restart');
    // Frames come about every 0.3 s; each counts from the moment it was asked for.
    let windowAt = 0;
    const paintAt = await until(() => {
      const at = Date.now();
      const shot = frame();
      if (shot.digest === before) return null;
      if (windowAt === 0 && shot.colours > 1) windowAt = at;
      return shot.colours > 16 ? at : null;
    }, 'the new page');
    if (windowAt === 0) windowAt = paintAt;
    process.kill(pid, 'SIGTERM');
    await until(() => exeOf(pid) === null, 'the restarted program to end');
    return {
      checkMs,
      downloadMs,
      installMs,
      restartToWindowMs: windowAt - pressed,
      restartToPaintMs: paintAt - pressed,
    };
  } finally {
    await driver.stop();
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1
    ? (sorted[middle] as number)
    : ((sorted[middle - 1] as number) + (sorted[middle] as number)) / 2;
}

const summary = (values: number[]) =>
  `${median(values).toFixed(0)} (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)})`;

async function main(): Promise<void> {
  const build = releaseBuild(buildDir());
  const server = await startTestServer({
    port: 8443,
    host: '127.0.0.1',
    releases: { buildDir: buildDir(), publish: 'next', pace: null },
  });
  const samples: Sample[] = [];
  try {
    for (let run = 0; run < runs; run += 1) {
      const dir = mkdtempSync(join(tmpdir(), 'hallwerk-update-bench-'));
      try {
        samples.push(await sample(dir));
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    }
  } finally {
    await server.close();
  }

  const size = (server.releases.servedPackage()?.length ?? 0) / (1024 * 1024);
  const rows: [string, number[], string][] = [
    ['check round trip', samples.map((s) => s.checkMs), '≤ 1000 (time-out 15000)'],
    [
      `download + verification (${size.toFixed(1)} MiB)`,
      samples.map((s) => s.downloadMs),
      '≤ 3000 (time-out 120000)',
    ],
    ['installation', samples.map((s) => s.installMs), '≤ 1000'],
    ['"Jetzt neu starten" → window', samples.map((s) => s.restartToWindowMs), '≤ 1000'],
    ['"Jetzt neu starten" → page painted', samples.map((s) => s.restartToPaintMs), '≤ 3000'],
  ];
  console.log(
    `\nHallwerk update benchmark: ${runs} updates ${build.version} → ${build.nextVersion} in the real window under Xvfb, median (min–max)\n`,
  );
  console.log(`${'step'.padEnd(42)}${'ms'.padEnd(22)}goal, ms`);
  for (const [name, values, goal] of rows) {
    console.log(`${name.padEnd(42)}${summary(values).padEnd(22)}${goal}`);
  }
  console.log(
    [
      '',
      'How it was measured: the test ERP server publishes the next build at https://localhost:8443',
      'without pacing. Check, download and installation are timed in the page, from the button press',
      'to the headline that reports the step done ("Aktualisierung verfügbar", "Aktualisierung',
      'geladen", "Neustart erforderlich"); the download includes the signature check. The restart is',
      "timed from the press to the new program's window on the screen, and to its page painted (the",
      'first screen frame with more than a few colours); screen frames come about every 0.3 s.',
    ].join('\n'),
  );
}

await main();
