import { describe, expect, it } from 'vitest';
import { diffErpRecords } from './record-diff';
import { recordFixture, without } from './test-support/erp-fixtures';

describe('record differences', () => {
  it('names the changed members, leaving out the header', () => {
    const before = recordFixture('orders');
    const after = {
      ...before,
      version: 4,
      updatedAt: '2025-03-15T08:00:00.000Z',
      stateLabel: 'Eingebaut',
      notes: null,
    };
    expect(diffErpRecords('orders', before, after)).toEqual(['notes', 'stateLabel']);
  });

  it('ignores key order inside nested values and sees changes deep inside', () => {
    const before = recordFixture('orders');
    const totals = before.totals as Record<string, unknown>;
    const reordered = { ...before, totals: Object.fromEntries(Object.entries(totals).reverse()) };
    expect(diffErpRecords('orders', before, reordered)).toEqual([]);
    const [item] = before.items as Record<string, unknown>[];
    const items = [{ ...item, issuedMilli: 1000 }];
    expect(diffErpRecords('orders', before, { ...before, items })).toEqual(['items']);
  });

  it('uses each collection its own header', () => {
    const before = recordFixture('outbox');
    const after = { ...before, updatedAt: '2025-04-01T00:00:00.000Z', attempts: 3 };
    expect(diffErpRecords('outbox', before, after)).toEqual(['attempts']);
    const run = recordFixture('hero-runs');
    expect(diffErpRecords('hero-runs', run, { ...run, id: 'x' })).toEqual(['id']);
    const setting = recordFixture('settings');
    expect(diffErpRecords('settings', setting, { ...setting, version: 9 })).toEqual([]);
  });

  it('counts a member on one side only, and every member without an earlier record', () => {
    const before = recordFixture('text-blocks');
    expect(diffErpRecords('text-blocks', before, without(before, 'title'))).toEqual(['title']);
    expect(diffErpRecords('text-blocks', null, before)).toEqual([
      'archived',
      'body',
      'category',
      'key',
      'title',
    ]);
  });

  it('counts a member that is not plain data as changed, without throwing', () => {
    const before = recordFixture('articles');
    const after = { ...before, description: new Date(0) };
    expect(diffErpRecords('articles', before, after)).toEqual(['description']);
  });
});
