import { describe, expect, it, vi } from 'vitest';
import { ErpApiClient } from '../api';
import { noNativeBridge, type NativeBridgeFactory, type UpdateNativeGuard } from '../update-port';
import { compose } from './compose';

const client = () => new ErpApiClient({ baseUrl: 'https://erp.example.com' });

describe('compose: the update controller', () => {
  it('starts as unavailable when the bridge factory gives no port and no version source', () => {
    const runtime = compose(client(), { bridgeFactory: noNativeBridge });
    expect(runtime.updates.getState()).toMatchObject({
      lifecycle: 'ready',
      status: { kind: 'unavailable' },
      versionSource: 'absent',
    });
  });

  it('calls the bridge factory once, with a guard that says no while nothing is installing', () => {
    let guard: UpdateNativeGuard | null = null;
    const factory = vi.fn<NativeBridgeFactory>((given) => {
      guard = given;
      // Asked during composition, before the controller exists: no.
      expect(given.allows('install')).toBe(false);
      return noNativeBridge(given);
    });
    const runtime = compose(client(), { bridgeFactory: factory });
    expect(factory).toHaveBeenCalledTimes(1);
    expect((guard as UpdateNativeGuard | null)?.allows('install')).toBe(false);
    expect((guard as UpdateNativeGuard | null)?.allows('restart')).toBe(false);
    // The controller's state drives the host's binders: nothing blocks saving.
    expect(runtime.updates.getState().lifecycle).toBe('ready');
  });

  it('builds the customer-release bridge by default: idle, with a version source', () => {
    const runtime = compose(client());
    expect(runtime.updates.getState()).toMatchObject({
      status: { kind: 'idle' },
      versionSource: 'present',
    });
  });
});
