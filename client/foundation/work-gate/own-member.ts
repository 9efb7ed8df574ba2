// Reads members of values that come from other modules without trusting them:
// only own data properties count, and a getter or a throwing read (for example
// a revoked proxy) makes the value unreadable instead of running foreign code.

export type OwnMember =
  | { readonly kind: 'absent' }
  | { readonly kind: 'value'; readonly value: unknown }
  | { readonly kind: 'unreadable' };

const ABSENT: OwnMember = Object.freeze({ kind: 'absent' });
const UNREADABLE: OwnMember = Object.freeze({ kind: 'unreadable' });

export function isObjectValue(value: unknown): value is object {
  return typeof value === 'object' && value !== null;
}

/** A member of `source`; a source that is not an object is unreadable. */
export function readOwnMember(source: unknown, key: string): OwnMember {
  if (!isObjectValue(source)) return UNREADABLE;
  let descriptor: PropertyDescriptor | undefined;
  try {
    descriptor = Object.getOwnPropertyDescriptor(source, key);
  } catch {
    return UNREADABLE;
  }
  if (descriptor === undefined) return ABSENT;
  if ('get' in descriptor || 'set' in descriptor) return UNREADABLE;
  return { kind: 'value', value: descriptor.value };
}

/** A required text member that is not empty, or null when it is anything else. */
export function readNonEmptyText(source: unknown, key: string): string | null {
  const member = readOwnMember(source, key);
  return member.kind === 'value' && typeof member.value === 'string' && member.value !== ''
    ? member.value
    : null;
}
