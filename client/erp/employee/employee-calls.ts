// The employee calls of the API client: employee orders and their workflow,
// and the office's assignments. The composition root adds them to the one
// client with extendErpApiClient(client, employeeCalls).
import {
  checkOperationsId,
  idempotencyKeyOf,
  type ErpApiClient,
  type ResponseGuard,
} from '../../foundation/api';
import type { IdempotencyKeyHolder } from '../contract/erp-calls';
import {
  isAssignableUserPage,
  isEmployeeOrderAnswer,
  isEmployeeOrderPage,
  isEmployeeWorkflow,
  isOfficeAssignmentList,
  isOfficeCommandAnswer,
  isWorkflowActionAnswer,
  isWorkflowActionEcho,
  type AssignableUserPage,
  type EmployeeOrderAnswer,
  type EmployeeOrderPage,
  type EmployeeWorkflow,
  type OfficeAssignmentList,
  type OfficeCommandAnswer,
  type WorkflowActionAnswer,
} from './employee-contract';
import { employeeQueryText, type EmployeeQueryInput } from './employee-query';
import {
  normalizeOfficeCommand,
  normalizeWorkflowAction,
  type OfficeCommand,
} from './office-command';

export interface EmployeeCalls {
  listEmployeeOrders(query?: string | EmployeeQueryInput): Promise<EmployeeOrderPage>;
  getEmployeeOrder(id: string): Promise<EmployeeOrderAnswer>;
  getEmployeeWorkflow(id: string): Promise<EmployeeWorkflow>;
  sendEmployeeWorkflowAction(
    id: string,
    body: unknown,
    keyHolder: IdempotencyKeyHolder,
  ): Promise<WorkflowActionAnswer>;
  getEmployeeOfficeAssignments(id: string): Promise<OfficeAssignmentList>;
  sendEmployeeOfficeCommand(
    id: string,
    command: unknown,
    keyHolder: IdempotencyKeyHolder,
  ): Promise<OfficeCommandAnswer>;
  listEmployeeAssignableUsers(query?: string | EmployeeQueryInput): Promise<AssignableUserPage>;
}

/** The client's echo of an office command: same order and command, the users it named. */
export function isOfficeCommandEcho(
  answer: OfficeCommandAnswer,
  orderId: string,
  command: OfficeCommand,
): boolean {
  if (answer.orderId !== orderId || answer.command !== command.command) return false;
  const { ended, current } = answer;
  switch (command.command) {
    case 'assign':
      return current?.userId === command.userId;
    case 'revoke':
      return (
        ended?.userId === command.userId &&
        ended.assignment.generationId === command.generationId &&
        ended.assignment.version === command.expectedVersion + 1
      );
    case 'reassign':
      return (
        ended?.userId === command.fromUserId &&
        ended.assignment.generationId === command.generationId &&
        ended.assignment.version === command.expectedVersion + 1 &&
        current?.userId === command.toUserId
      );
  }
}

const orders = '/api/v1/employee/orders';
const office = '/api/v1/employee/office';

export function employeeCalls(client: ErpApiClient): EmployeeCalls {
  const read = { authenticated: true } as const;
  const write = (body: unknown, idempotencyKey: string) =>
    ({ method: 'POST', authenticated: true, body: JSON.stringify(body), idempotencyKey }) as const;

  return {
    listEmployeeOrders(query = '') {
      const { text, value } = employeeQueryText(query);
      const guard: ResponseGuard<EmployeeOrderPage> = (page): page is EmployeeOrderPage =>
        isEmployeeOrderPage(page, value.limit);
      return client.requestJson(`${orders}?${text}`, guard, read);
    },

    getEmployeeOrder(id) {
      const orderId = checkOperationsId(id);
      const guard: ResponseGuard<EmployeeOrderAnswer> = (answer): answer is EmployeeOrderAnswer =>
        isEmployeeOrderAnswer(answer, orderId);
      return client.requestJson(`${orders}/${orderId}`, guard, read);
    },

    getEmployeeWorkflow(id) {
      const orderId = checkOperationsId(id);
      const guard: ResponseGuard<EmployeeWorkflow> = (workflow): workflow is EmployeeWorkflow =>
        isEmployeeWorkflow(workflow, orderId);
      return client.requestJson(`${orders}/${orderId}/workflow`, guard, read);
    },

    sendEmployeeWorkflowAction(id, body, keyHolder) {
      const orderId = checkOperationsId(id);
      const request = normalizeWorkflowAction(body);
      const key = idempotencyKeyOf(keyHolder);
      const guard: ResponseGuard<WorkflowActionAnswer> = (answer): answer is WorkflowActionAnswer =>
        isWorkflowActionAnswer(answer) && isWorkflowActionEcho(answer, orderId, request);
      return client.requestJson(
        `${orders}/${orderId}/workflow/actions`,
        guard,
        write(request, key),
      );
    },

    getEmployeeOfficeAssignments(id) {
      const orderId = checkOperationsId(id);
      const guard: ResponseGuard<OfficeAssignmentList> = (list): list is OfficeAssignmentList =>
        isOfficeAssignmentList(list, orderId);
      return client.requestJson(`${office}/orders/${orderId}/assignments`, guard, read);
    },

    sendEmployeeOfficeCommand(id, command, keyHolder) {
      const orderId = checkOperationsId(id);
      const body = normalizeOfficeCommand(command);
      const key = idempotencyKeyOf(keyHolder);
      const guard: ResponseGuard<OfficeCommandAnswer> = (answer): answer is OfficeCommandAnswer =>
        isOfficeCommandAnswer(answer) && isOfficeCommandEcho(answer, orderId, body);
      return client.requestJson(
        `${office}/orders/${orderId}/assignments`,
        guard,
        write(body, key),
        body.command === 'assign' ? 201 : 200,
      );
    },

    listEmployeeAssignableUsers(query = '') {
      const { text, value } = employeeQueryText(query);
      const guard: ResponseGuard<AssignableUserPage> = (page): page is AssignableUserPage =>
        isAssignableUserPage(page, value.limit);
      return client.requestJson(`${office}/assignable-users?${text}`, guard, read);
    },
  };
}
