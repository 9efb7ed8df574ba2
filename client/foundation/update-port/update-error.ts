// The error values of the update port: every failure of its operations is one
// of these seven codes, and nothing else escapes.

export const updateErrorCodes = [
  'UNAVAILABLE',
  'NETWORK',
  'INVALID_METADATA',
  'UNTRUSTED_ARTIFACT',
  'INSTALL_DENIED',
  'INSTALL_FAILED',
  'RESTART_FAILED',
] as const;

export type UpdateErrorCode = (typeof updateErrorCodes)[number];

/** An immutable record with the single member `code`. */
export interface UpdateError {
  readonly code: UpdateErrorCode;
}

export function isUpdateErrorCode(value: unknown): value is UpdateErrorCode {
  return (updateErrorCodes as readonly unknown[]).includes(value);
}

const errors: Readonly<Record<UpdateErrorCode, UpdateError>> = Object.freeze(
  Object.fromEntries(updateErrorCodes.map((code) => [code, Object.freeze({ code })])) as Record<
    UpdateErrorCode,
    UpdateError
  >,
);

export function updateError(code: UpdateErrorCode): UpdateError {
  return errors[code];
}
