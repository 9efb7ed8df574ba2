// Order of names in customer lists: NFC, lower case, compared code point by
// code point (not by UTF-16 unit, which would misplace astral characters).

export function nameOrderingKey(name: string): string {
  return name.normalize('NFC').toLowerCase();
}

/** Negative, zero or positive; a proper prefix sorts first. */
export function compareCodePoints(left: string, right: string): number {
  let l = 0;
  let r = 0;
  while (l < left.length && r < right.length) {
    const a = left.codePointAt(l) ?? 0;
    const b = right.codePointAt(r) ?? 0;
    if (a !== b) return a < b ? -1 : 1;
    l += a > 0xffff ? 2 : 1;
    r += b > 0xffff ? 2 : 1;
  }
  const leftDone = l >= left.length;
  const rightDone = r >= right.length;
  if (leftDone && rightDone) return 0;
  return leftDone ? -1 : 1;
}

export interface Named {
  readonly name: string;
  readonly id: string;
}

/** Names by their ordering key; equal keys by identifier text. */
export function compareByName(left: Named, right: Named): number {
  const byName = compareCodePoints(nameOrderingKey(left.name), nameOrderingKey(right.name));
  if (byName !== 0) return byName;
  if (left.id === right.id) return 0;
  return left.id < right.id ? -1 : 1;
}
