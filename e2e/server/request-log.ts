// Every request the server received, so a test can assert what arrived.
import type { IncomingHttpHeaders } from 'node:http';

export interface LoggedRequest {
  /** Server clock at arrival. */
  readonly at: number;
  readonly method: string;
  /** Path without query. */
  readonly path: string;
  readonly query: string;
  /** Lower-case header names, as Node gives them (Authorization, Idempotency-Key, …). */
  readonly headers: IncomingHttpHeaders;
  readonly body: string;
}
