// Ties the overview to the product host's session binding and to the update
// controller. The overview holds no work: it is bound to the released
// session's activation, released when the host is not released or the
// program restarts for an update, and disposed with the update controller.
import type { HostSnapshotSource, UpdateStateSource } from '../../../foundation/host';
import type { OverviewController } from './overview-controller';

export type OverviewHostControl = Pick<OverviewController, 'bindHost' | 'releaseHost' | 'dispose'>;

export interface OverviewBinderOptions {
  readonly host: HostSnapshotSource;
  readonly updates: UpdateStateSource;
  readonly overview: OverviewHostControl;
}

function actorOf(actor: unknown): string | null {
  return typeof actor === 'string' && actor !== '' ? actor : null;
}

/** Starts the binder; answers the function that stops it. */
export function bindOverviewToHost({ host, updates, overview }: OverviewBinderOptions): () => void {
  let bound: { readonly activation: number; readonly actor: string } | null = null;

  const follow = (): void => {
    const update = updates.getState();
    if (update.lifecycle === 'disposed') {
      overview.dispose();
      bound = null;
      return;
    }
    const snapshot = host.getSnapshot();
    const actor = actorOf(snapshot.actor);
    const wanted =
      snapshot.released &&
      actor !== null &&
      Number.isSafeInteger(snapshot.activation) &&
      snapshot.activation > 0 &&
      update.status.kind !== 'restarting'
        ? snapshot.activation
        : 0;
    if (wanted === 0 || actor === null) {
      if (bound !== null) {
        bound = null;
        overview.releaseHost();
      }
      return;
    }
    if (bound !== null && bound.actor === actor && bound.activation === wanted) return;
    // One user's lists never reach another: release before binding a new actor.
    if (bound !== null && bound.actor !== actor) overview.releaseHost();
    bound = { activation: wanted, actor };
    overview.bindHost(wanted);
  };

  const unsubscribeUpdates = updates.subscribe(follow);
  const unsubscribeHost = host.subscribe(follow);
  follow();
  let running = true;
  return () => {
    if (!running) return;
    running = false;
    unsubscribeUpdates();
    unsubscribeHost();
    overview.releaseHost();
  };
}
