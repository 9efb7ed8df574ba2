const uuidText = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** The first candidate that is a UUID text, in lower case: what support can trace. */
export function failureReference(...candidates: readonly unknown[]): string | null {
  for (const candidate of candidates) {
    if (typeof candidate === 'string' && uuidText.test(candidate)) return candidate.toLowerCase();
  }
  return null;
}
