// Text and record order of the archive. Texts compare by code point, not by
// UTF-16 unit: U+1F600 (a surrogate pair starting 0xD83D) sorts after U+FF5E.
// The guards and the test server use these same functions, so they agree.
import { compareCodePoints, nameOrderingKey } from '../../foundation/contract';
import type { VovazListOrder } from './archive-scalars';

/** Negative, zero or positive; a proper prefix comes first. */
export const compareText: (left: string, right: string) => number = compareCodePoints;

/** NFC, then lower-cased with the default Unicode mapping. */
export const foldText: (text: string) => string = nameOrderingKey;

export interface Ordered {
  readonly id: string;
  readonly displayName: string | null;
}

function compareIds(left: string, right: string): number {
  if (left === right) return 0;
  return left < right ? -1 : 1;
}

/** Display order: named before unnamed, folded names by text order, then by id. */
export function compareByDisplay(left: Ordered, right: Ordered): number {
  if (left.displayName !== null && right.displayName !== null) {
    const byName = compareText(foldText(left.displayName), foldText(right.displayName));
    if (byName !== 0) return byName;
  } else if (left.displayName !== null) {
    return -1;
  } else if (right.displayName !== null) {
    return 1;
  }
  return compareIds(left.id, right.id);
}

export function compareById(left: Ordered, right: Ordered): number {
  return compareIds(left.id, right.id);
}

export function recordComparator(order: VovazListOrder): (left: Ordered, right: Ordered) => number {
  return order === 'display_asc' ? compareByDisplay : compareById;
}
