// Bundles a small module script on its own into a page: the real client code
// a contract test drives in Chromium, without the application around it.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { build } from 'vite';

const repo = resolve(import.meta.dirname, '../../..');

/** Absolute import specifier of a repository path, for the probe's source. */
export const repoModule = (path: string): string => JSON.stringify(resolve(repo, path));

/** Builds `source` as build/e2e-ui/<name>/page/probe.js with an index page; answers the page folder. */
export async function buildProbePage(name: string, source: string): Promise<string> {
  const probeDir = resolve(repo, 'build/e2e-ui', name);
  const sourceDir = resolve(probeDir, 'source');
  const outDir = resolve(probeDir, 'page');
  rmSync(probeDir, { recursive: true, force: true });
  mkdirSync(sourceDir, { recursive: true });
  const entry = resolve(sourceDir, 'probe.ts');
  writeFileSync(entry, source);
  await build({
    configFile: false,
    logLevel: 'error',
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      modulePreload: { polyfill: false },
      lib: { entry, formats: ['es'], fileName: () => 'probe.js' },
    },
  });
  writeFileSync(
    resolve(outDir, 'index.html'),
    '<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Probe</title>' +
      '<script type="module" src="/probe.js"></script></head><body></body></html>',
  );
  return outDir;
}
