// A small HTTPS file server for the update tests: serves the files under a
// root directory and, under a few path prefixes, misbehaves on purpose.
//
//   node https_file_server.mjs --root DIR --cert FILE --key FILE [--port N] [--host H]
//
// Prints "listening <port>" once it accepts connections; ends on SIGTERM.
//   /<path>            the file, with Content-Length
//   /redirect/<path>   302 to /<path>
//   /stall/<path>      accepts the request and never answers
//   /cut/<path>        announces the whole file, sends half, drops the connection
//   /unsized/<path>    the file without Content-Length (chunked)
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:https';
import { readFileSync } from 'node:fs';
import { resolve, sep } from 'node:path';
import process from 'node:process';
import { URL } from 'node:url';
import { parseArgs } from 'node:util';

const { values } = parseArgs({
  options: {
    root: { type: 'string' },
    cert: { type: 'string' },
    key: { type: 'string' },
    port: { type: 'string', default: '0' },
    host: { type: 'string', default: '127.0.0.1' },
  },
});
if (values.root === undefined || values.cert === undefined || values.key === undefined) {
  process.stderr.write('usage: https_file_server.mjs --root DIR --cert FILE --key FILE\n');
  process.exit(2);
}
const root = resolve(values.root);

/** The file under the root that a URL path names, or null. */
function fileOf(path) {
  const file = resolve(root, `.${decodeURIComponent(path)}`);
  return file.startsWith(root + sep) ? file : null;
}

const modes = ['redirect', 'stall', 'cut', 'unsized'];

async function answer(request, response) {
  const url = new URL(request.url ?? '/', 'https://localhost');
  const [, first, ...rest] = url.pathname.split('/');
  const mode = modes.includes(first) ? first : 'plain';
  const path = mode === 'plain' ? url.pathname : `/${rest.join('/')}`;
  if (mode === 'redirect') {
    response.writeHead(302, { Location: path, 'Content-Length': '0' });
    response.end();
    return;
  }
  if (mode === 'stall') return;
  const file = fileOf(path);
  let body;
  try {
    body = file === null ? null : await readFile(file);
  } catch {
    body = null;
  }
  if (request.method !== 'GET' || body === null) {
    response.writeHead(request.method === 'GET' ? 404 : 405, { 'Content-Length': '0' });
    response.end();
    return;
  }
  if (mode === 'cut') {
    response.writeHead(200, { 'Content-Length': String(body.length) });
    response.write(body.subarray(0, Math.floor(body.length / 2)), () => {
      response.socket?.destroy();
    });
    return;
  }
  response.writeHead(200, mode === 'unsized' ? {} : { 'Content-Length': String(body.length) });
  response.end(body);
}

const sockets = new Set();
const server = createServer(
  { cert: readFileSync(values.cert), key: readFileSync(values.key) },
  (request, response) => {
    answer(request, response).catch(() => response.socket?.destroy());
  },
);
server.on('secureConnection', (socket) => {
  sockets.add(socket);
  socket.on('close', () => sockets.delete(socket));
});
server.listen(Number(values.port), values.host, () => {
  process.stdout.write(`listening ${server.address().port}\n`);
});
process.on('SIGTERM', () => {
  for (const socket of sockets) socket.destroy();
  server.close(() => process.exit(0));
});
