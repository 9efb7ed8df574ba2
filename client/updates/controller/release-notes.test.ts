import { describe, expect, it } from 'vitest';
import { sanitiseReleaseNotes } from './release-notes';

describe('release-notes sanitiser', () => {
  it.each<[string, unknown, string | null]>([
    ['notes that are not text', 12, null],
    [
      'plain notes',
      '  Neu: Wartungsplan für Sitzlifte.\nBehoben: ß in Straßennamen. ',
      'Neu: Wartungsplan für Sitzlifte.\nBehoben: ß in Straßennamen.',
    ],
    [
      'a web address',
      'Alle Details: https://example.com/neu?x=1 im Überblick',
      'Alle Details: [entfernt] im Überblick',
    ],
    ['an address in any case', 'Siehe HTTPS://EXAMPLE.COM heute', 'Siehe [entfernt] heute'],
    [
      'a credential line',
      'Neu: Anmeldung\nToken: abc123\nSchneller Start',
      'Neu: Anmeldung\n[entfernt]\nSchneller Start',
    ],
    ['the German word', 'Das Passwort muss länger sein', 'Das [entfernt]'],
    ['only a credential', 'Bearer xyz', null],
    ['a word containing a credential word', 'Tokenizer verbessert', 'Tokenizer verbessert'],
    ['control and invisible characters', 'A\u0000B\u0085C\u200DD\u202EE\uFEFF', 'ABCDE'],
    ['a PEM block', 'Schlüssel:\n-----BEGIN RSA PRIVATE KEY-----', null],
    ['a PEM line in lower case', '-----begin rsa-----', '-----begin rsa-----'],
    ['a drive path', 'Installiert nach C:\\Hallwerk', null],
    ['a network path', 'Ablage \\\\server\\freigabe', null],
    ['an absolute path', 'Protokoll in /var/log', null],
    ['a home path', 'Einstellungen unter ~/hallwerk', null],
    ['a relative path at the start', '../alt ersetzt', null],
    ['a slashed word', 'Vorlage in vorlagen/rechnung/neu.docx', null],
    ['a single slash between words', 'Ein-/Ausbau und Wartung/Service', null],
    ['a date with slashes', 'Stand 12/2026', 'Stand 12/2026'],
    ['nothing left', '\u200B', null],
  ])('%s', (_name, notes, expected) => {
    expect(sanitiseReleaseNotes(notes)).toBe(expected);
  });

  it('keeps at most 2048 code points', () => {
    expect(Array.from(sanitiseReleaseNotes('ä🛗'.repeat(2000)) ?? '')).toHaveLength(2048);
  });
});
