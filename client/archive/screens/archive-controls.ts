// Which archive controls take input right now.
import { isNavigable, type ArchiveState } from '../controller/archive-state';

/** Navigation and retry are open while the archive is navigable and no 429 wait runs. */
export function controlsEnabled(state: ArchiveState): boolean {
  return isNavigable(state) && state.throttleUntil === null;
}

export function isWaiting(state: ArchiveState): boolean {
  return state.throttleUntil !== null;
}
