// The forty commands: the check of a request body, permissions, idempotent
// replay, and the handler of each command, whose success is answered with
// the changed record as the reader sees it.
import type { ErpCommand, ErpCommandName, ErpCollection } from '../../../client/erp';
import { erpCommandRow, hasPermissions, isValidErpResult } from '../../../client/erp';
import { failure, json, type Reply } from '../replies';
import { adminCommands } from './commands-admin';
import { catalogCommands } from './commands-catalog';
import { invoiceCommands } from './commands-invoices';
import { orderCommands } from './commands-orders';
import { Refusal, type CommandContext, type CommandResult } from './erp-command-kit';
import { advanceOutbox } from './erp-outbox';
import { recordView } from './erp-views';

type Handler = (context: CommandContext, payload: never, targetId: string | null) => CommandResult;

const handlers = {
  ...catalogCommands,
  ...orderCommands,
  ...invoiceCommands,
  ...adminCommands,
} satisfies Record<ErpCommandName, Handler>;

/** A refusal as the error envelope it is answered with. */
export function refusalReply(refusal: Refusal): Reply {
  const details =
    refusal.detail === null
      ? []
      : [
          {
            code: refusal.detail.code,
            message: refusal.message,
            ...(refusal.detail.field === undefined ? {} : { field: refusal.detail.field }),
          },
        ];
  return failure(refusal.status, refusal.code, refusal.message, details);
}

/** Runs a step; a refusal becomes its reply, anything else is a server fault. */
export function refusing(step: () => Reply): Reply {
  try {
    return step();
  } catch (error) {
    if (error instanceof Refusal) return refusalReply(error);
    throw error;
  }
}

/**
 * Runs one checked command for a reader: permissions (403), then the
 * handler. Changes happen only when the handler gets to its end.
 */
export function runCommand(
  context: CommandContext,
  command: ErpCommand,
  permissions: readonly string[],
): Reply {
  const row = erpCommandRow(command.command);
  if (row === null) return failure(400, 'VALIDATION_FAILED', 'Unknown command.');
  if (!hasPermissions(permissions, row.permissions)) {
    const missing = row.permissions.filter((permission) => !permissions.includes(permission));
    return failure(
      403,
      'FORBIDDEN',
      'A permission of this command is missing.',
      missing.map((permission) => ({
        code: 'PERMISSION_REQUIRED',
        message: `Permission ${permission} is required.`,
      })),
    );
  }
  advanceOutbox(context.store, context.now);
  return refusing(() => {
    const handler = handlers[command.command] as Handler;
    const result = handler(context, command.payload as never, command.targetId);
    const answer = resultOf(context, result.collection, result.id);
    return json(result.status, answer, (value) => isValidErpResult(value));
  });
}

function resultOf(context: CommandContext, collection: ErpCollection, id: string) {
  const record = context.store.table(collection).get(id);
  return { collection, id, record: recordView(context.store, collection, record, context.reader) };
}
