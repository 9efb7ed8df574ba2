// Sign-in throttle: at most `attempts` sign-ins within a sliding window of
// the server clock. A refused attempt does not count, so the lock lifts.

export interface RateLimit {
  readonly attempts: number;
  readonly windowMs: number;
  /** Header value to send; undefined: seconds until the window frees; null: no header. */
  readonly retryAfterSeconds?: number | null;
}

export const defaultRateLimit: RateLimit = { attempts: 10, windowMs: 60_000 };

export type Admission =
  { readonly admitted: true } | { readonly admitted: false; readonly retryAfter: string | null };

export class SignInLimiter {
  #limit: RateLimit = defaultRateLimit;
  #attempts: number[] = [];

  set(limit: RateLimit): void {
    if (!Number.isSafeInteger(limit.attempts) || limit.attempts < 1) {
      throw new RangeError('rate limit needs at least one attempt');
    }
    if (!Number.isSafeInteger(limit.windowMs) || limit.windowMs < 1) {
      throw new RangeError('rate limit needs a window of at least 1 ms');
    }
    this.#limit = { ...limit };
    this.#attempts = [];
  }

  admit(now: number): Admission {
    const { attempts, windowMs, retryAfterSeconds } = this.#limit;
    this.#attempts = this.#attempts.filter((at) => at > now - windowMs && at <= now);
    if (this.#attempts.length < attempts) {
      this.#attempts.push(now);
      return { admitted: true };
    }
    if (retryAfterSeconds === null) return { admitted: false, retryAfter: null };
    const oldest = this.#attempts[0] ?? now;
    const seconds = retryAfterSeconds ?? Math.max(1, Math.ceil((oldest + windowMs - now) / 1000));
    return { admitted: false, retryAfter: String(seconds) };
  }
}
