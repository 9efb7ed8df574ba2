// Wire types that every module contract names.
import { Type } from '@sinclair/typebox';

/** Contracts close every object unless they say otherwise. */
export const closedObject = { additionalProperties: false } as const;

export const operationsIdPattern = '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$';

export const SharedIdentifier = Type.String({ format: 'uuid' });
export const SharedTimestamp = Type.String({ format: 'date-time' });

/** Lower-case UUID of any version: records of the operations, ERP and employee contracts. */
export const OperationsId = Type.String({
  minLength: 36,
  maxLength: 36,
  pattern: operationsIdPattern,
});

/** Lower-case RFC UUID of the customer read contracts. */
export const CustomerId = Type.String({
  minLength: 36,
  maxLength: 36,
  pattern: '^[0-9a-f-]+$',
  format: 'uuid',
});

export const PageCursor = Type.Union([
  Type.String({ minLength: 43, maxLength: 43, pattern: '^[A-Za-z0-9_-]{43}$' }),
  Type.Null(),
]);

export const CustomerCursor = Type.Union([
  Type.String({ minLength: 1, maxLength: 512, pattern: '^[A-Za-z0-9_-]+$' }),
  Type.Null(),
]);

/** Read contracts: one line with something visible. */
export const singleLinePattern = '^(?=.*\\S)[^\\u0000-\\u001f\\u007f-\\u009f\\u2028\\u2029]*$';
/** Read contracts: several lines with something visible. */
export const multiLinePattern =
  '^(?=[\\s\\S]*\\S)[^\\u0000-\\u0008\\u000b\\u000c\\u000e-\\u001f\\u007f-\\u009f]*$';
