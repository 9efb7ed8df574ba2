// Canonical JSON: a fixed text for every value the command contract accepts,
// whatever the key order, so a repeat sends the identical bytes. Only plain,
// inert data qualifies; anything that could run code or hide members fails.

export const canonicalMessages = {
  depth: 'Nesting too deep.',
  number: 'Invalid number.',
  array: 'Invalid array.',
  object: 'Invalid object.',
  value: 'Invalid value.',
} as const;

export const maxCanonicalDepth = 12;

export type CanonicalValue =
  | null
  | string
  | number
  | boolean
  | readonly CanonicalValue[]
  | { readonly [key: string]: CanonicalValue };

class CanonicalFailure extends TypeError {}

function fail(message: string): never {
  throw new CanonicalFailure(message);
}

/** Runs a step on foreign structure; a trap that throws becomes the fixed message. */
function guarded<T>(message: string, step: () => T): T {
  try {
    return step();
  } catch (error) {
    if (error instanceof CanonicalFailure) throw error;
    return fail(message);
  }
}

function canonicalArray(value: readonly unknown[], depth: number): readonly CanonicalValue[] {
  const items = guarded(canonicalMessages.array, () => {
    if (Object.getPrototypeOf(value) !== Array.prototype) fail(canonicalMessages.array);
    const length = value.length;
    const keys = Reflect.ownKeys(value);
    // Every index present, and nothing besides the indices and `length`.
    if (keys.length !== length + 1) fail(canonicalMessages.array);
    const found: unknown[] = [];
    for (let index = 0; index < length; index += 1) {
      const descriptor = Reflect.getOwnPropertyDescriptor(value, index);
      if (descriptor === undefined || !('value' in descriptor)) fail(canonicalMessages.array);
      found.push(descriptor.value);
    }
    return found;
  });
  return Object.freeze(items.map((item) => canonical(item, depth + 1)));
}

function canonicalObject(value: object, depth: number): { readonly [key: string]: CanonicalValue } {
  const entries = guarded(canonicalMessages.object, () => {
    const prototype: unknown = Object.getPrototypeOf(value);
    if (prototype !== Object.prototype && prototype !== null) fail(canonicalMessages.object);
    const found: [string, unknown][] = [];
    for (const key of Reflect.ownKeys(value)) {
      if (typeof key !== 'string') fail(canonicalMessages.object);
      const descriptor = Reflect.getOwnPropertyDescriptor(value, key);
      if (descriptor === undefined || !('value' in descriptor) || descriptor.enumerable !== true) {
        fail(canonicalMessages.object);
      }
      found.push([key, descriptor.value]);
    }
    return found;
  });
  entries.sort(([left], [right]) => (left < right ? -1 : left > right ? 1 : 0));
  const result = Object.create(null) as Record<string, CanonicalValue>;
  for (const [key, member] of entries) {
    // defineProperty, so that a member named "__proto__" stays a member.
    Object.defineProperty(result, key, {
      value: canonical(member, depth + 1),
      enumerable: true,
    });
  }
  return Object.freeze(result);
}

function canonical(value: unknown, depth: number): CanonicalValue {
  if (depth > maxCanonicalDepth) fail(canonicalMessages.depth);
  if (value === null || typeof value === 'string' || typeof value === 'boolean') return value;
  if (typeof value === 'number') {
    if (!Number.isFinite(value)) fail(canonicalMessages.number);
    return value;
  }
  if (typeof value !== 'object') return fail(canonicalMessages.value);
  const isArray = guarded(canonicalMessages.value, () => Array.isArray(value));
  return isArray
    ? canonicalArray(value as readonly unknown[], depth)
    : canonicalObject(value, depth);
}

/**
 * The immutable canonical value: objects without prototype and with their
 * members in ascending code-unit order. Fails with one of the fixed messages.
 */
export function canonicalize(value: unknown): CanonicalValue {
  return canonical(value, 0);
}

function compareCodeUnits(left: string, right: string): number {
  return left < right ? -1 : left > right ? 1 : 0;
}

/**
 * Compact text of a canonical value. Keys are sorted here again: an engine
 * lists integer-like keys ("9", "10") first, whatever the insertion order.
 */
export function canonicalText(value: CanonicalValue): string {
  if (value === null || typeof value !== 'object') return JSON.stringify(value);
  if (Array.isArray(value)) {
    return `[${(value as readonly CanonicalValue[]).map(canonicalText).join(',')}]`;
  }
  const record = value as { readonly [key: string]: CanonicalValue };
  const members = Object.keys(record)
    .sort(compareCodeUnits)
    .map((key) => `${JSON.stringify(key)}:${canonicalText(record[key] ?? null)}`);
  return `{${members.join(',')}}`;
}

/** Canonicalises and serialises in one step. */
export function canonicalJson(value: unknown): string {
  return canonicalText(canonicalize(value));
}
