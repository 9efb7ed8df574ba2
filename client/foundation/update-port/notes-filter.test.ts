import { describe, expect, it } from 'vitest';
import { filterReleaseNotes } from './notes-filter';

describe('release notes filter', () => {
  it.each<[string, unknown, string | null]>([
    ['absent notes', undefined, null],
    ['null notes', null, null],
    [
      'plain notes',
      '  Schnellere Suche im Archiv.\nBehoben: Umlaute in Aufträgen.  ',
      'Schnellere Suche im Archiv.\nBehoben: Umlaute in Aufträgen.',
    ],
    ['notes with tags', '<p>Neu: <b>Treppenlift</b>-Wartung</p>', 'Neu: Treppenlift-Wartung'],
    ['notes with invisible formatting', 'Neu\u200B\u202E\u2066\uFEFF: Aufmaß', 'Neu: Aufmaß'],
    ['notes with control characters', 'Zeile\u0000eins\u0007\u0085\tzwei', 'Zeileeins\tzwei'],
    ['a lone surrogate', 'Ende \uD800!', 'Ende !'],
    ['only markup', '<br><hr/>', null],
    ['a web address', 'Details unter https://example.com/neu', null],
    ['a www address', 'Siehe www.example.com', null],
    ['a mail address', 'Fragen an mailto:it@example.com', null],
    ['a credential word', 'Neues Password-Feld', null],
    ['a token', 'Der Token läuft ab', null],
    ['an API key', 'API key erneuert', null],
    ['a bearer header', 'Authorization: Bearer abc', null],
    ['key material', '-----BEGIN PRIVATE KEY-----', null],
    ['an absolute path', 'Log unter /var/log/hallwerk', null],
    ['a relative path', 'siehe ../config', null],
    ['a drive path', 'Ordner C:\\Programme', null],
    ['a path at the very start', './start.sh ausführen', null],
    ['a path hidden in markup', 'Ablage<x> /</x>etc', null],
    ['a slash inside a word', 'Kunden und/oder Lieferanten', 'Kunden und/oder Lieferanten'],
  ])('%s', (_name, body, expected) => {
    expect(filterReleaseNotes(body)).toBe(expected);
  });

  it('fails with INVALID_METADATA for notes that are not text', () => {
    expect(() => filterReleaseNotes(42)).toThrow(
      expect.objectContaining({ code: 'INVALID_METADATA' }),
    );
    expect(() => filterReleaseNotes({ text: 'Neu' })).toThrow(
      expect.objectContaining({ code: 'INVALID_METADATA' }),
    );
  });

  it('examines 8192 characters and keeps 2048 code points', () => {
    // A sensitive word past the examined part does not count.
    expect(filterReleaseNotes(`${'a'.repeat(8192)} token`)).toBe('a'.repeat(2048));
    const emoji = '🛗'.repeat(3000);
    expect(Array.from(filterReleaseNotes(emoji) ?? '')).toHaveLength(2048);
  });
});
