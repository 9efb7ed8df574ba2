// Reduces whatever a call threw to one access failure. It never throws: an
// object it does not recognise is `unexpected`.
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  failureReference,
} from '../../foundation/api';
import { isSessionLossCode, type AccessFailure } from './access-state';

const defaultRetryAfterSeconds = 30;

function serverFailure(error: ErpApiError): AccessFailure {
  const reference = failureReference(error.requestId, error.correlationId);
  const { status, code } = error;
  if (code === 'AUTH_INVALID_CREDENTIALS') return { kind: 'invalid-credentials', reference };
  if (code === 'RATE_LIMITED' || status === 429) {
    const seconds = error.retryAfterSeconds;
    const retryAfterSeconds =
      typeof seconds === 'number' && Number.isSafeInteger(seconds) && seconds > 0
        ? seconds
        : defaultRetryAfterSeconds;
    return { kind: 'rate-limited', retryAfterSeconds, reference };
  }
  if (isSessionLossCode(code)) return { kind: 'session-lost', code, reference };
  if (status === 401) return { kind: 'session-lost', code: 'AUTH_REQUIRED', reference };
  if (code === 'FORBIDDEN' || status === 403) return { kind: 'forbidden', reference };
  if (code === 'VALIDATION_FAILED' || code === 'INVALID_JSON') {
    return { kind: 'validation', reference };
  }
  if (status >= 500) return { kind: 'unavailable', status, reference };
  return { kind: 'rejected', status, code, reference };
}

export function classifyAccessFailure(error: unknown): AccessFailure {
  try {
    if (error instanceof ErpApiNetworkError) {
      return { kind: 'network', reference: failureReference(error.correlationId) };
    }
    if (error instanceof ErpApiContractError) {
      return {
        kind: 'contract',
        reference: failureReference(error.requestId, error.correlationId),
      };
    }
    if (error instanceof ErpApiError) return serverFailure(error);
  } catch {
    // A member that cannot be read makes the failure one we cannot account for.
  }
  return { kind: 'unexpected', reference: null };
}
