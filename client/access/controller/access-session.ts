import type { Countdown, SessionRecord, SessionUser } from './access-state';

/** The members of a login or session answer that make up a session. */
export interface SessionAnswer {
  readonly user: SessionUser;
  readonly serverTime: string;
  readonly idleExpiresAt: string;
  readonly reauthenticateAt: string;
}

export const warningSeconds = 300;

/**
 * Builds the session record at the moment the answer arrived. The deadline is
 * kept as the server's remaining time on the monotonic clock, so neither a
 * wrong desktop clock nor one changed meanwhile can stretch the session.
 */
export function toSessionRecord(answer: SessionAnswer, monotonicNow: number): SessionRecord {
  const serverTime = Date.parse(answer.serverTime);
  const idle = Date.parse(answer.idleExpiresAt);
  const hard = Date.parse(answer.reauthenticateAt);
  const idleFirst = idle < hard;
  const deadlineAt = idleFirst ? answer.idleExpiresAt : answer.reauthenticateAt;
  return {
    user: {
      id: answer.user.id,
      email: answer.user.email,
      name: answer.user.name,
      roles: [...answer.user.roles],
    },
    serverTime: answer.serverTime,
    idleExpiresAt: answer.idleExpiresAt,
    reauthenticateAt: answer.reauthenticateAt,
    deadlineKind: idleFirst ? 'idle' : 'reauthenticate',
    deadlineAt,
    syncedAtMonotonic: monotonicNow,
    deadlineAtMonotonic: monotonicNow + ((idleFirst ? idle : hard) - serverTime),
  };
}

/** Remaining time; with a previous countdown it never rises (ticks and resumes only lower it). */
export function computeCountdown(
  session: SessionRecord,
  monotonicNow: number,
  previous: Countdown | null,
): Countdown {
  const computed = Math.max(0, Math.ceil((session.deadlineAtMonotonic - monotonicNow) / 1000));
  const remainingSeconds =
    previous === null ? computed : Math.min(previous.remainingSeconds, computed);
  return {
    remainingSeconds,
    warning: remainingSeconds <= warningSeconds,
    expired: remainingSeconds === 0,
    deadlineKind: session.deadlineKind,
    deadlineAt: session.deadlineAt,
  };
}

export function sameCountdown(a: Countdown | null, b: Countdown | null): boolean {
  if (a === null || b === null) return a === b;
  return (
    a.remainingSeconds === b.remainingSeconds &&
    a.warning === b.warning &&
    a.expired === b.expired &&
    a.deadlineKind === b.deadlineKind &&
    a.deadlineAt === b.deadlineAt
  );
}
