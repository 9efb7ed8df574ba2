import { describe, expect, it } from 'vitest';
import type { ErpContext, ErpRecord } from '../contract';
import { recordFixture } from '../contract/test-support/erp-fixtures';
import { failureKinds } from '../controller/erp-state';
import { collectionView } from './collection-views';
import {
  createActionRegistry,
  createActions,
  duplicateActionMessage,
  erpActionRegistry,
  recordActions,
  type ErpCommandAction,
} from './command-actions';
import { failureText } from './failure-texts';

/** A stand-in row: only what offering looks at. */
function row(id: string, overrides: Partial<ErpCommandAction> = {}): ErpCommandAction {
  return {
    id,
    label: id,
    permissions: ['orders.write'],
    fields: () => [],
    initial: () => ({}),
    build: () => ({ kind: 'invalid', field: 'x' }),
    ...overrides,
  };
}

const context = (permissions: ErpContext['permissions']): ErpContext => ({
  contractVersion: 'erp.v3',
  permissions,
  settings: [],
  integrations: { mail: 'missing', datev: 'missing', hero: 'missing', ocr: 'missing' },
});

const order = recordFixture('orders') as unknown as ErpRecord;
const hasItems = (record: ErpRecord) => (record as { items: unknown[] }).items.length > 0;

describe('offering command actions', () => {
  const registry = createActionRegistry([
    row('orders.transition'),
    row('orders.update'),
    row('orders.acceptQuote', { primary: () => false }),
    row('orders.renderQuote', { primary: hasItems }),
    row('orders.returnMaterial', { when: () => false }),
    row('orders.invoice', { permissions: ['finance.write'] }),
    row('orders.open'),
  ]);
  const granted = context(['finance.write', 'orders.read', 'orders.write']);

  it('shows the permitted record actions whose rule holds, primary ones first', () => {
    const offered = recordActions(collectionView('orders'), registry, granted, order);
    expect(offered.map((action) => action.id)).toEqual([
      'orders.renderQuote',
      'orders.acceptQuote',
      'orders.transition',
      'orders.update',
      'orders.invoice',
    ]);
  });

  it('leaves out actions without their permission or without a row', () => {
    const narrow = context(['orders.read', 'orders.write']);
    const offered = recordActions(collectionView('orders'), registry, narrow, order);
    expect(offered.map((action) => action.id)).not.toContain('orders.invoice');
    expect(recordActions(collectionView('orders'), registry, null, order)).toEqual([]);
    expect(createActions(collectionView('orders'), registry, narrow).map((a) => a.id)).toEqual([
      'orders.open',
    ]);
    expect(createActions(collectionView('invoices'), registry, granted)).toEqual([]);
  });

  it('refuses two rows with one id, and offers the product rows', () => {
    expect(() => createActionRegistry([row('a'), row('a')])).toThrow(duplicateActionMessage);
    expect(
      createActions(collectionView('orders'), erpActionRegistry, granted).map((a) => a.id),
    ).toEqual(['orders.open']);
  });
});

describe('failure texts', () => {
  it.each([
    ['rejected', 'PREVIEW_STALE', 'Die Vorgangsdaten haben sich seit der Vorschau geändert.'],
    ['input', 'TOTALS_MISMATCH', 'Die Steuergruppen ergeben nicht die Belegsummen'],
    ['input', null, 'Bitte die markierten Angaben prüfen.'],
    ['input', 'NOT_IN_TABLE', 'Bitte die markierten Angaben prüfen.'],
    ['rejected', 'NOT_IN_TABLE', 'Unerwarteter Fehler.'],
    ['rejected', null, 'Unerwarteter Fehler.'],
    ['busy', 'TOTALS_MISMATCH', 'Der Server ist ausgelastet.'],
    ['inactive', null, 'Der ERP-Bereich ist in dieser Installation nicht aktiviert.'],
    ['server-outdated', null, 'Der Quendal-Server ist älter als diese Programmversion.'],
    ['toString', null, 'Unerwarteter Fehler.'],
  ] as const)('%s with detail %s', (kind, detail, text) => {
    expect(failureText({ kind: kind as never, detail })).toContain(text);
  });

  it('has a text for every kind', () => {
    for (const kind of failureKinds) {
      expect(failureText({ kind, detail: null })).toMatch(/\.$/);
    }
  });
});
