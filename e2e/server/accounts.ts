// Users and their sessions, with deadlines on the server clock: an idle
// deadline that each authenticated use renews, and a hard one fixed at sign-in.
import { randomBytes, randomUUID } from 'node:crypto';
import type { SessionUser } from '../../client/access/session-contract';
import type { UserInit } from './fixtures';

export interface Lifetimes {
  readonly idleMs: number;
  readonly hardMs: number;
}

/** Server defaults; the contract allows at most one hour idle and one day in all. */
export const defaultLifetimes: Lifetimes = { idleMs: 15 * 60_000, hardMs: 8 * 3_600_000 };
const maxIdleMs = 3_600_000;
const maxHardMs = 86_400_000;

export interface TestUser extends SessionUser {
  readonly password: string;
}

/** The user as the session bodies carry it: everything but the password. */
export function publicUser(user: TestUser): SessionUser {
  return { id: user.id, email: user.email, name: user.name, roles: [...user.roles] };
}

export interface SessionInfo {
  readonly token: string;
  readonly userId: string;
  readonly email: string;
  readonly createdAt: number;
  readonly lastUsedAt: number;
  readonly idleMs: number;
  readonly hardMs: number;
  readonly ended: 'logout' | 'revoked' | null;
}

interface Session {
  readonly token: string;
  readonly user: TestUser;
  readonly createdAt: number;
  readonly idleMs: number;
  readonly hardMs: number;
  lastUsedAt: number;
  ended: 'logout' | 'revoked' | null;
  logoutKey: string | null;
}

export type SessionLoss =
  'AUTH_REQUIRED' | 'SESSION_INVALID' | 'SESSION_EXPIRED' | 'SESSION_REVOKED';

export type Authentication =
  | { readonly ok: true; readonly session: Session }
  | { readonly ok: false; readonly code: SessionLoss; readonly session: Session | null };

export interface SessionTiming {
  readonly serverTime: string;
  readonly idleExpiresAt: string;
  readonly reauthenticateAt: string;
}

function checkLifetimes(lifetimes: Partial<Lifetimes>): void {
  const { idleMs, hardMs } = lifetimes;
  if (idleMs !== undefined && (!Number.isSafeInteger(idleMs) || idleMs < 1 || idleMs > maxIdleMs)) {
    throw new RangeError(`idle lifetime must be 1 to ${maxIdleMs} ms`);
  }
  if (hardMs !== undefined && (!Number.isSafeInteger(hardMs) || hardMs < 1 || hardMs > maxHardMs)) {
    throw new RangeError(`hard lifetime must be 1 to ${maxHardMs} ms`);
  }
}

const bearer = /^Bearer ([A-Za-z0-9_-]+)$/;

export class Accounts {
  readonly #users = new Map<string, TestUser>();
  readonly #sessions = new Map<string, Session>();
  readonly #userLifetimes = new Map<string, Partial<Lifetimes>>();
  #lifetimes: Lifetimes = defaultLifetimes;

  addUser(init: UserInit): TestUser {
    const email = init.email.toLowerCase();
    if (this.#users.has(email)) throw new Error(`a user ${email} exists already`);
    const user: TestUser = Object.freeze({
      id: init.id ?? randomUUID(),
      email,
      name: init.name,
      roles: [...(init.roles ?? [])],
      password: init.password,
    });
    this.#users.set(email, user);
    return user;
  }

  users(): readonly TestUser[] {
    return [...this.#users.values()];
  }

  /** Lifetimes for sessions started from now on, for everyone or for one user. */
  setLifetimes(lifetimes: Partial<Lifetimes>, email?: string): void {
    checkLifetimes(lifetimes);
    if (email === undefined) {
      this.#lifetimes = { ...this.#lifetimes, ...lifetimes };
      return;
    }
    const key = email.toLowerCase();
    if (!this.#users.has(key)) throw new Error(`no user ${key}`);
    this.#userLifetimes.set(key, { ...this.#userLifetimes.get(key), ...lifetimes });
  }

  signIn(email: string, password: string, now: number): Session | null {
    const user = this.#users.get(email.toLowerCase());
    if (user === undefined || user.password !== password) return null;
    const own = this.#userLifetimes.get(user.email) ?? {};
    const session: Session = {
      token: randomBytes(32).toString('base64url'),
      user,
      createdAt: now,
      idleMs: own.idleMs ?? this.#lifetimes.idleMs,
      hardMs: own.hardMs ?? this.#lifetimes.hardMs,
      lastUsedAt: now,
      ended: null,
      logoutKey: null,
    };
    this.#sessions.set(session.token, session);
    return session;
  }

  /** Checks the bearer header; a successful use renews the idle deadline. */
  authenticate(authorization: string | undefined, now: number): Authentication {
    const token = bearer.exec(authorization ?? '')?.[1];
    if (token === undefined) return { ok: false, code: 'AUTH_REQUIRED', session: null };
    const session = this.#sessions.get(token);
    if (session === undefined) return { ok: false, code: 'SESSION_INVALID', session: null };
    if (session.ended !== null) return { ok: false, code: 'SESSION_REVOKED', session };
    if (now >= this.#idleDeadline(session)) return { ok: false, code: 'SESSION_EXPIRED', session };
    session.lastUsedAt = now;
    return { ok: true, session };
  }

  timing(session: Session, now: number): SessionTiming {
    return {
      serverTime: new Date(now).toISOString(),
      idleExpiresAt: new Date(this.#idleDeadline(session)).toISOString(),
      reauthenticateAt: new Date(session.createdAt + session.hardMs).toISOString(),
    };
  }

  /** Ends a session by sign-out; the same idempotency key may repeat it. */
  signOut(session: Session, idempotencyKey: string): void {
    session.ended = 'logout';
    session.logoutKey = idempotencyKey;
  }

  /** A repeated sign-out with the key that ended this session. */
  isRepeatedSignOut(session: Session | null, idempotencyKey: string): boolean {
    return session !== null && session.ended === 'logout' && session.logoutKey === idempotencyKey;
  }

  /** Revokes live sessions (of one user, or one token, or all); answers how many. */
  revoke(filter: { readonly email?: string; readonly token?: string } = {}): number {
    let count = 0;
    for (const session of this.#sessions.values()) {
      if (session.ended !== null) continue;
      if (filter.email !== undefined && session.user.email !== filter.email.toLowerCase()) continue;
      if (filter.token !== undefined && session.token !== filter.token) continue;
      session.ended = 'revoked';
      count += 1;
    }
    return count;
  }

  sessions(): readonly SessionInfo[] {
    return [...this.#sessions.values()].map((session) => ({
      token: session.token,
      userId: session.user.id,
      email: session.user.email,
      createdAt: session.createdAt,
      lastUsedAt: session.lastUsedAt,
      idleMs: session.idleMs,
      hardMs: session.hardMs,
      ended: session.ended,
    }));
  }

  #idleDeadline(session: Session): number {
    return Math.min(session.lastUsedAt + session.idleMs, session.createdAt + session.hardMs);
  }
}

export type { Session };
