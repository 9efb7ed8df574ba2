// The server's notion of now. It runs with real time (so the demo behaves),
// and a test can move it to drive serverTime and every session deadline.

export interface ServerClock {
  now(): number;
  /** Moves the clock forward (or back, with a negative value). */
  advance(ms: number): void;
  /** Sets the clock to an instant; it keeps running from there (unless frozen). */
  set(time: number | string | Date): void;
  /**
   * Stops the clock at its current instant: from then on only `advance` and `set` move it, so a
   * test that moves time by hand does not depend on how fast the machine is.
   */
  freeze(): void;
  /** Lets a frozen clock run with real time again, from the instant it shows. */
  resume(): void;
}

export function createClock(start?: number | string | Date): ServerClock {
  let offset = 0;
  // The instant a frozen clock shows; null while it runs with real time.
  let frozenAt: number | null = null;
  const clock: ServerClock = {
    now: () => frozenAt ?? Date.now() + offset,
    advance(ms) {
      if (!Number.isFinite(ms)) throw new RangeError('clock advance needs a finite number of ms');
      if (frozenAt === null) offset += ms;
      else frozenAt += ms;
    },
    set(time) {
      const instant =
        time instanceof Date ? time.getTime() : typeof time === 'string' ? Date.parse(time) : time;
      if (!Number.isFinite(instant)) throw new RangeError('clock set needs a valid instant');
      if (frozenAt === null) offset = instant - Date.now();
      else frozenAt = instant;
    },
    freeze() {
      frozenAt ??= Date.now() + offset;
    },
    resume() {
      if (frozenAt === null) return;
      offset = frozenAt - Date.now();
      frozenAt = null;
    },
  };
  if (start !== undefined) clock.set(start);
  return clock;
}

export const isoTime = (ms: number) => new Date(ms).toISOString();
