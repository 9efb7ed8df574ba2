// The overview's pending selection for an ERP area: once the area is open and
// its context known, the screen shows the collection and opens the record,
// or drops the selection when it no longer fits.
import { useEffect, useRef } from 'react';
import { isErpCollection, type ErpCollection } from '../contract';
import { collectionView } from '../catalogue/collection-views';
import { belongsToArea, type ErpArea } from '../controller/erp-areas';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import type { ErpState } from '../controller/erp-state';

/** What the workspace navigation holds for the overview; the activation it was made for. */
export interface ErpSelectionTarget {
  readonly collection: string;
  readonly activation: number;
  readonly recordId?: string;
}

export type SelectionStep =
  | { readonly kind: 'drop' }
  | { readonly kind: 'wait' }
  | {
      readonly kind: 'apply';
      readonly collection: ErpCollection;
      readonly recordId: string | null;
    };

/** Whether a given target can be held at all: its activation is a positive whole number. */
export function isHoldable(target: ErpSelectionTarget): boolean {
  return Number.isSafeInteger(target.activation) && target.activation > 0;
}

export function selectionStep(
  target: ErpSelectionTarget,
  state: ErpState,
  area: ErpArea,
): SelectionStep {
  if (state.lifecycle === 'disposed' || state.activation !== target.activation) {
    return { kind: 'drop' };
  }
  if (state.lifecycle !== 'open' || state.area !== area) return { kind: 'wait' };
  const { context } = state;
  if (context.status === 'failed') return { kind: 'drop' };
  if (context.status !== 'ready' || context.value === null) return { kind: 'wait' };
  const { collection } = target;
  if (
    context.value.contractVersion !== 'erp.v3' ||
    !isErpCollection(collection) ||
    !belongsToArea(area, collection) ||
    !context.value.permissions.includes(collectionView(collection).read) ||
    state.dialog !== null
  ) {
    return { kind: 'drop' };
  }
  const recordId = typeof target.recordId === 'string' ? target.recordId : null;
  return { kind: 'apply', collection, recordId };
}

/**
 * Holds a newly given target until it is applied or dropped, and calls
 * `onSettled` once for it. A target that cannot be held is settled at once.
 */
export function useSelectionHandover(
  controller: ErpWorkspaceController,
  state: ErpState,
  area: ErpArea,
  selection: ErpSelectionTarget | null,
  onSettled: () => void,
): void {
  const seen = useRef<ErpSelectionTarget | null>(null);
  const pending = useRef<ErpSelectionTarget | null>(null);

  useEffect(() => {
    if (selection === seen.current) return;
    seen.current = selection;
    pending.current = null;
    if (selection === null) return;
    if (isHoldable(selection)) pending.current = selection;
    else onSettled();
  }, [selection, onSettled]);

  // Tried when the screen appears and whenever the controller's state changes.
  useEffect(() => {
    const target = pending.current;
    if (target === null) return;
    const step = selectionStep(target, state, area);
    if (step.kind === 'wait') return;
    pending.current = null;
    if (step.kind === 'apply') {
      if (state.list.collection !== step.collection) controller.showCollection(step.collection);
      if (step.recordId !== null) controller.openRecord(step.collection, step.recordId);
    }
    onSettled();
  }, [selection, state, area, controller, onSettled]);
}
