import { describe, expect, it } from 'vitest';
import {
  buildEmployeeQuery,
  employeeQueryMessage,
  employeeQueryText,
  parseEmployeeQuery,
} from './employee-query';
import {
  normalizeOfficeCommand,
  normalizeWorkflowAction,
  officeBodyMessages,
} from './office-command';

const anna = '7f51bd43-ae60-4182-ad4e-5f6a7b8c9dae';
const ben = '8062ce54-bf71-4293-be5f-6a7b8c9daebf';
const gen = '5d3f9b21-8c4e-4f60-8b2c-3d4e5f6a7b8c';

describe('office command normaliser', () => {
  it('answers a fresh, frozen body with its members in the wire order', () => {
    const body = {
      toUserId: ben,
      expectedVersion: 4,
      generationId: gen,
      fromUserId: anna,
      command: 'reassign',
    };
    const command = normalizeOfficeCommand(body);
    expect(JSON.stringify(command)).toBe(
      JSON.stringify({
        command: 'reassign',
        fromUserId: anna,
        generationId: gen,
        expectedVersion: 4,
        toUserId: ben,
      }),
    );
    expect(Object.isFrozen(command)).toBe(true);
    body.toUserId = anna;
    expect(command).toMatchObject({ toUserId: ben });
  });

  const getter = Object.defineProperty({ command: 'assign' }, 'userId', {
    get: () => anna,
    enumerable: true,
  });
  const hidden = Object.defineProperty({ command: 'assign' }, 'userId', {
    value: anna,
    enumerable: false,
  });
  const inherited = Object.assign(Object.create({ userId: anna }) as object, { command: 'assign' });
  const throwing = new Proxy(
    {},
    {
      ownKeys: () => {
        throw new Error('trap');
      },
    },
  );
  class Body {
    command = 'assign';
    userId = anna;
  }

  const bodies: [string, unknown, string][] = [
    ['null', null, officeBodyMessages.body],
    ['an array', ['assign', anna], officeBodyMessages.body],
    ['a text', '{"command":"assign"}', officeBodyMessages.body],
    [
      'a __proto__ member',
      JSON.parse(`{"command":"assign","userId":"${anna}","__proto__":{}}`),
      officeBodyMessages.body,
    ],
    [
      'a constructor member',
      { command: 'assign', userId: anna, constructor: 1 },
      officeBodyMessages.body,
    ],
    [
      'a prototype member',
      { command: 'assign', userId: anna, prototype: null },
      officeBodyMessages.body,
    ],
    ['a getter', getter, officeBodyMessages.body],
    ['a hidden member', hidden, officeBodyMessages.body],
    [
      'a symbol key',
      { command: 'assign', userId: anna, [Symbol('x')]: 1 },
      officeBodyMessages.body,
    ],
    ['a class instance', new Body(), officeBodyMessages.body],
    ['a proxy that throws', throwing, officeBodyMessages.body],
    ['an object with another prototype', inherited, officeBodyMessages.body],
    ['an unknown command', { command: 'remove', userId: anna }, officeBodyMessages.command],
    [
      'an extra member',
      { command: 'assign', userId: anna, note: null },
      officeBodyMessages.command,
    ],
    [
      'a missing member',
      { command: 'revoke', userId: anna, generationId: gen },
      officeBodyMessages.command,
    ],
    [
      'an upper-case id',
      { command: 'assign', userId: anna.toUpperCase() },
      officeBodyMessages.command,
    ],
    [
      'version 0',
      { command: 'revoke', userId: anna, generationId: gen, expectedVersion: 0 },
      officeBodyMessages.command,
    ],
    [
      'a reassign to the same person',
      {
        command: 'reassign',
        fromUserId: anna,
        generationId: gen,
        expectedVersion: 1,
        toUserId: anna,
      },
      officeBodyMessages.command,
    ],
  ];
  it.each(bodies)('refuses %s', (_name, body, message) => {
    expect(() => normalizeOfficeCommand(body)).toThrow(new TypeError(message));
  });

  it('checks a workflow action body the same way, with its one message', () => {
    const action = normalizeWorkflowAction({
      expectedVersion: 1,
      generationId: gen,
      action: 'accept',
    });
    expect(JSON.stringify(action)).toBe(
      JSON.stringify({ action: 'accept', generationId: gen, expectedVersion: 1 }),
    );
    for (const body of [
      getter,
      { action: 'finish', generationId: gen, expectedVersion: 1 },
      { action: 'accept' },
    ]) {
      expect(() => normalizeWorkflowAction(body)).toThrow(new TypeError(officeBodyMessages.body));
    }
  });
});

describe('employee list query', () => {
  const cursor = 'Q'.repeat(43);
  it('reads the empty text as limit 25 without cursor', () => {
    expect(parseEmployeeQuery('')).toEqual({ limit: 25, cursor: null });
    expect(parseEmployeeQuery(`limit=50&cursor=${cursor}`)).toEqual({ limit: 50, cursor });
    expect(parseEmployeeQuery(`cursor=${cursor}`)).toEqual({ limit: 25, cursor });
  });

  it.each([
    'limit=0',
    'limit=51',
    'limit=05',
    'limit=',
    'limit',
    'limit=5&limit=5',
    'search=x',
    `cursor=${cursor}x`,
    'limit=5&',
    `limit=5&cursor=${cursor}&x=${'y'.repeat(80)}`,
  ])('refuses %s', (text) => {
    expect(() => parseEmployeeQuery(text)).toThrow(new TypeError(employeeQueryMessage));
  });

  it('builds limit and cursor, the limit defaulting to 25', () => {
    expect(buildEmployeeQuery()).toBe('limit=25');
    expect(buildEmployeeQuery({ limit: 50, cursor })).toBe(`limit=50&cursor=${cursor}`);
    for (const bad of [{ limit: 0 }, { limit: 51 }, { limit: 1.5 }, { cursor: 'x' }]) {
      expect(() => buildEmployeeQuery(bad)).toThrow(new TypeError(employeeQueryMessage));
    }
    expect(employeeQueryText('')).toEqual({ text: 'limit=25', value: { limit: 25, cursor: null } });
  });
});
