import { useCallback, useSyncExternalStore } from 'react';
import type { AccessController } from '../controller/access-controller';
import type { AccessState } from '../controller/access-state';

/** The controller's current state; the component renders again on every change. */
export function useAccessState(
  access: Pick<AccessController, 'getState' | 'subscribe'>,
): AccessState {
  const subscribe = useCallback((listener: () => void) => access.subscribe(listener), [access]);
  const getState = useCallback(() => access.getState(), [access]);
  return useSyncExternalStore(subscribe, getState);
}
