import { describe, expect, it } from 'vitest';
import { createWorkHolders, voluntaryLogoutBlock, type HeldWorkQuery } from './logout-block';

const holding = (draft: boolean, write: boolean): HeldWorkQuery => ({
  holdsDraft: () => draft,
  holdsWrite: () => write,
});

describe('voluntary-logout block', () => {
  it('answers false before the controllers that hold work exist', () => {
    expect(voluntaryLogoutBlock(createWorkHolders())()).toBe(false);
  });

  it.each<[string, HeldWorkQuery | null, HeldWorkQuery | null, boolean]>([
    ['nothing held', holding(false, false), holding(false, false), false],
    ['an operations draft', holding(true, false), null, true],
    ['an operations write without draft', holding(false, true), holding(false, false), true],
    ['an ERP draft', null, holding(true, false), true],
    ['an ERP write', holding(false, false), holding(false, true), true],
  ])('%s', (_name, operations, erp, blocked) => {
    const holders = createWorkHolders();
    const block = voluntaryLogoutBlock(holders);
    holders.operations = operations;
    holders.erp = erp;
    // Read at the moment of asking, not when the block was made.
    expect(block()).toBe(blocked);
  });
});
