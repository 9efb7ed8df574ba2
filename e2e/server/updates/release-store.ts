// The releases the test server publishes at the build's update endpoint (its
// own origin): the next build, the running version again, a tampered package,
// or nothing. Every release is signed with the build's throwaway key.
import { readFileSync } from 'node:fs';
import { failure, type Reply } from '../replies';
import { releaseBuild, type ReleaseBuild } from './release-build';
import { platformName, signRelease, type SignedRelease } from './sign-release';

export type Publication = 'next' | 'running' | 'tampered' | 'none';

export const publications: readonly Publication[] = ['next', 'running', 'tampered', 'none'];

export const metadataPath = '/metadata.json';
export const signaturePath = '/metadata.json.minisig';
export const packagePrefix = '/releases/';

/** How the package travels: `chunkBytes` every `intervalMs`, so that progress shows. */
export interface Pace {
  readonly chunkBytes: number;
  readonly intervalMs: number;
}

export const defaultPace: Pace = { chunkBytes: 256 * 1024, intervalMs: 100 };

export interface ReleaseOptions {
  /** The shell build whose versions, key and programs are published; default build/shell. */
  readonly buildDir?: string;
  /** The programs of this and the next version; default the automation builds. */
  readonly program?: string;
  readonly nextProgram?: string;
  /** What is published from the start; default nothing. */
  readonly publish?: Publication;
  /** Default 256 KiB every 100 ms; null sends the package at once. */
  readonly pace?: Pace | null;
}

const releaseNotes = (version: string): string =>
  [
    `Neu in ${version}: Wartungsplan für Sitz- und Plattformlifte mit Erinnerung an die Prüffristen.`,
    'Schnellere Suche im importierten Bestand, auch nach Straßen mit ß und Umlauten.',
    'Behoben: Auftragsentwürfe für Treppenlifte behalten die Etagenangaben beim Speichern.',
  ].join('\n');

interface Published {
  readonly publication: Publication;
  readonly version: string;
  readonly packageName: string;
  readonly signed: SignedRelease;
  /** The bytes actually served as the package (differs from the signed ones when tampered). */
  readonly served: Buffer;
}

export class ReleaseStore {
  readonly #options: ReleaseOptions;
  readonly #origin: () => string;
  #build: ReleaseBuild | null = null;
  #published: Published | null = null;
  readonly #programs = new Map<string, Buffer>();

  /** `origin` answers the server's own https origin once it listens. */
  constructor(options: ReleaseOptions, origin: () => string) {
    this.#options = options;
    this.#origin = origin;
  }

  get publication(): Publication {
    return this.#published?.publication ?? 'none';
  }

  /** The versions and files of the build behind the releases. */
  get build(): ReleaseBuild {
    this.#build ??= releaseBuild(this.#options.buildDir, {
      ...(this.#options.program === undefined ? {} : { program: this.#options.program }),
      ...(this.#options.nextProgram === undefined
        ? {}
        : { nextProgram: this.#options.nextProgram }),
    });
    return this.#build;
  }

  #program(path: string): Buffer {
    let bytes = this.#programs.get(path);
    if (bytes === undefined) {
      bytes = readFileSync(path);
      this.#programs.set(path, bytes);
    }
    return bytes;
  }

  /** Publishes `publication` in place of whatever was published before. */
  publish(publication: Publication): void {
    if (publication === 'none') {
      this.#published = null;
      return;
    }
    const build = this.build;
    const running = publication === 'running';
    const version = running ? build.version : build.nextVersion;
    const platform = platformName();
    const packageName = `hallwerk-${version}-${platform}`;
    const signed = signRelease({
      version,
      platform,
      bundleId: build.bundleId,
      notes: releaseNotes(version),
      program: this.#program(running ? build.program : build.nextProgram),
      packageUrl: `${this.#origin()}${packagePrefix}${packageName}`,
      secretKeyPath: build.secretKeyPath,
    });
    let served = signed.packageBytes;
    if (publication === 'tampered') {
      // One flipped byte in the middle: same size, but not what was signed.
      served = Buffer.from(signed.packageBytes);
      const middle = Math.floor(served.length / 2);
      served[middle] = (served[middle] ?? 0) ^ 0xff;
    }
    this.#published = { publication, version, packageName, signed, served };
  }

  /** The published package's bytes as served, or null. */
  servedPackage(): Buffer | null {
    return this.#published?.served ?? null;
  }

  /** The answer for a GET of `path` under the release paths. */
  answer(path: string): Reply {
    const published = this.#published;
    const missing = failure(404, 'ROUTE_NOT_FOUND', 'No release is published.');
    if (published === null) return missing;
    if (path === metadataPath) return bytes(published.signed.metadata, 'application/json');
    if (path === signaturePath) return bytes(published.signed.metadataSignature, 'text/plain');
    if (path === `${packagePrefix}${published.packageName}`) {
      const pace = this.#options.pace === undefined ? defaultPace : this.#options.pace;
      return bytes(published.served, 'application/octet-stream', pace);
    }
    return missing;
  }
}

function bytes(body: Buffer, contentType: string, pace: Pace | null = null): Reply {
  return {
    kind: 'bytes',
    status: 200,
    body,
    headers: { 'content-type': contentType },
    ...(pace === null ? {} : { pace }),
  };
}
