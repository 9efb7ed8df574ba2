import { useCallback, useSyncExternalStore } from 'react';
import type { OperationsController } from '../controller/operations-controller';
import type { OperationsState } from '../controller/operations-state';

/** The controller's current state; the component renders again on every change. */
export function useOperationsState(
  operations: Pick<OperationsController, 'getState' | 'subscribe'>,
): OperationsState {
  const subscribe = useCallback(
    (listener: () => void) => operations.subscribe(listener),
    [operations],
  );
  const getState = useCallback(() => operations.getState(), [operations]);
  return useSyncExternalStore(subscribe, getState);
}
