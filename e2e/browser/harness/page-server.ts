// Serves a built page from loopback the way the shell serves its embedded
// table: same lookup fallbacks and the same content security policy, with
// the script hash list appended as script sources.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, relative } from 'node:path';

const mimeTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
};

export interface PageServer {
  readonly origin: string;
  readonly csp: string;
  close(): Promise<void>;
}

/** The configured five-directive policy for an ERP server origin. */
export function configuredPolicy(erpOrigin: string): string {
  return [
    "default-src 'self'",
    `connect-src 'self' ${erpOrigin}`,
    "img-src 'self' asset: blob:",
    'frame-src blob:',
    "style-src 'self' 'unsafe-inline'",
  ].join('; ');
}

function listFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [path];
  });
}

/**
 * Extra files for control checks: served from the page's own origin (so the
 * policy admits them as scripts) but never part of the built page.
 */
export type ExtraFiles = Readonly<Record<string, string>>;

export async function startPageServer(
  uiDir: string,
  erpOrigin: string,
  extraFiles: ExtraFiles = {},
): Promise<PageServer> {
  const files = new Map<string, Buffer>();
  for (const path of listFiles(uiDir)) {
    files.set('/' + relative(uiDir, path).split('\\').join('/'), readFileSync(path));
  }
  const ownScripts = [...files];
  for (const [key, text] of Object.entries(extraFiles)) files.set(key, Buffer.from(text));
  const scriptHashes = ownScripts
    .filter(([key]) => key.endsWith('.js'))
    .map(([, body]) => `'sha256-${createHash('sha256').update(body).digest('base64')}'`);
  const csp = `${configuredPolicy(erpOrigin)}; script-src 'self' ${scriptHashes.join(' ')}`;

  const lookup = (path: string): [string, Buffer] => {
    for (const candidate of [path, `${path}.html`, `${path}/index.html`, '/index.html']) {
      const body = files.get(candidate);
      if (body !== undefined) return [candidate, body];
    }
    throw new Error('the built page has no index.html');
  };

  const server: Server = createServer((request, response) => {
    const path = new URL(request.url ?? '/', 'http://localhost').pathname;
    const [key, body] = lookup(path === '/' ? '/index.html' : path);
    const type = mimeTypes[extname(key)] ?? 'application/octet-stream';
    const headers: Record<string, string> = { 'content-type': type, 'cache-control': 'no-store' };
    if (key.endsWith('.html')) headers['content-security-policy'] = csp;
    response.writeHead(200, headers).end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    csp,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
