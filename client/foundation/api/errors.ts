// The three error kinds of the ERP API client. None carries the request body
// or the token: only status, codes and the ids that trace an exchange.

export interface ErpApiErrorDetail {
  readonly field?: string;
  readonly code: string;
  readonly message: string;
}

export interface ErpApiErrorInit {
  readonly message: string;
  readonly status: number;
  readonly code: string;
  readonly requestId: string | null;
  readonly correlationId: string;
  readonly details: readonly ErpApiErrorDetail[];
  readonly retryAfterSeconds: number | null;
}

/** The server answered with a status outside 200 to 299. */
export class ErpApiError extends Error {
  override readonly name = 'ErpApiError';
  readonly status: number;
  readonly code: string;
  readonly requestId: string | null;
  readonly correlationId: string;
  readonly details: readonly ErpApiErrorDetail[];
  readonly retryAfterSeconds: number | null;

  constructor(init: ErpApiErrorInit) {
    super(init.message);
    this.status = init.status;
    this.code = init.code;
    this.requestId = init.requestId;
    this.correlationId = init.correlationId;
    this.details = Object.freeze(init.details.map((detail) => Object.freeze({ ...detail })));
    this.retryAfterSeconds = init.retryAfterSeconds;
  }
}

/** The answer broke the contract. */
export class ErpApiContractError extends Error {
  override readonly name = 'ErpApiContractError';
  readonly code = 'CONTRACT_VIOLATION';
  readonly status: number;
  readonly requestId: string | null;
  readonly correlationId: string;

  constructor(message: string, status: number, requestId: string | null, correlationId: string) {
    super(message);
    this.status = status;
    this.requestId = requestId;
    this.correlationId = correlationId;
  }
}

export const networkErrorMessage = 'ERP API network request failed.';

/** The request could not be sent or read, or its deadline passed. */
export class ErpApiNetworkError extends Error {
  override readonly name = 'ErpApiNetworkError';
  readonly code = 'NETWORK_UNAVAILABLE';
  readonly correlationId: string;

  constructor(correlationId: string) {
    super(networkErrorMessage);
    this.correlationId = correlationId;
  }
}

export type ErpApiFailure = ErpApiError | ErpApiContractError | ErpApiNetworkError;

export function isErpApiFailure(value: unknown): value is ErpApiFailure {
  return (
    value instanceof ErpApiError ||
    value instanceof ErpApiContractError ||
    value instanceof ErpApiNetworkError
  );
}
