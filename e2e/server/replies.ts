// What a route answers. JSON bodies always name the contract guard they must
// pass; the server checks it before anything is sent.
import type { ErrorCode } from '../../client/foundation/api';

export type Guard = (value: unknown) => boolean;

export interface ErrorDetailInit {
  readonly field?: string;
  readonly code: string;
  readonly message: string;
}

export type Reply =
  | {
      readonly kind: 'json';
      readonly status: number;
      readonly body: unknown;
      readonly guard: Guard;
      readonly headers?: Readonly<Record<string, string>>;
    }
  | {
      readonly kind: 'error';
      readonly status: number;
      readonly code: ErrorCode;
      readonly message: string;
      readonly details?: readonly ErrorDetailInit[];
      readonly headers?: Readonly<Record<string, string>>;
    }
  | {
      readonly kind: 'empty';
      readonly status: number;
      readonly headers?: Readonly<Record<string, string>>;
    }
  | {
      readonly kind: 'bytes';
      readonly status: number;
      readonly body: Buffer;
      readonly headers?: Readonly<Record<string, string>>;
      /** Sends the body in pieces of `chunkBytes` every `intervalMs` (a large download). */
      readonly pace?: { readonly chunkBytes: number; readonly intervalMs: number };
    };

export const json = (
  status: number,
  body: unknown,
  guard: Guard,
  headers?: Record<string, string>,
): Reply => ({
  kind: 'json',
  status,
  body,
  guard,
  ...(headers === undefined ? {} : { headers }),
});

export const failure = (
  status: number,
  code: ErrorCode,
  message: string,
  details?: readonly ErrorDetailInit[],
  headers?: Record<string, string>,
): Reply => ({
  kind: 'error',
  status,
  code,
  message,
  ...(details === undefined ? {} : { details }),
  ...(headers === undefined ? {} : { headers }),
});

export const noContent = (): Reply => ({ kind: 'empty', status: 204 });

/** The envelope code a bare scripted status stands for. */
export function codeForStatus(status: number): ErrorCode {
  const codes: Record<number, ErrorCode> = {
    400: 'VALIDATION_FAILED',
    401: 'AUTH_REQUIRED',
    403: 'FORBIDDEN',
    404: 'ROUTE_NOT_FOUND',
    409: 'VERSION_CONFLICT',
    429: 'RATE_LIMITED',
    503: 'SERVICE_UNAVAILABLE',
  };
  return codes[status] ?? (status >= 500 ? 'INTERNAL_ERROR' : 'REQUEST_REJECTED');
}
