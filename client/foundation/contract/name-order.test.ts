import { describe, expect, it } from 'vitest';
import { compareByName, compareCodePoints } from './name-order';

describe('name ordering key', () => {
  it('sorts by NFC lower case, prefixes first, then by id', () => {
    const names = [
      { name: 'b', id: '1' },
      { name: 'Ab', id: '2' },
      { name: 'a', id: '3' },
      { name: 'A\u0308', id: '5' }, // decomposed Ä
      { name: '\u00C4', id: '4' }, // composed Ä, same key
      { name: 'a', id: '0' },
    ];
    expect(names.sort(compareByName).map((entry) => entry.id)).toEqual([
      '0',
      '3',
      '2',
      '1',
      '4',
      '5',
    ]);
  });

  it('compares code points, not UTF-16 units', () => {
    // U+FF5E (one unit, 0xFF5E) is below U+1F600 (surrogates 0xD83D...).
    expect(compareCodePoints('\uFF5E', '\uD83D\uDE00')).toBeLessThan(0);
    expect('\uFF5E' < '\uD83D\uDE00').toBe(false);
    expect(compareCodePoints('ab', 'abc')).toBeLessThan(0);
    expect(compareCodePoints('abc', 'abc')).toBe(0);
  });
});
