// The one normalisation of a typed search: control characters become blanks,
// the text is trimmed and cut to 100 UTF-16 units (never inside a surrogate
// pair); nothing left means no search.
export const maxSearchLength = 100;

// eslint-disable-next-line no-control-regex -- control characters are what is replaced here
const controlCharacters = /[\u0000-\u001F\u007F-\u009F]/g;

export function normalizeSearchText(text: unknown): string | null {
  if (typeof text !== 'string') return null;
  const trimmed = text.replace(controlCharacters, ' ').trim();
  let end = Math.min(trimmed.length, maxSearchLength);
  const last = trimmed.charCodeAt(end - 1);
  if (end < trimmed.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
  const cut = trimmed.slice(0, end);
  return cut === '' ? null : cut;
}
