// The published releases as the shell's update service will read them: the
// signatures checked by the minisign program itself with the build's public
// key, the trusted comments as the service demands them.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../test-server';
import { releaseBuild } from './release-build';
import { platformName } from './sign-release';

const work = mkdtempSync(join(tmpdir(), 'hallwerk-releases-'));
const program = join(work, 'running');
const nextProgram = join(work, 'next');
const build = releaseBuild();
let server: TestServer;

beforeAll(async () => {
  writeFileSync(program, Buffer.from('Programm der laufenden Fassung\n'.repeat(200)));
  writeFileSync(nextProgram, Buffer.from('Programm der nächsten Fassung\n'.repeat(400)));
  server = await startTestServer({
    tls: false,
    releases: { program, nextProgram, pace: { chunkBytes: 4096, intervalMs: 20 } },
  });
});
afterAll(async () => {
  await server?.close();
  rmSync(work, { recursive: true, force: true });
});

async function get(path: string): Promise<{ status: number; body: Buffer }> {
  const response = await fetch(`${server.url}${path}`);
  return { status: response.status, body: Buffer.from(await response.arrayBuffer()) };
}

/** The trusted comment when minisign verifies `content` against `signature`, else null. */
function verified(content: Buffer, signature: Buffer): string | null {
  const dir = mkdtempSync(join(work, 'verify-'));
  writeFileSync(join(dir, 'content'), content);
  writeFileSync(join(dir, 'content.minisig'), signature);
  const result = spawnSync(
    'minisign',
    ['-V', '-p', join(build.dir, 'dev', 'update.pub'), '-m', join(dir, 'content')],
    { encoding: 'utf8' },
  );
  if (result.status !== 0) return null;
  return /Trusted comment: (.*)/.exec(result.stdout)?.[1] ?? null;
}

interface Entry {
  readonly url: string;
  readonly size: number;
  readonly signature: string;
}

async function published() {
  const metadata = await get('/metadata.json');
  const signature = await get('/metadata.json.minisig');
  const document = JSON.parse(metadata.body.toString('utf8')) as {
    version: string;
    notes: string;
    platforms: Record<string, Entry>;
  };
  const entry = document.platforms[platformName()] as Entry;
  const packageFile = await get(new URL(entry.url).pathname);
  return { metadata, signature, document, entry, packageFile };
}

describe('published releases', () => {
  it('publishes nothing by default', async () => {
    expect(server.releases.publication).toBe('none');
    for (const path of ['/metadata.json', '/metadata.json.minisig', '/releases/x']) {
      expect((await get(path)).status).toBe(404);
    }
  });

  it.each([
    ['next', () => build.nextVersion, nextProgram],
    ['running', () => build.version, program],
  ] as const)(
    'publishes the %s version, signed for this product, version and platform',
    async (publication, version, file) => {
      server.releases.publish(publication);
      const { metadata, signature, document, entry, packageFile } = await published();
      expect(document.version).toBe(version());
      expect(document.notes).toContain('Treppenlifte');
      expect(entry.url).toBe(`${server.url}/releases/hallwerk-${version()}-${platformName()}`);
      expect(verified(metadata.body, signature.body)).toMatch(
        new RegExp(
          `^hallwerk-update metadata product=hallwerk-desktop bundle=${build.bundleId.replaceAll('.', '\\.')} version=${version().replaceAll('.', '\\.')} expires=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$`,
        ),
      );
      const expected = readFileSync(file);
      expect(packageFile.body.equals(expected)).toBe(true);
      expect(entry.size).toBe(expected.length);
      expect(verified(packageFile.body, Buffer.from(entry.signature, 'base64'))).toBe(
        `hallwerk-update package product=hallwerk-desktop bundle=${build.bundleId} version=${version()} platform=${platformName()}`,
      );
    },
  );

  it('publishes a tampered package that fails its genuine signature', async () => {
    server.releases.publish('tampered');
    const { entry, packageFile } = await published();
    expect(packageFile.body.length).toBe(entry.size);
    expect(verified(packageFile.body, Buffer.from(entry.signature, 'base64'))).toBeNull();
  });

  it('paces the package so that a download takes a while', async () => {
    server.releases.publish('next');
    const { entry } = await published();
    const started = performance.now();
    await get(new URL(entry.url).pathname);
    // 12000 bytes in pieces of 4096 every 20 ms: at least two pauses.
    expect(performance.now() - started).toBeGreaterThanOrEqual(35);
  });

  it('takes nothing down again', async () => {
    server.releases.publish('none');
    expect((await get('/metadata.json')).status).toBe(404);
  });
});
