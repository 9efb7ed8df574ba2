import { describe, expect, it } from 'vitest';
import { workspaceAreas } from './areas';
import {
  initialWorkspaceState,
  jumpFromOverview,
  pendingTargetFor,
  selectArea,
  settlePending,
} from './workspace-state';

describe('workspace selection state', () => {
  it('settles only the target the screen applied, not a newer jump to the same area', () => {
    const first = jumpFromOverview(
      initialWorkspaceState,
      workspaceAreas,
      { area: 'finance', collection: 'invoices', recordId: 'a' },
      3,
    );
    const applied = pendingTargetFor(first, 'erp-finance');
    if (applied === null) throw new Error('the jump left nothing pending');
    expect(applied).toEqual({ collection: 'invoices', activation: 3, recordId: 'a' });
    const second = jumpFromOverview(
      first,
      workspaceAreas,
      { area: 'finance', collection: 'payments' },
      3,
    );
    expect(settlePending(second, applied)).toBe(second);
    const newer = pendingTargetFor(second, 'erp-finance');
    if (newer === null) throw new Error('the second jump left nothing pending');
    expect(newer).toEqual({ collection: 'payments', activation: 3 });
    expect(settlePending(second, newer).pending).toBeNull();
  });

  it('answers the same record when nothing changes, so the view does not re-render', () => {
    expect(selectArea(initialWorkspaceState, 'operations')).toBe(initialWorkspaceState);
    const ignored = jumpFromOverview(
      initialWorkspaceState,
      workspaceAreas,
      { area: 'nowhere', collection: 'x' },
      1,
    );
    expect(ignored).toBe(initialWorkspaceState);
  });
});
