// The controller against the test ERP server over HTTPS: writes that
// conflict, whose answer is lost, or that meet a busy server; sends cut by a
// suspended session; previews that arrive late or went stale; and a saved
// setting that changes the context.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { erpSeedIds } from '../../../e2e/server/erp';
import {
  startErpFixture,
  type ErpClient,
  type ErpFixture,
} from '../../../e2e/server/erp/test-support/erp-fixture';
import type { ErpRecord, Invoice, Order } from '../contract';
import type { ErpDialogAction } from './dialog-action';
import { createErpWorkspace, type ErpWorkspaceController } from './erp-controller';
import type { ErpState } from './erp-state';

let fixture: ErpFixture;
let client: ErpClient;
let erp: ErpWorkspaceController;
const commandsPath = '/api/v1/erp/commands';

beforeEach(async () => {
  fixture = await startErpFixture();
  client = await fixture.signedIn();
  erp = createErpWorkspace({ client, office: client });
  erp.bindHost(1);
});
afterEach(async () => {
  erp.dispose();
  expect(fixture.server.contractFaults()).toEqual([]);
  await fixture.close();
});

function until(check: (state: ErpState) => boolean): Promise<ErpState> {
  return new Promise((resolve) => {
    if (check(erp.getState())) {
      resolve(erp.getState());
      return;
    }
    const stop = erp.subscribe(() => {
      if (!check(erp.getState())) return;
      stop();
      resolve(erp.getState());
    });
  });
}

const settled = (state: ErpState) =>
  state.dialog === null || (state.dialog.status !== 'sending' && state.dialog.status !== 'editing');

/** Stand-in for the notes action of an order: sends `orders.update` with the typed notes. */
const notesAction: ErpDialogAction = {
  id: 'orders.update',
  build: (values, record) => {
    const order = record as Order;
    return {
      kind: 'command',
      envelope: {
        command: 'orders.update',
        targetId: order.id,
        payload: {
          expectedVersion: order.version,
          assignee: order.assignee,
          dueDate: order.dueDate,
          notes: values.notes,
        },
      },
    };
  },
};

/** Stand-in for the invoice mail: sends `invoices.sendMail` with the preview's hash. */
const mailAction: ErpDialogAction = {
  id: 'invoices.sendMail',
  previewKind: 'mail',
  build: (values, record) => {
    if (typeof values.previewSha256 !== 'string') return { kind: 'invalid', field: 'preview' };
    const invoice = record as Invoice;
    return {
      kind: 'command',
      envelope: {
        command: 'invoices.sendMail',
        targetId: invoice.id,
        payload: {
          expectedVersion: invoice.version,
          templateId: erpSeedIds.templates.rechnungsversand,
          templateVersion: 1,
          recipient: values.recipient,
          previewSha256: values.previewSha256,
        },
      },
    };
  },
};

async function openRecord(
  area: Parameters<ErpWorkspaceController['openArea']>[0],
  collection: Parameters<ErpWorkspaceController['openRecord']>[0],
  id: string,
): Promise<ErpRecord> {
  erp.openArea(area);
  erp.openRecord(collection, id);
  const state = await until(
    (next) => next.record?.status === 'ready' && next.context.status === 'ready',
  );
  return state.record?.value as ErpRecord;
}

const orderId = erpSeedIds.orders.nordfluegel;
const storedOrder = () =>
  fixture.server.erp.store.orders.get(orderId) as { version: number; notes: string | null };
const commandPosts = () =>
  fixture.server
    .requests()
    .filter((request) => request.method === 'POST' && request.path === commandsPath);

async function editNotes(notes: string): Promise<Order> {
  const order = (await openRecord('orders', 'orders', orderId)) as Order;
  erp.startDialog('orders.update', order.id, { notes: order.notes }, order);
  erp.editDialog('notes', notes);
  return order;
}

describe('writes', () => {
  it('shows a version conflict when another user saved the order first', async () => {
    await editNotes('Zufahrt über den Hof, Schlüssel beim Hausmeister.');
    fixture.server.erp.editAsOtherUser('orders', orderId);
    erp.submitDialog(notesAction);
    const state = await until(settled);
    expect(state.dialog).toMatchObject({ status: 'failed', failure: { kind: 'version-conflict' } });
    expect(state.dialog?.failure?.reference).toMatch(/^[0-9a-f-]{36}$/);
  });

  it('repeats an unclear write with the same key and body, and it takes effect once', async () => {
    const order = await editNotes('Montage am Donnerstag ab 8 Uhr.');
    fixture.server.script({ method: 'POST', path: commandsPath, reset: 'mid-body' });
    erp.submitDialog(notesAction);
    const unclear = await until(settled);
    expect(unclear.dialog).toMatchObject({
      status: 'unknown',
      failure: { kind: 'outcome-unknown' },
    });
    expect(storedOrder().version).toBe(order.version + 1);
    expect(erp.holdsWrite()).toBe(true);

    erp.submitDialog(notesAction);
    const saved = await until((state) => state.dialog === null);
    expect(saved.notice).toBe('Gespeichert.');
    const [first, repeat] = commandPosts();
    expect(repeat?.body).toBe(first?.body);
    expect(repeat?.headers['idempotency-key']).toBe(first?.headers['idempotency-key']);
    expect(storedOrder()).toMatchObject({
      version: order.version + 1,
      notes: 'Montage am Donnerstag ab 8 Uhr.',
    });
    const reopened = await until((state) => state.record?.status === 'ready');
    expect(reopened.record?.changed).toEqual(['notes']);
  });

  it('keeps a send the server was too busy for open, and repeats it', async () => {
    await editNotes('Bitte vorher anrufen.');
    fixture.server.script({
      method: 'POST',
      path: commandsPath,
      status: 503,
      error: {
        code: 'SERVICE_UNAVAILABLE',
        details: [{ code: 'BUSY', message: 'Try again shortly.' }],
      },
    });
    erp.submitDialog(notesAction);
    const busy = await until(settled);
    expect(busy.dialog).toMatchObject({
      status: 'unknown',
      failure: { kind: 'busy', detail: 'BUSY' },
    });
    erp.submitDialog(notesAction);
    await until((state) => state.dialog === null);
    const [first, repeat] = commandPosts();
    expect(repeat?.body).toBe(first?.body);
    expect(repeat?.headers['idempotency-key']).toBe(first?.headers['idempotency-key']);
  });

  it('turns a send unknown when the session is suspended, and repeats it in the next one', async () => {
    const order = await editNotes('Treppenhaus ist frisch gestrichen.');
    fixture.server.script({ method: 'POST', path: commandsPath, delayMs: 300 });
    erp.submitDialog(notesAction);
    erp.suspendHost();
    expect(erp.getState().dialog?.status).toBe('unknown');
    // The late answer belongs to the suspended generation and is dropped.
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(erp.getState().dialog).toMatchObject({ status: 'unknown', failure: null });
    erp.bindHost(2);
    erp.openArea('orders');
    erp.submitDialog(notesAction);
    await until((state) => state.dialog === null && state.notice !== null);
    const [first, repeat] = commandPosts();
    expect(repeat?.body).toBe(first?.body);
    expect(repeat?.headers['idempotency-key']).toBe(first?.headers['idempotency-key']);
    expect(storedOrder().version).toBe(order.version + 1);
  });
});

describe('previews', () => {
  const invoiceId = erpSeedIds.invoices.offen;

  async function mailDialog(): Promise<Invoice> {
    const invoice = (await openRecord('finance', 'invoices', invoiceId)) as Invoice;
    erp.startDialog(
      'invoices.sendMail',
      invoice.id,
      { recipient: 'buchhaltung@weissenburger.de' },
      invoice,
    );
    return invoice;
  }

  it('drops a preview that arrives after an edit', async () => {
    await mailDialog();
    fixture.server.script({ method: 'POST', path: '/api/v1/erp/mail-previews', delayMs: 300 });
    erp.previewDialog(mailAction);
    erp.editDialog('recipient', 'rechnung@weissenburger.de');
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(erp.getState().dialog).toMatchObject({ status: 'editing', preview: null });
    erp.previewDialog(mailAction);
    const previewed = await until((state) => state.dialog?.preview != null);
    expect(previewed.dialog?.preview).toMatchObject({ to: 'rechnung@weissenburger.de' });
  });

  it('drops a preview the server calls stale, so the mail needs a new one', async () => {
    await mailDialog();
    erp.previewDialog(mailAction);
    await until((state) => state.dialog?.preview != null);
    fixture.server.erp.editAsOtherUser('company', erpSeedIds.company, {
      name: 'Hallwerk Treppen- und Plattformlifte GmbH',
    });
    erp.submitDialog(mailAction);
    const stale = await until(settled);
    expect(stale.dialog).toMatchObject({
      status: 'failed',
      preview: null,
      failure: { kind: 'rejected', detail: 'PREVIEW_STALE' },
    });
    erp.previewDialog(mailAction);
    await until((state) => state.dialog?.preview != null);
    erp.submitDialog(mailAction);
    await until((state) => state.dialog === null);
  });
});

describe('settings', () => {
  it('reloads the context after a saved setting', async () => {
    erp.openArea('settings');
    erp.showCollection('settings');
    const listed = await until(
      (state) => state.list.status === 'ready' && state.context.status === 'ready',
    );
    const before = listed.context.value?.settings.find((entry) => entry.key === 'numbers.tender');
    expect(before).toMatchObject({ configured: true, confirmed: false });
    const setting = listed.list.items.find(
      (item) => (item as { key?: string }).key === 'numbers.tender',
    ) as { key: string; version: number; value: unknown };
    const confirm: ErpDialogAction = {
      id: 'settings.save',
      build: () => ({
        kind: 'command',
        envelope: {
          command: 'settings.save',
          targetId: null,
          payload: {
            key: setting.key,
            expectedVersion: setting.version,
            confirmed: true,
            value: setting.value,
          },
        },
      }),
    };
    erp.startDialog('settings.save', null, {}, setting as ErpRecord);
    erp.submitDialog(confirm);
    const after = await until(
      (state) =>
        state.dialog === null &&
        state.context.status === 'ready' &&
        state.context.value?.settings.find((entry) => entry.key === 'numbers.tender')?.confirmed ===
          true,
    );
    expect(after.notice).toBe('Gespeichert.');
    const contextCalls = fixture.server
      .requests()
      .filter((request) => request.path === '/api/v1/erp/context');
    expect(contextCalls).toHaveLength(2);
  });
});

describe('the office port', () => {
  const userId = '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d';
  const officePath = `/api/v1/employee/office/orders/${orderId}/assignments`;

  it('keeps an unconfirmed assignment and repeats it with its key, once in effect', async () => {
    await openRecord('orders', 'orders', orderId);
    const port = erp.office;
    if (port === null) throw new Error('no office port');
    const assign = { command: 'assign', userId };
    const key = { idempotencyKey: crypto.randomUUID() };
    fixture.server.script({ method: 'POST', path: officePath, reset: 'mid-body' });
    await expect(port.sendEmployeeOfficeCommand(orderId, assign, key)).rejects.toThrow();
    expect(port.pendingOffice(orderId)).toEqual({ command: assign, key: key.idempotencyKey });
    expect(erp.holdsWrite()).toBe(true);
    expect(() =>
      port.sendEmployeeOfficeCommand(orderId, assign, { idempotencyKey: crypto.randomUUID() }),
    ).toThrow('ERP office action is blocked.');

    const answer = await port.sendEmployeeOfficeCommand(orderId, assign, key);
    expect(answer.current?.userId).toBe(userId);
    expect(port.pendingOffice(orderId)).toBeNull();
    expect(erp.holdsWrite()).toBe(false);
    const list = await port.getEmployeeOfficeAssignments(orderId);
    expect(list.items.filter((entry) => entry.userId === userId)).toHaveLength(1);
  });
});
