// The voluntary sign-out is refused while a feature controller holds a draft
// or a write. Controllers are created after the product host, so the block
// reads them from a record that composition fills in as it creates them.
import type { WorkHolder } from '../work-gate';

export type HeldWorkQuery = Pick<WorkHolder, 'holdsDraft' | 'holdsWrite'>;

/** The controllers whose held work blocks a voluntary sign-out; null until created. */
export interface WorkHolders {
  operations: HeldWorkQuery | null;
  erp: HeldWorkQuery | null;
}

export function createWorkHolders(): WorkHolders {
  return { operations: null, erp: null };
}

/** Answers true while any created controller holds a draft or a write. */
export function voluntaryLogoutBlock(holders: WorkHolders): () => boolean {
  return () =>
    [holders.operations, holders.erp].some(
      (holder) => holder !== null && (holder.holdsDraft() || holder.holdsWrite()),
    );
}
