// When a panel may hand a target to the workspace: the overview is open,
// bound and has its context; the list was asked for and may be read; the
// target names the list's own area and collection; and a record target
// names a record of the loaded page.
import type { OverviewJumpTarget } from '../workspace-state';
import type { OverviewState } from './controller/overview-state';
import { overviewLists, type OverviewListName } from './overview-lists';

/** The first two conditions: what enables a panel's button for its whole list. */
export function isListAvailable(state: OverviewState, list: OverviewListName): boolean {
  const { status } = state.lists[list];
  return (
    state.lifecycle === 'open' &&
    state.activation > 0 &&
    state.context === 'ready' &&
    status !== 'idle' &&
    status !== 'forbidden'
  );
}

export function mayJump(
  state: OverviewState,
  list: OverviewListName,
  target: OverviewJumpTarget,
): boolean {
  if (!isListAvailable(state, list)) return false;
  const spec = overviewLists[list];
  if (target.area !== spec.area || target.collection !== spec.jumpCollection) return false;
  if (target.recordId === undefined) return true;
  const slot = state.lists[list];
  return slot.status === 'ready' && slot.items.some((record) => record.id === target.recordId);
}

/** The list's whole collection in its ERP area. */
export function listTarget(list: OverviewListName): OverviewJumpTarget {
  const spec = overviewLists[list];
  return { area: spec.area, collection: spec.jumpCollection };
}

/** One record of the list in its ERP area. */
export function recordTarget(list: OverviewListName, recordId: string): OverviewJumpTarget {
  return { ...listTarget(list), recordId };
}
