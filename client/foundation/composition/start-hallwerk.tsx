// Start-up of the page, run once: resolve, build the client, compose, start
// the periodic update check, ask the running version once, mount.
import { mountRootView, startUp, type AddressResolution } from '../startup';
import { compose, type ComposeOptions } from './compose';
import { startPeriodicUpdateCheck, type PeriodicCheckOptions } from './periodic-update-check';
import { RootView, type RuntimeRecord } from './root-view';

export interface StartOptions extends ComposeOptions {
  /** Default: the resolution of the build's default server address. */
  readonly resolution?: AddressResolution;
  readonly document?: Document;
  readonly periodicCheck?: PeriodicCheckOptions;
}

export function startHallwerk(options: StartOptions = {}): RuntimeRecord {
  const runtime: RuntimeRecord = startUp(
    (client) => compose(client, { bridgeFactory: options.bridgeFactory }),
    options.resolution,
  );
  if (runtime.kind === 'ready') {
    // Lives as long as the page: the stop handle is not kept.
    startPeriodicUpdateCheck(runtime.updates, options.periodicCheck);
    // The running version is shown without asking, also right after a restart.
    void runtime.updates.refreshRunningVersion();
  }
  mountRootView(options.document ?? document, <RootView runtime={runtime} />);
  return runtime;
}
