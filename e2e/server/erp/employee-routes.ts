// The employee interface: a person's own orders and processing flow, and
// the office's assignments. Flows belong to a person; a new generation
// starts with every assign or reassign, and every change raises the version.
import {
  allowedAction,
  actionTarget,
  buildEmployeeQuery,
  employeeContractVersion,
  isAssignableUserPage,
  isEmployeeOrderAnswer,
  isEmployeeOrderPage,
  isEmployeeWorkflow,
  isOfficeAssignmentList,
  isOfficeCommandAnswer,
  isWorkflowActionAnswer,
  normalizeOfficeCommand,
  normalizeWorkflowAction,
  parseEmployeeQuery,
  type EmployeeOrder,
  type EmployeeQuery,
  type EmployeeWorkflow,
  type OfficeCommand,
} from '../../../client/erp';
import { failure, json, type Reply } from '../replies';
import type { Route } from '../routes';
import { newId } from './erp-command-kit';
import { orderWorkflowKey, stateCategory, stateLabel, workflowOf } from './erp-rules';
import { contractFault, erpCall, forbidden, notFound, type ErpCall } from './erp-routes';
import type { StoredAssignment, StoredOrder } from './erp-stored';

const operationsId = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const idempotencyKey = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const officePermissions = ['orders.read', 'orders.write', 'workOrders.read', 'workOrders.write'];

function employeeRoute(
  method: string,
  path: string,
  office: boolean,
  handle: (call: ErpCall) => Reply,
): Route {
  return {
    method,
    path,
    auth: 'session',
    handle(route) {
      const call = erpCall(route);
      if (call === null) return failure(404, 'ROUTE_NOT_FOUND', `No route ${route.path}.`);
      if (route.headers.accept !== 'application/json') {
        return contractFault(route, 'Accept must be application/json');
      }
      const id = route.params.id;
      if (id !== undefined && !operationsId.test(id)) {
        return contractFault(route, 'the order id is no operations id');
      }
      if (office) {
        const missing = officePermissions.filter(
          (permission) => !call.permissions.includes(permission as never),
        );
        if (missing.length > 0) return forbidden(missing);
      }
      return handle(call);
    },
  };
}

function employeeOrder(call: ErpCall, order: StoredOrder): EmployeeOrder {
  const workflow = workflowOf(call.store, orderWorkflowKey(order));
  return {
    id: order.id,
    number: order.number,
    title: order.title,
    kind: order.kind,
    address: order.siteAddress,
    status: {
      key: order.state,
      label: stateLabel(workflow, order.state),
      category: stateCategory(workflow, order.state),
    },
  };
}

function workflowOfPerson(call: ErpCall, order: StoredOrder): EmployeeWorkflow {
  const { store } = call;
  const key = orderWorkflowKey(order);
  const assignment = store.orderAssignments(order.id).get(call.userId) ?? null;
  const category = stateCategory(workflowOf(store, key), order.state);
  const base: Omit<EmployeeWorkflow, 'allowedActions' | 'blockedReason'> = {
    contractVersion: employeeContractVersion,
    orderId: order.id,
    policy: store.setting(key)?.confirmed === true ? 'confirmed' : 'unconfirmed',
    assignment,
  };
  const { policy } = base;
  const blocked = (reason: EmployeeWorkflow['blockedReason']): EmployeeWorkflow => ({
    ...base,
    allowedActions: [],
    blockedReason: reason,
  });
  if (assignment === null) return blocked('notInitialized');
  if (assignment.state === 'completed') return blocked('completed');
  if (policy === 'unconfirmed') return blocked('policyUnconfirmed');
  if (category === 'done' || category === 'cancelled') return blocked('orderStateNotPermitted');
  const action = allowedAction[assignment.state];
  return { ...base, allowedActions: action === null ? [] : [action], blockedReason: null };
}

/** The query as the client builds it, or null. */
function employeeQuery(call: ErpCall): EmployeeQuery | null {
  try {
    const query = parseEmployeeQuery(call.route.search);
    return buildEmployeeQuery(query) === call.route.search ? query : null;
  } catch {
    return null;
  }
}

/** An order the caller holds a flow on (others are not the caller's to see). */
function ownOrder(call: ErpCall): StoredOrder | null {
  const order = call.store.orders.get(call.route.params.id ?? '');
  const mine = order !== undefined && call.store.orderAssignments(order.id).get(call.userId);
  return mine === undefined || mine === null || mine === false ? null : (order ?? null);
}

function checkedBody<T>(call: ErpCall, normalize: (value: unknown) => T): T | Reply {
  let value: unknown;
  try {
    value = normalize(JSON.parse(call.route.body));
  } catch {
    return contractFault(call.route, 'the body fails its check');
  }
  if (JSON.stringify(value) !== call.route.body) {
    return contractFault(call.route, 'the body is not in its wire form');
  }
  return value as T;
}

/** Replays a stored success of the same key and body; another body conflicts. */
function idempotent(call: ErpCall, scope: string, run: () => Reply): Reply {
  const key = call.route.headers['idempotency-key'];
  if (typeof key !== 'string' || !idempotencyKey.test(key)) {
    return contractFault(call.route, 'a lower-case UUID Idempotency-Key is required');
  }
  const slot = `${call.userId}:${key}`;
  const stored = call.store.idempotency.get(slot);
  if (stored !== undefined) {
    if (stored.body !== `${scope}\u0000${call.route.body}`) {
      return failure(409, 'IDEMPOTENCY_CONFLICT', 'The key was used for another request.');
    }
    return { kind: 'json', status: stored.status, body: stored.answer, guard: () => true };
  }
  const reply = run();
  if (reply.kind === 'json' && reply.status < 300) {
    call.store.idempotency.set(slot, {
      body: `${scope}\u0000${call.route.body}`,
      status: reply.status,
      answer: reply.body,
    });
  }
  return reply;
}

const stale = () => failure(409, 'VERSION_CONFLICT', 'The assignment was changed in between.');
const refused = (status: number, code: string, message: string) =>
  failure(status, status === 400 ? 'VALIDATION_FAILED' : 'REQUEST_REJECTED', message, [
    { code, message },
  ]);

function isActiveUser(call: ErpCall, userId: string): boolean {
  return (
    call.route.state.accounts.users().some((user) => user.id === userId) &&
    !call.store.inactiveUsers.has(userId)
  );
}

function officeCommand(call: ErpCall, order: StoredOrder, command: OfficeCommand): Reply {
  const entries = call.store.orderAssignments(order.id);
  const fresh = (): StoredAssignment => ({ generationId: newId(), state: 'assigned', version: 1 });
  const held = (userId: string, generationId: string, version: number) => {
    const assignment = entries.get(userId) ?? null;
    return assignment !== null &&
      assignment.generationId === generationId &&
      assignment.version === version
      ? assignment
      : null;
  };
  const count = [...entries.values()].filter((entry) => entry !== null).length;
  const answer = (status: number, ended: unknown, current: unknown) =>
    json(
      status,
      {
        contractVersion: employeeContractVersion,
        orderId: order.id,
        command: command.command,
        ended,
        current,
      },
      isOfficeCommandAnswer,
    );
  switch (command.command) {
    case 'assign': {
      if (!isActiveUser(call, command.userId)) {
        return refused(400, 'TARGET_USER_INVALID', 'The person does not exist or is inactive.');
      }
      if ((entries.get(command.userId) ?? null) !== null) {
        return refused(409, 'ALREADY_ASSIGNED', 'The person is assigned already.');
      }
      if (count >= call.store.assignmentLimit) {
        return refused(409, 'ASSIGNMENT_LIMIT_REACHED', 'The order has all the people it may.');
      }
      const assignment = fresh();
      entries.set(command.userId, assignment);
      return answer(201, null, { userId: command.userId, assignment });
    }
    case 'revoke': {
      const assignment = held(command.userId, command.generationId, command.expectedVersion);
      if (assignment === null) return stale();
      entries.delete(command.userId);
      const ended = { ...assignment, version: assignment.version + 1 };
      return answer(200, { userId: command.userId, assignment: ended }, null);
    }
    case 'reassign': {
      const assignment = held(command.fromUserId, command.generationId, command.expectedVersion);
      if (assignment === null) return stale();
      if (!isActiveUser(call, command.toUserId)) {
        return refused(400, 'TARGET_USER_INVALID', 'The person does not exist or is inactive.');
      }
      if ((entries.get(command.toUserId) ?? null) !== null) {
        return refused(409, 'ALREADY_ASSIGNED', 'The person is assigned already.');
      }
      entries.delete(command.fromUserId);
      const current = fresh();
      entries.set(command.toUserId, current);
      return answer(
        200,
        {
          userId: command.fromUserId,
          assignment: { ...assignment, version: assignment.version + 1 },
        },
        { userId: command.toUserId, assignment: current },
      );
    }
  }
}

export const employeeRoutes: readonly Route[] = [
  employeeRoute('GET', '/api/v1/employee/orders', false, (call) => {
    const query = employeeQuery(call);
    if (query === null) return contractFault(call.route, 'the employee query is not canonical');
    const { store, userId } = call;
    const scope = `${userId}\u0000employee-orders`;
    const after = query.cursor === null ? null : store.cursors.read(query.cursor, scope);
    if (query.cursor !== null && after === null) {
      return failure(400, 'VALIDATION_FAILED', 'The cursor does not belong to this list.', [
        { code: 'CURSOR_INVALID', message: 'The cursor is not valid for this list.' },
      ]);
    }
    const page = store.orders.page(
      (order) => (store.orderAssignments(order.id).get(userId) ?? null) !== null,
      query.limit,
      after,
      true,
    );
    const last = page.rows.at(-1);
    const body = {
      items: page.rows.map((row) => employeeOrder(call, row.record)),
      page: {
        limit: query.limit,
        nextCursor: page.more && last !== undefined ? store.cursors.issue(scope, last.seq) : null,
      },
    };
    return json(200, body, (value) => isEmployeeOrderPage(value, query.limit));
  }),
  employeeRoute('GET', '/api/v1/employee/orders/:id', false, (call) => {
    const order = ownOrder(call);
    if (order === null) return notFound();
    return json(200, { order: employeeOrder(call, order) }, (value) =>
      isEmployeeOrderAnswer(value, order.id),
    );
  }),
  employeeRoute('GET', '/api/v1/employee/orders/:id/workflow', false, (call) => {
    const order = ownOrder(call);
    if (order === null) return notFound();
    return json(200, workflowOfPerson(call, order), (value) => isEmployeeWorkflow(value, order.id));
  }),
  employeeRoute('POST', '/api/v1/employee/orders/:id/workflow/actions', false, (call) => {
    const request = checkedBody(call, normalizeWorkflowAction);
    if ('kind' in request) return request;
    return idempotent(call, call.route.path, () => {
      const order = ownOrder(call);
      if (order === null) return notFound();
      const assignment = call.store.orderAssignments(order.id).get(call.userId) ?? null;
      if (
        assignment === null ||
        assignment.generationId !== request.generationId ||
        assignment.version !== request.expectedVersion
      ) {
        return stale();
      }
      const workflow = workflowOfPerson(call, order);
      if (workflow.allowedActions[0] !== request.action) {
        return refused(
          422,
          workflow.blockedReason ?? 'ACTION_NOT_ALLOWED',
          'The step is not allowed now.',
        );
      }
      const next: StoredAssignment = {
        ...assignment,
        state: actionTarget[request.action],
        version: assignment.version + 1,
      };
      call.store.orderAssignments(order.id).set(call.userId, next);
      return json(
        200,
        { contractVersion: employeeContractVersion, orderId: order.id, assignment: next },
        isWorkflowActionAnswer,
      );
    });
  }),
  employeeRoute('GET', '/api/v1/employee/office/orders/:id/assignments', true, (call) => {
    const order = call.store.orders.get(call.route.params.id ?? '');
    if (order === undefined) return notFound();
    const items = [...call.store.orderAssignments(order.id)].map(([userId, assignment]) => ({
      userId,
      assignment,
    }));
    return json(
      200,
      { contractVersion: employeeContractVersion, orderId: order.id, items },
      (value) => isOfficeAssignmentList(value, order.id),
    );
  }),
  employeeRoute('POST', '/api/v1/employee/office/orders/:id/assignments', true, (call) => {
    const command = checkedBody(call, normalizeOfficeCommand);
    if ('kind' in command) return command;
    return idempotent(call, call.route.path, () => {
      const order = call.store.orders.get(call.route.params.id ?? '');
      if (order === undefined) return notFound();
      return officeCommand(call, order, command);
    });
  }),
  employeeRoute('GET', '/api/v1/employee/office/assignable-users', true, (call) => {
    const query = employeeQuery(call);
    if (query === null) return contractFault(call.route, 'the employee query is not canonical');
    const scope = 'assignable-users';
    const after = query.cursor === null ? 0 : call.store.cursors.read(query.cursor, scope);
    if (after === null) {
      return failure(400, 'VALIDATION_FAILED', 'The cursor does not belong to this list.', [
        { code: 'CURSOR_INVALID', message: 'The cursor is not valid for this list.' },
      ]);
    }
    const users = call.route.state.accounts
      .users()
      .filter((user) => !call.store.inactiveUsers.has(user.id));
    const slice = users.slice(after, after + query.limit);
    const more = after + query.limit < users.length;
    const body = {
      items: slice.map((user) => ({ id: user.id, active: true })),
      page: {
        limit: query.limit,
        nextCursor: more ? call.store.cursors.issue(scope, after + query.limit) : null,
      },
    };
    return json(200, body, (value) => isAssignableUserPage(value, query.limit));
  }),
];
