// The native guard the update port asks right before it installs or restarts:
// yes only when the update controller exists, the work gate's own guard
// allows the action and the controller's flight for it is live.
import type { NativeAction, UpdateNativeGuard } from '../update-port';
import type { NativeGuard } from '../work-gate';

export interface NativeEntryCheck {
  permitsNativeEntry(action: unknown): boolean;
}

export function createUpdateNativeGuard(
  gateGuard: NativeGuard,
  updates: () => NativeEntryCheck | null,
): UpdateNativeGuard {
  return Object.freeze({
    allows(action: NativeAction) {
      const controller = updates();
      return (
        controller !== null &&
        gateGuard.allows(action) === true &&
        controller.permitsNativeEntry(action) === true
      );
    },
  });
}
