import { useCallback, useSyncExternalStore } from 'react';
import type { UpdateState } from '../controller/update-state';

/** The controller's current state; the component renders again on every change. */
export function useUpdateState(
  updates: Readonly<{ getState(): UpdateState; subscribe(listener: () => void): () => void }>,
): UpdateState {
  const subscribe = useCallback((listener: () => void) => updates.subscribe(listener), [updates]);
  const getState = useCallback(() => updates.getState(), [updates]);
  return useSyncExternalStore(subscribe, getState);
}
