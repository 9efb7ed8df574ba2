// The runner with a scripted client: which calls an operation starts, in
// which order answers are applied or dropped, and what is reported.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ErpApiError, ErpApiNetworkError } from '../../foundation/api';
import type { ErpContext, ErpRecord } from '../contract';
import { envelopeFixture, ids, recordFixture } from '../contract/test-support/erp-fixtures';
import type { ErpDialogAction } from './dialog-action';
import { createErpWorkspace, type ErpWorkspaceController } from './erp-controller';
import { EmployeeOfficeBlockedError, EmployeeOfficeStaleError } from './office-port';
import { createScriptedClient, settled, type ScriptedClient } from './test-support/scripted-client';

const context = (overrides: Partial<ErpContext> = {}): ErpContext => ({
  contractVersion: 'erp.v3',
  permissions: ['orders.read', 'settings.read'],
  settings: [],
  integrations: { mail: 'configured', datev: 'missing', hero: 'missing', ocr: 'missing' },
  ...overrides,
});
const order = recordFixture('orders') as unknown as ErpRecord & { id: string; version: number };
const page = (items: readonly unknown[], nextCursor: string | null = null) => ({
  items,
  page: { limit: 25, nextCursor },
});
const cursor = 'c'.repeat(43);

function apiError(status: number, code: string, details: string[] = []) {
  return new ErpApiError({
    message: 'x',
    status,
    code,
    requestId: null,
    correlationId: 'c',
    details: details.map((detail) => ({ code: detail, message: 'x' })),
    retryAfterSeconds: null,
  });
}

const notesAction: ErpDialogAction = {
  id: 'orders.update',
  build: (values, record) =>
    values.notes === ''
      ? { kind: 'invalid', field: 'notes' }
      : {
          kind: 'command',
          envelope: {
            command: 'orders.update',
            targetId: (record as { id: string }).id,
            payload: {
              expectedVersion: (record as { version: number }).version,
              assignee: null,
              dueDate: null,
              notes: values.notes,
            },
          },
        },
};

const mailAction: ErpDialogAction = {
  id: 'invoices.sendMail',
  previewKind: 'mail',
  build: (values) => {
    if (typeof values.previewSha256 !== 'string') return { kind: 'invalid', field: 'preview' };
    const envelope = envelopeFixture('invoices.sendMail') as {
      payload: Record<string, unknown>;
    };
    envelope.payload.recipient = values.recipient;
    envelope.payload.previewSha256 = values.previewSha256;
    return { kind: 'command', envelope };
  },
};
const mailPreview = {
  to: 'buchhaltung@stiftsblick.de',
  subject: 'Rechnung',
  body: 'Guten Tag',
  attachments: [],
  contentSha256: 'd'.repeat(64),
};

let client: ScriptedClient;
let erp: ErpWorkspaceController;
let keys: number;
let reports: { code: string; reference: string | null; activation: number }[];

beforeEach(() => {
  client = createScriptedClient();
  keys = 0;
  reports = [];
  erp = createErpWorkspace({
    client,
    office: client,
    host: {
      reportAuthenticationLoss: (info, activation) => reports.push({ ...info, activation }),
    },
    newKey: () => `key-${++keys}`,
  });
});

/** Open on `area`, bound to activation 1, with the context and first page answered. */
async function browsing(area: Parameters<ErpWorkspaceController['openArea']>[0] = 'orders') {
  erp.bindHost(1);
  erp.openArea(area);
  await client.answer('getErpContext', context());
  await client.answer('listErpRecords', page([order], cursor));
}

describe('loading', () => {
  it('asks nothing without a session, then the context and the first 25 once bound', async () => {
    erp.openArea('orders');
    expect(client.calls).toEqual([]);
    expect(erp.getState().lifecycle).toBe('open');
    erp.bindHost(1);
    expect(client.calls.map((call) => [call.name, call.args])).toEqual([
      ['getErpContext', []],
      ['listErpRecords', ['orders', { ...erp.getState().list.query, limit: 25, cursor: null }]],
    ]);
    expect(erp.getState()).toMatchObject({
      context: { status: 'loading' },
      list: { status: 'loading' },
    });
  });

  it('lists the company one record at a time', async () => {
    await browsing('settings');
    expect(client.named('listErpRecords')[0]?.args).toEqual([
      'company',
      expect.objectContaining({ limit: 1 }),
    ]);
  });

  it('announces an operation once and starts its calls only afterwards', () => {
    const seen: string[] = [];
    erp.subscribe(() => seen.push(`notified after ${client.calls.length} calls`));
    erp.bindHost(1);
    erp.openArea('articles');
    expect(seen).toEqual(['notified after 0 calls', 'notified after 0 calls']);
    expect(client.calls.map((call) => call.name)).toEqual(['getErpContext', 'listErpRecords']);
  });

  it('drops the first collection’s page once another tab was chosen', async () => {
    await browsing('articles');
    erp.showCollection('stock-movements');
    erp.showCollection('articles');
    const [, first, second] = client.named('listErpRecords');
    first?.resolve(page([recordFixture('stock-movements')]));
    await settled();
    expect(erp.getState().list).toMatchObject({ collection: 'articles', status: 'loading' });
    second?.resolve(page([]));
    await settled();
    expect(erp.getState().list).toMatchObject({
      collection: 'articles',
      status: 'ready',
      items: [],
    });
  });

  it('changes nothing when a page arrives after the area was closed', async () => {
    erp.bindHost(1);
    erp.openArea('orders');
    await client.answer('getErpContext', context());
    erp.closeArea();
    const closed = erp.getState();
    await client.answer('listErpRecords', page([order]));
    expect(erp.getState()).toBe(closed);
  });

  it('reports an erp.v2 server as outdated and still loads the list', async () => {
    erp.bindHost(1);
    erp.openArea('orders');
    await client.answer('getErpContext', context({ contractVersion: 'erp.v2' }));
    await client.answer('listErpRecords', page([order]));
    expect(erp.getState().context.failure?.kind).toBe('server-outdated');
    expect(erp.getState().list.status).toBe('ready');
  });

  it('appends the next page with its cursor and only when the list is ready', async () => {
    await browsing();
    erp.loadMore();
    erp.loadMore();
    const calls = client.named('listErpRecords');
    expect(calls).toHaveLength(2);
    expect(calls[1]?.args[1]).toMatchObject({ cursor, limit: 25 });
    const second = { ...order, id: ids.b };
    await client.answer('listErpRecords', page([second]));
    expect(erp.getState().list.items.map((item) => item.id)).toEqual([ids.a, ids.b]);
  });

  it('maps a network failure of a list as network', async () => {
    erp.bindHost(1);
    erp.openArea('orders');
    await client.fail('listErpRecords', new ErpApiNetworkError('c'));
    expect(erp.getState().list.failure?.kind).toBe('network');
  });

  it('marks the members of a record that came back with a higher version', async () => {
    await browsing();
    erp.openRecord('orders', ids.a);
    await client.answer('getErpRecord', { record: order });
    expect(erp.getState().record?.changed).toEqual([]);
    erp.reload();
    const newer = { ...order, version: order.version + 1, title: 'Treppenlift Stiftsblick' };
    await client.answer('getErpRecord', { record: newer });
    expect(erp.getState().record).toMatchObject({ value: newer, changed: ['title'] });
  });

  it('reports a lost session of the current activation only', async () => {
    erp.bindHost(1);
    erp.openArea('orders');
    const stale = client.next('listErpRecords');
    erp.bindHost(2);
    stale.reject(apiError(401, 'SESSION_EXPIRED'));
    await settled();
    expect(reports).toEqual([]);
    await client.fail('getErpContext', apiError(401, 'SESSION_EXPIRED'));
    expect(reports).toEqual([]);
    await client.fail('getErpContext', apiError(401, 'SESSION_REVOKED'));
    expect(reports).toEqual([{ code: 'SESSION_REVOKED', reference: null, activation: 2 }]);
  });
});

describe('dialogs', () => {
  async function editing(notes = 'Bitte Zufahrt freihalten') {
    await browsing();
    erp.startDialog('orders.update', order.id, { notes: 'alt' }, order);
    erp.editDialog('notes', notes);
  }

  it('sends nothing while saving is blocked by an update', async () => {
    await editing();
    for (const block of [() => erp.setSaveBlocked(true), () => erp.blockForUpdate()]) {
      block();
      const before = erp.getState();
      erp.submitDialog(notesAction);
      expect(erp.getState()).toBe(before);
      erp.setSaveBlocked(false);
      erp.updateBlockEnded();
    }
    expect(client.named('sendErpCommand')).toEqual([]);
  });

  it('marks the field a build names and sends nothing', async () => {
    await editing('');
    erp.submitDialog(notesAction);
    expect(erp.getState().dialog).toMatchObject({
      status: 'failed',
      failure: { kind: 'input', field: 'notes' },
    });
    expect(client.named('sendErpCommand')).toEqual([]);
  });

  it('fails a command the contract refuses as input, without a field and unsent', async () => {
    await editing('x'.repeat(4001));
    erp.submitDialog(notesAction);
    expect(erp.getState().dialog?.failure).toEqual({
      kind: 'input',
      detail: null,
      field: null,
      reference: null,
    });
    expect(client.named('sendErpCommand')).toEqual([]);
  });

  it('repeats a BUSY send with the identical envelope and key', async () => {
    await editing();
    erp.submitDialog(notesAction);
    await client.fail('sendErpCommand', apiError(503, 'SERVICE_UNAVAILABLE', ['BUSY']));
    expect(erp.getState().dialog).toMatchObject({ status: 'unknown', failure: { kind: 'busy' } });
    erp.submitDialog(notesAction);
    const [first, repeat] = client.named('sendErpCommand');
    expect(repeat?.args).toEqual(first?.args);
    expect(repeat?.args[0]).toBe(first?.args[0]);
    expect(first?.args[1]).toEqual({ idempotencyKey: 'key-1' });
  });

  it('leaves a network failure of a send unknown and holds it as a write', async () => {
    await editing();
    erp.submitDialog(notesAction);
    expect(erp.holdsWrite()).toBe(true);
    await client.fail('sendErpCommand', new ErpApiNetworkError('c'));
    expect(erp.getState().dialog?.status).toBe('unknown');
    expect(erp.holdsDraft()).toBe(true);
    expect(erp.holdsWrite()).toBe(true);
    erp.cancelDialog();
    expect(erp.holdsWrite()).toBe(false);
  });

  it('saves, reloads the list and reopens the open record', async () => {
    await editing();
    erp.openRecord('orders', order.id);
    await client.answer('getErpRecord', { record: order });
    erp.submitDialog(notesAction);
    await client.answer('sendErpCommand', { collection: 'orders', id: order.id, record: order });
    expect(erp.getState()).toMatchObject({ dialog: null, notice: 'Gespeichert.' });
    expect(client.named('listErpRecords')).toHaveLength(2);
    expect(client.named('getErpRecord')).toHaveLength(2);
  });

  it('opens a created record of the visible collection', async () => {
    await browsing();
    erp.startDialog('orders.open', null, {});
    const action: ErpDialogAction = {
      id: 'orders.open',
      build: () => ({ kind: 'command', envelope: envelopeFixture('orders.open') }),
    };
    erp.submitDialog(action);
    await client.answer('sendErpCommand', { collection: 'orders', id: ids.c, record: order });
    expect(erp.getState().record).toMatchObject({ id: ids.c, status: 'loading' });
  });

  it('reloads the context after a saved setting', async () => {
    await browsing('settings');
    erp.startDialog('settings.save', null, {});
    const action: ErpDialogAction = {
      id: 'settings.save',
      build: () => ({ kind: 'command', envelope: envelopeFixture('settings.save') }),
    };
    erp.submitDialog(action);
    const setting = recordFixture('settings');
    await client.answer('sendErpCommand', {
      collection: 'settings',
      id: setting.id,
      record: setting,
    });
    expect(erp.getState().context).toMatchObject({ status: 'loading' });
    expect(erp.getState().context.value).not.toBeNull();
    expect(client.named('getErpContext')).toHaveLength(2);
  });

  it('drops a preview that arrives after an edit, and one that a new preview replaced', async () => {
    await browsing('finance');
    erp.startDialog('invoices.sendMail', ids.a, { recipient: 'a@b.de' });
    erp.previewDialog(mailAction);
    const request = client.next('previewErpMail').args[0] as { payload: object };
    expect(request.payload).not.toHaveProperty('previewSha256');
    erp.editDialog('recipient', 'buchhaltung@stiftsblick.de');
    await client.answer('previewErpMail', mailPreview);
    expect(erp.getState().dialog?.preview).toBeNull();
    erp.previewDialog(mailAction);
    erp.previewDialog(mailAction);
    await client.answer('previewErpMail', mailPreview);
    expect(erp.getState().dialog?.preview).toBeNull();
    await client.answer('previewErpMail', mailPreview);
    expect(erp.getState().dialog?.preview).toEqual(mailPreview);
    erp.submitDialog(mailAction);
    const sent = client.next('sendErpCommand').args[0] as { payload: { previewSha256: string } };
    expect(sent.payload.previewSha256).toBe(mailPreview.contentSha256);
  });

  it('drops the preview on PREVIEW_STALE, so a new one is needed', async () => {
    await browsing('finance');
    erp.startDialog('invoices.sendMail', ids.a, { recipient: 'a@b.de' });
    erp.previewDialog(mailAction);
    await client.answer('previewErpMail', mailPreview);
    erp.submitDialog(mailAction);
    await client.fail('sendErpCommand', apiError(409, 'REQUEST_REJECTED', ['PREVIEW_STALE']));
    expect(erp.getState().dialog).toMatchObject({ status: 'failed', preview: null });
  });

  it('turns a send unknown on suspension, drops its late answer and repeats it once bound', async () => {
    await editing();
    erp.submitDialog(notesAction);
    const first = client.next('sendErpCommand');
    erp.suspendHost();
    expect(erp.getState().dialog?.status).toBe('unknown');
    first.resolve({ collection: 'orders', id: order.id, record: order });
    await settled();
    expect(erp.getState().dialog?.status).toBe('unknown');
    erp.submitDialog(notesAction);
    expect(client.named('sendErpCommand')).toHaveLength(1);
    erp.bindHost(2);
    erp.submitDialog(notesAction);
    expect(client.named('sendErpCommand')[1]?.args).toEqual(first.args);
  });

  it('forgets a send on release and drops its late answer', async () => {
    await editing();
    erp.submitDialog(notesAction);
    erp.releaseHost();
    expect(erp.getState().dialog).toBeNull();
    await client.answer('sendErpCommand', { collection: 'orders', id: order.id, record: order });
    expect(erp.getState().notice).toBeNull();
  });
});

describe('helpers', () => {
  it('normalises a lookup term like the list search, control characters included', async () => {
    const found = erp.lookup('templates', '\u0007Angebot\tLift\u0085', { kind: 'offer' });
    expect(client.next('listErpRecords').args).toEqual([
      'templates',
      { kind: 'offer', limit: 20, cursor: null, search: 'Angebot Lift' },
    ]);
    const template = recordFixture('templates');
    await client.answer('listErpRecords', page([template]));
    await expect(found).resolves.toEqual({
      items: [{ id: template.id, label: template.name, version: template.version }],
      nextCursor: null,
    });
  });

  it('labels records by number and name, else by the id', async () => {
    const found = erp.lookup('orders', '   ');
    expect(client.next('listErpRecords').args[1]).toMatchObject({ search: null });
    const numbered = { ...order, number: 'A-2025-0042', title: 'Wartung' };
    const bare = { ...order, id: ids.b, number: null, title: '' };
    await client.answer('listErpRecords', page([numbered, bare]));
    expect((await found).items.map((item) => item.label)).toEqual(['A-2025-0042 · Wartung', ids.b]);
  });

  it('looks up contacts and work orders in the operational lists', async () => {
    const contacts = erp.lookup('contacts', 'Bauer');
    expect(client.next('listOperationalContacts').args[0]).toEqual({
      limit: 20,
      cursor: null,
      search: 'Bauer',
      category: null,
      archived: 'false',
    });
    await client.answer('listOperationalContacts', {
      items: [{ id: ids.a, displayName: 'Erika Bauer' }],
      page: { limit: 20, nextCursor: null },
    });
    expect((await contacts).items).toEqual([{ id: ids.a, label: 'Erika Bauer' }]);
  });

  it('answers no tax rates without the right to read settings', async () => {
    await browsing();
    const rates = erp.taxRates();
    expect(client.next('listErpRecords').args).toEqual(['settings', { limit: 20 }]);
    const taxRates = [{ key: 'standard', label: 'Regelsatz', basisPoints: 1900 }];
    const finance = {
      ...recordFixture('settings'),
      key: 'finance',
      value: { currency: 'EUR', rounding: 'halfUp', taxCalculation: 'perLine', taxRates },
    };
    await client.answer('listErpRecords', page([recordFixture('settings'), finance]));
    await expect(rates).resolves.toEqual(taxRates);
    erp.releaseHost();
    erp.bindHost(2);
    await client.answer('getErpContext', context({ permissions: ['orders.read'] }));
    await client.answer('listErpRecords', page([]));
    await expect(erp.taxRates()).resolves.toBeNull();
  });
});

describe('office port', () => {
  const assign = { command: 'assign', userId: ids.b };

  it('refuses in order: inactive, update, save, a send in flight, another pending key', async () => {
    const port = erp.office;
    expect(port).toBe(erp.office);
    if (port === null) throw new Error('no port');
    const refusal = (key = 'k-1') => {
      try {
        void port.sendEmployeeOfficeCommand(order.id, assign, { idempotencyKey: key });
        return null;
      } catch (error) {
        return error instanceof EmployeeOfficeBlockedError ? error.reason : error;
      }
    };
    expect(refusal()).toBe('inactive');
    await browsing();
    erp.blockForUpdate();
    erp.setSaveBlocked(true);
    expect(refusal()).toBe('updateBlocked');
    erp.updateBlockEnded();
    expect(refusal()).toBe('saveBlocked');
    erp.setSaveBlocked(false);
    const sent = port.sendEmployeeOfficeCommand(order.id, assign, { idempotencyKey: 'k-1' });
    expect(refusal()).toBe('sending');
    expect(port.sendingOffice(order.id)).toBe(true);
    client.next('sendEmployeeOfficeCommand').reject(new ErpApiNetworkError('c'));
    await expect(sent).rejects.toBeInstanceOf(ErpApiNetworkError);
    expect(port.pendingOffice(order.id)).toEqual({ command: assign, key: 'k-1' });
    expect(erp.holdsWrite()).toBe(true);
    expect(refusal('k-2')).toBe('sending');
    expect(refusal('k-1')).toBeNull();
    expect(client.named('sendEmployeeOfficeCommand')).toHaveLength(2);
  });

  it('turns an answer of an ended session into the stale error and forgets pending commands on release', async () => {
    await browsing();
    const port = erp.office;
    if (port === null) throw new Error('no port');
    const notified = vi.fn();
    port.subscribeOffice(notified);
    const before = port.officeSnapshot();
    const sent = port.sendEmployeeOfficeCommand(order.id, assign, { idempotencyKey: 'k-1' });
    expect(port.officeSnapshot()).not.toBe(before);
    expect(notified).toHaveBeenCalled();
    erp.releaseHost();
    expect(port.pendingOffice(order.id)).toBeNull();
    client.next('sendEmployeeOfficeCommand').resolve({});
    await expect(sent).rejects.toBeInstanceOf(EmployeeOfficeStaleError);
    expect(erp.holdsWrite()).toBe(false);
  });
});

describe('disposal', () => {
  it('announces the dropped dialog once, then nothing more', async () => {
    await browsing();
    erp.startDialog('orders.update', order.id, {}, order);
    const listener = vi.fn();
    erp.subscribe(listener);
    erp.dispose();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(erp.getState()).toMatchObject({ lifecycle: 'disposed', dialog: null });
    erp.openArea('finance');
    erp.bindHost(3);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(erp.getState().area).toBe('orders');
  });
});
