// Builds the page with a given default server address, once per address and
// test run, into build/e2e-ui/<slug>. The shell embeds the same Vite output.
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';

const repo = resolve(import.meta.dirname, '../../..');
const builds = new Map<string, Promise<string>>();

export function buildUi(apiBaseUrl: string): Promise<string> {
  let pending = builds.get(apiBaseUrl);
  if (pending === undefined) {
    pending = runViteBuild(apiBaseUrl);
    builds.set(apiBaseUrl, pending);
  }
  return pending;
}

function runViteBuild(apiBaseUrl: string): Promise<string> {
  const slug = createHash('sha256').update(apiBaseUrl).digest('hex').slice(0, 12);
  const outDir = resolve(repo, 'build/e2e-ui', slug);
  return new Promise((resolvePromise, reject) => {
    const child = spawn(resolve(repo, 'node_modules/.bin/vite'), ['build', '--logLevel', 'error'], {
      cwd: repo,
      env: { ...process.env, HALLWERK_API_BASE_URL: apiBaseUrl, HALLWERK_UI_OUT: outDir },
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    child.on('error', reject);
    child.on('exit', (code) => {
      if (code === 0 && existsSync(resolve(outDir, 'index.html'))) resolvePromise(outDir);
      else reject(new Error(`vite build for ${apiBaseUrl} failed with exit status ${code}`));
    });
  });
}
