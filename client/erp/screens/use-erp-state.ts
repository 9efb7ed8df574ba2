import { useCallback, useSyncExternalStore } from 'react';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import type { ErpState } from '../controller/erp-state';

/** The controller's current state; the component renders again on every change. */
export function useErpState(erp: Pick<ErpWorkspaceController, 'getState' | 'subscribe'>): ErpState {
  const subscribe = useCallback((listener: () => void) => erp.subscribe(listener), [erp]);
  const getState = useCallback(() => erp.getState(), [erp]);
  return useSyncExternalStore(subscribe, getState);
}
