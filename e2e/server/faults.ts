// Faults a test scripts for coming requests: what to answer instead, and how
// the answer travels. Each applies to the first matching requests only.
import type { ErrorCode } from '../../client/foundation/api';
import type { ErrorDetailInit } from './replies';

export interface ScriptedFault {
  /** Method to match; default any. CORS preflights are never faulted. */
  readonly method?: string;
  /** Path to match: the exact path (without query) or a pattern. */
  readonly path: string | RegExp;
  /** How many matching requests it applies to; default 1. */
  readonly times?: number;

  /** Answer this status. Alone and below 400, it replaces only the route's status. */
  readonly status?: number;
  /** Answer this error envelope (status from `status`, default 500). */
  readonly error?: {
    readonly code: ErrorCode;
    readonly message?: string;
    readonly details?: readonly ErrorDetailInit[];
  };
  /** Answer these raw bytes, unchecked: a deliberately broken body. */
  readonly body?: string | Buffer;
  /**
   * Headers added to the answer or replacing its own (e.g. retry-after). An
   * x-request-id here makes an envelope's requestId differ from the header.
   */
  readonly headers?: Readonly<Record<string, string>>;

  /** Wait this long before answering. */
  readonly delayMs?: number;
  /** Send the body in pieces of `chunkBytes` every `intervalMs`. */
  readonly slowBody?: { readonly chunkBytes: number; readonly intervalMs: number };
  /** Send only this many body bytes, then close the connection. */
  readonly truncateAfterBytes?: number;
  /** Reset the connection before the headers or halfway through the body. */
  readonly reset?: 'before-headers' | 'mid-body';
}

interface Pending {
  readonly fault: ScriptedFault;
  remaining: number;
}

export class FaultScript {
  #pending: Pending[] = [];

  add(fault: ScriptedFault): void {
    const times = fault.times ?? 1;
    if (!Number.isSafeInteger(times) || times < 1)
      throw new RangeError('a fault applies at least once');
    this.#pending.push({ fault, remaining: times });
  }

  clear(): void {
    this.#pending = [];
  }

  /** Faults not yet used up. */
  pending(): readonly ScriptedFault[] {
    return this.#pending.map((entry) => entry.fault);
  }

  /** Takes the first fault matching this request, using it up once. */
  take(method: string, path: string): ScriptedFault | null {
    const index = this.#pending.findIndex(({ fault }) => {
      const methodMatches = fault.method === undefined || fault.method.toUpperCase() === method;
      const pathMatches =
        typeof fault.path === 'string' ? fault.path === path : fault.path.test(path);
      return methodMatches && pathMatches;
    });
    const entry = this.#pending[index];
    if (entry === undefined) return null;
    entry.remaining -= 1;
    if (entry.remaining === 0) this.#pending.splice(index, 1);
    return entry.fault;
  }
}
