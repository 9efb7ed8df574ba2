import { Type } from '@sinclair/typebox';
import { describe, expect, it } from 'vitest';
import { readOwnData } from './defensive-read';
import { normalizeRecord } from './request-normalisation';
import { closedObject } from './wire-types';

const message = 'Invalid test request.';
const schema = Type.Object(
  { name: Type.String({ minLength: 1 }), tags: Type.Array(Type.String()) },
  closedObject,
);
const normalize = (value: unknown) => normalizeRecord(value, ['name', 'tags'], schema, message);

describe('request normalisation', () => {
  it('answers a fresh, deeply frozen record without prototype, members in order', () => {
    const tags = ['a'];
    const result = normalize({ tags, name: 'x' });
    expect(Object.keys(result)).toEqual(['name', 'tags']);
    expect(Object.getPrototypeOf(result)).toBeNull();
    expect(Object.isFrozen(result) && Object.isFrozen(result.tags)).toBe(true);
    tags.push('changed later');
    expect(result.tags).toEqual(['a']);
  });

  const withGetter = Object.defineProperty({ tags: [] }, 'name', {
    get: () => 'x',
    enumerable: true,
  });
  const hidden = Object.defineProperty({ tags: [] }, 'name', { value: 'x', enumerable: false });
  const cases: [string, unknown][] = [
    ['null', null],
    ['an array', ['x', []]],
    ['a text', 'x'],
    ['a missing member', { name: 'x' }],
    ['an extra member', { name: 'x', tags: [], extra: undefined }],
    ['a symbol key', { name: 'x', tags: [], [Symbol('s')]: 1 }],
    ['an accessor', withGetter],
    ['a non-enumerable member', hidden],
    ['a schema failure', { name: '', tags: [] }],
    ['a sparse nested array', { name: 'x', tags: new Array<string>(2) }],
    [
      'a proxy that throws',
      new Proxy(
        {},
        {
          ownKeys: () => {
            throw new Error('trap');
          },
        },
      ),
    ],
  ];
  it.each(cases)('refuses %s with the fixed message only', (_name, value) => {
    expect(() => normalize(value)).toThrow(new TypeError(message));
  });
});

describe('defensive reading', () => {
  it('reads only own data properties', () => {
    const base = { inherited: 1 };
    const value = Object.create(base, {
      own: { value: 2, enumerable: true },
      getter: { get: () => 3 },
    }) as object;
    expect(readOwnData(value, 'own')).toEqual({ ok: true, value: 2 });
    expect(readOwnData(value, 'getter')).toEqual({ ok: false });
    expect(readOwnData(value, 'inherited')).toEqual({ ok: false });
    expect(readOwnData(value, 'missing')).toEqual({ ok: false });
    expect(readOwnData(null, 'own')).toEqual({ ok: false });
    const trap = new Proxy(
      {},
      {
        getOwnPropertyDescriptor: () => {
          throw new Error('trap');
        },
      },
    );
    expect(readOwnData(trap, 'own')).toEqual({ ok: false });
  });
});
