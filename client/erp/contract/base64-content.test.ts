import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { base64ByteLength, isPaddedBase64 } from './base64-content';

// The language the scan must accept, written as the regular expression that
// it replaces (fine on short texts, broken on large ones).
const pattern = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

describe('padded base64 scan', () => {
  it('accepts exactly the language of the pattern', () => {
    const unit = fc.constantFrom('A', 'z', '0', '+', '/', '=', '-', '_', ' ', '\n', 'é');
    fc.assert(
      fc.property(fc.array(unit, { maxLength: 16 }), (units) => {
        const text = units.join('');
        expect(isPaddedBase64(text)).toBe(pattern.test(text));
      }),
      { numRuns: 5000 },
    );
  });

  it('accepts every encoding that Node produces, with its byte count', () => {
    fc.assert(
      fc.property(fc.uint8Array({ minLength: 1, maxLength: 64 }), (bytes) => {
        const text = Buffer.from(bytes).toString('base64');
        expect(isPaddedBase64(text)).toBe(true);
        expect(base64ByteLength(text)).toBe(bytes.length);
      }),
    );
  });

  it('answers for 8 MiB of content without throwing, where the pattern cannot', () => {
    const text = Buffer.alloc(8388608, 0x25).toString('base64');
    expect(isPaddedBase64(text)).toBe(true);
    expect(isPaddedBase64(`${text.slice(0, -4)}A=A=`)).toBe(false);
    expect(base64ByteLength(text)).toBe(8388608);
  });
});
