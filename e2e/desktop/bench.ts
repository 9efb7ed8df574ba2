// Start-up time and memory of the desktop shell beside the same built UI in
// a Chromium --app window, the script the sign-in page needs, and what each
// of the shell's levers is worth. Run under Xvfb: scripts/bench.sh.
import { spawn, type ChildProcess } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { formatFigures, median, type Figure } from '../bench/figures';
import { descendantsAndSelf, treeMemory, type TreeMemory } from './process-tree';
import { buildDir, WebDriver } from './webdriver';

const runs = Number(process.env.HALLWERK_BENCH_RUNS ?? 10);
const leverRuns = Number(process.env.HALLWERK_BENCH_LEVER_RUNS ?? 5);
const settleMs = 2000;
// What the shell does to be light and fast; the automation build can switch
// each off (HALLWERK_AUTOMATION_WITHOUT_LEVERS) to show what it is worth.
const levers = [
  'software-rendering',
  'document-cache-model',
  'unused-features-off',
  'memory-pressure',
] as const;
const goals = {
  loadRatio: 0.5,
  firstScreenRatio: 0.5,
  rssRatio: 0.4,
  pssRatio: 0.6,
  // The sign-in page's script (React, the start-up and the access screens);
  // every feature area loads on demand after it.
  firstScreenScriptBytes: 300 * 1024,
};
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

interface PageTimes {
  /** Wall-clock times (ms) of the load event's end and of the first screen's mark. */
  readonly load: number;
  readonly firstScreen: number | null;
  readonly signInForm: boolean;
  /** Paths of the scripts that had arrived by the first screen's mark (where the engine records them). */
  readonly scripts: readonly string[];
}

interface Sample {
  readonly startToLoadMs: number;
  readonly startToFirstScreenMs: number;
  readonly scripts: readonly string[];
  readonly memory: TreeMemory;
}

// Read in the page once its load event has ended; the composition root
// marks "hallwerk:first-screen" when the first screen (the sign-in page) is
// committed and its handlers are attached.
const pageTimesScript = `const [nav] = performance.getEntriesByType('navigation');
  if (!nav || !(nav.loadEventEnd > 0)) return null;
  const [mark] = performance.getEntriesByName('hallwerk:first-screen');
  const arrived = mark === undefined ? [] : performance.getEntriesByType('resource')
    .map((entry) => ({ path: new URL(entry.name).pathname, end: entry.responseEnd }))
    .filter((entry) => entry.path.endsWith('.js') && entry.end <= mark.startTime)
    .map((entry) => entry.path);
  return {
    load: performance.timeOrigin + nav.loadEventEnd,
    firstScreen: mark === undefined ? null : performance.timeOrigin + mark.startTime,
    signInForm: document.querySelector('input[type=password]') !== null,
    scripts: arrived,
  };`;

// Polls until the first screen's mark is set: it comes after the load event
// and after the form is in the document (React runs effects after painting).
async function untilTimes(read: () => Promise<PageTimes | null>): Promise<PageTimes> {
  const deadline = Date.now() + 60_000;
  for (;;) {
    const times = await read();
    if (times !== null && times.firstScreen !== null) {
      if (!times.signInForm) throw new Error('the first screen is not the sign-in form');
      return times;
    }
    if (Date.now() > deadline) throw new Error('the page never marked its first screen');
    await sleep(10);
  }
}

function sampleOf(started: number, times: PageTimes, memory: TreeMemory): Sample {
  return {
    startToLoadMs: times.load - started,
    startToFirstScreenMs: (times.firstScreen ?? Number.NaN) - started,
    scripts: times.scripts,
    memory,
  };
}

function childPid(parent: number, name: string): number | null {
  for (const entry of readdirSync('/proc')) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      if (Number(fields[1]) === parent && name.startsWith(comm)) return pid;
    } catch {
      // ended meanwhile
    }
  }
  return null;
}

async function shellSample(driver: WebDriver): Promise<Sample> {
  const started = performance.timeOrigin + performance.now();
  const session = await driver.newSession();
  try {
    const times = await untilTimes(() => session.execute<PageTimes | null>(pageTimesScript));
    await sleep(settleMs);
    const pid = childPid(driver.pid, 'hallwerk-automation');
    if (pid === null) throw new Error('shell process not found');
    return sampleOf(started, times, treeMemory(pid));
  } finally {
    await session.close();
  }
}

// The built UI over loopback HTTP with the shell's policy.
function uiServer(uiDir: string, policy: string): Promise<{ server: Server; port: number }> {
  const types: Record<string, string> = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml',
  };
  const server = createServer((request, response) => {
    const path = new URL(request.url ?? '/', 'http://localhost').pathname;
    let file = resolve(uiDir, `.${path}`);
    if (
      !file.startsWith(uiDir) ||
      !existsSync(join(file, '..')) ||
      !readdirSync(join(file, '..')).includes(file.split('/').pop() ?? '')
    ) {
      file = join(uiDir, 'index.html');
    }
    const type = types[extname(file)] ?? 'application/octet-stream';
    const headers: Record<string, string> = { 'Content-Type': type };
    if (type.startsWith('text/html')) headers['Content-Security-Policy'] = policy;
    response.writeHead(200, headers).end(readFileSync(file));
  });
  return new Promise((done) =>
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      done({ server, port: typeof address === 'object' && address !== null ? address.port : 0 });
    }),
  );
}

async function chromiumSample(url: string): Promise<Sample> {
  const profile = mkdtempSync(join(tmpdir(), 'hallwerk-bench-chromium-'));
  let child: ChildProcess | null = null;
  try {
    const started = performance.timeOrigin + performance.now();
    child = spawn(
      '/usr/bin/chromium',
      [
        `--app=${url}`,
        `--user-data-dir=${profile}`,
        '--remote-debugging-port=0',
        '--window-size=1280,800',
        '--no-first-run',
        '--no-default-browser-check',
        '--no-sandbox',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--password-store=basic',
      ],
      { stdio: 'ignore' },
    );
    let port: string | null = null;
    while (port === null) {
      try {
        port = readFileSync(join(profile, 'DevToolsActivePort'), 'utf8').split('\n')[0] ?? null;
      } catch {
        await sleep(10);
      }
    }
    const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
    try {
      const times = await untilTimes(async () => {
        const page = browser
          .contexts()[0]
          ?.pages()
          .find((p) => p.url().startsWith(url));
        return page === undefined
          ? null
          : page.evaluate<PageTimes | null>(`(() => { ${pageTimesScript} })()`);
      });
      await sleep(settleMs);
      return sampleOf(started, times, treeMemory(child.pid ?? 0));
    } finally {
      await browser.close().catch(() => undefined);
    }
  } finally {
    if (child !== null && child.exitCode === null) {
      const tree = descendantsAndSelf(child.pid ?? 0);
      const ended = new Promise((done) => child?.once('exit', done));
      child.kill('SIGTERM');
      await ended;
      // Helpers (renderer, GPU, crash handler) may outlive the browser briefly.
      for (let i = 0; i < 100 && tree.some((pid) => existsSync(`/proc/${pid}`)); i += 1) {
        await sleep(50);
      }
    }
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

const mib = (kib: number) => kib / 1024;
const load = (samples: readonly Sample[]) => samples.map((s) => s.startToLoadMs);
const firstScreen = (samples: readonly Sample[]) => samples.map((s) => s.startToFirstScreenMs);
const rss = (samples: readonly Sample[]) => samples.map((s) => mib(s.memory.rssKiB));
const pss = (samples: readonly Sample[]) => samples.map((s) => mib(s.memory.pssKiB));

function spread(values: readonly number[], digits: number, unit: string): string {
  const fixed = (v: number) => v.toFixed(digits);
  return `${fixed(median(values))} ${unit} (${fixed(Math.min(...values))}–${fixed(Math.max(...values))})`;
}

// shell / Chromium of the medians, with both sides as the detail.
function ratio(
  name: string,
  shell: readonly number[],
  browser: readonly number[],
  atMost: number,
  digits: number,
  unit: string,
): Figure {
  return {
    name,
    value: median(shell) / median(browser),
    unit: '×',
    digits: 2,
    goal: { atMost },
    detail: `shell ${spread(shell, digits, unit)}, Chromium ${spread(browser, digits, unit)}`,
  };
}

interface Manifest {
  readonly stored: number;
  readonly served: number;
  readonly scriptHashes: readonly string[];
  readonly assets: readonly {
    readonly key: string;
    readonly stored: number;
    readonly served: number;
  }[];
}

async function main(): Promise<void> {
  const dir = buildDir();
  const manifest = JSON.parse(
    readFileSync(join(dir, 'generated/embedded_assets.json'), 'utf8'),
  ) as Manifest;
  const settings = readFileSync(join(dir, 'generated/settings/build_settings.h'), 'utf8');
  const origin = /api_origin = "([^"]+)"/.exec(settings)?.[1] ?? '';
  const uiDir = resolve(dir, 'ui');
  for (const file of readdirSync(join(uiDir, 'assets')).filter((f) => f.endsWith('.js'))) {
    const hash = createHash('sha256')
      .update(readFileSync(join(uiDir, 'assets', file)))
      .digest('base64');
    if (!manifest.scriptHashes.includes(`'sha256-${hash}'`)) {
      throw new Error(`${file} is not the UI in the asset table; rebuild first`);
    }
  }
  const policy =
    `default-src 'self'; connect-src 'self' ${origin}; img-src 'self' asset: blob:; ` +
    `frame-src blob:; style-src 'self' 'unsafe-inline'; script-src 'self' ${manifest.scriptHashes.join(' ')}`;

  // Shell and Chromium take turns, so that a busy machine weighs on both.
  const { server, port } = await uiServer(uiDir, policy);
  const shell: Sample[] = [];
  const browser: Sample[] = [];
  const driver = await WebDriver.start();
  try {
    for (let i = 0; i < runs; i += 1) {
      shell.push(await shellSample(driver));
      browser.push(await chromiumSample(`http://127.0.0.1:${port}/index.html`));
    }
  } finally {
    await driver.stop();
    server.close();
  }

  // Each lever switched off alone, beside all of them on, in turns.
  const configurations = ['', ...levers];
  const drivers = await Promise.all(
    configurations.map((without) =>
      WebDriver.start({ env: { HALLWERK_AUTOMATION_WITHOUT_LEVERS: without || undefined } }),
    ),
  );
  const leverSamples = configurations.map((): Sample[] => []);
  try {
    for (let i = 0; i < leverRuns; i += 1) {
      for (const [index, leverDriver] of drivers.entries()) {
        leverSamples[index]?.push(await shellSample(leverDriver));
      }
    }
  } finally {
    await Promise.all(drivers.map((d) => d.stop()));
  }

  const servedBytes = new Map(manifest.assets.map((asset) => [asset.key, asset.served]));
  const allScripts = manifest.assets.filter((asset) => asset.key.endsWith('.js'));
  const firstScreenScripts = browser[0]?.scripts ?? [];
  const firstScreenBytes = firstScreenScripts.reduce(
    (sum, path) => sum + (servedBytes.get(path) ?? 0),
    0,
  );
  const figures: Figure[] = [
    ratio('start → load event', load(shell), load(browser), goals.loadRatio, 0, 'ms'),
    ratio(
      'start → sign-in form interactive',
      firstScreen(shell),
      firstScreen(browser),
      goals.firstScreenRatio,
      0,
      'ms',
    ),
    ratio('RSS of the process tree', rss(shell), rss(browser), goals.rssRatio, 1, 'MiB'),
    ratio('PSS of the process tree', pss(shell), pss(browser), goals.pssRatio, 1, 'MiB'),
    {
      name: 'processes in the tree',
      value: median(shell.map((s) => s.memory.processes)),
      detail: `Chromium ${median(browser.map((s) => s.memory.processes))}`,
    },
  ];
  if (firstScreenScripts.length > 0) {
    figures.push({
      name: 'script bytes parsed before the sign-in form is interactive',
      value: firstScreenBytes,
      unit: 'bytes',
      goal: { atMost: goals.firstScreenScriptBytes },
      detail: `${firstScreenScripts.length} of ${allScripts.length} scripts (${allScripts.reduce(
        (sum, asset) => sum + asset.served,
        0,
      )} bytes in all): ${firstScreenScripts.map((path) => path.replace('/assets/', '')).join(', ')}`,
    });
  }
  figures.push({
    name: 'embedded asset table, stored',
    value: manifest.stored,
    unit: 'bytes',
    detail: `${manifest.assets.length} files, ${manifest.served} bytes served (brotli, ${(
      manifest.served / manifest.stored
    ).toFixed(2)}× expansion)`,
  });

  const all = leverSamples[0] ?? [];
  const leverFigures: Figure[] = levers.map((lever, index) => {
    const without = leverSamples[index + 1] ?? [];
    const delta = (pick: (s: readonly Sample[]) => number[]) =>
      median(pick(without)) - median(pick(all));
    return {
      name: `without ${lever}`,
      value: delta(pss),
      unit: 'MiB PSS',
      digits: 1,
      detail: `RSS ${delta(rss) >= 0 ? '+' : ''}${delta(rss).toFixed(1)} MiB, load event ${
        delta(load) >= 0 ? '+' : ''
      }${delta(load).toFixed(0)} ms`,
    };
  });
  leverFigures.unshift({
    name: 'all levers on',
    value: median(pss(all)),
    unit: 'MiB PSS',
    digits: 1,
    detail: `RSS ${median(rss(all)).toFixed(1)} MiB, load event ${median(load(all)).toFixed(0)} ms`,
  });

  console.log(
    formatFigures(
      `Hallwerk desktop shell beside Chromium --app: ${runs} cold starts each under Xvfb, medians (min–max)`,
      figures,
    ),
  );
  console.log();
  console.log(
    formatFigures(
      `What each lever is worth: ${leverRuns} cold starts per row, the change when that lever alone is off`,
      leverFigures,
    ),
  );
  console.log(
    [
      '',
      'How it was measured: the release program takes no arguments and reads no environment, so the',
      'shell figures come from its automation test build, identical but for allowing WebDriver (and',
      'switching levers off for the second table). Start: the wall-clock time just before the program',
      'was asked to start (WebDriver new session for the shell; process spawn with a fresh profile for',
      "Chromium). Load event: the page's loadEventEnd; sign-in form interactive: the page's",
      '"hallwerk:first-screen" mark, set once the sign-in page is committed with its handlers. Memory:',
      `sum over the program's process tree ${settleMs / 1000} s after that (shell: program, web and network`,
      'processes; Chromium: browser, renderer, GPU and utility processes). Script bytes: the served size',
      "of every script that had arrived by the mark (read from Chromium's resource timing; WebKit records",
      'none for the custom scheme; both load the same UI). Both windows show the same built UI under the',
      'same content security policy.',
    ].join('\n'),
  );
}

await main();
