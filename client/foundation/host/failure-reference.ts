// The support reference of a failure: the first candidate that is a UUID, in
// lower case, or null.

const UUID_TEXT = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export function failureReference(...candidates: readonly unknown[]): string | null {
  for (const candidate of candidates) {
    if (typeof candidate === 'string' && UUID_TEXT.test(candidate)) return candidate.toLowerCase();
  }
  return null;
}
