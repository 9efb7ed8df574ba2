import { describe, expect, it } from 'vitest';
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  type ErpApiErrorDetail,
} from '../../foundation/api';
import { mapErpFailure } from './erp-failure';

const requestId = '4F1C2B9E-8D7A-4C6B-9E5F-1A2B3C4D5E6F';
const correlationId = '9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d';

function apiError(
  status: number,
  code: string,
  details: readonly ErpApiErrorDetail[] = [],
  ids: { requestId: string | null; correlationId: string } = { requestId, correlationId },
): ErpApiError {
  return new ErpApiError({
    message: 'refused',
    status,
    code,
    details,
    retryAfterSeconds: null,
    ...ids,
  });
}

const detail = (code: string, field?: string): ErpApiErrorDetail =>
  field === undefined ? { code, message: 'x' } : { code, field, message: 'x' };

describe('failure mapping of server answers', () => {
  const rows: readonly [string, ErpApiError, boolean, string, string | null][] = [
    ['401 names its own code', apiError(401, 'SESSION_EXPIRED'), false, 'auth', 'SESSION_EXPIRED'],
    ['403', apiError(403, 'FORBIDDEN'), true, 'forbidden', null],
    ['404 without route: ERP off', apiError(404, 'ROUTE_NOT_FOUND'), false, 'inactive', null],
    ['404 of a record', apiError(404, 'NOT_FOUND'), false, 'not-found', null],
    [
      '409 version conflict by code',
      apiError(409, 'VERSION_CONFLICT'),
      true,
      'version-conflict',
      null,
    ],
    [
      '422 version conflict by detail',
      apiError(422, 'REQUEST_REJECTED', [detail('VERSION_CONFLICT')]),
      true,
      'version-conflict',
      'VERSION_CONFLICT',
    ],
    [
      'idempotency conflict',
      apiError(409, 'IDEMPOTENCY_CONFLICT'),
      true,
      'idempotency-conflict',
      null,
    ],
    [
      '503 BUSY for a write',
      apiError(503, 'SERVICE_UNAVAILABLE', [detail('BUSY')]),
      true,
      'busy',
      'BUSY',
    ],
    [
      '503 BUSY for a read',
      apiError(503, 'SERVICE_UNAVAILABLE', [detail('BUSY')]),
      false,
      'busy',
      'BUSY',
    ],
    ['503 for a write', apiError(503, 'SERVICE_UNAVAILABLE'), true, 'outcome-unknown', null],
    ['503 for a read', apiError(503, 'SERVICE_UNAVAILABLE'), false, 'unavailable', null],
    ...[400, 409, 422].map((status): [string, ErpApiError, boolean, string, string | null] => [
      `${status} is a refusal`,
      apiError(status, 'REQUEST_REJECTED', [detail('STATE_CONFLICT')]),
      true,
      'rejected',
      'STATE_CONFLICT',
    ]),
    ['500 for a write', apiError(500, 'INTERNAL_ERROR'), true, 'outcome-unknown', null],
    ['500 for a read', apiError(500, 'INTERNAL_ERROR'), false, 'unavailable', null],
    [
      '429 for a write is no open outcome',
      apiError(429, 'RATE_LIMITED'),
      true,
      'unavailable',
      null,
    ],
  ];
  it.each(rows)('%s', (_name, error, write, kind, detailCode) => {
    expect(mapErpFailure(error, write)).toMatchObject({ kind, detail: detailCode });
  });

  it('takes detail and field from the first detail with a code, the reference lower-cased', () => {
    const error = apiError(422, 'REQUEST_REJECTED', [
      detail('', 'ignored'),
      detail('TAX_DEVIATION', 'taxGroups[1].taxCents'),
      detail('FIELD_INVALID', 'gross'),
    ]);
    expect(mapErpFailure(error, true)).toEqual({
      kind: 'rejected',
      detail: 'TAX_DEVIATION',
      field: 'taxGroups[1].taxCents',
      reference: requestId.toLowerCase(),
    });
  });

  it('falls back to the correlation id, and to none when neither is a UUID', () => {
    const byCorrelation = apiError(500, 'INTERNAL_ERROR', [], {
      requestId: 'req-7',
      correlationId,
    });
    expect(mapErpFailure(byCorrelation, false).reference).toBe(correlationId);
    const neither = apiError(500, 'INTERNAL_ERROR', [], { requestId: null, correlationId: 'c-1' });
    expect(mapErpFailure(neither, false).reference).toBeNull();
  });
});

describe('failure mapping of local and transport errors', () => {
  const rows: readonly [string, unknown, boolean, string][] = [
    ['network, read', new ErpApiNetworkError(correlationId), false, 'network'],
    ['network, write', new ErpApiNetworkError(correlationId), true, 'outcome-unknown'],
    [
      'contract, read',
      new ErpApiContractError('bad', 200, requestId, correlationId),
      false,
      'contract',
    ],
    [
      'contract, write',
      new ErpApiContractError('bad', 200, requestId, correlationId),
      true,
      'outcome-unknown',
    ],
    ['a refused outgoing value', new TypeError('Invalid ERP command.'), true, 'input'],
    ['anything else', new Error('boom'), false, 'unexpected'],
    ['a thrown text', 'boom', true, 'unexpected'],
  ];
  it.each(rows)('%s carries no detail, field or reference', (_name, error, write, kind) => {
    expect(mapErpFailure(error, write)).toEqual({
      kind,
      detail: null,
      field: null,
      reference: null,
    });
  });
});
