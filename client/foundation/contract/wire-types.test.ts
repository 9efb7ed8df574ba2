import { Type } from '@sinclair/typebox';
import { describe, expect, it } from 'vitest';
import { check } from './schema-check';
import {
  closedObject,
  CustomerCursor,
  CustomerId,
  multiLinePattern,
  OperationsId,
  PageCursor,
  SharedIdentifier,
  singleLinePattern,
} from './wire-types';

const lowerV4 = '3f1c2a4b-5d6e-4f70-8a9b-0c1d2e3f4a5b';

describe('shared wire types', () => {
  const cases: [string, Parameters<typeof check>[0], unknown[], unknown[]][] = [
    ['shared identifier', SharedIdentifier, [lowerV4, lowerV4.toUpperCase()], ['x', 1, null]],
    [
      'operations id',
      OperationsId,
      [lowerV4, '00000000-0000-0000-0000-000000000000'],
      [lowerV4.toUpperCase(), `${lowerV4}0`, lowerV4.replaceAll('-', '_')],
    ],
    [
      'customer id',
      CustomerId,
      [lowerV4],
      [lowerV4.toUpperCase(), '00000000-0000-0000-0000-000000000000'],
    ],
    [
      'page cursor',
      PageCursor,
      ['A'.repeat(43), `${'a'.repeat(41)}_-`, null],
      ['A'.repeat(42), 'A'.repeat(44), `${'A'.repeat(42)}=`, undefined],
    ],
    ['customer cursor', CustomerCursor, ['a', 'A'.repeat(512), null], ['', 'A'.repeat(513), 'a b']],
  ];
  for (const [name, schema, accepted, refused] of cases) {
    it(`${name} accepts and refuses its examples`, () => {
      for (const value of accepted) expect(check(schema, value), String(value)).toBe(true);
      for (const value of refused) expect(check(schema, value), String(value)).toBe(false);
    });
  }

  it('patterns of read texts see code units, not code points', () => {
    const line = Type.String({ pattern: singleLinePattern });
    const block = Type.String({ pattern: multiLinePattern });
    expect(check(line, 'Zeile')).toBe(true);
    expect(check(line, '   ')).toBe(false);
    expect(check(line, 'a\u2028b')).toBe(false);
    expect(check(block, 'a\nb\tc')).toBe(true);
    expect(check(block, '\n\n')).toBe(false);
    expect(check(block, 'a\u0085')).toBe(false);
    // A schema pattern without Unicode mode counts an emoji as two units.
    expect(check(Type.String({ pattern: '^.{2}$' }), '\uD83D\uDE00')).toBe(true);
  });
});

describe('closed objects', () => {
  const schema = Type.Object(
    {
      id: Type.String(),
      note: Type.Optional(Type.String()),
      value: Type.Union([Type.Integer(), Type.Null()]),
    },
    closedObject,
  );
  const cases: [string, unknown, boolean][] = [
    ['exact members', { id: 'a', value: 1 }, true],
    ['optional member present', { id: 'a', note: 'n', value: null }, true],
    ['optional member undefined', { id: 'a', note: undefined, value: 1 }, true],
    ['extra member even if null', { id: 'a', value: 1, extra: null }, false],
    ['nullable member missing', { id: 'a' }, false],
    ['wrong optional type', { id: 'a', note: 3, value: 1 }, false],
    ['fraction for integer', { id: 'a', value: 1.5 }, false],
    ['NaN for integer', { id: 'a', value: Number.NaN }, false],
    ['an array', [], false],
    ['symbol keys are not looked at', { id: 'a', value: 1, [Symbol('x')]: 1 }, true],
  ];
  it.each(cases)('%s', (_name, value, expected) => {
    expect(check(schema, value)).toBe(expected);
  });

  it('compares items structurally for uniqueItems', () => {
    const list = Type.Array(Type.Object({ a: Type.Integer() }), { uniqueItems: true });
    expect(check(list, [{ a: 1 }, { a: 2 }])).toBe(true);
    expect(check(list, [{ a: 1 }, { a: 1 }])).toBe(false);
  });

  it('answers no instead of throwing for a hostile value', () => {
    const hostile = new Proxy(
      {},
      {
        get() {
          throw new Error('trap');
        },
        ownKeys() {
          throw new Error('trap');
        },
      },
    );
    expect(check(schema, hostile)).toBe(false);
  });
});
