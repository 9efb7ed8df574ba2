// Keeps a controller's drafts and writes visible to the work gate as claims of
// its participant, re-evaluated on every change the controller announces.

import type { WorkClaim, WorkGate, WorkKind } from './work-gate';

/** What the binder needs of a controller that can hold work. */
export interface WorkHolder {
  holdsDraft(): boolean;
  holdsWrite(): boolean;
  subscribe(listener: () => void): () => void;
}

// A query that fails counts as holding work: the gate then blocks rather than
// letting an installation discard something it could not see.
function holds(query: () => boolean): boolean {
  try {
    return query() !== false;
  } catch {
    return true;
  }
}

/** Binds `holder` to the gate as `participantId`; answers the unbind function. */
export function bindWork(gate: WorkGate, participantId: string, holder: WorkHolder): () => void {
  const open: Record<'draft' | 'write', WorkClaim | null> = { draft: null, write: null };
  let bound = true;

  const follow = (kind: Extract<WorkKind, 'draft' | 'write'>, held: boolean): void => {
    const claim = open[kind];
    if (held && claim === null) {
      // Required: work begun during an installation or restart must invalidate
      // its lease rather than stay unseen until the restart discards it.
      open[kind] = gate.begin({ participantId, kind, required: true });
    } else if (!held && claim !== null) {
      open[kind] = null;
      claim.end();
    }
  };

  const evaluate = (): void => {
    if (!bound) return;
    follow(
      'draft',
      holds(() => holder.holdsDraft()),
    );
    follow(
      'write',
      holds(() => holder.holdsWrite()),
    );
  };

  const unsubscribe = holder.subscribe(evaluate);
  evaluate();

  return () => {
    if (!bound) return;
    bound = false;
    unsubscribe();
    for (const kind of ['draft', 'write'] as const) {
      open[kind]?.end();
      open[kind] = null;
    }
  };
}
