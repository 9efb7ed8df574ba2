// Text rules shared by the registered formats. All of them look at UTF-16
// code units or code points once, so they stay linear in the text length.

// Own predicate code may use Unicode mode; only schema patterns may not.
const meaningfulCharacter =
  /[^\t\v\f\n\r\u2028\u2029\uFEFF\p{Zs}\p{Default_Ignorable_Code_Point}]/u;
const directionalFormatting = /[\u202A-\u202E\u2066-\u2069]/;
// eslint-disable-next-line no-control-regex -- these rules are about control characters
const singleLineForbidden = /[\u0000-\u001F\u007F-\u009F\u2028\u2029]/;
// eslint-disable-next-line no-control-regex -- these rules are about control characters
const multiLineForbidden = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F-\u009F]/;
// eslint-disable-next-line no-control-regex -- these rules are about control characters
const cleanForbidden = /[\u0000-\u001F\u007F\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/;
const cleanVisibleCharacter = /[^\p{White_Space}\p{Default_Ignorable_Code_Point}]/u;
const emailAtom = /^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+$/;
const domainLabel = /^[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?$/;
const printableAscii = /^[\u0021-\u007E]*$/;

/** True when every surrogate code unit belongs to a pair. */
export function isWellFormedText(text: string): boolean {
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    if (unit >= 0xd800 && unit <= 0xdbff) {
      const next = text.charCodeAt(index + 1);
      if (!(next >= 0xdc00 && next <= 0xdfff)) return false;
      index += 1;
    } else if (unit >= 0xdc00 && unit <= 0xdfff) {
      return false;
    }
  }
  return true;
}

/** Paired surrogates, no directional overrides, and something visible. */
export function isMeaningfulText(text: string): boolean {
  return (
    isWellFormedText(text) && !directionalFormatting.test(text) && meaningfulCharacter.test(text)
  );
}

export function hasSingleLineCharacters(text: string): boolean {
  return !singleLineForbidden.test(text);
}

export function hasMultiLineCharacters(text: string): boolean {
  return !multiLineForbidden.test(text);
}

export function isEmailAddress(text: string): boolean {
  if (text.length > 254 || !printableAscii.test(text)) return false;
  const parts = text.split('@');
  if (parts.length !== 2) return false;
  const [local = '', domain = ''] = parts;
  if (local.length < 1 || local.length > 64) return false;
  if (!local.split('.').every((atom) => emailAtom.test(atom))) return false;
  const labels = domain.split('.');
  return (
    labels.length >= 2 && labels.every((label) => label.length <= 63 && domainLabel.test(label))
  );
}

/** Archive raw text: bounded, paired surrogates, no NUL; may be empty. */
export function isRawText(text: string, maxLength: number): boolean {
  return text.length <= maxLength && isWellFormedText(text) && !text.includes('\u0000');
}

/** Archive labels and searches: raw, non-empty, no controls or bidi marks, something visible. */
export function isCleanText(text: string, maxLength: number): boolean {
  return (
    text.length > 0 &&
    isRawText(text, maxLength) &&
    !cleanForbidden.test(text) &&
    cleanVisibleCharacter.test(text)
  );
}

/** A single-line entry text of 1 to maxLength units. */
export function isLineText(text: string, maxLength: number): boolean {
  return (
    text.length >= 1 &&
    text.length <= maxLength &&
    hasSingleLineCharacters(text) &&
    isMeaningfulText(text)
  );
}

/** A multi-line entry text of 1 to maxLength units. */
export function isBlockText(text: string, maxLength: number): boolean {
  return (
    text.length >= 1 &&
    text.length <= maxLength &&
    hasMultiLineCharacters(text) &&
    isMeaningfulText(text)
  );
}
