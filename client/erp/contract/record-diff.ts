// Which members of a record changed between two readings, for the change
// marks of the record panel: compared by their canonical text, so key order
// inside nested values does not count as a change.
import { readOwnMember } from '../../foundation/contract';
import { canonicalJson } from './canonical-json';
import { isErpCollection, recordHeader, type ErpCollection } from './erp-collections';

function memberNames(value: unknown): readonly string[] {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return [];
  try {
    return Object.keys(value);
  } catch {
    return [];
  }
}

/** The canonical text of a member, or null when it is absent or not plain data. */
function memberText(value: unknown, name: string): string | null {
  const read = readOwnMember(value, name);
  if (read.kind !== 'value') return null;
  try {
    return canonicalJson(read.value);
  } catch {
    return null;
  }
}

/**
 * The members (outside the collection's header) that differ between the two
 * records, in ascending code-unit order. A member present on one side only,
 * or one that is not plain data, counts as changed. `before` null: everything.
 */
export function diffErpRecords(
  collection: ErpCollection,
  before: unknown,
  after: unknown,
): readonly string[] {
  const header = new Set(isErpCollection(collection) ? recordHeader(collection) : []);
  const names = new Set([...memberNames(before), ...memberNames(after)]);
  const changed: string[] = [];
  for (const name of names) {
    if (header.has(name)) continue;
    const left = memberText(before, name);
    const right = memberText(after, name);
    if (left === null || right === null || left !== right) changed.push(name);
  }
  return Object.freeze(changed.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0)));
}
