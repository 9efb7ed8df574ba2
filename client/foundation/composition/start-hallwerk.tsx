// Start-up of the page, run once: resolve, build the client, compose, mount.
import { mountRootView, startUp, type AddressResolution } from '../startup';
import { compose } from './compose';
import { RootView, type RuntimeRecord } from './root-view';

export interface StartOptions {
  /** Default: the resolution of the build's default server address. */
  readonly resolution?: AddressResolution;
  readonly document?: Document;
}

export function startHallwerk(options: StartOptions = {}): RuntimeRecord {
  const runtime: RuntimeRecord = startUp(compose, options.resolution);
  mountRootView(options.document ?? document, <RootView runtime={runtime} />);
  return runtime;
}
