// Runs the scripted test ERP server from the command line:
//   npx tsx e2e/server/main.ts [--port 8443] [--host 127.0.0.1] [--cert F --key F]
//                              [--origin URL]... [--demo] [--control]
//                              [--publish next|running|tampered|none] [--release-build DIR]
//                              [--release-program FILE] [--release-next-program FILE]
import { parseArgs } from 'node:util';
import { officeOperationsPermissions, officeUser } from './erp';
import { demoUser, secondUser } from './fixtures';
import { defaultOperationsPermissions } from './operations';
import { startTestServer } from './test-server';
import { defaultTlsFiles } from './tls';
import { publications, type Publication } from './updates';

const usage =
  'usage: main.ts [--port N] [--host H] [--cert FILE] [--key FILE] [--origin URL]... [--demo] [--control]\n' +
  '               [--publish next|running|tampered|none] [--release-build DIR]\n' +
  '               [--release-program FILE] [--release-next-program FILE]';

function fail(message: string): never {
  console.error(message);
  console.error(usage);
  process.exit(2);
}

const isPublication = (text: string): text is Publication =>
  (publications as readonly string[]).includes(text);

let parsed;
try {
  parsed = parseArgs({
    options: {
      port: { type: 'string', default: '8443' },
      host: { type: 'string', default: '127.0.0.1' },
      cert: { type: 'string', default: defaultTlsFiles.certPath },
      key: { type: 'string', default: defaultTlsFiles.keyPath },
      origin: { type: 'string', multiple: true, default: [] },
      demo: { type: 'boolean', default: false },
      control: { type: 'boolean', default: false },
      publish: { type: 'string', default: 'none' },
      'release-build': { type: 'string' },
      'release-program': { type: 'string' },
      'release-next-program': { type: 'string' },
    },
    strict: true,
    allowPositionals: false,
  }).values;
} catch (error) {
  fail(error instanceof Error ? error.message : String(error));
}

const port = Number(parsed.port);
if (!/^\d+$/.test(parsed.port) || port > 65535) fail(`invalid --port ${parsed.port}`);
function isOrigin(text: string): boolean {
  try {
    return new URL(text).origin === text;
  } catch {
    return false;
  }
}
for (const origin of parsed.origin) {
  if (!isOrigin(origin)) fail(`invalid --origin ${origin} (expected scheme://host[:port])`);
}

try {
  const publish = parsed.publish;
  if (!isPublication(publish)) fail(`invalid --publish ${publish}`);
  const server = await startTestServer({
    port,
    host: parsed.host,
    tls: { certPath: parsed.cert, keyPath: parsed.key },
    origins: parsed.origin,
    users: parsed.demo ? [demoUser, secondUser, officeUser] : [],
    operations: {
      permissions: {
        ...defaultOperationsPermissions,
        [officeUser.id ?? '']: officeOperationsPermissions,
      },
    },
    control: parsed.control,
    releases: {
      publish,
      ...(parsed['release-build'] === undefined ? {} : { buildDir: parsed['release-build'] }),
      ...(parsed['release-program'] === undefined ? {} : { program: parsed['release-program'] }),
      ...(parsed['release-next-program'] === undefined
        ? {}
        : { nextProgram: parsed['release-next-program'] }),
    },
  });
  if (publish !== 'none') {
    console.log(`update release: ${publish} (${server.url}/metadata.json)`);
  }
  if (parsed.demo) {
    // Fill the operations data now, so the program's first list does not wait for it.
    server.operations.store.prepare();
    console.log(`demo user: ${demoUser.email} / ${demoUser.password}`);
    console.log(`second user: ${secondUser.email} / ${secondUser.password}`);
    console.log(`office user (no finance): ${officeUser.email} / ${officeUser.password}`);
  }
  if (parsed.control) console.log(`control endpoints: ${server.url}/__control/`);
  console.log(`listening on https://localhost:${server.port}`);
  const stop = () => {
    server.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
} catch (error) {
  console.error(`test server: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
}
