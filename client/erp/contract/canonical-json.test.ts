import { describe, expect, it } from 'vitest';
import { canonicalize, canonicalJson, canonicalMessages } from './canonical-json';

/** A value nested `depth` levels below the root, alternating objects and arrays. */
function nested(depth: number): unknown {
  let value: unknown = 'leaf';
  for (let level = 0; level < depth; level += 1) value = level % 2 === 0 ? [value] : { a: value };
  return value;
}

class Point {
  x = 1;
}

const sparse: unknown[] = [1];
sparse[2] = 3;
const withAccessor = Object.defineProperty({}, 'a', { get: () => 1, enumerable: true });
const hidden = Object.defineProperty({}, 'a', { value: 1, enumerable: false });
const arrayWithAccessor = Object.defineProperty([0], 0, { get: () => 1 });
const arrayWithName = Object.assign([1], { extra: 2 });
const throwingProxy = new Proxy(
  {},
  {
    ownKeys: () => {
      throw new Error('trap');
    },
  },
);

describe('canonical JSON', () => {
  it('sorts members by code unit at every level and writes compactly', () => {
    const value = { b: [{ z: 1, y: null }], a: 'ä', B: true, '10': 0, '9': -1.5 };
    expect(canonicalJson(value)).toBe('{"10":0,"9":-1.5,"B":true,"a":"ä","b":[{"y":null,"z":1}]}');
  });

  it('keeps a member named __proto__ as a member', () => {
    const value = JSON.parse('{"__proto__":{"x":1},"a":1}') as unknown;
    expect(canonicalJson(value)).toBe('{"__proto__":{"x":1},"a":1}');
  });

  it('answers a frozen copy that later changes of the input do not reach', () => {
    const input = { list: [1, { a: 2 }] };
    const value = canonicalize(input) as { list: [number, { a: number }] };
    expect(Object.isFrozen(value) && Object.isFrozen(value.list)).toBe(true);
    expect(Object.isFrozen(value.list[1])).toBe(true);
    input.list.push(3);
    expect(value.list).toHaveLength(2);
  });

  it('accepts 12 levels below the root and refuses 13', () => {
    expect(() => canonicalize(nested(12))).not.toThrow();
    expect(() => canonicalize(nested(13))).toThrow(new TypeError(canonicalMessages.depth));
  });

  const refusals: [string, unknown, string][] = [
    ['NaN', { a: Number.NaN }, canonicalMessages.number],
    ['infinity', [Number.POSITIVE_INFINITY], canonicalMessages.number],
    ['a sparse array', sparse, canonicalMessages.array],
    ['an array element with an accessor', arrayWithAccessor, canonicalMessages.array],
    ['an array with a named member', arrayWithName, canonicalMessages.array],
    ['an accessor member', withAccessor, canonicalMessages.object],
    ['a hidden member', hidden, canonicalMessages.object],
    ['a Date', { at: new Date(0) }, canonicalMessages.object],
    ['a class instance', new Point(), canonicalMessages.object],
    ['a Map', new Map(), canonicalMessages.object],
    ['a symbol key', { [Symbol('s')]: 1 }, canonicalMessages.object],
    ['a proxy that throws', throwingProxy, canonicalMessages.object],
    ['undefined', { a: undefined }, canonicalMessages.value],
    ['a function', [() => 1], canonicalMessages.value],
    ['a bigint', 1n, canonicalMessages.value],
    ['a symbol', Symbol('s'), canonicalMessages.value],
  ];
  it.each(refusals)('refuses %s with its fixed message', (_name, value, message) => {
    expect(() => canonicalize(value)).toThrow(new TypeError(message));
  });

  it('accepts objects without prototype', () => {
    const value = Object.assign(Object.create(null) as object, { b: 1, a: 2 });
    expect(canonicalJson(value)).toBe('{"a":2,"b":1}');
  });
});
