// CORS for the program's own origin and the loopback origins the browser
// tests serve the page from.

export const programOrigin = 'app://localhost';
export const allowedRequestHeaders =
  'Authorization, X-Correlation-Id, Idempotency-Key, Content-Type, Accept';
export const exposedResponseHeaders =
  'x-request-id, x-correlation-id, retry-after, location, content-length, content-disposition, x-content-sha256';
export const allowedMethods = 'GET, POST, PUT, PATCH, DELETE';

export class CorsPolicy {
  readonly #origins: ReadonlySet<string>;

  constructor(extraOrigins: readonly string[] = []) {
    this.#origins = new Set([programOrigin, ...extraOrigins]);
  }

  allows(origin: string | undefined): origin is string {
    return origin !== undefined && this.#origins.has(origin);
  }

  /** Headers every answer to an allowed origin carries. */
  responseHeaders(origin: string | undefined): Record<string, string> {
    if (!this.allows(origin)) return {};
    return {
      'access-control-allow-origin': origin,
      'access-control-expose-headers': exposedResponseHeaders,
      vary: 'Origin',
    };
  }

  preflightHeaders(origin: string): Record<string, string> {
    return {
      ...this.responseHeaders(origin),
      'access-control-allow-methods': allowedMethods,
      'access-control-allow-headers': allowedRequestHeaders,
      'access-control-max-age': '600',
    };
  }
}
