// The office's command bodies: copied member by member into a fresh record,
// then checked against the three shapes. A body with anything but plain data
// members never reaches the wire.
import { Type, type Static, type TSchema } from '@sinclair/typebox';
import { check, closedObject, OperationsId } from '../../foundation/contract';
import { Version } from '../contract/erp-scalars';
import {
  WorkflowActionRequest,
  type OfficeCommandName,
  type WorkflowActionRequest as WorkflowActionRequestType,
} from './employee-contract';

export const officeBodyMessages = {
  body: 'Invalid employee workflow body.',
  command: 'Invalid employee office command.',
} as const;

const shapes = {
  assign: Type.Object({ command: Type.Literal('assign'), userId: OperationsId }, closedObject),
  revoke: Type.Object(
    {
      command: Type.Literal('revoke'),
      userId: OperationsId,
      generationId: OperationsId,
      expectedVersion: Version,
    },
    closedObject,
  ),
  reassign: Type.Object(
    {
      command: Type.Literal('reassign'),
      fromUserId: OperationsId,
      generationId: OperationsId,
      expectedVersion: Version,
      toUserId: OperationsId,
    },
    closedObject,
  ),
} satisfies Record<OfficeCommandName, TSchema>;

/** Member order on the wire, per command. */
const memberOrder: Readonly<Record<OfficeCommandName, readonly string[]>> = {
  assign: ['command', 'userId'],
  revoke: ['command', 'userId', 'generationId', 'expectedVersion'],
  reassign: ['command', 'fromUserId', 'generationId', 'expectedVersion', 'toUserId'],
};

export type OfficeCommand =
  Static<typeof shapes.assign> | Static<typeof shapes.revoke> | Static<typeof shapes.reassign>;

const forbiddenKeys = new Set(['__proto__', 'constructor', 'prototype']);

/**
 * Copies a plain object's own, enumerable data members with text keys into a
 * record without prototype; anything else fails with the body message.
 */
function copyBody(body: unknown): Record<string, unknown> {
  const fail = () => new TypeError(officeBodyMessages.body);
  if (typeof body !== 'object' || body === null || Array.isArray(body)) throw fail();
  const copy = Object.create(null) as Record<string, unknown>;
  try {
    const prototype: unknown = Object.getPrototypeOf(body);
    if (prototype !== Object.prototype && prototype !== null) throw fail();
    for (const key of Reflect.ownKeys(body)) {
      if (typeof key !== 'string' || forbiddenKeys.has(key)) throw fail();
      const descriptor = Reflect.getOwnPropertyDescriptor(body, key);
      if (descriptor === undefined || !('value' in descriptor) || descriptor.enumerable !== true) {
        throw fail();
      }
      copy[key] = descriptor.value;
    }
  } catch {
    throw fail();
  }
  return copy;
}

function ordered(
  record: Record<string, unknown>,
  keys: readonly string[],
): Record<string, unknown> {
  const result: Record<string, unknown> = {};
  for (const key of keys) result[key] = record[key];
  return result;
}

/** The office command as sent: fresh, frozen, its members in the wire order. */
export function normalizeOfficeCommand(body: unknown): OfficeCommand {
  const copy = copyBody(body);
  const command = copy.command;
  if (command !== 'assign' && command !== 'revoke' && command !== 'reassign') {
    throw new TypeError(officeBodyMessages.command);
  }
  if (!check(shapes[command], copy)) throw new TypeError(officeBodyMessages.command);
  if (command === 'reassign' && copy.fromUserId === copy.toUserId) {
    throw new TypeError(officeBodyMessages.command);
  }
  return Object.freeze(ordered(copy, memberOrder[command])) as OfficeCommand;
}

/** A workflow action body, copied and checked the same way; its one message. */
export function normalizeWorkflowAction(body: unknown): WorkflowActionRequestType {
  const copy = copyBody(body);
  if (!check(WorkflowActionRequest, copy)) throw new TypeError(officeBodyMessages.body);
  return Object.freeze(
    ordered(copy, ['action', 'generationId', 'expectedVersion']),
  ) as WorkflowActionRequestType;
}
