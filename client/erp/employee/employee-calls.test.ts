import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ErpApiContractError, identifierMessage } from '../../foundation/api';
import { erpSeedIds, officeUser } from '../../../e2e/server/erp';
import {
  startErpFixture,
  type ErpClient,
  type ErpFixture,
} from '../../../e2e/server/erp/test-support/erp-fixture';
import { demoUser, secondUser } from '../../../e2e/server/test-server';
import { employeeQueryMessage } from './employee-query';
import { officeBodyMessages } from './office-command';

let fixture: ErpFixture;
let office: ErpClient;
let field: ErpClient;
beforeAll(async () => {
  fixture = await startErpFixture();
  office = await fixture.signedIn(demoUser);
  field = await fixture.signedIn(secondUser);
});
afterAll(() => fixture.close());
afterEach(() => {
  fixture.server.clearFaults();
  fixture.server.clearRequests();
  expect(fixture.server.contractFaults()).toEqual([]);
});

const o = erpSeedIds.orders;
const key = () => ({ idempotencyKey: crypto.randomUUID() });
const monteur = secondUser.id ?? '';
const buero = officeUser.id ?? '';
const demo = demoUser.id ?? '';

describe('office assignments', () => {
  it('assigns, lets the person work, reassigns and revokes, each echoed', async () => {
    const order = o.wartungTiefgarage;
    expect((await office.getEmployeeOfficeAssignments(order)).items).toEqual([]);
    const assigned = await office.sendEmployeeOfficeCommand(
      order,
      { userId: monteur, command: 'assign' },
      key(),
    );
    const request = fixture.server.requests().at(-1);
    expect(request?.body).toBe(JSON.stringify({ command: 'assign', userId: monteur }));
    expect(request?.headers.accept).toBe('application/json');
    const generation = assigned.current?.assignment.generationId ?? '';

    const workflow = await field.getEmployeeWorkflow(order);
    expect(workflow).toMatchObject({ allowedActions: ['accept'], blockedReason: null });
    const accepted = await field.sendEmployeeWorkflowAction(
      order,
      { action: 'accept', generationId: generation, expectedVersion: 1 },
      key(),
    );
    expect(accepted.assignment).toEqual({
      generationId: generation,
      state: 'accepted',
      version: 2,
    });
    const mine = await field.listEmployeeOrders({ limit: 50 });
    expect(mine.items.map((item) => item.id)).toContain(order);
    expect(mine.items.find((item) => item.id === order)?.address?.city).toBe('München');

    const moved = await office.sendEmployeeOfficeCommand(
      order,
      {
        command: 'reassign',
        fromUserId: monteur,
        generationId: generation,
        expectedVersion: 2,
        toUserId: buero,
      },
      key(),
    );
    expect(moved.ended).toEqual({
      userId: monteur,
      assignment: { generationId: generation, state: 'accepted', version: 3 },
    });
    expect(moved.current?.userId).toBe(buero);
    const revoked = await office.sendEmployeeOfficeCommand(
      order,
      {
        command: 'revoke',
        userId: buero,
        generationId: moved.current?.assignment.generationId,
        expectedVersion: 1,
      },
      key(),
    );
    expect(revoked.ended?.assignment.version).toBe(2);
    expect((await office.getEmployeeOfficeAssignments(order)).items).toEqual([]);
  });

  it('refuses a person twice, an unknown or inactive person, and one too many', async () => {
    const order = o.wartungSchaefer;
    await office.sendEmployeeOfficeCommand(order, { command: 'assign', userId: monteur }, key());
    const twice = office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: monteur },
      key(),
    );
    await expect(twice).rejects.toMatchObject({ details: [{ code: 'ALREADY_ASSIGNED' }] });
    const unknown = office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: '00000000-0000-4000-8000-000000000001' },
      key(),
    );
    await expect(unknown).rejects.toMatchObject({ details: [{ code: 'TARGET_USER_INVALID' }] });
    fixture.server.erp.setUserActive(officeUser.email, false);
    const inactive = office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: buero },
      key(),
    );
    await expect(inactive).rejects.toMatchObject({ details: [{ code: 'TARGET_USER_INVALID' }] });
    fixture.server.erp.setUserActive(officeUser.email, true);
    fixture.server.erp.setAssignmentLimit(1);
    const full = office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: demo },
      key(),
    );
    await expect(full).rejects.toMatchObject({ details: [{ code: 'ASSIGNMENT_LIMIT_REACHED' }] });
    fixture.server.erp.setAssignmentLimit(4);
    const stale = office.sendEmployeeOfficeCommand(
      order,
      { command: 'revoke', userId: monteur, generationId: crypto.randomUUID(), expectedVersion: 1 },
      key(),
    );
    await expect(stale).rejects.toMatchObject({ status: 409, code: 'VERSION_CONFLICT' });
  });

  it('replays a command under its key and refuses the key for another one', async () => {
    const holder = key();
    const order = o.stoerungOezdemir;
    const first = await office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: demo },
      holder,
    );
    const again = await office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: demo },
      holder,
    );
    expect(again).toEqual(first);
    const other = office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: buero },
      holder,
    );
    await expect(other).rejects.toMatchObject({ status: 409, code: 'IDEMPOTENCY_CONFLICT' });
  });

  it('refuses an answer that names another person, or the wrong version', async () => {
    const order = o.klosterhof;
    fixture.server.script({
      path: `/api/v1/employee/office/orders/${order}/assignments`,
      status: 201,
      body: JSON.stringify({
        contractVersion: 'employee-workflow.v1',
        orderId: order,
        command: 'assign',
        ended: null,
        current: {
          userId: buero,
          assignment: { generationId: crypto.randomUUID(), state: 'assigned', version: 1 },
        },
      }),
    });
    const assign = office.sendEmployeeOfficeCommand(
      order,
      { command: 'assign', userId: monteur },
      key(),
    );
    await expect(assign).rejects.toThrow(ErpApiContractError);
    const generationId = crypto.randomUUID();
    fixture.server.script({
      path: `/api/v1/employee/office/orders/${order}/assignments`,
      body: JSON.stringify({
        contractVersion: 'employee-workflow.v1',
        orderId: order,
        command: 'revoke',
        ended: { userId: monteur, assignment: { generationId, state: 'assigned', version: 3 } },
        current: null,
      }),
    });
    const revoke = office.sendEmployeeOfficeCommand(
      order,
      { command: 'revoke', userId: monteur, generationId, expectedVersion: 1 },
      key(),
    );
    await expect(revoke).rejects.toThrow(ErpApiContractError);
  });

  it('refuses every read whose echo the server breaks', async () => {
    const order = o.nordfluegel;
    const other = o.gartensaal;
    const orderBody = (id: string) => ({
      id,
      number: null,
      title: 'Kurvenlift',
      kind: 'installation',
      address: null,
      status: { key: 'montage', label: 'Montage geplant', category: 'active' },
    });
    const cases: [string, unknown, () => Promise<unknown>][] = [
      [
        '/api/v1/employee/orders',
        { items: [], page: { limit: 50, nextCursor: null } },
        () => field.listEmployeeOrders({ limit: 25 }),
      ],
      [
        `/api/v1/employee/orders/${order}`,
        { order: orderBody(other) },
        () => field.getEmployeeOrder(order),
      ],
      [
        `/api/v1/employee/orders/${order}/workflow`,
        {
          contractVersion: 'employee-workflow.v1',
          orderId: other,
          policy: 'confirmed',
          assignment: null,
          allowedActions: [],
          blockedReason: 'notInitialized',
        },
        () => field.getEmployeeWorkflow(order),
      ],
      [
        `/api/v1/employee/orders/${order}/workflow/actions`,
        {
          contractVersion: 'employee-workflow.v1',
          orderId: order,
          assignment: { generationId: monteur, state: 'completed', version: 5 },
        },
        () =>
          field.sendEmployeeWorkflowAction(
            order,
            { action: 'complete', generationId: monteur, expectedVersion: 3 },
            key(),
          ),
      ],
      [
        `/api/v1/employee/office/orders/${order}/assignments`,
        { contractVersion: 'employee-workflow.v1', orderId: other, items: [] },
        () => office.getEmployeeOfficeAssignments(order),
      ],
      [
        '/api/v1/employee/office/assignable-users',
        { items: [], page: { limit: 50, nextCursor: null } },
        () => office.listEmployeeAssignableUsers({ limit: 10 }),
      ],
    ];
    for (const [path, body, call] of cases) {
      fixture.server.script({ path, body: JSON.stringify(body) });
      await expect(call(), path).rejects.toThrow(ErpApiContractError);
    }
  });

  it('keeps the office routes from a person without the order rights', async () => {
    await expect(field.getEmployeeOfficeAssignments(o.nordfluegel)).rejects.toMatchObject({
      status: 403,
    });
    await expect(field.listEmployeeAssignableUsers()).rejects.toMatchObject({ status: 403 });
  });

  it('pages the assignable users', async () => {
    const first = await office.listEmployeeAssignableUsers({ limit: 2 });
    expect(first.items).toHaveLength(2);
    const rest = await office.listEmployeeAssignableUsers({
      limit: 2,
      cursor: first.page.nextCursor,
    });
    const ids = [...first.items, ...rest.items].map((user) => user.id);
    expect(new Set(ids)).toEqual(new Set([demo, monteur, buero]));
    expect(fixture.server.requests().at(-1)?.query).toBe(
      `?limit=2&cursor=${first.page.nextCursor}`,
    );
  });
});

describe('bad arguments', () => {
  const cases: [string, () => unknown, string][] = [
    [
      'a reassign to the same person',
      () =>
        office.sendEmployeeOfficeCommand(
          o.nordfluegel,
          {
            command: 'reassign',
            fromUserId: monteur,
            generationId: monteur,
            expectedVersion: 1,
            toUserId: monteur,
          },
          key(),
        ),
      officeBodyMessages.command,
    ],
    [
      'a body with a getter',
      () =>
        office.sendEmployeeOfficeCommand(
          o.nordfluegel,
          Object.defineProperty({ command: 'assign' }, 'userId', {
            get: () => monteur,
            enumerable: true,
          }),
          key(),
        ),
      officeBodyMessages.body,
    ],
    ['limit 51', () => office.listEmployeeOrders('limit=51'), employeeQueryMessage],
    ['limit 0', () => office.listEmployeeAssignableUsers({ limit: 0 }), employeeQueryMessage],
    [
      'an upper-case order id',
      () => office.getEmployeeWorkflow(o.nordfluegel.toUpperCase()),
      identifierMessage,
    ],
  ];
  it.each(cases)('refuse %s and send nothing', (_name, call, message) => {
    expect(call).toThrow(new TypeError(message));
    expect(fixture.server.requests()).toEqual([]);
  });

  it('sends the empty query as limit 25', async () => {
    const page = await field.listEmployeeOrders();
    expect(page.page.limit).toBe(25);
    expect(fixture.server.requests().at(-1)?.query).toBe('?limit=25');
  });
});
