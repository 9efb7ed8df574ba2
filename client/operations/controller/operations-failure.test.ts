import { describe, expect, it } from 'vitest';
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  identifierMessage,
  keyHolderMessage,
} from '../../foundation/api';
import { operationsMessages } from '../contract';
import { normalizeOperationsFailure } from './operations-failure';

const requestId = 'A1B2C3D4-0000-4000-8000-00000000000A';
const correlationId = 'c0ffee00-0000-4000-8000-00000000000b';

function http(status: number, code = 'REQUEST_REJECTED', details: readonly string[] = []) {
  return new ErpApiError({
    message: 'refused',
    status,
    code,
    requestId,
    correlationId,
    details: details.map((detail) => ({ code: detail, message: 'detail' })),
    retryAfterSeconds: null,
  });
}

const reference = requestId.toLowerCase();

describe('normalizeOperationsFailure', () => {
  it.each([
    [
      '401 with a session code',
      http(401, 'SESSION_EXPIRED'),
      false,
      { kind: 'authentication-required', code: 'SESSION_EXPIRED', reference },
    ],
    [
      '401 with another code',
      http(401, 'FORBIDDEN'),
      false,
      { kind: 'authentication-required', code: 'HTTP_ERROR', reference },
    ],
    [
      'a broken 401',
      new ErpApiContractError('x', 401, null, correlationId),
      false,
      { kind: 'authentication-required', code: 'HTTP_ERROR', reference: correlationId },
    ],
    [
      'no answer',
      new ErpApiNetworkError(correlationId),
      false,
      { kind: 'network', reference: correlationId },
    ],
    [
      'a broken answer',
      new ErpApiContractError('x', 200, requestId, correlationId),
      false,
      { kind: 'contract', reference },
    ],
    ['403', http(403, 'FORBIDDEN'), false, { kind: 'forbidden', reference }],
    ['404 on the context', http(404, 'NOT_FOUND'), true, { kind: 'inactive', reference }],
    ['404 elsewhere', http(404, 'NOT_FOUND'), false, { kind: 'not-found', reference }],
    [
      '409 version conflict',
      http(409, 'VERSION_CONFLICT'),
      false,
      { kind: 'version-conflict', limit: false, reference },
    ],
    [
      '409 at the version limit',
      http(409, 'VERSION_CONFLICT', ['VERSION_LIMIT']),
      false,
      { kind: 'version-conflict', limit: true, reference },
    ],
    [
      '409 idempotency conflict',
      http(409, 'IDEMPOTENCY_CONFLICT'),
      false,
      { kind: 'idempotency-conflict', reference },
    ],
    [
      '409 otherwise',
      http(409, 'REQUEST_REJECTED'),
      false,
      { kind: 'rejected', status: 409, reference },
    ],
    [
      '400 stale cursor',
      http(400, 'VALIDATION_FAILED', ['CURSOR_INVALID', 'CURSOR_STALE']),
      false,
      { kind: 'cursor-invalid', stale: true, reference },
    ],
    [
      '400 invalid cursor',
      http(400, 'VALIDATION_FAILED', ['CURSOR_INVALID']),
      false,
      { kind: 'cursor-invalid', stale: false, reference },
    ],
    [
      '400 reference, first in details order',
      http(400, 'VALIDATION_FAILED', ['OTHER', 'STATE_CONFLICT', 'REFERENCE_IN_USE']),
      false,
      { kind: 'reference', detail: 'STATE_CONFLICT', reference },
    ],
    [
      '400 otherwise',
      http(400, 'VALIDATION_FAILED', ['FIELD_TOO_LONG']),
      false,
      { kind: 'validation', reference },
    ],
    [
      '503 outcome unknown',
      http(503, 'SERVICE_UNAVAILABLE', ['BUSY', 'OUTCOME_UNKNOWN']),
      false,
      { kind: 'outcome-unknown', reference },
    ],
    ['503 busy', http(503, 'SERVICE_UNAVAILABLE', ['BUSY']), false, { kind: 'busy', reference }],
    [
      '503 otherwise',
      http(503, 'SERVICE_UNAVAILABLE'),
      false,
      { kind: 'unavailable', status: 503, reference },
    ],
    ['500', http(500, 'INTERNAL_ERROR'), false, { kind: 'unavailable', status: 500, reference }],
    ['429', http(429, 'RATE_LIMITED'), false, { kind: 'rejected', status: 429, reference }],
    [
      'a refused id',
      new TypeError(identifierMessage),
      false,
      { kind: 'client-input', reference: null },
    ],
    [
      'a refused key holder',
      new TypeError(keyHolderMessage),
      false,
      { kind: 'client-input', reference: null },
    ],
    [
      'a refused query',
      new TypeError(operationsMessages.listQuery),
      false,
      { kind: 'client-input', reference: null },
    ],
    [
      'some other TypeError',
      new TypeError('x is not a function'),
      false,
      { kind: 'unexpected', reference: null },
    ],
    ['anything else', 'boom', false, { kind: 'unexpected', reference: null }],
  ] as const)('%s', (_name, error, fromContext, expected) => {
    expect(normalizeOperationsFailure(error, fromContext)).toEqual(expected);
  });

  it('takes the correlation id when the request id is no UUID', () => {
    const error = new ErpApiError({
      message: 'x',
      status: 403,
      code: 'FORBIDDEN',
      requestId: 'req-17',
      correlationId: correlationId.toUpperCase(),
      details: [],
      retryAfterSeconds: null,
    });
    expect(normalizeOperationsFailure(error)).toEqual({
      kind: 'forbidden',
      reference: correlationId,
    });
  });
});
