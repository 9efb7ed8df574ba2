// Standard padded Base64 checked by one pass over the text. A regular
// expression over a whole 11 MB upload either throws (V8's backtracking stack)
// or silently answers "no match" (WebKit), so valid files would be refused.
import { registerFormat } from '../../foundation/contract';

/** Longest accepted text: the encoded size of 8388608 bytes. */
export const maxBase64Length = 11184812;

/**
 * Exactly the language of ^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$:
 * whole groups of four, and "=" only as one or two characters of padding at the end.
 */
export function isPaddedBase64(text: string): boolean {
  const length = text.length;
  if (length % 4 !== 0) return false;
  let padding = 0;
  if (length > 0 && text.charCodeAt(length - 1) === 0x3d) {
    padding = text.charCodeAt(length - 2) === 0x3d ? 2 : 1;
  }
  const end = length - padding;
  for (let index = 0; index < end; index += 1) {
    const unit = text.charCodeAt(index);
    // A-Z, a-z, 0-9, "+" and "/", tested inline: this loop runs over up to 11 million units.
    const letterOrDigit =
      (unit >= 0x41 && unit <= 0x5a) ||
      (unit >= 0x61 && unit <= 0x7a) ||
      (unit >= 0x30 && unit <= 0x39);
    if (!letterOrDigit && unit !== 0x2b && unit !== 0x2f) return false;
  }
  return true;
}

/** Bytes that a text accepted by isPaddedBase64 encodes. */
export function base64ByteLength(text: string): number {
  const padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
  return (text.length / 4) * 3 - padding;
}

export const base64ContentFormat = 'erp-base64-content';
registerFormat(base64ContentFormat, isPaddedBase64);
