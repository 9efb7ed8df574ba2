import { useCallback, useSyncExternalStore } from 'react';
import type { ArchiveState } from '../controller/archive-state';

/** The controller's current state; the component renders again on every change. */
export function useArchiveState(
  archive: Readonly<{ getState(): ArchiveState; subscribe(listener: () => void): () => void }>,
): ArchiveState {
  const subscribe = useCallback((listener: () => void) => archive.subscribe(listener), [archive]);
  const getState = useCallback(() => archive.getState(), [archive]);
  return useSyncExternalStore(subscribe, getState);
}
