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
