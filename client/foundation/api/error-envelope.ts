// The body of every error answer of the server.
import { Type, type Static } from '@sinclair/typebox';
import { closedObject, contractGuard, SharedIdentifier } from '../contract';

export const errorCodes = [
  'AUTH_INVALID_CREDENTIALS',
  'AUTH_NOT_CONFIGURED',
  'AUTH_REQUIRED',
  'FORBIDDEN',
  'IDEMPOTENCY_CONFLICT',
  'INTERNAL_ERROR',
  'INVALID_JSON',
  'RATE_LIMITED',
  'REQUEST_REJECTED',
  'ROUTE_NOT_FOUND',
  'SERVICE_UNAVAILABLE',
  'SESSION_EXPIRED',
  'SESSION_INVALID',
  'SESSION_REVOKED',
  'VALIDATION_FAILED',
  'VERSION_CONFLICT',
] as const;
export type ErrorCode = (typeof errorCodes)[number];

/** The codes of a 401 that mean the session is gone and the user must sign in again. */
export const sessionLossCodes = [
  'AUTH_REQUIRED',
  'SESSION_INVALID',
  'SESSION_EXPIRED',
  'SESSION_REVOKED',
] as const;
export type SessionLossCode = (typeof sessionLossCodes)[number];

export function isSessionLossCode(code: unknown): code is SessionLossCode {
  return (sessionLossCodes as readonly unknown[]).includes(code);
}

export const ErrorDetail = Type.Object(
  {
    field: Type.Optional(Type.String({ maxLength: 256 })),
    code: Type.String({ minLength: 1, maxLength: 64 }),
    message: Type.String({ minLength: 1, maxLength: 500 }),
  },
  closedObject,
);

export const ErrorEnvelope = Type.Object(
  {
    error: Type.Object(
      {
        code: Type.Union(errorCodes.map((code) => Type.Literal(code))),
        message: Type.String({ minLength: 1, maxLength: 500 }),
        requestId: SharedIdentifier,
        details: Type.Array(ErrorDetail, { maxItems: 50 }),
      },
      closedObject,
    ),
  },
  closedObject,
);
export type ErrorEnvelope = Static<typeof ErrorEnvelope>;

export const isErrorEnvelope = contractGuard(ErrorEnvelope);

/** An envelope counts only when its request id agrees with the x-request-id header, if any. */
export function envelopeMatchesHeaders(envelope: ErrorEnvelope, headers: Headers): boolean {
  const headerId = headers.get('x-request-id');
  return headerId === null || headerId === envelope.error.requestId;
}
