// Every failed archive call becomes one failure record. The reference is what
// support can trace: the first of request id and correlation id that is a UUID.
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  failureReference,
  isSessionLossCode,
} from '../../foundation/api';
import type { VovazFailure } from './archive-state';

function hasDetail(error: ErpApiError, code: string): boolean {
  return error.details.some((detail) => detail.code === code);
}

function httpFailure(error: ErpApiError, reference: string | null): VovazFailure {
  switch (error.status) {
    case 403:
      return { kind: 'forbidden', filter: hasDetail(error, 'VOVAZ_FILTER_FORBIDDEN'), reference };
    case 404:
      return { kind: 'not-found', reference };
    case 409:
      return error.code === 'REQUEST_REJECTED' && hasDetail(error, 'VOVAZ_SNAPSHOT_CHANGED')
        ? { kind: 'snapshot-changed', reference }
        : { kind: 'rejected', status: 409, reference };
    case 429: {
      const seconds = error.retryAfterSeconds;
      const usable = typeof seconds === 'number' && Number.isSafeInteger(seconds) && seconds > 0;
      return { kind: 'rate-limited', retryAfterSeconds: usable ? seconds : null, reference };
    }
    case 400:
      return { kind: 'validation', reference };
    default:
      return error.status >= 500
        ? { kind: 'unavailable', status: error.status, reference }
        : { kind: 'rejected', status: error.status, reference };
  }
}

export function normalizeVovazFailure(error: unknown): VovazFailure {
  if (error instanceof ErpApiError) {
    const reference = failureReference(error.requestId, error.correlationId);
    if (error.status === 401) {
      const code = isSessionLossCode(error.code) ? error.code : 'HTTP_ERROR';
      return { kind: 'authentication-required', code, reference };
    }
    return httpFailure(error, reference);
  }
  if (error instanceof ErpApiContractError) {
    const reference = failureReference(error.requestId, error.correlationId);
    return error.status === 401
      ? { kind: 'authentication-required', code: 'HTTP_ERROR', reference }
      : { kind: 'contract', reference };
  }
  if (error instanceof ErpApiNetworkError) {
    return { kind: 'network', reference: failureReference(error.correlationId) };
  }
  // The normalisers refuse a bad request with a TypeError before anything is sent.
  if (error instanceof TypeError) return { kind: 'client-input', reference: null };
  return { kind: 'unexpected', reference: null };
}
