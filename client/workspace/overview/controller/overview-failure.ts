// Reduces whatever a call threw to one overview failure. Only an answer of
// the server carries a support reference: the first UUID of its request id
// and its correlation id, in lower case. A request id may be a header value
// that is no UUID, or missing while the exchange's correlation id is known.
import { ErpApiContractError, ErpApiError, failureReference } from '../../../foundation/api';
import type { OverviewFailure } from './overview-state';

export function classifyOverviewFailure(error: unknown): OverviewFailure {
  if (error instanceof ErpApiError) {
    return {
      kind: error.status === 403 ? 'forbidden' : 'failed',
      reference: failureReference(error.requestId, error.correlationId),
    };
  }
  return { kind: error instanceof ErpApiContractError ? 'contract' : 'network', reference: null };
}

/** The report of a lost session: any 401 of the server. */
export interface OverviewAuthenticationLoss {
  readonly code: string;
  readonly reference: string | null;
}

export function authenticationLossOf(error: unknown): OverviewAuthenticationLoss | null {
  if (!(error instanceof ErpApiError) || error.status !== 401) return null;
  return { code: error.code, reference: failureReference(error.requestId, error.correlationId) };
}
