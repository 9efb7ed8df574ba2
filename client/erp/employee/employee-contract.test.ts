import { describe, expect, it } from 'vitest';
import {
  isAssignableUserPage,
  isEmployeeOrder,
  isEmployeeOrderPage,
  isEmployeeWorkflow,
  isOfficeAssignmentList,
  isOfficeCommandAnswer,
  isWorkflowActionAnswer,
  isWorkflowActionEcho,
  type WorkflowActionRequest,
} from './employee-contract';
import { isOfficeCommandEcho } from './employee-calls';
import { normalizeOfficeCommand } from './office-command';

const order = '4c2e8a10-7b3d-4e5f-9a1b-2c3d4e5f6a7b';
const gen1 = '5d3f9b21-8c4e-4f60-8b2c-3d4e5f6a7b8c';
const gen2 = '6e40ac32-9d5f-4071-9c3d-4e5f6a7b8c9d';
const anna = '7f51bd43-ae60-4182-ad4e-5f6a7b8c9dae';
const ben = '8062ce54-bf71-4293-be5f-6a7b8c9daebf';

const employeeOrder = (change: object = {}) => ({
  id: order,
  number: 'AU-2025-00017',
  title: 'Treppenlift Einbau Familie Weiß',
  kind: 'installation',
  address: { street: 'Lindenstraße 4', postalCode: '44135', city: 'Dortmund', countryCode: 'DE' },
  status: { key: 'planned', label: 'Eingeplant', category: 'active' },
  ...change,
});

describe('employee orders and pages', () => {
  const cases: [string, unknown, boolean][] = [
    ['an order', employeeOrder(), true],
    ['an order without address or number', employeeOrder({ address: null, number: null }), true],
    [
      'an address of four nulls',
      employeeOrder({ address: { street: null, postalCode: null, city: null, countryCode: null } }),
      false,
    ],
    [
      'an address of only a country',
      employeeOrder({ address: { street: null, postalCode: null, city: null, countryCode: 'AT' } }),
      true,
    ],
    [
      'a status without category',
      employeeOrder({ status: { key: 'x', label: 'X', category: null } }),
      true,
    ],
    [
      'a status key in upper case',
      employeeOrder({ status: { key: 'X', label: 'X', category: null } }),
      false,
    ],
    ['an unknown kind', employeeOrder({ kind: 'repair' }), false],
  ];
  it.each(cases)('%s', (_name, value, valid) => {
    expect(isEmployeeOrder(value)).toBe(valid);
  });

  it('keeps the page rule and the requested limit', () => {
    const page = (items: unknown[], limit: number) => ({
      items,
      page: { limit, nextCursor: null },
    });
    expect(isEmployeeOrderPage(page([employeeOrder()], 25), 25)).toBe(true);
    expect(isEmployeeOrderPage(page([employeeOrder()], 50), 25)).toBe(false);
    expect(isEmployeeOrderPage(page([employeeOrder(), employeeOrder()], 25), 25)).toBe(false);
    expect(isEmployeeOrderPage(page([employeeOrder(), employeeOrder({ id: gen1 })], 1), 1)).toBe(
      false,
    );
    expect(isAssignableUserPage(page([{ id: anna, active: true }], 50), 50)).toBe(true);
    expect(isAssignableUserPage(page([{ id: anna, active: false }], 50), 50)).toBe(false);
  });
});

const assignment = (state: string, version = 1, generationId = gen1) => ({
  generationId,
  state,
  version,
});
const workflow = (
  assignmentValue: unknown,
  allowedActions: string[],
  blockedReason: string | null,
  policy = 'confirmed',
) => ({
  contractVersion: 'employee-workflow.v1',
  orderId: order,
  policy,
  assignment: assignmentValue,
  allowedActions,
  blockedReason,
});

describe('workflow consistency', () => {
  const cases: [string, unknown, boolean][] = [
    ['accept while assigned', workflow(assignment('assigned'), ['accept'], null), true],
    ['start while accepted', workflow(assignment('accepted'), ['start'], null), true],
    ['complete while started', workflow(assignment('started'), ['complete'], null), true],
    ['start while assigned', workflow(assignment('assigned'), ['start'], null), false],
    [
      'an action with a blocked reason',
      workflow(assignment('assigned'), ['accept'], 'completed'),
      false,
    ],
    [
      'an action under an unconfirmed policy',
      workflow(assignment('assigned'), ['accept'], null, 'unconfirmed'),
      false,
    ],
    ['an action without assignment', workflow(null, ['accept'], null), false],
    ['two actions', workflow(assignment('assigned'), ['accept', 'start'], null), false],
    ['no assignment: not initialised', workflow(null, [], 'notInitialized'), true],
    ['no assignment with another reason', workflow(null, [], 'policyUnconfirmed'), false],
    ['completed', workflow(assignment('completed', 4), [], 'completed'), true],
    [
      'completed under an unconfirmed policy',
      workflow(assignment('completed'), [], 'completed', 'unconfirmed'),
      true,
    ],
    [
      'completed named as unconfirmed',
      workflow(assignment('completed'), [], 'policyUnconfirmed', 'unconfirmed'),
      false,
    ],
    [
      'policy unconfirmed',
      workflow(assignment('assigned'), [], 'policyUnconfirmed', 'unconfirmed'),
      true,
    ],
    [
      'order state not permitted',
      workflow(assignment('accepted'), [], 'orderStateNotPermitted'),
      true,
    ],
    ['no action and no reason', workflow(assignment('accepted'), [], null), false],
    [
      'another contract version',
      { ...workflow(null, [], 'notInitialized'), contractVersion: 'employee-workflow.v2' },
      false,
    ],
  ];
  it.each(cases)('%s', (_name, value, valid) => {
    expect(isEmployeeWorkflow(value)).toBe(valid);
  });

  it('must be for the requested order', () => {
    expect(isEmployeeWorkflow(workflow(null, [], 'notInitialized'), gen2)).toBe(false);
  });
});

describe('workflow action answers', () => {
  const request: WorkflowActionRequest = {
    action: 'start',
    generationId: gen1,
    expectedVersion: 2,
  };
  const answer = (value: unknown) => ({
    contractVersion: 'employee-workflow.v1',
    orderId: order,
    assignment: value,
  });

  it('refuses an answer still in state assigned', () => {
    expect(isWorkflowActionAnswer(answer(assignment('assigned', 2)))).toBe(false);
    expect(isWorkflowActionAnswer(answer(null))).toBe(false);
  });

  const echoes: [string, unknown, boolean][] = [
    ['the target state and the next version', answer(assignment('started', 3)), true],
    ['the same version', answer(assignment('started', 2)), false],
    ['another state', answer(assignment('completed', 3)), false],
    ['another generation', answer(assignment('started', 3, gen2)), false],
    ['another order', { ...answer(assignment('started', 3)), orderId: gen2 }, false],
  ];
  it.each(echoes)('echo: %s', (_name, value, valid) => {
    expect(isWorkflowActionAnswer(value) && isWorkflowActionEcho(value, order, request)).toBe(
      valid,
    );
  });
});

describe('office assignments', () => {
  const list = (items: unknown[]) => ({
    contractVersion: 'employee-workflow.v1',
    orderId: order,
    items,
  });
  it('needs distinct users and distinct generations', () => {
    expect(isOfficeAssignmentList(list([]))).toBe(true);
    expect(
      isOfficeAssignmentList(
        list([
          { userId: anna, assignment: assignment('assigned') },
          { userId: ben, assignment: null },
        ]),
      ),
    ).toBe(true);
    expect(
      isOfficeAssignmentList(
        list([
          { userId: anna, assignment: null },
          { userId: anna, assignment: null },
        ]),
      ),
    ).toBe(false);
    expect(
      isOfficeAssignmentList(
        list([
          { userId: anna, assignment: assignment('assigned') },
          { userId: ben, assignment: assignment('started') },
        ]),
      ),
    ).toBe(false);
    expect(isOfficeAssignmentList(list([]), gen2)).toBe(false);
  });

  const answer = (command: string, ended: unknown, current: unknown) => ({
    contractVersion: 'employee-workflow.v1',
    orderId: order,
    command,
    ended,
    current,
  });
  const fresh = (userId: string, generationId = gen2) => ({
    userId,
    assignment: assignment('assigned', 1, generationId),
  });
  const ended = (userId: string, version: number) => ({
    userId,
    assignment: assignment('accepted', version, gen1),
  });

  const assign = normalizeOfficeCommand({ command: 'assign', userId: anna });
  const revoke = normalizeOfficeCommand({
    command: 'revoke',
    userId: anna,
    generationId: gen1,
    expectedVersion: 2,
  });
  const reassign = normalizeOfficeCommand({
    command: 'reassign',
    fromUserId: anna,
    generationId: gen1,
    expectedVersion: 2,
    toUserId: ben,
  });

  const cases: [string, unknown, typeof assign, boolean, boolean][] = [
    ['assign', answer('assign', null, fresh(anna)), assign, true, true],
    ['assign naming another user', answer('assign', null, fresh(ben)), assign, true, false],
    [
      'assign at version 2',
      answer('assign', null, { ...fresh(anna), assignment: assignment('assigned', 2, gen2) }),
      assign,
      false,
      false,
    ],
    [
      'assign that also ended someone',
      answer('assign', ended(ben, 3), fresh(anna)),
      assign,
      false,
      false,
    ],
    ['revoke', answer('revoke', ended(anna, 3), null), revoke, true, true],
    ['revoke at the sent version', answer('revoke', ended(anna, 2), null), revoke, true, false],
    [
      'revoke of another generation',
      answer('revoke', { ...ended(anna, 3), assignment: assignment('accepted', 3, gen2) }, null),
      revoke,
      true,
      false,
    ],
    [
      'revoke with a current assignment',
      answer('revoke', ended(anna, 3), fresh(ben)),
      revoke,
      false,
      false,
    ],
    ['reassign', answer('reassign', ended(anna, 3), fresh(ben)), reassign, true, true],
    [
      'reassign to the same user',
      answer('reassign', ended(anna, 3), fresh(anna)),
      reassign,
      false,
      false,
    ],
    [
      'reassign in the same generation',
      answer('reassign', ended(anna, 3), fresh(ben, gen1)),
      reassign,
      false,
      false,
    ],
    [
      'reassign to someone else',
      answer('reassign', ended(anna, 3), { ...fresh(ben), userId: order }),
      reassign,
      true,
      false,
    ],
    ['an answer for another command', answer('assign', null, fresh(anna)), revoke, true, false],
  ];
  it.each(cases)('%s', (_name, value, command, valid, echoed) => {
    expect(isOfficeCommandAnswer(value)).toBe(valid);
    if (valid && isOfficeCommandAnswer(value)) {
      expect(isOfficeCommandEcho(value, order, command)).toBe(echoed);
    }
  });
});
