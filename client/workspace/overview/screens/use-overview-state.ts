import { useCallback, useSyncExternalStore } from 'react';
import type { OverviewController } from '../controller/overview-controller';
import type { OverviewState } from '../controller/overview-state';

/** The controller's current state; the component renders again on every change. */
export function useOverviewState(
  overview: Pick<OverviewController, 'getState' | 'subscribe'>,
): OverviewState {
  const subscribe = useCallback((listener: () => void) => overview.subscribe(listener), [overview]);
  const getState = useCallback(() => overview.getState(), [overview]);
  return useSyncExternalStore(subscribe, getState);
}
