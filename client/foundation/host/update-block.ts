// What the update controller's state means for the feature areas.

export type UpdateStatusKind =
  | 'idle'
  | 'checking'
  | 'current'
  | 'available'
  | 'downloading'
  | 'downloaded'
  | 'installing'
  | 'restart-required'
  | 'restarting'
  | 'failed'
  | 'unavailable';

export interface UpdateStateView {
  readonly lifecycle: 'ready' | 'disposed';
  readonly status: { readonly kind: UpdateStatusKind };
}

export interface UpdateStateSource {
  getState(): UpdateStateView;
  subscribe(listener: () => void): () => void;
}

export type UpdateBlock = 'restarting' | 'disposed';

/** Saving is refused while the program installs, restarts or has ended its updates. */
export function isSaveBlocked(state: UpdateStateView): boolean {
  return (
    state.lifecycle === 'disposed' ||
    state.status.kind === 'installing' ||
    state.status.kind === 'restarting'
  );
}

export function updateBlockOf(state: UpdateStateView): UpdateBlock | null {
  if (state.lifecycle === 'disposed') return 'disposed';
  return state.status.kind === 'restarting' ? 'restarting' : null;
}

/**
 * Follows the update block across state changes: `onBlock` when a block
 * begins, `onEnded` when the state leaves a restart block.
 */
export function followUpdateBlock(
  onBlock: (block: UpdateBlock) => void,
  onEnded: () => void,
): (state: UpdateStateView) => void {
  let block: UpdateBlock | null = null;
  return (state) => {
    const next = updateBlockOf(state);
    if (next === block) return;
    const previous = block;
    block = next;
    if (next !== null) onBlock(next);
    else if (previous === 'restarting') onEnded();
  };
}

/**
 * Subscribes a binder to the update controller and the host snapshot, runs
 * both handlers once, and answers the unbind function (effective once).
 */
export function subscribeBinder(
  updates: UpdateStateSource,
  onUpdate: () => void,
  host: { subscribe(listener: () => void): () => void },
  onHost: () => void,
): () => void {
  const unsubscribeUpdates = updates.subscribe(onUpdate);
  const unsubscribeHost = host.subscribe(onHost);
  onUpdate();
  onHost();
  let bound = true;
  return () => {
    if (!bound) return;
    bound = false;
    unsubscribeUpdates();
    unsubscribeHost();
  };
}
