// The port's first filter on release notes: notes that look as if they carry
// addresses, credentials, key material or file paths are dropped whole; the
// rest lose markup, invisible formatting and control characters.
import { updateError } from './update-error';

export const notesExaminedLength = 8192;
export const notesKeptCodePoints = 2048;

const sensitivePattern =
  /(?:[a-z][a-z0-9+.-]*:\/\/|www\.|mailto:|file:|bearer\s|authorization\s*:|cookie\s*:|password|secret|token|api[_ -]?key|private[_ -]?key|-----begin|(?:^|\s)(?:\/|\.\.?\/)\S|[a-z]:\\)/i;

const markupPattern = /<[^>]*>/g;
const invisiblePattern = /[\u200B-\u200F\u202A-\u202E\u2060-\u206F\uFEFF]/g;

function isKeptCodePoint(codePoint: number): boolean {
  if (codePoint === 0x09 || codePoint === 0x0a || codePoint === 0x0d) return true;
  if (codePoint < 0x20) return false;
  if (codePoint >= 0x7f && codePoint <= 0x9f) return false;
  // Iterating a string yields lone surrogates as single code points.
  return codePoint < 0xd800 || codePoint > 0xdfff;
}

/**
 * The notes to show, or null. Absent or null notes are null; notes that are
 * not text fail with INVALID_METADATA.
 */
export function filterReleaseNotes(body: unknown): string | null {
  if (body === undefined || body === null) return null;
  if (typeof body !== 'string') throw updateError('INVALID_METADATA');
  const examined = body.slice(0, notesExaminedLength);
  if (sensitivePattern.test(examined)) return null;
  const stripped = examined.replace(markupPattern, '').replace(invisiblePattern, '').trim();
  const kept: string[] = [];
  for (const character of stripped) {
    if (isKeptCodePoint(character.codePointAt(0) ?? 0)) kept.push(character);
  }
  const cleaned = kept.join('');
  if (cleaned === '' || sensitivePattern.test(cleaned)) return null;
  return Array.from(cleaned).slice(0, notesKeptCodePoints).join('');
}
