// The actions' own rules case by case, over small records: signs, pre-filled
// quantities, restricted contacts, previews, tax group sums, mappings,
// restricted issuers and today's date in Berlin.
import { describe, expect, it } from 'vitest';
import { ids, recordFixture } from '../contract/test-support/erp-fixtures';
import type { ErpRecord } from '../contract';
import type { ErpActionBuild } from '../controller/dialog-action';
import type { ErpDialogValues } from '../controller/erp-state';
import { commandActionRows } from './command-action-rows';

const clock = { now: () => Date.parse('2026-03-10T23:30:00.000Z') };
const rows = commandActionRows(clock);

function action(id: string) {
  const found = rows.find((row) => row.id === id);
  if (found === undefined) throw new Error(`no action ${id}`);
  return found;
}

function record(collection: Parameters<typeof recordFixture>[0], changes: object = {}): ErpRecord {
  return { ...recordFixture(collection), ...changes } as unknown as ErpRecord;
}

function payloadOf(built: ErpActionBuild): Record<string, unknown> {
  if (built.kind !== 'command') throw new Error(`invalid ${built.field}`);
  return (built.envelope as { payload: Record<string, unknown> }).payload;
}

const item = (
  id: string,
  quantityMilli: number,
  issuedMilli: number,
  articleId: string | null,
) => ({
  id,
  articleId,
  description: 'Laufschiene 2 m',
  quantityMilli,
  unitPriceCents: 21000,
  taxKey: 'standard',
  issuedMilli,
  material: { returnableMilli: issuedMilli, legacyUnresolved: false },
});

describe('stock bookings', () => {
  const book = action('stock.book');
  const article = { id: ids.a, label: 'TL-100 · Sitzlift' };
  it.each([
    ['adjustment', '-2', -2000],
    ['adjustment', '2', 2000],
    ['receipt', '-2', 'quantity'],
    ['receipt', '0', 'quantity'],
    ['adjustment', '0', 'quantity'],
    ['issue', '1.5', 'quantity'],
  ] as const)('%s of %s gives %s', (kind, quantity, expected) => {
    const built = book.build({ article, kind, quantity, note: '' }, null);
    if (typeof expected === 'string') expect(built).toMatchObject({ field: expected });
    else expect(payloadOf(built).quantityMilli).toBe(expected);
  });

  it('pre-chooses the article it was opened on', () => {
    expect(book.initial(record('articles')).article).toEqual({
      id: ids.a,
      label: 'TL-100 · Sitzlift Gerade Ausführung',
    });
  });
});

describe('material', () => {
  it('pre-fills the one item with an open quantity: 3 of 5 issued leaves 2', () => {
    const order = record('orders', {
      items: [item(ids.b, 5000, 3000, ids.d), item(ids.c, 1000, 0, null)],
    });
    expect(action('orders.issueMaterial').initial(order)).toEqual({ item: ids.b, quantity: '2' });
    const fields = action('orders.issueMaterial').fields(order);
    expect(fields[0]?.options).toEqual([
      { value: ids.b, label: 'Laufschiene 2 m (entnommen 3 von 5)' },
    ]);
  });

  it('leaves the choice open with two items, and is not offered without an article', () => {
    const two = record('orders', {
      items: [item(ids.b, 5000, 3000, ids.d), item(ids.c, 2000, 0, ids.d)],
    });
    expect(action('orders.issueMaterial').initial(two)).toEqual({ item: '', quantity: '' });
    const none = record('orders', { items: [item(ids.c, 1000, 0, null)] });
    expect(action('orders.issueMaterial').when?.(none)).toBe(false);
    expect(action('orders.returnMaterial').when?.(none)).toBe(false);
  });
});

describe('invoices', () => {
  it('cannot invoice an order whose contact is restricted', () => {
    const order = record('orders', { contact: { state: 'restricted' } });
    expect(action('orders.invoice').build({ notes: '' }, order)).toMatchObject({
      kind: 'invalid',
      field: 'contact',
    });
  });

  it('issues only with a preview, and then with its hash', () => {
    const issue = action('invoices.issue');
    const draft = record('invoices', { state: 'draft' });
    const values = issue.initial(draft);
    expect(values.issueDate).toBe('2026-03-11');
    expect(issue.build({ ...values, previewSha256: null }, draft)).toMatchObject({
      field: 'preview',
    });
    const hash = 'c'.repeat(64);
    expect(payloadOf(issue.build({ ...values, previewSha256: hash }, draft))).toEqual({
      issueDate: '2026-03-11',
      dueDate: null,
      templateId: null,
      templateVersion: null,
      previewSha256: hash,
      expectedVersion: 3,
    });
  });

  it('asks a chosen template for a version of at least 1', () => {
    const issue = action('invoices.issue');
    const draft = record('invoices', { state: 'draft' });
    const values: ErpDialogValues = {
      issueDate: '2026-03-11',
      template: { id: ids.c, label: 'Rechnung', version: 4 },
      templateVersion: '0',
      previewSha256: 'c'.repeat(64),
    };
    expect(issue.build(values, draft)).toMatchObject({ field: 'template' });
    expect(payloadOf(issue.build({ ...values, templateVersion: '4' }, draft))).toMatchObject({
      templateId: ids.c,
      templateVersion: 4,
    });
  });

  it('dates payments and invoices by the Berlin day, not the UTC one', () => {
    const invoice = record('invoices');
    expect(action('invoices.recordPayment').initial(invoice)).toEqual({
      amount: '185,60',
      paidOn: '2026-03-11',
      reference: '',
    });
    expect(action('invoices.issueIncoming').initial(invoice).issueDate).toBe('2026-03-11');
  });

  it('refuses a payment below one cent or with a sign', () => {
    const pay = action('invoices.recordPayment');
    const invoice = record('invoices');
    for (const amount of ['0', '0,00', '-5', '1.5', ''])
      expect(pay.build({ amount, paidOn: '2026-03-11' }, invoice)).toMatchObject({
        field: 'amount',
      });
  });
});

describe('incoming invoices', () => {
  const accept = action('intake.accept');
  const intake = record('intake', { state: 'structured' });
  const base = {
    contact: { id: ids.b, label: 'Lifttechnik Süd GmbH' },
    invoiceNumber: 'LS-4711',
    issueDate: '2026-03-02',
  };

  it('checks that net and tax add up to gross', () => {
    const built = accept.build(
      { ...base, net: '100,00', tax: '19,00', gross: '118,00', taxGroups: [] },
      intake,
    );
    expect(built).toMatchObject({ kind: 'invalid', field: 'gross' });
  });

  it('checks the groups against the totals', () => {
    const built = accept.build(
      {
        ...base,
        net: '100,00',
        tax: '19,00',
        gross: '119,00',
        taxGroups: [
          { taxKey: 'standard', rate: 1900, net: '60,00', tax: '11,40' },
          { taxKey: 'reduced', rate: 700, net: '40,00', tax: '6,60' },
        ],
      },
      intake,
    );
    expect(built).toMatchObject({ kind: 'invalid', field: 'taxGroups', detail: 'TOTALS_MISMATCH' });
  });

  it('accepts signed totals but only unsigned groups', () => {
    const values = {
      ...base,
      net: '-100,00',
      tax: '-19,00',
      gross: '-119,00',
      taxGroups: [{ taxKey: 'standard', rate: 1900, net: '-100,00', tax: '-19,00' }],
    };
    expect(accept.build(values, intake)).toMatchObject({ field: 'taxGroups' });
  });
});

describe('HERO, tenders and the outbox', () => {
  it('drops a contact left behind when a HERO record is ignored', () => {
    const built = action('hero.mapObject').build(
      { mapping: 'ignored', contact: { id: ids.b, label: 'Kontakt' } },
      record('hero-objects'),
    );
    expect(payloadOf(built)).toMatchObject({ mapping: 'ignored', contactId: null });
  });

  it('keeps a restricted issuer when a tender is saved unchanged', () => {
    const tender = record('tenders', { issuer: { state: 'restricted' }, issuerContactId: ids.b });
    const update = action('tenders.update');
    const values = update.initial(tender);
    expect(values.issuer).toEqual({ id: ids.b, label: 'Kontakt ohne Leserecht (bleibt erhalten)' });
    expect(payloadOf(update.build(values, tender)).issuerContactId).toBe(ids.b);
  });

  it('retries failed and dead deliveries only, without an expected version', () => {
    const retry = action('outbox.retry');
    const states = ['pending', 'sending', 'delivered', 'failed', 'dead'];
    expect(states.filter((state) => retry.when?.(record('outbox', { state })))).toEqual([
      'failed',
      'dead',
    ]);
    expect(payloadOf(retry.build({}, record('outbox', { state: 'dead' })))).toEqual({});
  });

  it('starts a HERO run with the sources in the order they were ticked', () => {
    const built = action('hero.startRun').build({ sources: ['document', 'customer'] }, null);
    expect(payloadOf(built)).toEqual({ sourceTypes: ['document', 'customer'] });
  });
});
