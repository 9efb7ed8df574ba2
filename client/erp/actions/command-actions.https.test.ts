// Every command action walked over the test ERP server's own records: what
// it may be offered for, what its fields are, and that its starting values
// plus the choices a person must make build exactly one command that the
// contract accepts, aimed at the right record. Empty and wrong-typed values
// name the first invalid field and never throw.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  startErpFixture,
  type ErpClient,
  type ErpFixture,
} from '../../../e2e/server/erp/test-support/erp-fixture';
import {
  checkErpCommand,
  erpCollections,
  erpCommandRow,
  type ErpCollection,
  type ErpRecord,
  type IntakeItem,
  type Invoice,
  type Order,
  type Template,
} from '../contract';
import type { ErpFieldType } from '../catalogue/command-actions';
import { createErpWorkspace, type LookupItem } from '../controller/erp-controller';
import type { ErpDialogValues } from '../controller/erp-state';
import { quantityEntry } from '../dialog/editors/entry-forms';
import { commandActionRows } from './command-action-rows';
import { openMilli, returnableMilli } from './shared-rules';

let fixture: ErpFixture;
let client: ErpClient;
const records = new Map<ErpCollection, readonly ErpRecord[]>();
let contact: LookupItem;
let workOrder: LookupItem;

const clock = { now: () => Date.parse('2026-03-10T23:30:00.000Z') };
const rows = commandActionRows(clock);
const preview = { previewSha256: 'a'.repeat(64) };

beforeAll(async () => {
  fixture = await startErpFixture();
  client = await fixture.signedIn();
  for (const collection of erpCollections) {
    const page = await client.listErpRecords(collection, { limit: 50 });
    records.set(collection, page.items);
  }
  const erp = createErpWorkspace({ client });
  [contact] = (await erp.lookup('contacts', '')).items as [LookupItem];
  [workOrder] = (await erp.lookup('workOrders', '')).items as [LookupItem];
});
afterAll(async () => {
  expect(fixture.server.contractFaults()).toEqual([]);
  await fixture.close();
});

function all<T extends ErpRecord>(collection: ErpCollection): readonly T[] {
  return (records.get(collection) ?? []) as readonly T[];
}

function find<T extends ErpRecord>(collection: ErpCollection, rule: (record: T) => boolean): T {
  const found = all<T>(collection).find(rule);
  if (found === undefined) throw new Error(`no ${collection} record for this case`);
  return found;
}

function template(purpose: string): { template: LookupItem; templateVersion: string } {
  const found = find<Template>(
    'templates',
    (entry) => entry.purpose === purpose && !entry.archived,
  );
  return {
    template: { id: found.id, label: found.name, version: found.version },
    templateVersion: String(found.version),
  };
}

const pdf = {
  fileName: 'Aufmaß.pdf',
  contentType: 'application/pdf',
  contentBase64: 'JVBERi0xLjQK',
};
const position = {
  id: null,
  article: null,
  description: 'Montage Sitzlift',
  quantity: '1',
  price: '480,00',
  taxKey: 'standard',
};
const taxKeys: Record<number, string> = { 1900: 'standard', 700: 'reduced', 0: 'exempt' };

interface Case {
  /** The collection of the record it acts on; null for an action that creates. */
  readonly on: ErpCollection | null;
  readonly command: string;
  /** The record to use: the first of the collection for which this holds. */
  readonly pick?: (record: ErpRecord) => boolean;
  /** What a person chooses or types beyond the starting values. */
  readonly choices?: (record: ErpRecord | null) => ErpDialogValues;
  /** What a build of empty values says: the first invalid field, or that it builds. */
  readonly empty: string;
}

const order = (record: ErpRecord | null) => record as Order;
const hasIssuable = (record: ErpRecord) =>
  order(record).items.some((item) => item.articleId !== null && openMilli(item) > 0);
const hasReturnable = (record: ErpRecord) =>
  order(record).items.some((item) => item.articleId !== null && returnableMilli(item) > 0);
const invoice = (record: ErpRecord) => record as Invoice;

const cases: Readonly<Record<string, Case>> = {
  'articles.create': {
    on: null,
    command: 'articles.create',
    choices: () => ({ number: 'TL-900', name: 'Sitzlift Außen', salePrice: '9.800,00' }),
    empty: 'number',
  },
  'articles.update': { on: 'articles', command: 'articles.update', empty: 'number' },
  'stock.book': {
    on: 'articles',
    command: 'stock.book',
    choices: () => ({ quantity: '2' }),
    empty: 'article',
  },
  'orders.open': {
    on: null,
    command: 'orders.open',
    choices: () => ({ workOrder }),
    empty: 'workOrder',
  },
  'orders.update': { on: 'orders', command: 'orders.update', empty: 'command' },
  'orders.transition': {
    on: 'orders',
    command: 'orders.transition',
    pick: (record) => order(record).allowedTransitions.length > 0,
    empty: 'to',
  },
  'orders.setItems': { on: 'orders', command: 'orders.setItems', empty: 'lines' },
  'orders.setAppointments': {
    on: 'orders',
    command: 'orders.setAppointments',
    pick: (record) => order(record).appointments.length > 0,
    empty: 'appointments',
  },
  'orders.issueMaterial': {
    on: 'orders',
    command: 'orders.issueMaterial',
    pick: hasIssuable,
    choices: (record) => {
      const item = order(record).items.find(
        (entry) => entry.articleId !== null && openMilli(entry) > 0,
      );
      return { item: item?.id, quantity: quantityEntry(item === undefined ? 0 : openMilli(item)) };
    },
    empty: 'item',
  },
  'orders.returnMaterial': {
    on: 'orders',
    command: 'orders.returnMaterial',
    pick: hasReturnable,
    choices: (record) => {
      const item = order(record).items.find(
        (entry) => entry.articleId !== null && returnableMilli(entry) > 0,
      );
      return { item: item?.id, quantity: '0,5' };
    },
    empty: 'item',
  },
  'orders.renderQuote': {
    on: 'orders',
    command: 'orders.renderQuote',
    pick: (record) => order(record).items.length > 0 && order(record).quote?.accepted == null,
    choices: () => template('offer'),
    empty: 'template',
  },
  'orders.acceptQuote': {
    on: 'orders',
    command: 'orders.acceptQuote',
    pick: (record) => {
      const { quote, allowedTransitions } = order(record);
      return (
        quote !== null &&
        quote.accepted === null &&
        quote.latest.current &&
        allowedTransitions.some((transition) => transition.missing.includes('quote'))
      );
    },
    empty: 'to',
  },
  'orders.sendAppointmentMail': {
    on: 'orders',
    command: 'orders.sendAppointmentMail',
    pick: (record) => order(record).appointments.length > 0,
    choices: () => ({ ...template('appointment_mail'), recipient: 'familie.weiss@example.de' }),
    empty: 'appointment',
  },
  'orders.sendInstallationMail': {
    on: 'orders',
    command: 'orders.sendInstallationMail',
    pick: (record) => order(record).kind === 'installation',
    choices: () => ({ ...template('installation_mail'), recipient: 'buero@example.de' }),
    empty: 'template',
  },
  'orders.invoice': {
    on: 'orders',
    command: 'invoices.createDraft',
    pick: (record) => order(record).contact?.state === 'visible',
    empty: 'command',
  },
  'invoices.createDraft': {
    on: null,
    command: 'invoices.createDraft',
    choices: () => ({ contact, lines: [position] }),
    empty: 'contact',
  },
  'invoices.updateDraft': {
    on: 'invoices',
    command: 'invoices.updateDraft',
    pick: (record) =>
      invoice(record).state === 'draft' && invoice(record).contact?.state === 'visible',
    empty: 'contact',
  },
  'invoices.issue': {
    on: 'invoices',
    command: 'invoices.issue',
    pick: (record) => invoice(record).state === 'draft' && invoice(record).kind !== 'incoming',
    empty: 'issueDate',
  },
  'invoices.issueIncoming': {
    on: 'invoices',
    command: 'invoices.issue',
    pick: (record) => invoice(record).state === 'draft' && invoice(record).kind === 'incoming',
    empty: 'issueDate',
  },
  'invoices.discardDraft': {
    on: 'invoices',
    command: 'invoices.discardDraft',
    pick: (record) => invoice(record).state === 'draft',
    empty: 'command',
  },
  'invoices.recordPayment': {
    on: 'invoices',
    command: 'invoices.recordPayment',
    pick: (record) => invoice(record).state === 'issued',
    empty: 'amount',
  },
  'invoices.creditNote': {
    on: 'invoices',
    command: 'invoices.createDraft',
    pick: (record) =>
      invoice(record).kind === 'outgoing' &&
      invoice(record).state === 'issued' &&
      invoice(record).contact?.state === 'visible',
    empty: 'lines',
  },
  'invoices.sendMail': {
    on: 'invoices',
    command: 'invoices.sendMail',
    pick: (record) => invoice(record).kind !== 'incoming' && invoice(record).documentId !== null,
    choices: () => ({ ...template('invoice_mail'), recipient: 'info@example.de' }),
    empty: 'template',
  },
  'invoices.queueDatev': {
    on: 'invoices',
    command: 'invoices.queueDatev',
    pick: (record) => invoice(record).state === 'issued',
    empty: 'command',
  },
  'documents.upload': {
    on: null,
    command: 'documents.upload',
    choices: () => ({ title: 'Aufmaß Treppenhaus', file: pdf }),
    empty: 'title',
  },
  'documents.render': {
    on: null,
    command: 'documents.render',
    choices: () => ({ ...template('offer'), title: 'Angebot Sitzlift' }),
    empty: 'template',
  },
  'documents.addVersion': {
    on: 'documents',
    command: 'documents.addVersion',
    pick: (record) => !(record as { locked: boolean }).locked,
    choices: () => ({ file: pdf }),
    empty: 'file',
  },
  'documents.update': { on: 'documents', command: 'documents.update', empty: 'title' },
  'templates.create': {
    on: null,
    command: 'templates.create',
    choices: () => ({ name: 'Wartungsangebot', body: 'Sehr geehrte {{kontakt.name}},' }),
    empty: 'name',
  },
  'templates.update': { on: 'templates', command: 'templates.update', empty: 'name' },
  'textBlocks.create': {
    on: null,
    command: 'textBlocks.create',
    choices: () => ({ key: 'gewaehrleistung', title: 'Gewährleistung', body: 'Zwei Jahre.' }),
    empty: 'key',
  },
  'textBlocks.update': { on: 'text-blocks', command: 'textBlocks.update', empty: 'key' },
  'tenders.create': {
    on: null,
    command: 'tenders.create',
    choices: () => ({ title: 'Aufzug Grundschule Süd' }),
    empty: 'title',
  },
  'tenders.update': { on: 'tenders', command: 'tenders.update', empty: 'title' },
  'tenders.transition': {
    on: 'tenders',
    command: 'tenders.transition',
    pick: (record) => (record as { allowedTransitions: unknown[] }).allowedTransitions.length > 0,
    empty: 'to',
  },
  'intake.upload': {
    on: null,
    command: 'intake.upload',
    choices: () => ({ file: pdf }),
    empty: 'file',
  },
  'intake.accept': {
    on: 'intake',
    command: 'intake.accept',
    pick: (record) => (record as IntakeItem).state === 'structured',
    choices: (record) => {
      const groups = (record as IntakeItem).extracted.taxGroups;
      return {
        contact,
        taxGroups: groups.map((group) => ({
          taxKey: taxKeys[group.basisPoints ?? 1900] ?? 'standard',
          rate: group.basisPoints,
          net: (group.netCents / 100).toFixed(2).replace('.', ','),
          tax: (group.taxCents / 100).toFixed(2).replace('.', ','),
        })),
      };
    },
    empty: 'contact',
  },
  'intake.reject': {
    on: 'intake',
    command: 'intake.reject',
    pick: (record) => (record as IntakeItem).state === 'manual',
    empty: 'command',
  },
  'hero.startRun': { on: null, command: 'hero.startRun', empty: 'sources' },
  'hero.mapObject': { on: 'hero-objects', command: 'hero.mapObject', empty: 'command' },
  'outbox.retry': {
    on: 'outbox',
    command: 'outbox.retry',
    pick: (record) => (record as { state: string }).state === 'failed',
    empty: 'command',
  },
  'company.save': { on: 'company', command: 'company.save', empty: 'name' },
  'settings.save': {
    on: 'settings',
    command: 'settings.save',
    pick: (record) => (record as { key: string }).key === 'finance',
    empty: 'taxRates',
  },
};

const fieldTypes: readonly ErpFieldType[] = [
  'text',
  'email',
  'cents',
  'quantity',
  'textarea',
  'select',
  'checkbox',
  'date',
  'ref',
  'file',
  'lines',
  'appointments',
  'taxRates',
  'taxGroups',
  'sources',
];
const sources = ['contacts', 'workOrders', ...erpCollections];

/** The record a command changes; commands without target (creating, saving settings) name none. */
const targetOf = (command: string, record: ErpRecord | null) =>
  erpCommandRow(command)?.target === 'required' ? (record?.id ?? null) : null;

function recordFor(entry: Case): ErpRecord | null {
  if (entry.on === null) return null;
  return find(entry.on, entry.pick ?? (() => true));
}

describe('the command actions', () => {
  it('are the forty-three, each with a case here', () => {
    expect(rows).toHaveLength(43);
    expect(rows.map((row) => row.id).sort()).toEqual(Object.keys(cases).sort());
  });

  describe.each(rows.map((row) => [row.id, row] as const))('%s', (id, action) => {
    const entry = cases[id] as Case;

    it('asks for permissions that the command itself requires', () => {
      const row = erpCommandRow(entry.command);
      expect(row).not.toBeNull();
      expect(action.permissions.length).toBeGreaterThan(0);
      for (const permission of action.permissions) expect(row?.permissions).toContain(permission);
    });

    it('is offered on some records of its collection and not on others', () => {
      if (action.when === undefined) return;
      const collection = entry.on ?? 'orders';
      const offered = all(collection).map((record) => action.when?.(record) === true);
      expect(offered).toContain(true);
      expect(offered).toContain(false);
    });

    it('has fields of known types and sources', () => {
      const record = recordFor(entry);
      const fields = action.fields(record);
      expect(new Set(fields.map((field) => field.key)).size).toBe(fields.length);
      for (const field of fields) {
        expect(fieldTypes).toContain(field.type);
        if (field.type === 'ref') expect(sources).toContain(field.source);
        if (field.type === 'select') expect(field.options?.length).toBeGreaterThan(0);
      }
    });

    it('builds a command the contract accepts from its starting values and the choices', () => {
      const record = recordFor(entry);
      const values = { ...action.initial(record), ...entry.choices?.(record), ...preview };
      const built = action.build(values, record);
      if (built.kind !== 'command') throw new Error(`invalid ${built.field}`);
      const checked = checkErpCommand(built.envelope);
      expect(checked.command).toBe(entry.command);
      expect(checked.targetId).toBe(targetOf(entry.command, record));
      if (erpCommandRow(entry.command)?.target === 'required') expect(record).not.toBeNull();
      const payload = checked.payload as Readonly<Record<string, unknown>>;
      if ('expectedVersion' in payload && record !== null && 'version' in record) {
        expect(payload.expectedVersion).toBe(record.version);
      }
    });

    it('names the first invalid field of empty values', () => {
      const record = recordFor(entry);
      const built = action.build({}, record);
      expect(built.kind === 'command' ? 'command' : built.field).toBe(entry.empty);
    });

    it('never throws on values of the wrong type', () => {
      const record = recordFor(entry);
      const keys = [...action.fields(record).map((field) => field.key), 'templateVersion'];
      for (const wrong of [42, null, true, 'x', [], {}, [null, 3], { id: 7 }, [{ quantity: 1 }]]) {
        const values = Object.fromEntries(keys.map((key) => [key, wrong]));
        expect(() => action.build({ ...values, previewSha256: wrong }, record)).not.toThrow();
        expect(() => action.build(values, null)).not.toThrow();
      }
    });
  });
});
