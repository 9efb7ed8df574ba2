import { describe, expect, it, vi } from 'vitest';
import { context, invoice, order, page, uuid } from '../test-support/overview-fixtures';
import {
  apiError,
  contractFailure,
  networkFailure,
  ScriptedClient,
} from '../test-support/scripted-client';
import { createOverviewController, type OverviewHost } from './overview-controller';
import { classifyOverviewFailure } from './overview-failure';
import { freshSlots, isOverviewLoading } from './overview-state';

const loadedAt = '2026-03-02T10:15:00.000Z';

function setup() {
  const client = new ScriptedClient();
  const host = { reportAuthenticationLoss: vi.fn<OverviewHost['reportAuthenticationLoss']>() };
  const controller = createOverviewController({
    client,
    expectedProfile: 'erp.v3',
    host,
    now: () => loadedAt,
  });
  return { client, host, controller };
}

/** Opened and bound to activation 3; the context call waits. */
function openBound() {
  const rig = setup();
  rig.controller.bindHost(3);
  rig.controller.open();
  return rig;
}

const listLabels = ['orders', 'invoices:outgoing', 'invoices:incoming', 'intake', 'outbox'];

async function answerAll(client: ScriptedClient) {
  for (const label of listLabels) await client.answer(label, page([]));
}

describe('overview controller: loading', () => {
  it('asks for the context first, then for the five lists one after another', async () => {
    const { client, controller } = openBound();
    expect(client.calls).toEqual(['context']);
    expect(controller.getState().context).toBe('loading');
    await client.answer('context', context());
    expect(controller.getState().context).toBe('ready');
    for (const [index, label] of listLabels.entries()) {
      // The next list is asked for only once this one has answered.
      expect(client.waiting).toEqual([label]);
      expect(client.calls).toHaveLength(index + 2);
      await client.answer(
        label,
        page([invoice(uuid(index + 1))], index === 0 ? 'A'.repeat(43) : null),
      );
    }
    const { lists } = controller.getState();
    expect(lists.orders).toMatchObject({ status: 'ready', nextCursor: 'A'.repeat(43), loadedAt });
    expect(lists.outbox).toMatchObject({ status: 'ready', nextCursor: null, failure: null });
    expect(lists.outbox.items.map((item) => item.id)).toEqual([uuid(5)]);
  });

  it('stays loading from the first request to the last answer, so a reload is refused throughout', async () => {
    const { client, controller } = openBound();
    const seen: boolean[] = [];
    controller.subscribe(() => seen.push(isOverviewLoading(controller.getState())));
    const permissions = context().permissions.filter((p) => p !== 'intake.read');
    await client.answer('context', context({ permissions }));
    for (const label of ['orders', 'invoices:outgoing', 'invoices:incoming']) {
      await client.answer(label, page([]));
      controller.reload();
    }
    await client.answer('outbox', page([]));
    // Every change but the last still has something loading; the reloads did nothing.
    expect(seen.slice(0, -1).every(Boolean)).toBe(true);
    expect(seen.at(-1)).toBe(false);
    expect(client.calls.filter((label) => label === 'context')).toHaveLength(1);
    expect(controller.getState().lists.intake.status).toBe('forbidden');
  });

  it('does not load before it is both open and bound', () => {
    const { client, controller } = setup();
    controller.open();
    controller.reload();
    expect(client.calls).toEqual([]);
    controller.bindHost(2);
    expect(client.calls).toEqual(['context']);
  });

  it('fails the whole overview for a foreign contract version and loads no list', async () => {
    const { client, controller } = openBound();
    await client.answer('context', context({ contractVersion: 'erp.v2' }));
    expect(controller.getState()).toMatchObject({
      context: 'failed',
      contextFailure: { kind: 'contract', reference: null },
      lists: freshSlots,
    });
    expect(client.calls).toEqual(['context']);
  });

  it('marks lists without every permission forbidden and loads the others', async () => {
    const { client, controller } = openBound();
    const permissions = context().permissions.filter((p) => p !== 'workOrders.read');
    await client.answer('context', context({ permissions }));
    await client.answer('invoices:outgoing', page([]));
    await client.answer('invoices:incoming', page([]));
    await client.answer('intake', page([]));
    await client.answer('outbox', page([]));
    expect(client.calls).not.toContain('orders');
    const { lists } = controller.getState();
    expect(lists.orders).toMatchObject({ status: 'forbidden', failure: null });
    expect(lists.intake.status).toBe('ready');
  });

  it('keeps the other lists when one fails, each with its classified failure', async () => {
    const { client, controller } = openBound();
    await client.answer('context', context());
    await client.fail('orders', apiError(500, { requestId: uuid(77) }));
    await client.fail('invoices:outgoing', apiError(403, { requestId: uuid(78) }));
    await client.fail('invoices:incoming', contractFailure());
    await client.fail('intake', networkFailure());
    await client.answer('outbox', page([]));
    const { lists } = controller.getState();
    expect(lists.orders).toMatchObject({
      status: 'failed',
      failure: { kind: 'failed', reference: uuid(77) },
    });
    expect(lists.invoices).toMatchObject({
      status: 'forbidden',
      failure: { kind: 'forbidden', reference: uuid(78) },
    });
    expect(lists.payables.failure).toEqual({ kind: 'contract', reference: null });
    expect(lists.intake.failure).toEqual({ kind: 'network', reference: null });
    expect(lists.outbox.status).toBe('ready');
  });

  it.each([
    ['a 500', apiError(500, { requestId: uuid(9) }), { kind: 'failed', reference: uuid(9) }],
    [
      'a 403',
      apiError(403),
      { kind: 'forbidden', reference: '8a1f2c3d-0000-4000-8000-00000000c0de' },
    ],
    ['a broken answer', contractFailure(), { kind: 'contract', reference: null }],
    ['no connection', networkFailure(), { kind: 'network', reference: null }],
  ])('fails the context with %s', async (_name, error, failure) => {
    const { client, controller } = openBound();
    await client.fail('context', error);
    expect(controller.getState()).toMatchObject({ context: 'failed', contextFailure: failure });
    expect(client.calls).toEqual(['context']);
  });
});

describe('overview controller: the present', () => {
  it('drops an answer that arrives after close()', async () => {
    const { client, controller } = openBound();
    await client.answer('context', context());
    controller.close();
    await client.answer('orders', page([order(uuid(1))]));
    expect(controller.getState()).toMatchObject({
      lifecycle: 'closed',
      activation: 3,
      context: 'idle',
      lists: freshSlots,
    });
    expect(client.calls).toEqual(['context', 'orders']);
  });

  it('loads anew when opened again after leaving', async () => {
    const { client, controller } = openBound();
    await client.answer('context', context());
    await answerAll(client);
    controller.close();
    controller.open();
    expect(controller.getState().context).toBe('loading');
    expect(client.calls.filter((label) => label === 'context')).toHaveLength(2);
  });

  it('ignores reload() while the context or a list is loading', async () => {
    const { client, controller } = openBound();
    controller.reload();
    await client.answer('context', context());
    controller.reload();
    expect(client.calls).toEqual(['context', 'orders']);
    await answerAll(client);
    controller.reload();
    expect(client.calls.filter((label) => label === 'context')).toHaveLength(2);
  });

  it('rebinds on a new activation and drops the answers of the old one', async () => {
    const { client, controller } = openBound();
    controller.bindHost(3);
    expect(client.calls).toEqual(['context']);
    controller.bindHost(4);
    expect(client.calls).toEqual(['context', 'context']);
    await client.answer('context', context({ contractVersion: 'erp.v1' }));
    // The first call's answer belonged to activation 3: the second still waits.
    expect(controller.getState()).toMatchObject({ activation: 4, context: 'loading' });
  });

  it.each([0, -1, 1.5, Number.NaN])('ignores bindHost(%s)', (activation) => {
    const { client, controller } = setup();
    controller.open();
    controller.bindHost(activation);
    expect(controller.getState().activation).toBe(0);
    expect(client.calls).toEqual([]);
  });

  it('withdraws the data on releaseHost() and keeps the lifecycle', async () => {
    const { client, controller } = openBound();
    await client.answer('context', context());
    controller.releaseHost();
    expect(controller.getState()).toMatchObject({
      lifecycle: 'open',
      activation: 0,
      context: 'idle',
    });
    await client.answer('orders', page([]));
    expect(controller.getState().lists).toBe(freshSlots);
  });

  it('notifies on dispose, then drops every listener and ignores everything', async () => {
    const { client, controller } = openBound();
    const listener = vi.fn();
    controller.subscribe(listener);
    controller.dispose();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(controller.getState()).toMatchObject({ lifecycle: 'disposed', activation: 0 });
    await client.answer('context', context());
    controller.bindHost(9);
    controller.open();
    controller.dispose();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(client.calls).toEqual(['context']);
  });
});

describe('overview controller: lost authentication', () => {
  it('a 401 on the third list ends the binding, drops the lists and tells the host', async () => {
    const { client, controller, host } = openBound();
    await client.answer('context', context());
    await client.answer('orders', page([order(uuid(1))]));
    await client.answer('invoices:outgoing', page([]));
    await client.fail(
      'invoices:incoming',
      apiError(401, {
        code: 'SESSION_EXPIRED',
        requestId: 'req-17',
        correlationId: uuid(0xabc).toUpperCase(),
      }),
    );
    expect(controller.getState()).toMatchObject({
      lifecycle: 'open',
      activation: 0,
      context: 'idle',
      contextFailure: null,
      lists: freshSlots,
    });
    expect(host.reportAuthenticationLoss).toHaveBeenCalledExactlyOnceWith(
      { code: 'SESSION_EXPIRED', reference: uuid(0xabc) },
      3,
    );
    expect(client.calls).not.toContain('intake');
  });

  it('a 401 on the context shows nothing but the lost binding', async () => {
    const { client, controller, host } = openBound();
    await client.fail('context', apiError(401, { code: 'AUTH_REQUIRED', requestId: uuid(5) }));
    expect(controller.getState()).toMatchObject({
      activation: 0,
      context: 'idle',
      contextFailure: null,
    });
    expect(host.reportAuthenticationLoss).toHaveBeenCalledWith(
      { code: 'AUTH_REQUIRED', reference: uuid(5) },
      3,
    );
  });

  it('a stale 401 is not reported', async () => {
    const { client, controller, host } = openBound();
    controller.close();
    await client.fail('context', apiError(401));
    expect(host.reportAuthenticationLoss).not.toHaveBeenCalled();
    expect(controller.getState().activation).toBe(3);
  });
});

describe('overview failure reference', () => {
  const correlation = 'D5E6F7A8-1111-4222-8333-444455556666';
  it.each([
    ['the envelope request id', uuid(42), correlation, uuid(42)],
    [
      'the correlation id behind a header id that is no UUID',
      'edge-7f3a',
      correlation,
      correlation.toLowerCase(),
    ],
    [
      'the correlation id when there is no request id',
      null,
      correlation,
      correlation.toLowerCase(),
    ],
    ['nothing when neither is a UUID', 'edge-7f3a', 'not-a-uuid', null],
  ])('takes %s', (_name, requestId, correlationId, reference) => {
    expect(classifyOverviewFailure(apiError(502, { requestId, correlationId })).reference).toBe(
      reference,
    );
  });

  it('gives network and contract failures no reference', () => {
    expect(classifyOverviewFailure(networkFailure()).reference).toBeNull();
    expect(classifyOverviewFailure(contractFailure()).reference).toBeNull();
  });
});
