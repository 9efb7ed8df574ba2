// The one signing helper for update releases, used by the test server and the
// tests: trusted comments in the form the shell's update service demands
// (shell/README.md, "Trusted comments") and detached signatures made by the
// minisign program with a build's throwaway key.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const updateProduct = 'hallwerk-desktop';

/** The platform name of this machine, as the update metadata names it. */
export function platformName(arch: string = process.arch): string {
  return arch === 'arm64' ? 'linux-aarch64' : 'linux-x86_64';
}

/** What a release's signatures bind. */
export interface ReleaseIdentity {
  readonly version: string;
  readonly platform: string;
  readonly bundleId: string;
}

/** Signed metadata expires a week after signing: the shell refuses it from then on. */
export const metadataLifetimeMs = 7 * 24 * 60 * 60 * 1000;

/** A UTC timestamp as trusted comments carry it: YYYY-MM-DDTHH:MM:SSZ. */
export function utcTimestamp(time: Date): string {
  return time.toISOString().replace(/\.\d{3}Z$/, 'Z');
}

export const trustedComments = {
  metadata: (
    release: ReleaseIdentity,
    expires: Date = new Date(Date.now() + metadataLifetimeMs),
  ): string =>
    `hallwerk-update metadata product=${updateProduct} bundle=${release.bundleId} version=${release.version} expires=${utcTimestamp(expires)}`,
  package: (release: ReleaseIdentity): string =>
    `hallwerk-update package product=${updateProduct} bundle=${release.bundleId} version=${release.version} platform=${release.platform}`,
};

/** The text of the detached minisign signature of `content` (prehashed, algorithm ED). */
export function minisignSignature(
  content: Buffer,
  trustedComment: string,
  secretKeyPath: string,
): Buffer {
  const work = mkdtempSync(join(tmpdir(), 'hallwerk-sign-'));
  try {
    const file = join(work, 'content');
    writeFileSync(file, content);
    const signed = spawnSync(
      'minisign',
      ['-S', '-s', secretKeyPath, '-m', file, '-x', `${file}.minisig`, '-t', trustedComment],
      { input: '', encoding: 'utf8', stdio: ['pipe', 'ignore', 'pipe'] },
    );
    if (signed.error !== undefined) throw new Error(`minisign: ${signed.error.message}`);
    if (signed.status !== 0) throw new Error(`minisign failed: ${signed.stderr.trim()}`);
    return readFileSync(`${file}.minisig`);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

export interface ReleaseInput extends ReleaseIdentity {
  readonly notes: string | null;
  /** The package: the program of this release. */
  readonly program: Buffer;
  /** The absolute https address the package will be served from. */
  readonly packageUrl: string;
  readonly secretKeyPath: string;
}

export interface SignedRelease {
  readonly metadata: Buffer;
  readonly metadataSignature: Buffer;
  readonly packageBytes: Buffer;
  readonly packageSignature: Buffer;
}

/** The metadata document, the package and both signatures of one release. */
export function signRelease(input: ReleaseInput): SignedRelease {
  const packageSignature = minisignSignature(
    input.program,
    trustedComments.package(input),
    input.secretKeyPath,
  );
  const document = {
    version: input.version,
    notes: input.notes,
    platforms: {
      [input.platform]: {
        url: input.packageUrl,
        size: input.program.length,
        signature: packageSignature.toString('base64'),
      },
    },
  };
  const metadata = Buffer.from(JSON.stringify(document, null, 2));
  return {
    metadata,
    metadataSignature: minisignSignature(
      metadata,
      trustedComments.metadata(input),
      input.secretKeyPath,
    ),
    packageBytes: input.program,
    packageSignature,
  };
}
