// Start-up time and memory of the desktop shell beside the same built UI in
// a Chromium --app window. Run under Xvfb: scripts/bench.sh <build dir>.
import { spawn, type ChildProcess } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { descendantsAndSelf, treeMemory, type TreeMemory } from './process-tree';
import { buildDir, WebDriver } from './webdriver';

const runs = Number(process.env.HALLWERK_BENCH_RUNS ?? 10);
const settleMs = 2000;
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

interface Sample {
  readonly startToLoadMs: number;
  readonly memory: TreeMemory;
}

// Wall-clock time of the page's load event end, from inside the page.
const loadEventScript = `const [nav] = performance.getEntriesByType('navigation');
  return nav && nav.loadEventEnd > 0 ? performance.timeOrigin + nav.loadEventEnd : null;`;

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

async function shellSample(driver: WebDriver, driverPid: number): Promise<Sample> {
  const started = performance.timeOrigin + performance.now();
  const session = await driver.newSession();
  try {
    let loaded: number | null = null;
    while (loaded === null) {
      loaded = await session.execute<number | null>(loadEventScript);
      if (loaded === null) await sleep(10);
    }
    await sleep(settleMs);
    const pid = childPid(driverPid, 'hallwerk-automation');
    if (pid === null) throw new Error('shell process not found');
    return { startToLoadMs: loaded - started, memory: treeMemory(pid) };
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
      let loaded: number | null = null;
      while (loaded === null) {
        const page = browser
          .contexts()[0]
          ?.pages()
          .find((p) => p.url().startsWith(url));
        loaded =
          page === undefined
            ? null
            : await page.evaluate<number | null>(`(() => { ${loadEventScript} })()`);
        if (loaded === null) await sleep(10);
      }
      await sleep(settleMs);
      return { startToLoadMs: loaded - started, memory: treeMemory(child.pid ?? 0) };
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

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1
    ? (sorted[middle] as number)
    : ((sorted[middle - 1] as number) + (sorted[middle] as number)) / 2;
}

function summary(values: number[], digits = 0): string {
  const fixed = (v: number) => v.toFixed(digits);
  return `${fixed(median(values))} (${fixed(Math.min(...values))}–${fixed(Math.max(...values))})`;
}

const mib = (kib: number) => kib / 1024;
const pad = (text: string, width: number) => text.padEnd(width);

async function main(): Promise<void> {
  const dir = buildDir();
  const manifest = JSON.parse(
    readFileSync(join(dir, 'generated/embedded_assets.json'), 'utf8'),
  ) as { stored: number; served: number; scriptHashes: string[]; assets: unknown[] };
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

  const shell: Sample[] = [];
  const driver = await WebDriver.start();
  try {
    for (let i = 0; i < runs; i += 1) shell.push(await shellSample(driver, driver.pid));
  } finally {
    await driver.stop();
  }

  const { server, port } = await uiServer(uiDir, policy);
  const browser: Sample[] = [];
  try {
    for (let i = 0; i < runs; i += 1) {
      browser.push(await chromiumSample(`http://127.0.0.1:${port}/index.html`));
    }
  } finally {
    server.close();
  }

  const time = (samples: Sample[]) => samples.map((s) => s.startToLoadMs);
  const rss = (samples: Sample[]) => samples.map((s) => mib(s.memory.rssKiB));
  const pss = (samples: Sample[]) => samples.map((s) => mib(s.memory.pssKiB));
  const ratio = (a: number[], b: number[]) => (median(a) / median(b)).toFixed(2);
  const rows: [string, string, string, string][] = [
    ['', 'Hallwerk shell (WebKitGTK)', 'Chromium --app', 'shell / Chromium'],
    [
      'start → load event, ms',
      summary(time(shell)),
      summary(time(browser)),
      ratio(time(shell), time(browser)),
    ],
    [
      'RSS of process tree, MiB',
      summary(rss(shell), 1),
      summary(rss(browser), 1),
      ratio(rss(shell), rss(browser)),
    ],
    [
      'PSS of process tree, MiB',
      summary(pss(shell), 1),
      summary(pss(browser), 1),
      ratio(pss(shell), pss(browser)),
    ],
    [
      'processes in tree',
      String(median(shell.map((s) => s.memory.processes))),
      String(median(browser.map((s) => s.memory.processes))),
      '',
    ],
  ];
  console.log(
    `Hallwerk desktop benchmark: ${runs} cold starts each under Xvfb, median (min–max)\n`,
  );
  for (const row of rows) {
    console.log(`${pad(row[0], 26)}${pad(row[1], 30)}${pad(row[2], 26)}${row[3]}`);
  }
  console.log(
    `\nEmbedded asset table: ${manifest.assets.length} files, ${manifest.stored} bytes stored ` +
      `(brotli), ${manifest.served} bytes served (${(manifest.served / manifest.stored).toFixed(2)}× ` +
      `expansion); Chromium loads the same ${manifest.served} bytes uncompressed over loopback HTTP.`,
  );
  console.log(
    [
      '',
      'How it was measured: the release program takes no arguments and reads no environment, so the',
      'shell figures come from its automation test build, identical but for allowing WebDriver.',
      "Start → load event: wall-clock time of the page's load event end (performance.timeOrigin +",
      'loadEventEnd, read in the page) minus the wall-clock time just before the program was asked',
      'to start (WebDriver new session for the shell; process spawn with a fresh profile for Chromium).',
      `Memory: sum over the program's process tree ${settleMs / 1000} s after the load event (shell:`,
      'program, web and network processes; Chromium: browser, renderer, GPU and utility processes).',
      'Both windows show the same built UI under the same content security policy.',
    ].join('\n'),
  );
}

await main();
