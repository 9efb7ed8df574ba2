// Building blocks of the request normalisers: each step either yields a
// fresh record or fails with the module's fixed message (never the value).
import type { Static, TSchema } from '@sinclair/typebox';
import { check } from './schema-check';

export type PlainRecord = Record<string, unknown>;

/**
 * Copies own, enumerable, string-keyed data properties into a record without
 * prototype. Symbol keys, accessors and hidden members fail: a caller must
 * not be able to smuggle behaviour into a request.
 */
export function plainRecord(value: unknown, message: string): PlainRecord {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new TypeError(message);
  }
  const record: PlainRecord = Object.create(null) as PlainRecord;
  try {
    for (const key of Reflect.ownKeys(value)) {
      const descriptor = Reflect.getOwnPropertyDescriptor(value, key);
      if (
        typeof key !== 'string' ||
        descriptor === undefined ||
        descriptor.enumerable !== true ||
        !('value' in descriptor)
      ) {
        throw new TypeError(message);
      }
      record[key] = descriptor.value;
    }
  } catch {
    throw new TypeError(message);
  }
  return record;
}

/** The record has exactly these members, copied in this order. */
export function exactKeys(
  record: PlainRecord,
  keys: readonly string[],
  message: string,
): PlainRecord {
  const present = Object.keys(record);
  if (present.length !== keys.length || !keys.every((key) => Object.hasOwn(record, key))) {
    throw new TypeError(message);
  }
  const ordered: PlainRecord = Object.create(null) as PlainRecord;
  for (const key of keys) ordered[key] = record[key];
  return ordered;
}

export function requireSchema<S extends TSchema>(
  schema: S,
  value: unknown,
  message: string,
): Static<S> {
  if (!check(schema, value)) throw new TypeError(message);
  return value;
}

/**
 * A deep, frozen copy of nested arrays and objects (taken by the plain-record
 * rule), so that a caller cannot change a request after it was checked.
 */
export function frozenCopy(value: unknown, message: string): unknown {
  try {
    return copyDeep(value, message);
  } catch {
    throw new TypeError(message);
  }
}

function copyDeep(value: unknown, message: string): unknown {
  if (typeof value !== 'object' || value === null) return value;
  if (Array.isArray(value)) {
    const items: unknown[] = [];
    for (let index = 0; index < value.length; index += 1) {
      const descriptor = Object.getOwnPropertyDescriptor(value, index);
      if (descriptor === undefined || !('value' in descriptor)) throw new TypeError(message);
      items.push(copyDeep(descriptor.value, message));
    }
    return Object.freeze(items);
  }
  const record = plainRecord(value, message);
  for (const key of Object.keys(record)) record[key] = copyDeep(record[key], message);
  return Object.freeze(record);
}

/** All four steps: plain record, exact keys, schema, frozen (deeply, on a copy). */
export function normalizeRecord<S extends TSchema>(
  value: unknown,
  keys: readonly string[],
  schema: S,
  message: string,
): Readonly<Static<S>> {
  const record = exactKeys(plainRecord(value, message), keys, message);
  const copy = frozenCopy(record, message);
  return requireSchema(schema, copy, message);
}
