// Reading values handed over by other modules or the native side: only own
// data properties count. A getter, a setter or a read that throws (for
// example on a revoked proxy) makes the member unreadable instead of running
// foreign code, and unreadable values are refused rather than guessed.

export type OwnMember =
  | { readonly kind: 'absent' }
  | { readonly kind: 'value'; readonly value: unknown }
  | { readonly kind: 'unreadable' };

export type OwnRead = { readonly ok: true; readonly value: unknown } | { readonly ok: false };

const ABSENT: OwnMember = Object.freeze({ kind: 'absent' });
const UNREADABLE: OwnMember = Object.freeze({ kind: 'unreadable' });
const NOT_READ: OwnRead = Object.freeze({ ok: false });

export function isObjectValue(value: unknown): value is object {
  return typeof value === 'object' && value !== null;
}

/** A member of an object or function; any other source is unreadable. */
export function readOwnMember(source: unknown, key: string): OwnMember {
  if (!isObjectValue(source) && typeof source !== 'function') return UNREADABLE;
  let descriptor: PropertyDescriptor | undefined;
  try {
    descriptor = Object.getOwnPropertyDescriptor(source, key);
  } catch {
    return UNREADABLE;
  }
  if (descriptor === undefined) return ABSENT;
  if (!('value' in descriptor)) return UNREADABLE;
  return { kind: 'value', value: descriptor.value };
}

/** A member that must be present as an own data property. */
export function readOwnData(source: unknown, key: string): OwnRead {
  const member = readOwnMember(source, key);
  return member.kind === 'value' ? { ok: true, value: member.value } : NOT_READ;
}

/** A required text member that is not empty, or null when it is anything else. */
export function readNonEmptyText(source: unknown, key: string): string | null {
  const member = readOwnMember(source, key);
  return member.kind === 'value' && typeof member.value === 'string' && member.value !== ''
    ? member.value
    : null;
}
