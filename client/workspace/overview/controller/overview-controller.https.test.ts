// The overview against the test ERP server over HTTPS, through the real ERP
// API client, the real product host and its own binder.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { operationalPermissions } from '../../../erp';
import { erpSeedIds } from '../../../../e2e/server/erp';
import { demoUser } from '../../../../e2e/server/test-server';
import { freshSlots } from './overview-state';
import { isListAvailable } from '../overview-jumps';
import {
  selectIntake,
  selectOutbox,
  selectPayables,
  selectReceivables,
  selectUpcomingAppointments,
} from '../overview-selection';
import {
  fixedNow,
  overviewRig,
  settledState,
  startOverviewServer,
  type OverviewRig,
  type OverviewServer,
} from '../test-support/overview-fixture';

let fixture: OverviewServer;
let rig: OverviewRig | null = null;

beforeAll(async () => {
  fixture = await startOverviewServer();
});
afterAll(async () => {
  await fixture.close();
});
afterEach(() => {
  rig?.dispose();
  rig = null;
  fixture.server.clearFaults();
  fixture.server.clearRequests();
});

async function opened() {
  rig = await overviewRig(fixture);
  fixture.server.clearRequests();
  rig.overview.open();
  return rig;
}

/** The ERP requests as path and query, in the order the server saw them. */
const erpRequests = () =>
  fixture.server
    .requests()
    .filter((request) => request.path.startsWith('/api/v1/erp/'))
    .map((request) => request.path + request.query);

const allLists = [
  '/api/v1/erp/context',
  '/api/v1/erp/records/orders?limit=50',
  '/api/v1/erp/records/invoices?limit=50&kind=outgoing',
  '/api/v1/erp/records/invoices?limit=50&kind=incoming',
  '/api/v1/erp/records/intake?limit=50',
  '/api/v1/erp/records/outbox?limit=50',
];

describe('overview over HTTPS', () => {
  it('loads the context, then the five lists one after another, and every panel has content', async () => {
    const { overview, until } = await opened();
    const state = await until(settledState);
    expect(erpRequests()).toEqual(allLists);
    expect(fixture.server.contractFaults()).toEqual([]);
    const { store } = fixture.server.erp;
    const { lists } = state;
    expect(lists.orders).toMatchObject({ status: 'ready', loadedAt: fixedNow, failure: null });
    expect(lists.orders.items.map((order) => order.id).sort()).toEqual(
      store.orders
        .records()
        .map((order) => order.id)
        .sort(),
    );
    expect(lists.invoices.items.every((invoice) => invoice.kind === 'outgoing')).toBe(true);
    expect(lists.payables.items.every((invoice) => invoice.kind === 'incoming')).toBe(true);

    // The demo data covers every panel.
    expect(
      selectReceivables(lists.invoices)
        .map((invoice) => invoice.state)
        .sort(),
    ).toEqual(['issued', 'partially_paid', 'partially_paid']);
    expect(
      selectPayables(lists.payables)
        .map((invoice) => invoice.state)
        .sort(),
    ).toEqual(['issued', 'partially_paid']);
    expect(selectIntake(lists.intake).some((item) => item.warnings.length > 1)).toBe(true);
    const outbox = selectOutbox(lists.outbox);
    expect(new Set(outbox.map((entry) => entry.state))).toEqual(
      new Set(['pending', 'sending', 'failed', 'dead']),
    );
    expect(outbox.some((entry) => entry.lastErrorCode !== null)).toBe(true);

    // Past appointments are left out; two start at once and are ordered by id.
    const upcoming = selectUpcomingAppointments(lists.orders, '2030-01-01T00:00:00.000Z');
    const starts = upcoming.map((entry) => entry.appointment.startsAt);
    expect(starts).toEqual([
      '2026-12-16T07:00:00.000Z',
      '2026-12-16T12:00:00.000Z',
      '2026-12-17T07:00:00.000Z',
      '2026-12-21T07:00:00.000Z',
      '2026-12-21T07:00:00.000Z',
    ]);
    const tied = upcoming.slice(3).map((entry) => entry.appointment.id);
    expect(tied).toEqual([...tied].sort());
    expect(new Set(upcoming.slice(3).map((entry) => entry.order.id))).toEqual(
      new Set([erpSeedIds.orders.wartungMuehlbach, erpSeedIds.orders.stoerungGrossmann]),
    );
    expect(overview.getState().activation).toBe(1);
  });

  it('fails the whole overview for a server with another contract version and loads no list', async () => {
    fixture.server.erp.setContractVersion('erp.v2');
    try {
      const { until } = await opened();
      const state = await until(settledState);
      expect(state).toMatchObject({
        context: 'failed',
        contextFailure: { kind: 'contract', reference: null },
        lists: freshSlots,
      });
      expect(erpRequests()).toEqual(['/api/v1/erp/context']);
    } finally {
      fixture.server.erp.setContractVersion('erp.v3');
    }
  });

  it('shows orders and appointments as forbidden for a user without workOrders.read', async () => {
    fixture.server.operations.setPermissions(
      demoUser.email,
      operationalPermissions.filter((permission) => permission !== 'workOrders.read'),
    );
    try {
      const { until } = await opened();
      const state = await until(settledState);
      expect(state.lists.orders).toMatchObject({ status: 'forbidden', failure: null });
      expect(isListAvailable(state, 'orders')).toBe(false);
      expect(erpRequests()).toEqual(allLists.filter((path) => !path.includes('/orders')));
      expect(
        ['invoices', 'payables', 'intake', 'outbox'].map(
          (name) => state.lists[name as 'intake'].status,
        ),
      ).toEqual(['ready', 'ready', 'ready', 'ready']);
    } finally {
      fixture.server.operations.setPermissions(demoUser.email, operationalPermissions);
    }
  });

  it('a 401 on the third list drops every list, reports to the host and reloads after a new sign-in', async () => {
    rig = await overviewRig(fixture);
    const { overview, access, until } = rig;
    // The session ends on the server once the second list has arrived.
    const stop = overview.subscribe(() => {
      if (overview.getState().lists.invoices.status !== 'ready') return;
      stop();
      fixture.server.revokeSessions({ email: demoUser.email });
    });
    fixture.server.clearRequests();
    overview.open();
    const dropped = await until((state) => state.activation === 0);
    expect(dropped).toMatchObject({ lifecycle: 'open', context: 'idle', lists: freshSlots });
    expect(erpRequests()).toEqual(allLists.slice(0, 4));
    expect(access.requirements).toHaveLength(1);
    expect(access.requirements[0]).toMatchObject({
      expectedGeneration: 1,
      code: 'SESSION_REVOKED',
    });
    expect(access.requirements[0]?.reference).toMatch(
      /^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$/,
    );

    // The access side locks the session, then the user signs in again.
    access.set({ ...access.getState(), phase: 'locked', gate: { dismissible: false } });
    await rig.signInAgain();
    const reloaded = await until(settledState);
    expect(reloaded.activation).toBe(2);
    expect(reloaded.lists.outbox.status).toBe('ready');
  });

  it('refers to a failed list by its correlation id when the request id is no UUID', async () => {
    fixture.server.script({
      path: '/api/v1/erp/records/outbox',
      status: 502,
      error: { code: 'SERVICE_UNAVAILABLE' },
      headers: { 'x-request-id': 'edge-7f3a' },
    });
    const { until } = await opened();
    const state = await until(settledState);
    const sent = fixture.server
      .requests()
      .find((request) => request.path === '/api/v1/erp/records/outbox');
    expect(state.lists.outbox).toMatchObject({
      status: 'failed',
      failure: { kind: 'failed', reference: sent?.headers['x-correlation-id'] },
    });
    expect(state.lists.outbox.failure?.reference).toMatch(/^[0-9a-f-]{36}$/);
    expect(state.lists.intake.status).toBe('ready');
  });

  it('ignores "Übersicht aktualisieren" while a list is still loading', async () => {
    fixture.server.script({ path: '/api/v1/erp/records/intake', delayMs: 400 });
    const { overview, until } = await opened();
    await until((state) => state.lists.intake.status === 'loading');
    overview.reload();
    await until(settledState);
    expect(erpRequests()).toEqual(allLists);
  });

  it('loads everything again after leaving and coming back', async () => {
    const { overview, until } = await opened();
    await until(settledState);
    overview.close();
    expect(overview.getState()).toMatchObject({ lifecycle: 'closed', lists: freshSlots });
    overview.open();
    const again = await until(settledState);
    expect(again.lists.orders.status).toBe('ready');
    expect(erpRequests()).toEqual([...allLists, ...allLists]);
  });
});
