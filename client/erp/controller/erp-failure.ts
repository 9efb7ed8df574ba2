// Every failed ERP call becomes one failure record. Whether the call was a
// command matters: a write whose answer was lost may already have taken
// effect, so it is "outcome-unknown" where a read is simply unavailable.
import {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  failureReference,
} from '../../foundation/api';
import type { ErpFailure, ErpFailureKind } from './erp-state';

function bare(kind: ErpFailureKind): ErpFailure {
  return { kind, detail: null, field: null, reference: null };
}

function kindOf(error: ErpApiError, detail: string | null, write: boolean): ErpFailureKind {
  const { status, code } = error;
  if (status === 401) return 'auth';
  if (status === 403) return 'forbidden';
  if (status === 404) return code === 'ROUTE_NOT_FOUND' ? 'inactive' : 'not-found';
  if (code === 'VERSION_CONFLICT' || detail === 'VERSION_CONFLICT') return 'version-conflict';
  if (code === 'IDEMPOTENCY_CONFLICT') return 'idempotency-conflict';
  if (status === 503) {
    if (detail === 'BUSY') return 'busy';
    return write ? 'outcome-unknown' : 'unavailable';
  }
  if (status === 400 || status === 409 || status === 422) return 'rejected';
  return write && status >= 500 ? 'outcome-unknown' : 'unavailable';
}

/** The failure record of an error; `write` tells whether the request was a command. */
export function mapErpFailure(error: unknown, write: boolean): ErpFailure {
  if (error instanceof ErpApiError) {
    const first = error.details.find(
      (entry) => typeof entry.code === 'string' && entry.code !== '',
    );
    const detail = first?.code ?? null;
    const field = typeof first?.field === 'string' ? first.field : null;
    const reference = failureReference(error.requestId, error.correlationId);
    const kind = kindOf(error, detail, write);
    // A lost session names its own code, which the product host passes on.
    return { kind, detail: kind === 'auth' ? error.code : detail, field, reference };
  }
  if (error instanceof ErpApiNetworkError) return bare(write ? 'outcome-unknown' : 'network');
  if (error instanceof ErpApiContractError) return bare(write ? 'outcome-unknown' : 'contract');
  // The contract checks refuse an outgoing value with a TypeError before anything is sent.
  if (error instanceof TypeError) return bare('input');
  return bare('unexpected');
}

/** A failure the dialog's own build found: the field to mark and its detail code. */
export function inputFailure(field: string | null, detail: string | null): ErpFailure {
  return { kind: 'input', detail, field, reference: null };
}
