// Every failed operations call becomes one failure record. The reference is
// what support can trace: the first of request id and correlation id that is
// a UUID, in lower case.
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  failureReference,
  isSessionLossCode,
} from '../../foundation/api';
import { readOwnData } from '../../foundation/contract';
import { isOperationsArgumentError, referenceDetailCodes } from '../contract';
import type { OperationsFailure } from './operations-state';

/** The `code` texts of the error's details; anything malformed yields none. */
function detailCodes(error: ErpApiError): readonly string[] {
  const details: unknown = error.details;
  if (!Array.isArray(details)) return [];
  const codes: string[] = [];
  for (const detail of details as readonly unknown[]) {
    const code = readOwnData(detail, 'code');
    if (code.ok && typeof code.value === 'string') codes.push(code.value);
  }
  return codes;
}

function httpFailure(
  error: ErpApiError,
  reference: string | null,
  fromContext: boolean,
): OperationsFailure {
  const codes = detailCodes(error);
  const status = error.status;
  switch (status) {
    case 403:
      return { kind: 'forbidden', reference };
    case 404:
      return { kind: fromContext ? 'inactive' : 'not-found', reference };
    case 409:
      if (error.code === 'VERSION_CONFLICT') {
        return { kind: 'version-conflict', limit: codes.includes('VERSION_LIMIT'), reference };
      }
      if (error.code === 'IDEMPOTENCY_CONFLICT') return { kind: 'idempotency-conflict', reference };
      return { kind: 'rejected', status, reference };
    case 400: {
      if (codes.includes('CURSOR_STALE')) return { kind: 'cursor-invalid', stale: true, reference };
      if (codes.includes('CURSOR_INVALID')) {
        return { kind: 'cursor-invalid', stale: false, reference };
      }
      const detail = codes.find((code) =>
        (referenceDetailCodes as readonly string[]).includes(code),
      );
      return detail === undefined
        ? { kind: 'validation', reference }
        : { kind: 'reference', detail, reference };
    }
    case 503:
      if (codes.includes('OUTCOME_UNKNOWN')) return { kind: 'outcome-unknown', reference };
      if (codes.includes('BUSY')) return { kind: 'busy', reference };
      return { kind: 'unavailable', status, reference };
    default:
      return status >= 500
        ? { kind: 'unavailable', status, reference }
        : { kind: 'rejected', status, reference };
  }
}

/**
 * Reduces an error of an operations call to its failure record. `fromContext`
 * is set for the context call, where a 404 means that the module is off.
 */
export function normalizeOperationsFailure(error: unknown, fromContext = false): OperationsFailure {
  if (error instanceof ErpApiError) {
    const reference = failureReference(error.requestId, error.correlationId);
    if (error.status === 401) {
      const code = isSessionLossCode(error.code) ? error.code : 'HTTP_ERROR';
      return { kind: 'authentication-required', code, reference };
    }
    return httpFailure(error, reference, fromContext);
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
  // The calls refuse a bad argument with one of their fixed messages before sending.
  if (isOperationsArgumentError(error)) return { kind: 'client-input', reference: null };
  return { kind: 'unexpected', reference: null };
}
