// Reduces whatever a customer call threw to one customer failure. The
// conditions are tried in a fixed order; it never throws, and an object it
// does not recognise is `unexpected`.
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  failureReference,
  isSessionLossCode,
  type SessionLossCode,
} from '../../foundation/api';
import { customerInputMessages } from '../contract/customer-messages';

/** A session-loss code of the server; any other code of a 401 is reported as HTTP_ERROR. */
export type CustomerAuthenticationCode = SessionLossCode | 'HTTP_ERROR';

/** What a failed call becomes. `reference` is a lower-case UUID or null. */
export type CustomerFailure =
  | { readonly kind: 'network'; readonly reference: string | null }
  | { readonly kind: 'contract'; readonly reference: string | null }
  | {
      readonly kind: 'authentication-required';
      readonly code: CustomerAuthenticationCode;
      readonly reference: string | null;
    }
  | { readonly kind: 'forbidden'; readonly reference: string | null }
  | { readonly kind: 'not-found'; readonly reference: string | null }
  | {
      readonly kind: 'rate-limited';
      readonly retryAfterSeconds: number | null;
      readonly reference: string | null;
    }
  | { readonly kind: 'validation'; readonly reference: string | null }
  | { readonly kind: 'unavailable'; readonly status: number; readonly reference: string | null }
  | {
      readonly kind: 'rejected';
      readonly status: number;
      readonly code: string;
      readonly reference: string | null;
    }
  | { readonly kind: 'client-input' }
  | { readonly kind: 'unexpected' };

export type CustomerFailureKind = CustomerFailure['kind'];

function authenticationCode(code: string): CustomerAuthenticationCode {
  return isSessionLossCode(code) ? code : 'HTTP_ERROR';
}

function positiveSeconds(value: number | null): number | null {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0 ? value : null;
}

function serverFailure(error: ErpApiError): CustomerFailure {
  const reference = failureReference(error.requestId, error.correlationId);
  const { status, code } = error;
  if (status === 401)
    return { kind: 'authentication-required', code: authenticationCode(code), reference };
  if (status === 403 || code === 'FORBIDDEN') return { kind: 'forbidden', reference };
  if (status === 404 || code === 'ROUTE_NOT_FOUND') return { kind: 'not-found', reference };
  if (status === 429 || code === 'RATE_LIMITED') {
    return {
      kind: 'rate-limited',
      retryAfterSeconds: positiveSeconds(error.retryAfterSeconds),
      reference,
    };
  }
  if (code === 'VALIDATION_FAILED' || code === 'INVALID_JSON' || status === 400) {
    return { kind: 'validation', reference };
  }
  if (status >= 500) return { kind: 'unavailable', status, reference };
  return { kind: 'rejected', status, code, reference };
}

export function classifyCustomerFailure(error: unknown): CustomerFailure {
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
    if (error instanceof TypeError && customerInputMessages.has(error.message)) {
      return { kind: 'client-input' };
    }
  } catch {
    // A member that cannot be read makes the failure one we cannot account for.
  }
  return { kind: 'unexpected' };
}
