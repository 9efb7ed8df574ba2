// The employee interface ("employee-workflow.v1"): employee orders, one
// person's processing flow on an order, the office's assignment list and the
// assignable users. Guards answer yes or no and never throw.
import { Type, type Static } from '@sinclair/typebox';
import {
  check,
  closedObject,
  contractGuard,
  OperationsId,
  PageCursor,
} from '../../foundation/contract';
import { OrderKind, StateCategory } from '../contract/erp-enums';
import { enumeration, orNull, text, Version } from '../contract/erp-scalars';

export const employeeContractVersion = 'employee-workflow.v1';
const ContractVersion = Type.Literal(employeeContractVersion);

export const assignmentStates = ['assigned', 'accepted', 'started', 'completed'] as const;
export type AssignmentState = (typeof assignmentStates)[number];
export const workflowActions = ['accept', 'start', 'complete'] as const;
export type WorkflowAction = (typeof workflowActions)[number];
export const officeCommandNames = ['assign', 'revoke', 'reassign'] as const;
export type OfficeCommandName = (typeof officeCommandNames)[number];

/** Where each action leads, and the one action allowed in each state. */
export const actionTarget: Readonly<Record<WorkflowAction, AssignmentState>> = {
  accept: 'accepted',
  start: 'started',
  complete: 'completed',
};
export const allowedAction: Readonly<Record<AssignmentState, WorkflowAction | null>> = {
  assigned: 'accept',
  accepted: 'start',
  started: 'complete',
  completed: null,
};

export const Assignment = Type.Object(
  { generationId: OperationsId, state: enumeration(assignmentStates), version: Version },
  closedObject,
);
export type Assignment = Static<typeof Assignment>;

/** The address of an order's site (the operations contract's postal address). */
const PostalAddress = Type.Object(
  {
    street: orNull(text(200)),
    postalCode: orNull(text(32)),
    city: orNull(text(100)),
    countryCode: orNull(Type.String({ minLength: 2, maxLength: 2, pattern: '^[A-Z]{2}$' })),
  },
  closedObject,
);

export const EmployeeOrder = Type.Object(
  {
    id: OperationsId,
    number: orNull(text(32)),
    title: text(200),
    kind: OrderKind,
    address: orNull(PostalAddress),
    status: Type.Object(
      {
        key: Type.String({ minLength: 1, maxLength: 32, pattern: '^[a-z][a-z0-9_]{0,31}$' }),
        label: text(100),
        category: orNull(StateCategory),
      },
      closedObject,
    ),
  },
  { ...closedObject, description: 'Apply isEmployeeOrder too: an address is null or not empty.' },
);
export type EmployeeOrder = Static<typeof EmployeeOrder>;

/** An address is written as null, never as four nulls. */
function hasAddressOrNull(order: EmployeeOrder): boolean {
  const { address } = order;
  return address === null || Object.values(address).some((value) => value !== null);
}

const Page = Type.Object(
  { limit: Type.Integer({ minimum: 1, maximum: 50 }), nextCursor: PageCursor },
  closedObject,
);

export const EmployeeOrderPage = Type.Object(
  { items: Type.Array(EmployeeOrder, { maxItems: 50 }), page: Page },
  closedObject,
);
export type EmployeeOrderPage = Static<typeof EmployeeOrderPage>;

export const EmployeeOrderAnswer = Type.Object({ order: EmployeeOrder }, closedObject);
export type EmployeeOrderAnswer = Static<typeof EmployeeOrderAnswer>;

export const EmployeeWorkflow = Type.Object(
  {
    contractVersion: ContractVersion,
    orderId: OperationsId,
    policy: enumeration(['unconfirmed', 'confirmed'] as const),
    assignment: orNull(Assignment),
    allowedActions: Type.Array(enumeration(workflowActions), { maxItems: 1 }),
    blockedReason: orNull(
      enumeration([
        'notInitialized',
        'completed',
        'policyUnconfirmed',
        'orderStateNotPermitted',
      ] as const),
    ),
  },
  {
    ...closedObject,
    description:
      'Apply isEmployeeWorkflow too: an allowed action needs a confirmed policy, an assignment ' +
      'in its source state and no blocked reason; without one, the reason follows from the state.',
  },
);
export type EmployeeWorkflow = Static<typeof EmployeeWorkflow>;

export const WorkflowActionRequest = Type.Object(
  { action: enumeration(workflowActions), generationId: OperationsId, expectedVersion: Version },
  closedObject,
);
export type WorkflowActionRequest = Static<typeof WorkflowActionRequest>;

export const WorkflowActionAnswer = Type.Object(
  { contractVersion: ContractVersion, orderId: OperationsId, assignment: Assignment },
  closedObject,
);
export type WorkflowActionAnswer = Static<typeof WorkflowActionAnswer>;

const AssignedUser = Type.Object({ userId: OperationsId, assignment: Assignment }, closedObject);

export const OfficeAssignmentList = Type.Object(
  {
    contractVersion: ContractVersion,
    orderId: OperationsId,
    items: Type.Array(
      Type.Object({ userId: OperationsId, assignment: orNull(Assignment) }, closedObject),
      { maxItems: 200 },
    ),
  },
  {
    ...closedObject,
    description: 'Apply isOfficeAssignmentList too: user ids and generation ids distinct.',
  },
);
export type OfficeAssignmentList = Static<typeof OfficeAssignmentList>;

export const OfficeCommandAnswer = Type.Object(
  {
    contractVersion: ContractVersion,
    orderId: OperationsId,
    command: enumeration(officeCommandNames),
    ended: orNull(AssignedUser),
    current: orNull(AssignedUser),
  },
  {
    ...closedObject,
    description:
      'Apply isOfficeCommandAnswer too: a current assignment is new (assigned, version 1), and ' +
      'ended and current are set as the command says.',
  },
);
export type OfficeCommandAnswer = Static<typeof OfficeCommandAnswer>;

export const AssignableUserPage = Type.Object(
  {
    items: Type.Array(Type.Object({ id: OperationsId, active: Type.Literal(true) }, closedObject), {
      maxItems: 50,
    }),
    page: Page,
  },
  closedObject,
);
export type AssignableUserPage = Static<typeof AssignableUserPage>;

function distinct(values: readonly unknown[]): boolean {
  return new Set(values).size === values.length;
}

/** The page rule: items within the limit, distinct ids, the requested limit echoed. */
function keepsPageRule(
  page: { readonly items: readonly { readonly id: string }[]; readonly page: Static<typeof Page> },
  limit: number | undefined,
): boolean {
  return (
    page.items.length <= page.page.limit &&
    distinct(page.items.map((item) => item.id)) &&
    (limit === undefined || page.page.limit === limit)
  );
}

export const isEmployeeOrder = contractGuard(EmployeeOrder, hasAddressOrNull);

export function isEmployeeOrderPage(value: unknown, limit?: number): value is EmployeeOrderPage {
  return (
    check(EmployeeOrderPage, value) &&
    value.items.every(hasAddressOrNull) &&
    keepsPageRule(value, limit)
  );
}

export function isEmployeeOrderAnswer(value: unknown, id?: string): value is EmployeeOrderAnswer {
  return (
    check(EmployeeOrderAnswer, value) &&
    hasAddressOrNull(value.order) &&
    (id === undefined || value.order.id === id)
  );
}

function isConsistent(workflow: EmployeeWorkflow): boolean {
  const { assignment, policy, allowedActions, blockedReason } = workflow;
  const [action] = allowedActions;
  if (action !== undefined) {
    return (
      blockedReason === null &&
      policy === 'confirmed' &&
      assignment !== null &&
      allowedAction[assignment.state] === action
    );
  }
  if (assignment === null) return blockedReason === 'notInitialized';
  if (assignment.state === 'completed') return blockedReason === 'completed';
  if (policy === 'unconfirmed') return blockedReason === 'policyUnconfirmed';
  return blockedReason === 'orderStateNotPermitted';
}

export function isEmployeeWorkflow(value: unknown, orderId?: string): value is EmployeeWorkflow {
  return (
    check(EmployeeWorkflow, value) &&
    isConsistent(value) &&
    (orderId === undefined || value.orderId === orderId)
  );
}

export const isWorkflowActionAnswer = contractGuard(
  WorkflowActionAnswer,
  (answer) => answer.assignment.state !== 'assigned',
);

/** The client's echo of an action: its order, generation, target state and next version. */
export function isWorkflowActionEcho(
  answer: WorkflowActionAnswer,
  orderId: string,
  request: WorkflowActionRequest,
): boolean {
  const { assignment } = answer;
  return (
    answer.orderId === orderId &&
    assignment.generationId === request.generationId &&
    assignment.state === actionTarget[request.action] &&
    assignment.version === request.expectedVersion + 1
  );
}

export function isOfficeAssignmentList(
  value: unknown,
  orderId?: string,
): value is OfficeAssignmentList {
  if (!check(OfficeAssignmentList, value)) return false;
  const generations = value.items.flatMap((item) =>
    item.assignment === null ? [] : [item.assignment.generationId],
  );
  return (
    distinct(value.items.map((item) => item.userId)) &&
    distinct(generations) &&
    (orderId === undefined || value.orderId === orderId)
  );
}

export const isOfficeCommandAnswer = contractGuard(OfficeCommandAnswer, (answer) => {
  const { command, ended, current } = answer;
  if (
    current !== null &&
    (current.assignment.state !== 'assigned' || current.assignment.version !== 1)
  ) {
    return false;
  }
  switch (command) {
    case 'assign':
      return ended === null && current !== null;
    case 'revoke':
      return ended !== null && current === null;
    case 'reassign':
      return (
        ended !== null &&
        current !== null &&
        ended.userId !== current.userId &&
        ended.assignment.generationId !== current.assignment.generationId
      );
  }
});

export function isAssignableUserPage(value: unknown, limit?: number): value is AssignableUserPage {
  return check(AssignableUserPage, value) && keepsPageRule(value, limit);
}
