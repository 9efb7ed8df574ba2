// Identifiers in paths and bodies, idempotency keys and fresh UUIDs.
import { readOwnData } from '../contract';

const operationsId = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const keyRule = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export const identifierMessage = 'ERP API operations identifier violated the expected contract.';
export const keyHolderMessage = 'ERP API operations idempotency key must be a UUID.';
export const keyMessage = 'ERP API idempotency key must be a UUID.';

/** Every operations, employee and ERP id in a path or body passes this before sending. */
export function checkOperationsId(value: unknown): string {
  if (typeof value !== 'string' || !operationsId.test(value)) {
    throw new TypeError(identifierMessage);
  }
  return value;
}

/** The key rule every idempotency key passes; sent in lower case. */
export function checkIdempotencyKey(value: unknown): string {
  if (typeof value !== 'string' || !keyRule.test(value)) throw new TypeError(keyMessage);
  return value.toLowerCase();
}

/** The key of an operations, employee or ERP write: the holder's own `idempotencyKey`. */
export function idempotencyKeyOf(holder: unknown): string {
  const read = readOwnData(holder, 'idempotencyKey');
  if (!read.ok || typeof read.value !== 'string' || !operationsId.test(read.value)) {
    throw new TypeError(keyHolderMessage);
  }
  return checkIdempotencyKey(read.value);
}

/** A random version-4 UUID, lower case. getRandomValues works outside secure contexts too. */
export function randomUuid(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = ((bytes[6] ?? 0) & 0x0f) | 0x40;
  bytes[8] = ((bytes[8] ?? 0) & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}
