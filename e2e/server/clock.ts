// The server's notion of now. It runs with real time (so the demo behaves),
// and a test can move it to drive serverTime and every session deadline.

export interface ServerClock {
  now(): number;
  /** Moves the clock forward (or back, with a negative value). */
  advance(ms: number): void;
  /** Sets the clock to an instant; it keeps running from there. */
  set(time: number | string | Date): void;
}

export function createClock(start?: number | string | Date): ServerClock {
  let offset = 0;
  const clock: ServerClock = {
    now: () => Date.now() + offset,
    advance(ms) {
      if (!Number.isFinite(ms)) throw new RangeError('clock advance needs a finite number of ms');
      offset += ms;
    },
    set(time) {
      const instant =
        time instanceof Date ? time.getTime() : typeof time === 'string' ? Date.parse(time) : time;
      if (!Number.isFinite(instant)) throw new RangeError('clock set needs a valid instant');
      offset = instant - Date.now();
    },
  };
  if (start !== undefined) clock.set(start);
  return clock;
}

export const isoTime = (ms: number) => new Date(ms).toISOString();
