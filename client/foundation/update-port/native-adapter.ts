// The native update client adapter and the version source over the shell's
// bridge modules. Nothing native is loaded before the first call; a page
// outside the window shell gets UNAVAILABLE.
import {
  loadNativeCore,
  loadProcessService,
  loadUpdateService,
  loadVersionService,
  type NativeCore,
  type ProcessService,
  type UpdateService,
  type VersionService,
} from '../native';
import { updateError } from './update-error';
import {
  guardAllows,
  type NativeCandidate,
  type NativeUpdateAdapter,
  type UpdateNativeGuard,
} from './update-port';

export const checkTimeoutMs = 15000;
export const downloadTimeoutMs = 120000;

/** The on-demand loaders of the bridge modules; tests put in their own. */
export interface BridgeLoaders {
  readonly core: () => Promise<typeof NativeCore>;
  readonly update: () => Promise<typeof UpdateService>;
  readonly process: () => Promise<typeof ProcessService>;
  readonly version: () => Promise<typeof VersionService>;
}

export const shellBridgeLoaders: BridgeLoaders = Object.freeze({
  core: loadNativeCore,
  update: loadUpdateService,
  process: loadProcessService,
  version: loadVersionService,
});

export interface VersionSource {
  /** The running version as the version service gives it; any failure is UNAVAILABLE. */
  getCurrentVersion(): Promise<string>;
}

async function load<T>(loader: () => Promise<T>): Promise<T> {
  try {
    return await loader();
  } catch {
    throw updateError('UNAVAILABLE');
  }
}

/** Loads the core and makes sure the page runs inside the window shell. */
async function requireShell(loaders: BridgeLoaders): Promise<void> {
  const core = await load(loaders.core);
  let inside: boolean;
  try {
    inside = core.isInsideShell();
  } catch {
    inside = false;
  }
  if (!inside) throw updateError('UNAVAILABLE');
}

export function createNativeUpdateAdapter(
  guard: UpdateNativeGuard,
  loaders: BridgeLoaders = shellBridgeLoaders,
): NativeUpdateAdapter {
  const candidateOf = (native: UpdateService.NativeUpdate): NativeCandidate =>
    Object.freeze({
      currentVersion: native.currentVersion,
      version: native.version,
      body: native.body,
      async download(onEvent: (event: unknown) => void) {
        await requireShell(loaders);
        await native.download(onEvent, { timeout: downloadTimeoutMs });
      },
      async install() {
        await requireShell(loaders);
        // Asked once more right before the native step: work begun while the
        // bridge loaded stops the installation.
        if (!guardAllows(guard, 'install')) throw updateError('UNAVAILABLE');
        await native.install();
      },
      async close() {
        await requireShell(loaders);
        await native.close();
      },
    });

  return Object.freeze({
    async check() {
      await requireShell(loaders);
      const service = await load(loaders.update);
      const native = await service.check({ timeout: checkTimeoutMs });
      return native === null ? null : candidateOf(native);
    },
    async relaunch() {
      await requireShell(loaders);
      const service = await load(loaders.process);
      if (!guardAllows(guard, 'restart')) throw updateError('UNAVAILABLE');
      await service.relaunch();
    },
  });
}

export function createNativeVersionSource(
  loaders: BridgeLoaders = shellBridgeLoaders,
): VersionSource {
  return Object.freeze({
    async getCurrentVersion() {
      try {
        await requireShell(loaders);
        const service = await load(loaders.version);
        return await service.getVersion();
      } catch {
        throw updateError('UNAVAILABLE');
      }
    },
  });
}
