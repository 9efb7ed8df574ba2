// What a shell build directory offers the release publisher: its version and
// the next one, its bundle identifier, its throwaway signing key and its
// programs.
import { existsSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

export interface ReleaseBuild {
  readonly dir: string;
  readonly version: string;
  readonly nextVersion: string;
  readonly bundleId: string;
  readonly secretKeyPath: string;
  /** The program of this version, and the one of the next patch release. */
  readonly program: string;
  readonly nextProgram: string;
}

function setting(dir: string, settings: string, name: string): string {
  const header = readFileSync(join(dir, 'generated', settings, 'build_settings.h'), 'utf8');
  const match = new RegExp(`${name} = "([^"]*)"`).exec(header);
  if (match?.[1] === undefined) throw new Error(`no ${name} in the ${settings} of ${dir}`);
  return match[1];
}

/**
 * Reads the build in `dir` (default HALLWERK_BUILD_DIR or build/shell). The
 * programs default to the automation builds that the desktop tests drive.
 */
export function releaseBuild(
  dir: string = process.env.HALLWERK_BUILD_DIR ?? 'build/shell',
  programs: { readonly program?: string; readonly nextProgram?: string } = {},
): ReleaseBuild {
  const absolute = resolve(dir);
  const secretKeyPath = join(absolute, 'dev', 'update.key');
  if (!existsSync(secretKeyPath)) {
    throw new Error(
      `no throwaway signing key at ${secretKeyPath}: configure the shell build first`,
    );
  }
  return {
    dir: absolute,
    version: setting(absolute, 'settings', 'version'),
    nextVersion: setting(absolute, 'settings_next', 'version'),
    bundleId: setting(absolute, 'settings', 'bundle_id'),
    secretKeyPath,
    program: resolve(programs.program ?? join(absolute, 'hallwerk-automation')),
    nextProgram: resolve(programs.nextProgram ?? join(absolute, 'hallwerk-automation-next')),
  };
}
