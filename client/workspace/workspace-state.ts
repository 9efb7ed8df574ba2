// Selection state of the workspace: the selected area and a record selection
// that the overview handed over for an ERP area and that its screen has not
// applied yet. Pure functions; a call that changes nothing returns the same
// record so that React skips the re-render.
import { erpAreaPrefix, findArea, initialAreaId, type AreaEntry } from './areas';

/** What the overview asks to open: an ERP area's list, or one record in it. */
export interface OverviewJumpTarget {
  readonly area: string;
  readonly collection: string;
  readonly recordId?: string;
}

/** What the ERP area screen applies when it is shown. */
export interface SelectionTarget {
  readonly collection: string;
  /** The overview's activation when the jump was asked for (0 without an overview). */
  readonly activation: number;
  readonly recordId?: string;
}

export interface PendingSelection {
  readonly areaId: string;
  readonly target: SelectionTarget;
}

export interface WorkspaceState {
  readonly selectedAreaId: string;
  readonly pending: PendingSelection | null;
}

export const initialWorkspaceState: WorkspaceState = {
  selectedAreaId: initialAreaId,
  pending: null,
};

/** Selecting from the sidebar discards a pending selection, even for the same area. */
export function selectArea(state: WorkspaceState, areaId: string): WorkspaceState {
  if (state.selectedAreaId === areaId && state.pending === null) return state;
  return { selectedAreaId: areaId, pending: null };
}

/**
 * A jump from the overview selects `erp-` + area and leaves the target pending
 * for that area's screen. Areas the list does not offer are ignored.
 */
export function jumpFromOverview(
  state: WorkspaceState,
  areas: readonly AreaEntry[],
  jump: OverviewJumpTarget,
  activation: number,
): WorkspaceState {
  const areaId = erpAreaPrefix + jump.area;
  if (findArea(areas, areaId)?.availability !== 'available') return state;
  const target: SelectionTarget =
    jump.recordId === undefined
      ? { collection: jump.collection, activation }
      : { collection: jump.collection, activation, recordId: jump.recordId };
  return { selectedAreaId: areaId, pending: { areaId, target } };
}

/** The pending target that belongs to `areaId`, if any. */
export function pendingTargetFor(state: WorkspaceState, areaId: string): SelectionTarget | null {
  return state.pending !== null && state.pending.areaId === areaId ? state.pending.target : null;
}

/**
 * The screen reports the target it applied. Only that very target is cleared:
 * a newer jump that arrived meanwhile stays pending.
 */
export function settlePending(state: WorkspaceState, applied: SelectionTarget): WorkspaceState {
  if (state.pending === null || state.pending.target !== applied) return state;
  return { ...state, pending: null };
}
