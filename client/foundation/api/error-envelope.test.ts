import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { isErrorEnvelope } from './error-envelope';

const requestId = '5b0f3c1e-9d2a-4c7b-8e1f-2a3b4c5d6e7f';
const envelope = (error: object) => ({
  error: { code: 'VALIDATION_FAILED', message: 'Ungültig.', requestId, details: [], ...error },
});
const detail = { field: 'email', code: 'INVALID', message: 'Ungültig.' };

describe('error envelope', () => {
  it.each([
    ['a plain envelope', envelope({}), true],
    [
      'details with and without field',
      envelope({ details: [detail, { code: 'X', message: 'm' }] }),
      true,
    ],
    ['50 details', envelope({ details: Array.from({ length: 50 }, () => detail) }), true],
    ['51 details', envelope({ details: Array.from({ length: 51 }, () => detail) }), false],
    ['an unknown code', envelope({ code: 'TEAPOT' }), false],
    ['an empty message', envelope({ message: '' }), false],
    ['a message of 501 characters', envelope({ message: 'm'.repeat(501) }), false],
    ['a request id that is no UUID', envelope({ requestId: 'req-1' }), false],
    ['an extra member in error', envelope({ hint: null }), false],
    ['an extra member in a detail', envelope({ details: [{ ...detail, extra: 1 }] }), false],
    [
      'a detail field of 257 characters',
      envelope({ details: [{ ...detail, field: 'f'.repeat(257) }] }),
      false,
    ],
    [
      'a detail code of 65 characters',
      envelope({ details: [{ ...detail, code: 'C'.repeat(65) }] }),
      false,
    ],
    ['an extra top-level member', { ...envelope({}), status: 400 }, false],
    ['details missing', { error: { code: 'FORBIDDEN', message: 'x', requestId } }, false],
  ])('%s', (_name, value, valid) => {
    expect(isErrorEnvelope(value)).toBe(valid);
  });

  it('answers a boolean for any JSON value', () => {
    fc.assert(
      fc.property(fc.jsonValue(), (value) => typeof isErrorEnvelope(value) === 'boolean'),
      { numRuns: 500 },
    );
  });
});
