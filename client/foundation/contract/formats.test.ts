import { Type } from '@sinclair/typebox';
import { describe, expect, it } from 'vitest';
import { check } from './schema-check';
import { registerFormat } from './format-registry';
import { registeredFormatNames } from './formats';

const repeat = (text: string, count: number) => text.repeat(count);
const zeroWidth = '\u200B\u200C\u200D\u2060';
const emoji = '\uD83D\uDE00';

// Each format with texts it must accept and texts it must refuse.
const table: Record<string, { accept: string[]; refuse: string[] }> = {
  uuid: {
    accept: [
      '123e4567-e89b-12d3-a456-426614174000',
      '123E4567-E89B-42D3-B456-426614174000',
      '00000000-0000-8000-9000-000000000000',
    ],
    refuse: [
      '123e4567-e89b-02d3-a456-426614174000',
      '123e4567-e89b-92d3-a456-426614174000',
      '123e4567-e89b-42d3-c456-426614174000',
      '123e4567-e89b-42d3-f456-426614174000',
      '123e4567e89b42d3a456426614174000',
      ' 123e4567-e89b-42d3-a456-426614174000',
      '',
    ],
  },
  email: {
    accept: ['anna@example.com', 'a.b+c@mail.example.de', `${repeat('a', 242)}@example.com`],
    refuse: [
      'anna@example',
      'anna example@example.com',
      'anna@@example.com',
      '@example.com',
      `${repeat('a', 243)}@example.com`,
      '',
    ],
  },
  'date-time': {
    accept: ['2024-02-29T23:59:59.999Z', '2000-01-01T00:00:00.000Z'],
    refuse: [
      '2023-02-29T00:00:00.000Z',
      '2024-02-30T00:00:00.000Z',
      '2024-01-01T00:00:00Z',
      '2024-01-01t00:00:00.000Z',
      '2024-01-01T00:00:00.000z',
      '2024-01-01T00:00:00.000+00:00',
      '2024-01-01T24:00:00.000Z',
      '2024-01-01T00:00:60.000Z',
      '2024-01-01T00:00:00.0000Z',
    ],
  },
  'erp-read-text': {
    accept: ['Anna', ` ${emoji} `, 'a\nb', 'x\u0085'],
    refuse: [
      '   ',
      '\t\n\r',
      zeroWidth,
      `a\uD83D`,
      '\uDE00a',
      'abc\u202E',
      'a\u2066b',
      '\u3000\uFEFF',
    ],
  },
  'erp-read-email-text': {
    accept: ['anna@example.com', 'Anna Müller@Firma'],
    refuse: ['anna.example.com', 'a@b@c', ' @example.com', 'anna@\u200B', ''],
  },
  'erp-create-text-32': {
    accept: ['Treppenlift', repeat('x', 32), `Zeile ${emoji}`],
    refuse: [
      '',
      repeat('x', 33),
      '   ',
      'a\nb',
      'a\tb',
      'a\u007Fb',
      'a\u0085b',
      'a\u2028b',
      'a\u202Eb',
    ],
  },
  'erp-create-text-200': { accept: [repeat('x', 200)], refuse: [repeat('x', 201)] },
  'erp-create-notes': {
    accept: ['Zeile 1\nZeile 2\r\n\tEnde', 'a\u2028b', repeat('x', 4000)],
    refuse: ['', '\n\n', repeat('x', 4001), 'a\u0000b', 'a\u000Bb', 'a\u0085b', 'a\u202Db'],
  },
  'erp-create-email': {
    accept: ['anna.mueller@example.com', "o'brien+tag@mail-1.example.de", 'x@a.b'],
    refuse: [
      'anna@localhost',
      'anna..b@example.com',
      '.anna@example.com',
      'anna@-example.com',
      'anna@example-.com',
      'anna@exa_mple.com',
      'anna@example..com',
      'änna@example.com',
      'anna @example.com',
      'a@b@example.com',
      `${repeat('a', 65)}@example.com`,
      `anna@${repeat('a', 64)}.com`,
      `${repeat('a', 64)}@${repeat(`${repeat('b', 62)}.`, 3)}${repeat('c', 8)}`,
    ],
  },
  'erp-ops-search': { accept: [repeat('s', 100)], refuse: [repeat('s', 101), ' '] },
  'erp-ops-notes': { accept: ['a\nb'], refuse: ['a\u0085b'] },
  'erp-quendal-pilot-text-500': {
    accept: ['', ' ', 'a\u0001\u001F\nb', repeat('x', 500)],
    refuse: [repeat('x', 501), 'a\u0000', '\uD800'],
  },
  'erp-quendal-pilot-text-20000': { accept: [repeat('x', 20000)], refuse: [repeat('x', 20001)] },
  'erp-quendal-pilot-category': {
    accept: ['Kunde', 'Ä\u0085'],
    refuse: [
      '',
      ' ',
      '\u3000',
      zeroWidth,
      'a\tb',
      'a\u007F',
      'a\u061C',
      'a\u200E',
      'a\u202A',
      'a\u2069',
      repeat('x', 501),
    ],
  },
  'erp-quendal-pilot-search': { accept: [repeat('x', 200)], refuse: [repeat('x', 201), '\u00A0'] },
  'erp-text-20': { accept: [repeat('x', 20)], refuse: [repeat('x', 21), ''] },
  'erp-block-20000': {
    accept: ['Absatz\n\tmit Tab', repeat('x', 20000)],
    refuse: ['a\u0085b', repeat('x', 20001), '', ' \n '],
  },
  'erp-date': {
    accept: ['2000-01-01', '2024-02-29', '2099-12-31'],
    refuse: [
      '1999-12-31',
      '2023-02-29',
      '2024-13-01',
      '2024-00-10',
      '2024-1-01',
      '2024-01-01T00:00:00.000Z',
    ],
  },
};

describe('registered formats', () => {
  it('registers every format of the table', () => {
    for (const name of Object.keys(table)) expect(registeredFormatNames).toContain(name);
  });

  for (const [format, { accept, refuse }] of Object.entries(table)) {
    const schema = Type.String({ format });
    it(`${format} accepts its examples`, () => {
      for (const text of accept) expect(check(schema, text), JSON.stringify(text)).toBe(true);
    });
    it(`${format} refuses its examples`, () => {
      for (const text of refuse) expect(check(schema, text), JSON.stringify(text)).toBe(false);
    });
  }

  it('keeps formats of the same rule in step', () => {
    const samples = ['x', repeat('x', 32), repeat('x', 33), 'a\nb', ' ', zeroWidth, 'a@b.de'];
    const same = [
      ['erp-create-text-32', 'erp-ops-text-32'],
      ['erp-create-text-50', 'erp-ops-text-50'],
      ['erp-create-text-100', 'erp-ops-text-100', 'erp-ops-search'],
      ['erp-create-notes', 'erp-ops-notes'],
      ['erp-create-email', 'erp-ops-email'],
    ];
    for (const group of same) {
      for (const text of samples) {
        const answers = group.map((format) => check(Type.String({ format }), text));
        expect(new Set(answers).size, `${group.join('/')} on ${JSON.stringify(text)}`).toBe(1);
      }
    }
  });

  it('refuses every value for a format nobody registered', () => {
    const schema = Type.String({ format: 'not-registered' });
    expect(check(schema, 'anything')).toBe(false);
    expect(check(schema, '')).toBe(false);
  });

  it('treats a predicate that throws as a refusal, and a new registration replaces the old', () => {
    registerFormat('test-throwing', () => {
      throw new Error('boom');
    });
    expect(check(Type.String({ format: 'test-throwing' }), 'x')).toBe(false);
    registerFormat('test-throwing', () => true);
    expect(check(Type.String({ format: 'test-throwing' }), 'x')).toBe(true);
  });

  it('bounds a text by maxLength before its format predicate runs', () => {
    let calls = 0;
    registerFormat('test-counting', () => {
      calls += 1;
      return true;
    });
    expect(check(Type.String({ maxLength: 3, format: 'test-counting' }), 'abcd')).toBe(false);
    expect(calls).toBe(0);
  });
});
