// The controller's own sanitiser of release notes, applied after the port's
// filter: addresses and credential lines become "[entfernt]", and notes that
// still show key material or file paths are dropped whole.

export const removedMarker = '[entfernt]';

const examinedUnits = 8192;
const keptCodePoints = 2048;

const unwantedCharacters =
  // eslint-disable-next-line no-control-regex
  /[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F-\u009F\u200B-\u200F\u202A-\u202E\u2060-\u206F\uFEFF]/g;

const addressPattern = /\b[a-z][a-z0-9+.-]*:\/\/\S*/gi;
const credentialPattern =
  /\b(?:proxy-authorization|authorization|x-api-key|api-key|api_key|apikey|bearer|secret|password|passwort|token|cookie)\b[^\r\n]*/gi;

const discardPatterns: readonly RegExp[] = [
  // The opening line of a PEM block.
  /-----BEGIN [A-Z][A-Z0-9 ]*-----/,
  // A drive-letter path.
  /[A-Za-z]:[\\/]/,
  // A network path.
  /\\\\[^\\\s]+\\/,
  // A path start: at the start or after anything but an ASCII letter or digit.
  /(?:^|[^A-Za-z0-9])~?\.{0,2}\/\S/,
  // A slashed word such as dir/sub/file.
  /(?:^|[\s:=("'`])[^\s:=("'`/\\]+\/[^\s/\\]+\/\S/,
];

export function sanitiseReleaseNotes(notes: unknown): string | null {
  if (typeof notes !== 'string') return null;
  const cleaned = notes.slice(0, examinedUnits).replace(unwantedCharacters, '');
  const kept = Array.from(cleaned).slice(0, keptCodePoints).join('');
  const redacted = kept
    .replace(addressPattern, removedMarker)
    .replace(credentialPattern, removedMarker);
  if (discardPatterns.some((pattern) => pattern.test(redacted))) return null;
  const result = redacted.trim();
  return result === '' || result === removedMarker ? null : result;
}
