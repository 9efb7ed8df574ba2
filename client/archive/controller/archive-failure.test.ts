import { describe, expect, it } from 'vitest';
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  type ErpApiErrorDetail,
} from '../../foundation/api';
import { normalizeVovazFailure } from './archive-failure';

const requestId = '0F8E2C4A-1B3D-4E5F-8A7B-9C0D1E2F3A4B';
const correlationId = '6a5b4c3d-2e1f-4a0b-9c8d-7e6f5a4b3c2d';

function http(
  status: number,
  code = 'REQUEST_REJECTED',
  details: ErpApiErrorDetail[] = [],
  retryAfterSeconds: number | null = null,
) {
  return new ErpApiError({
    message: 'm',
    status,
    code,
    requestId,
    correlationId,
    details,
    retryAfterSeconds,
  });
}

const detail = (code: string) => ({ code, message: 'x' });
const reference = requestId.toLowerCase();

describe('normalizeVovazFailure', () => {
  const cases: [string, unknown, object][] = [
    [
      '401 with a session-loss code',
      http(401, 'SESSION_EXPIRED'),
      { kind: 'authentication-required', code: 'SESSION_EXPIRED', reference },
    ],
    [
      '401 with another code',
      http(401, 'FORBIDDEN'),
      { kind: 'authentication-required', code: 'HTTP_ERROR' },
    ],
    [
      'a contract error on a 401',
      new ErpApiContractError('m', 401, null, correlationId),
      { kind: 'authentication-required', code: 'HTTP_ERROR', reference: correlationId },
    ],
    [
      'another contract error',
      new ErpApiContractError('m', 200, 'not-a-uuid', correlationId),
      { kind: 'contract', reference: correlationId },
    ],
    [
      'a network error',
      new ErpApiNetworkError(correlationId),
      { kind: 'network', reference: correlationId },
    ],
    [
      '403 for a reference filter',
      http(403, 'FORBIDDEN', [detail('VOVAZ_FILTER_FORBIDDEN')]),
      { kind: 'forbidden', filter: true },
    ],
    ['403 otherwise', http(403, 'FORBIDDEN'), { kind: 'forbidden', filter: false }],
    ['404', http(404, 'ROUTE_NOT_FOUND'), { kind: 'not-found', reference }],
    [
      '409 for a changed snapshot',
      http(409, 'REQUEST_REJECTED', [detail('VOVAZ_SNAPSHOT_CHANGED')]),
      { kind: 'snapshot-changed', reference },
    ],
    [
      '409 with the detail but another code',
      http(409, 'VERSION_CONFLICT', [detail('VOVAZ_SNAPSHOT_CHANGED')]),
      { kind: 'rejected', status: 409 },
    ],
    ['409 without the detail', http(409), { kind: 'rejected', status: 409 }],
    [
      '429 with a delay',
      http(429, 'RATE_LIMITED', [], 5),
      { kind: 'rate-limited', retryAfterSeconds: 5 },
    ],
    [
      '429 without a delay',
      http(429, 'RATE_LIMITED'),
      { kind: 'rate-limited', retryAfterSeconds: null },
    ],
    ['400', http(400, 'VALIDATION_FAILED'), { kind: 'validation' }],
    ['503', http(503, 'SERVICE_UNAVAILABLE'), { kind: 'unavailable', status: 503 }],
    ['500', http(500, 'INTERNAL_ERROR'), { kind: 'unavailable', status: 500 }],
    ['418', http(418), { kind: 'rejected', status: 418 }],
    [
      'a refused request',
      new TypeError('Invalid Quendal pilot list query.'),
      { kind: 'client-input', reference: null },
    ],
    ['anything else', new Error('boom'), { kind: 'unexpected', reference: null }],
    ['a thrown text', 'boom', { kind: 'unexpected', reference: null }],
  ];
  it.each(cases)('%s', (_name, error, expected) => {
    expect(normalizeVovazFailure(error)).toMatchObject(expected);
  });

  it('falls back to the correlation id when the request id is no UUID', () => {
    const error = new ErpApiError({
      message: 'm',
      status: 404,
      code: 'ROUTE_NOT_FOUND',
      requestId: null,
      correlationId: correlationId.toUpperCase(),
      details: [],
      retryAfterSeconds: null,
    });
    expect(normalizeVovazFailure(error).reference).toBe(correlationId);
  });
});
