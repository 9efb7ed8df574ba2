import type { TSchema } from '@sinclair/typebox';
import { describe, expect, it } from 'vitest';
import { check } from '../../foundation/contract';
import {
  Base64Content,
  BasisPoints,
  Block,
  ByteLength,
  Count,
  Cursor,
  DocumentVersion,
  Email,
  ErpDate,
  ErrorCode,
  Identifier,
  Key,
  NonNegativeCents,
  Notes,
  OptionalIdentifier,
  PositiveCents,
  PositiveMilli,
  Sha256,
  SignedCents,
  SignedMilli,
  Timestamp,
  Version,
  text,
} from './erp-scalars';

const x = (count: number) => 'x'.repeat(count);

// Each scalar with values just inside and just outside its bounds.
const table: [string, TSchema, unknown[], unknown[]][] = [
  [
    'identifier',
    Identifier,
    ['0b6f3c1e-2d4a-0e5f-0a9b-1c2d3e4f5a6b'],
    ['0B6F3C1E-2D4A-4E5F-8A9B-1C2D3E4F5A6B', '0b6f3c1e2d4a4e5f8a9b1c2d3e4f5a6b', null],
  ],
  ['optional identifier', OptionalIdentifier, [null, '0b6f3c1e-2d4a-4e5f-8a9b-1c2d3e4f5a6b'], ['']],
  [
    'timestamp',
    Timestamp,
    ['2024-02-29T23:59:59.999Z'],
    ['2023-02-29T00:00:00.000Z', '2024-01-01T00:00:00Z', '2024-01-01T00:00:00.000+01:00'],
  ],
  ['date', ErpDate, ['2000-01-01', '2024-02-29'], ['1999-12-31', '2025-02-30', '2025-1-01']],
  ['cursor', Cursor, [null, `${x(42)}_`, `${x(41)}-A`], [x(42), x(44), `${x(42)}=`]],
  ['text(20)', text(20), ['a', x(20), 'Stück'], ['', x(21), ' ', 'a\tb']],
  ['text(32)', text(32), [x(32)], [x(33), 'a\nb']],
  ['text(50)', text(50), [x(50)], [x(51)]],
  ['text(100)', text(100), [x(100)], [x(101), '\u200B']],
  ['text(200)', text(200), [x(200), 'Weiß & Söhne'], [x(201), 'a\u202Eb']],
  ['notes', Notes, [null, x(4000), 'a\r\n\tb'], ['', x(4001), ' \n ', 'a\u0085']],
  ['block', Block, [x(20000), 'a\u2028b'], ['', x(20001), 'a\u0085b', null]],
  ['email', Email, ['anna@example.de', `${x(64)}@example.de`], ['anna@example', `${x(65)}@a.de`]],
  ['key', Key, ['a', `a${x(31)}`, 'standard_19'], ['', `a${x(32)}`, 'Standard', '1a', 'a-b']],
  ['version', Version, [1, 2147483647], [0, 2147483648, 1.5, '1']],
  ['signed cents', SignedCents, [-9999999999999, 9999999999999], [-10000000000000, 10000000000000]],
  ['positive cents', PositiveCents, [1, 9999999999999], [0, 10000000000000]],
  ['non-negative cents', NonNegativeCents, [0, 9999999999999], [-1, 0.5]],
  ['signed milli', SignedMilli, [-999999999, 999999999], [-1000000000, 1000000000]],
  ['positive milli', PositiveMilli, [1, 999999999], [0, 1000000000]],
  ['count', Count, [0, 999999999], [-1, 1000000000]],
  ['basis points', BasisPoints, [0, 10000], [-1, 10001]],
  ['sha256', Sha256, ['0'.repeat(64)], ['A'.repeat(64), '0'.repeat(63), '0'.repeat(65)]],
  ['document version', DocumentVersion, [1, 1000], [0, 1001]],
  ['byte length', ByteLength, [1, 8388608], [0, 8388609]],
  [
    'base64 content',
    Base64Content,
    ['AAAA', 'AA==', 'AAA=', 'ab+/'],
    ['', 'AA=', 'A===', '====', 'AA=A', 'AAAA\n', 'AA-_', 'AAAAA'],
  ],
  ['error code', ErrorCode, [null, 'A', `A${'_'.repeat(63)}`], ['', 'a', `A${'B'.repeat(64)}`]],
];

describe.each(table)('%s', (_name, schema, accepted, refused) => {
  it('accepts the values inside its bounds', () => {
    for (const value of accepted) expect(check(schema, value), String(value)).toBe(true);
  });
  it('refuses the values outside', () => {
    for (const value of refused) expect(check(schema, value), String(value)).toBe(false);
  });
});

describe('base64 content at its size bounds', () => {
  it('accepts 11184812 characters (8 MiB) and refuses one group more', () => {
    const full = `${'A'.repeat(11184808)}AA==`;
    expect(check(Base64Content, full)).toBe(true);
    expect(check(Base64Content, `${full}AAAA`)).toBe(false);
  });
});
