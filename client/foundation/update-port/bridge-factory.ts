// The seam through which the composition root gets its native side: a factory
// that takes the native guard and answers the update port and the version
// source, both or neither. Only the release channel customer-release has the
// native update services.
import {
  createNativeUpdateAdapter,
  createNativeVersionSource,
  type VersionSource,
} from './native-adapter';
import { createUpdatePort, type UpdateNativeGuard, type UpdatePort } from './update-port';

export const releaseChannel = 'customer-release';

export type NativeBridge =
  | { readonly port: UpdatePort; readonly versionSource: VersionSource }
  | { readonly port: null; readonly versionSource: null };

export type NativeBridgeFactory = (guard: UpdateNativeGuard) => NativeBridge;

export const noNativeBridge: NativeBridgeFactory = () =>
  Object.freeze({ port: null, versionSource: null });

/** The native update port and version source of the window shell. */
export const shellNativeBridge: NativeBridgeFactory = (guard) =>
  Object.freeze({
    port: createUpdatePort({ adapter: createNativeUpdateAdapter(guard), guard }),
    versionSource: createNativeVersionSource(),
  });

export function bridgeFactoryForChannel(channel: string): NativeBridgeFactory {
  return channel === releaseChannel ? shellNativeBridge : noNativeBridge;
}

/** The factory of this build's release channel. */
export const defaultNativeBridgeFactory: NativeBridgeFactory =
  bridgeFactoryForChannel(releaseChannel);
