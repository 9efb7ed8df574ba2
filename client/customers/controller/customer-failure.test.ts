import { describe, expect, it } from 'vitest';
import { ErpApiContractError, ErpApiError, ErpApiNetworkError } from '../../foundation/api';
import { createMessage, customerIdMessage, queryMessage } from '../contract/customer-messages';
import { classifyCustomerFailure, type CustomerFailure } from './customer-failure';

const requestId = '8A1F6C3E-2B4D-4E5F-9A8B-7C6D5E4F3A2B';
const reference = requestId.toLowerCase();
const correlationId = '5d2c1b0a-9e8f-4a7b-8c6d-5e4f3a2b1c0d';

function apiError(status: number, code: string, retryAfterSeconds: number | null = null) {
  return new ErpApiError({
    message: 'Scripted.',
    status,
    code,
    requestId,
    correlationId,
    details: [],
    retryAfterSeconds,
  });
}

describe('customer failure mapping', () => {
  it.each<[string, unknown, CustomerFailure]>([
    [
      'a network error',
      new ErpApiNetworkError(correlationId),
      { kind: 'network', reference: correlationId },
    ],
    [
      'a contract error',
      new ErpApiContractError('x', 200, requestId, correlationId),
      { kind: 'contract', reference },
    ],
    [
      'a contract error with a foreign request id',
      new ErpApiContractError('x', 200, 'req-17', correlationId),
      { kind: 'contract', reference: correlationId },
    ],
    [
      '401 SESSION_EXPIRED',
      apiError(401, 'SESSION_EXPIRED'),
      { kind: 'authentication-required', code: 'SESSION_EXPIRED', reference },
    ],
    [
      '401 SESSION_REVOKED',
      apiError(401, 'SESSION_REVOKED'),
      { kind: 'authentication-required', code: 'SESSION_REVOKED', reference },
    ],
    [
      '401 with another code',
      apiError(401, 'AUTH_INVALID_CREDENTIALS'),
      { kind: 'authentication-required', code: 'HTTP_ERROR', reference },
    ],
    [
      '401 FORBIDDEN (the status decides first)',
      apiError(401, 'FORBIDDEN'),
      { kind: 'authentication-required', code: 'HTTP_ERROR', reference },
    ],
    ['403', apiError(403, 'HTTP_ERROR'), { kind: 'forbidden', reference }],
    ['FORBIDDEN with 400', apiError(400, 'FORBIDDEN'), { kind: 'forbidden', reference }],
    ['404', apiError(404, 'HTTP_ERROR'), { kind: 'not-found', reference }],
    [
      'ROUTE_NOT_FOUND with 405',
      apiError(405, 'ROUTE_NOT_FOUND'),
      { kind: 'not-found', reference },
    ],
    [
      '429 with Retry-After',
      apiError(429, 'RATE_LIMITED', 30),
      { kind: 'rate-limited', retryAfterSeconds: 30, reference },
    ],
    [
      '429 without Retry-After',
      apiError(429, 'HTTP_ERROR'),
      { kind: 'rate-limited', retryAfterSeconds: null, reference },
    ],
    [
      'RATE_LIMITED with 503',
      apiError(503, 'RATE_LIMITED', 5),
      { kind: 'rate-limited', retryAfterSeconds: 5, reference },
    ],
    [
      'VALIDATION_FAILED with 422',
      apiError(422, 'VALIDATION_FAILED'),
      { kind: 'validation', reference },
    ],
    ['INVALID_JSON', apiError(400, 'INVALID_JSON'), { kind: 'validation', reference }],
    ['400 REQUEST_REJECTED', apiError(400, 'REQUEST_REJECTED'), { kind: 'validation', reference }],
    ['500', apiError(500, 'INTERNAL_ERROR'), { kind: 'unavailable', status: 500, reference }],
    ['503', apiError(503, 'SERVICE_UNAVAILABLE'), { kind: 'unavailable', status: 503, reference }],
    [
      '409 IDEMPOTENCY_CONFLICT',
      apiError(409, 'IDEMPOTENCY_CONFLICT'),
      { kind: 'rejected', status: 409, code: 'IDEMPOTENCY_CONFLICT', reference },
    ],
    ['a refused query', new TypeError(queryMessage), { kind: 'client-input' }],
    ['a refused customer id', new TypeError(customerIdMessage), { kind: 'client-input' }],
    ['a refused create request', new TypeError(createMessage), { kind: 'client-input' }],
    ['another type error', new TypeError('x is not a function'), { kind: 'unexpected' }],
    ['a plain error', new Error(queryMessage), { kind: 'unexpected' }],
    ['null', null, { kind: 'unexpected' }],
  ])('%s', (_name, error, expected) => {
    expect(classifyCustomerFailure(error)).toEqual(expected);
  });

  it('takes the correlation id when the request id is no UUID, and none when neither is', () => {
    const error = new ErpApiError({
      message: 'x',
      status: 500,
      code: 'HTTP_ERROR',
      requestId: 'edge-7',
      correlationId: 'not-a-uuid',
      details: [],
      retryAfterSeconds: null,
    });
    expect(classifyCustomerFailure(error)).toEqual({
      kind: 'unavailable',
      status: 500,
      reference: null,
    });
  });

  it('never throws on an error whose members cannot be read', () => {
    const error = new ErpApiNetworkError(correlationId);
    Object.defineProperty(error, 'correlationId', {
      get() {
        throw new Error('trap');
      },
    });
    expect(classifyCustomerFailure(error)).toEqual({ kind: 'unexpected' });
  });
});
