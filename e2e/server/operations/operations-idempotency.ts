// Stored outcomes of writes, per user and idempotency key. The same request
// again gets the stored answer; the same key with another request is a
// conflict. Only writes that were carried out are stored.
export interface StoredOutcome {
  readonly status: number;
  readonly body: unknown;
  readonly location: string | null;
}

export type IdempotencyLookup =
  | { readonly kind: 'new' }
  | { readonly kind: 'replay'; readonly outcome: StoredOutcome }
  | { readonly kind: 'conflict' };

interface Entry {
  readonly request: string;
  readonly outcome: StoredOutcome;
}

export class IdempotencyLog {
  readonly #entries = new Map<string, Entry>();

  /** `request` is the method, path and exact body of the write. */
  look(userId: string, key: string, request: string): IdempotencyLookup {
    const entry = this.#entries.get(`${userId}\u0000${key}`);
    if (entry === undefined) return { kind: 'new' };
    return entry.request === request
      ? { kind: 'replay', outcome: entry.outcome }
      : { kind: 'conflict' };
  }

  store(userId: string, key: string, request: string, outcome: StoredOutcome): void {
    this.#entries.set(`${userId}\u0000${key}`, { request, outcome });
  }
}
