import { describe, expect, it } from 'vitest';
import { ErpApiContractError, ErpApiError, ErpApiNetworkError } from '../../foundation/api';
import { classifyAccessFailure } from './access-failure';
import type { AccessFailure } from './access-state';

const requestId = 'A1B2C3D4-0000-4000-8000-00000000000A';
const correlationId = '5e0c7a2b-9f1d-4c3e-8a6b-7d2e1f0a9b8c';
const ref = requestId.toLowerCase();

function apiError(status: number, code: string, retryAfterSeconds: number | null = null) {
  return new ErpApiError({
    message: 'x',
    status,
    code,
    requestId,
    correlationId,
    details: [],
    retryAfterSeconds,
  });
}

describe('classifyAccessFailure', () => {
  it.each<[string, unknown, AccessFailure]>([
    [
      'network error',
      new ErpApiNetworkError(correlationId),
      { kind: 'network', reference: correlationId },
    ],
    [
      'contract error with request id',
      new ErpApiContractError('m', 200, requestId, correlationId),
      { kind: 'contract', reference: ref },
    ],
    [
      'contract error without request id',
      new ErpApiContractError('m', 200, null, correlationId),
      { kind: 'contract', reference: correlationId },
    ],
    [
      'wrong credentials',
      apiError(401, 'AUTH_INVALID_CREDENTIALS'),
      { kind: 'invalid-credentials', reference: ref },
    ],
    [
      'rate limited with Retry-After',
      apiError(429, 'RATE_LIMITED', 12),
      { kind: 'rate-limited', retryAfterSeconds: 12, reference: ref },
    ],
    [
      'rate limited without Retry-After',
      apiError(429, 'RATE_LIMITED'),
      { kind: 'rate-limited', retryAfterSeconds: 30, reference: ref },
    ],
    [
      'status 429 with code FORBIDDEN',
      apiError(429, 'FORBIDDEN', 5),
      { kind: 'rate-limited', retryAfterSeconds: 5, reference: ref },
    ],
    [
      'code RATE_LIMITED on another status',
      apiError(400, 'RATE_LIMITED'),
      { kind: 'rate-limited', retryAfterSeconds: 30, reference: ref },
    ],
    [
      'session expired',
      apiError(401, 'SESSION_EXPIRED'),
      { kind: 'session-lost', code: 'SESSION_EXPIRED', reference: ref },
    ],
    [
      'session revoked',
      apiError(401, 'SESSION_REVOKED'),
      { kind: 'session-lost', code: 'SESSION_REVOKED', reference: ref },
    ],
    [
      'session invalid',
      apiError(401, 'SESSION_INVALID'),
      { kind: 'session-lost', code: 'SESSION_INVALID', reference: ref },
    ],
    [
      'auth required',
      apiError(401, 'AUTH_REQUIRED'),
      { kind: 'session-lost', code: 'AUTH_REQUIRED', reference: ref },
    ],
    [
      '401 with any other code',
      apiError(401, 'HTTP_ERROR'),
      { kind: 'session-lost', code: 'AUTH_REQUIRED', reference: ref },
    ],
    ['forbidden', apiError(403, 'FORBIDDEN'), { kind: 'forbidden', reference: ref }],
    ['403 without envelope', apiError(403, 'HTTP_ERROR'), { kind: 'forbidden', reference: ref }],
    ['validation', apiError(400, 'VALIDATION_FAILED'), { kind: 'validation', reference: ref }],
    ['invalid JSON', apiError(400, 'INVALID_JSON'), { kind: 'validation', reference: ref }],
    [
      'server error',
      apiError(503, 'SERVICE_UNAVAILABLE'),
      { kind: 'unavailable', status: 503, reference: ref },
    ],
    [
      '500 without envelope',
      apiError(500, 'HTTP_ERROR'),
      { kind: 'unavailable', status: 500, reference: ref },
    ],
    [
      'any other server error',
      apiError(409, 'VERSION_CONFLICT'),
      { kind: 'rejected', status: 409, code: 'VERSION_CONFLICT', reference: ref },
    ],
    ['a type error', new TypeError('boom'), { kind: 'unexpected', reference: null }],
    [
      'a look-alike without the class',
      { name: 'ErpApiError', status: 401, code: 'SESSION_EXPIRED' },
      { kind: 'unexpected', reference: null },
    ],
    ['undefined', undefined, { kind: 'unexpected', reference: null }],
  ])('%s', (_name, error, expected) => {
    expect(classifyAccessFailure(error)).toEqual(expected);
  });

  it('has no reference when no id is a UUID', () => {
    const error = new ErpApiError({
      message: 'x',
      status: 503,
      code: 'HTTP_ERROR',
      requestId: 'req-1',
      correlationId: 'not-a-uuid',
      details: [],
      retryAfterSeconds: null,
    });
    expect(classifyAccessFailure(error)).toEqual({
      kind: 'unavailable',
      status: 503,
      reference: null,
    });
  });
});
