// The office assignments without the panel: which failure an error is, and
// the runner's one-at-a-time sends with their keys, over the controller's
// office port and with the runner's own memory.
import { describe, expect, it } from 'vitest';
import { ErpApiContractError, ErpApiError, ErpApiNetworkError } from '../../foundation/api';
import { createErpWorkspace } from '../controller/erp-controller';
import { EmployeeOfficeBlockedError, EmployeeOfficeStaleError } from '../controller/office-port';
import { createScriptedClient, settled } from '../controller/test-support/scripted-client';
import { assignmentFailureOf } from './assignment-failures';
import { AssignmentRunner, type AssignmentPort } from './assignment-runner';

function apiError(status: number, code = 'REQUEST_REJECTED', detail: string | null = null) {
  return new ErpApiError({
    message: 'x',
    status,
    code,
    requestId: null,
    correlationId: 'c',
    details: detail === null ? [] : [{ code: detail, message: 'x' }],
    retryAfterSeconds: null,
  });
}

describe('assignment failure names', () => {
  it.each([
    { error: new EmployeeOfficeBlockedError('inactive'), write: 'session', read: 'session' },
    { error: new EmployeeOfficeBlockedError('saveBlocked'), write: 'blocked', read: 'blocked' },
    { error: new EmployeeOfficeBlockedError('updateBlocked'), write: 'blocked', read: 'blocked' },
    { error: new EmployeeOfficeBlockedError('sending'), write: 'blocked', read: 'blocked' },
    { error: new EmployeeOfficeStaleError(), write: 'ended', read: 'ended' },
    {
      error: new TypeError('Invalid employee office command.'),
      write: 'rejected',
      read: 'rejected',
    },
    { error: apiError(401, 'SESSION_EXPIRED'), write: 'session', read: 'session' },
    { error: apiError(403, 'FORBIDDEN'), write: 'forbidden', read: 'forbidden' },
    { error: apiError(404, 'ROUTE_NOT_FOUND'), write: 'notFound', read: 'notFound' },
    { error: apiError(409, 'IDEMPOTENCY_CONFLICT'), write: 'conflict', read: 'conflict' },
    { error: apiError(409, 'VERSION_CONFLICT'), write: 'stale', read: 'stale' },
    {
      error: apiError(409, 'REQUEST_REJECTED', 'ALREADY_ASSIGNED'),
      write: 'alreadyAssigned',
      read: 'alreadyAssigned',
    },
    {
      error: apiError(400, 'VALIDATION_FAILED', 'TARGET_USER_INVALID'),
      write: 'targetInvalid',
      read: 'targetInvalid',
    },
    {
      error: apiError(409, 'REQUEST_REJECTED', 'ASSIGNMENT_LIMIT_REACHED'),
      write: 'limitReached',
      read: 'limitReached',
    },
    { error: apiError(503, 'SERVICE_UNAVAILABLE'), write: 'unknown', read: 'unavailable' },
    { error: apiError(500, 'INTERNAL_ERROR'), write: 'unknown', read: 'unavailable' },
    {
      error: apiError(422, 'VALIDATION_FAILED', 'SOMETHING_ELSE'),
      write: 'rejected',
      read: 'unavailable',
    },
    { error: new ErpApiNetworkError('c'), write: 'unknown', read: 'unavailable' },
    { error: new ErpApiContractError('x', 201, null, 'c'), write: 'unknown', read: 'unavailable' },
  ])('case $# is $write for a command and $read for a read', ({ error, write, read }) => {
    expect(assignmentFailureOf(error, true)).toBe(write);
    expect(assignmentFailureOf(error, false)).toBe(read);
  });
});

const orderId = '0b6f3c1e-2d4a-4e5f-8a9b-1c2d3e4f5a6b';
const userId = '1c7a4d2f-3e5b-4f60-9b0c-2d3e4f5a6b7c';
const assign = { command: 'assign', userId };
const keys = (prefix: string) => {
  let n = 0;
  return () => `${prefix}-${(n += 1)}`;
};

/** The controller's office port over a scripted client, bound and open. */
function portFixture() {
  const client = createScriptedClient();
  const controller = createErpWorkspace({ client, office: client });
  controller.bindHost(1);
  controller.openArea('orders');
  const port = controller.office;
  if (port === null) throw new Error('no office port');
  return { client, controller, port };
}

describe('the assignment runner over the office port', () => {
  it('keeps a command whose outcome is unknown, and repeats it with its key', async () => {
    const { client, controller, port } = portFixture();
    const runner = new AssignmentRunner(port, orderId, keys('k'));
    const first = runner.run(assign);
    expect(runner.busy).toBe(true);
    expect(controller.holdsWrite()).toBe(true);
    // Nothing else for the order runs meanwhile.
    expect(runner.run({ command: 'assign', userId: orderId })).toBeNull();
    await client.fail('sendEmployeeOfficeCommand', new ErpApiNetworkError('c'));
    expect(await first).toMatchObject({ kind: 'failure', failure: 'unknown' });
    expect(runner.busy).toBe(false);
    expect(runner.pending).toEqual({ command: assign, key: 'k-1' });
    expect(runner.run(assign)).toBeNull();

    const again = runner.retry();
    const sent = client.named('sendEmployeeOfficeCommand');
    expect(sent.map((call) => call.args[2])).toEqual([
      { idempotencyKey: 'k-1' },
      { idempotencyKey: 'k-1' },
    ]);
    await client.answer('sendEmployeeOfficeCommand', { command: 'assign' });
    expect(await again).toMatchObject({ kind: 'success' });
    expect(runner.pending).toBeNull();
    expect(controller.holdsWrite()).toBe(false);
  });

  it('survives a new runner for the same order, and is discarded only when idle', async () => {
    const { client, port } = portFixture();
    const first = new AssignmentRunner(port, orderId, keys('a'));
    void first.run(assign);
    await client.fail('sendEmployeeOfficeCommand', new ErpApiNetworkError('c'));
    const second = new AssignmentRunner(port, orderId, keys('b'));
    expect(second.pending).toEqual({ command: assign, key: 'a-1' });
    void second.retry();
    second.discard();
    expect(second.pending).not.toBeNull();
    await client.fail('sendEmployeeOfficeCommand', apiError(503, 'SERVICE_UNAVAILABLE'));
    second.discard();
    expect(port.pendingOffice(orderId)).toBeNull();
  });

  it('fails at once, never busy, when the port refuses', async () => {
    const { controller, port } = portFixture();
    controller.setSaveBlocked(true);
    const runner = new AssignmentRunner(port, orderId, keys('k'));
    expect(await runner.run(assign)).toMatchObject({ kind: 'failure', failure: 'blocked' });
    expect(runner.busy).toBe(false);
    expect(runner.pending).toBeNull();
  });

  it('turns a reassign to the same person into a refused command with nothing remembered', async () => {
    const { client, port } = portFixture();
    const runner = new AssignmentRunner(port, orderId, keys('k'));
    const run = runner.run({
      command: 'reassign',
      fromUserId: userId,
      generationId: orderId,
      expectedVersion: 1,
      toUserId: userId,
    });
    // The client's own check refuses the body before sending.
    await client.fail(
      'sendEmployeeOfficeCommand',
      new TypeError('Invalid employee office command.'),
    );
    expect(await run).toMatchObject({ kind: 'failure', failure: 'rejected' });
    expect(runner.pending).toBeNull();
  });
});

describe('the assignment runner with its own memory', () => {
  function stubPort(send: AssignmentPort['sendEmployeeOfficeCommand']): AssignmentPort {
    return {
      getEmployeeOfficeAssignments: () => Promise.reject(new Error('unused')),
      listEmployeeAssignableUsers: () => Promise.reject(new Error('unused')),
      sendEmployeeOfficeCommand: send,
    };
  }

  it.each([
    ['success', () => Promise.resolve({}), null],
    ['a definitive refusal', () => Promise.reject(apiError(409, 'VERSION_CONFLICT')), null],
    ['an unknown outcome', () => Promise.reject(new ErpApiNetworkError('c')), 'k-1'],
    ['an ended session', () => Promise.reject(new EmployeeOfficeStaleError()), 'k-1'],
  ] as const)('after %s keeps key %s pending', async (_case, answer, kept) => {
    const runner = new AssignmentRunner(stubPort(answer as never), orderId, keys('k'));
    const run = runner.run(assign);
    expect(runner.pending).toEqual({ command: assign, key: 'k-1' });
    await run;
    expect(runner.pending?.key ?? null).toBe(kept);
  });

  it('restores the earlier pending command when a repeat is blocked', async () => {
    let refuse = false;
    const runner = new AssignmentRunner(
      stubPort(() => {
        if (refuse) throw new EmployeeOfficeBlockedError('saveBlocked');
        return Promise.reject(new ErpApiNetworkError('c'));
      }),
      orderId,
      keys('k'),
    );
    await runner.run(assign);
    refuse = true;
    expect(await runner.retry()).toMatchObject({ failure: 'blocked' });
    expect(runner.pending).toEqual({ command: assign, key: 'k-1' });
    await settled();
  });
});
