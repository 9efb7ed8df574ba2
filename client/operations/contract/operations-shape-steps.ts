// The strict shape steps of the operations request normalisers, applied to
// the body, the party, the address, every contact person and the arrays
// before the schema check. Records go through the toolkit's plain-record and
// exact-keys steps; arrays through the plain-array step below. Every failure
// is the caller's one fixed message, whatever went wrong.
import { exactKeys, plainRecord, type PlainRecord } from '../../foundation/contract';

/**
 * A list of at most `maxLength` elements, without gaps and without any own
 * member besides its elements and `length` (so no extra names, accessors or
 * symbol keys). Answers a fresh copy of the elements.
 */
export function plainArray(value: unknown, maxLength: number, message: string): unknown[] {
  try {
    if (!Array.isArray(value)) throw new TypeError(message);
    const length: unknown = value.length;
    if (typeof length !== 'number' || length > maxLength) throw new TypeError(message);
    const keys = Reflect.ownKeys(value);
    if (keys.length !== length + 1) throw new TypeError(message);
    for (const key of keys) {
      if (key === 'length') continue;
      if (typeof key !== 'string' || !isIndexBelow(key, length)) throw new TypeError(message);
    }
    const items: unknown[] = [];
    for (let index = 0; index < length; index += 1) {
      const descriptor = Reflect.getOwnPropertyDescriptor(value, String(index));
      if (descriptor === undefined || !('value' in descriptor) || descriptor.enumerable !== true) {
        throw new TypeError(message);
      }
      items.push(descriptor.value);
    }
    return items;
  } catch {
    throw new TypeError(message);
  }
}

/** "0", "1", … below `length`: the canonical spelling of an array index. */
function isIndexBelow(key: string, length: number): boolean {
  if (!/^(?:0|[1-9][0-9]*)$/.test(key)) return false;
  return Number(key) < length;
}

/** Plain record with exactly these members, copied in this order. */
export function plainShape(value: unknown, keys: readonly string[], message: string): PlainRecord {
  return exactKeys(plainRecord(value, message), keys, message);
}

export const personPartyKeys = ['kind', 'givenName', 'familyName'] as const;
export const companyPartyKeys = ['kind', 'companyName'] as const;

/** The party's expected members follow its `kind`: "person", or anything else as a company. */
export function partyShape(value: unknown, message: string): PlainRecord {
  const record = plainRecord(value, message);
  const keys = record.kind === 'person' ? personPartyKeys : companyPartyKeys;
  return exactKeys(record, keys, message);
}

export const addressMemberKeys = ['street', 'postalCode', 'city', 'countryCode'] as const;

/** Null stays null (no address); anything else must be a record of the four parts. */
export function addressShape(value: unknown, message: string): PlainRecord | null {
  return value === null ? null : plainShape(value, addressMemberKeys, message);
}
