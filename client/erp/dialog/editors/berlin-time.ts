// Wall-clock time in Berlin, whatever zone the computer is set to: the ERP
// shows every time in Europe/Berlin, so dates and appointment times are typed
// and read there too. Offsets come from the zone rules at the very instant, so
// a time in the spring gap does not exist and the doubled autumn hour is
// resolved to summer time.

const zone = 'Europe/Berlin';

interface Wall {
  readonly year: number;
  readonly month: number;
  readonly day: number;
  readonly hour: number;
  readonly minute: number;
  readonly second: number;
}

let wallFormat: Intl.DateTimeFormat | null = null;

function wallOf(instant: number): Wall {
  wallFormat ??= new Intl.DateTimeFormat('en-US', {
    timeZone: zone,
    hourCycle: 'h23',
    year: 'numeric',
    month: 'numeric',
    day: 'numeric',
    hour: 'numeric',
    minute: 'numeric',
    second: 'numeric',
  });
  const parts: Record<string, number> = {};
  for (const part of wallFormat.formatToParts(instant)) {
    if (part.type !== 'literal') parts[part.type] = Number(part.value);
  }
  return {
    year: parts.year ?? 0,
    month: parts.month ?? 0,
    day: parts.day ?? 0,
    hour: parts.hour ?? 0,
    minute: parts.minute ?? 0,
    second: parts.second ?? 0,
  };
}

/** Milliseconds that Berlin is ahead of UTC at the instant. */
function offsetAt(instant: number): number {
  const wall = wallOf(instant);
  const asUtc = Date.UTC(wall.year, wall.month - 1, wall.day, wall.hour, wall.minute, wall.second);
  return asUtc - (instant - (((instant % 1000) + 1000) % 1000));
}

const two = (value: number) => String(value).padStart(2, '0');
const four = (value: number) => String(value).padStart(4, '0');

/** The Berlin calendar date of the instant: "2026-03-29". */
export function berlinDate(instant: number): string {
  const wall = wallOf(instant);
  return `${four(wall.year)}-${two(wall.month)}-${two(wall.day)}`;
}

/** A stored timestamp as Berlin date and time to the minute ("2026-03-28T18:00"); '' when unreadable. */
export function toBerlinLocal(timestamp: unknown): string {
  if (typeof timestamp !== 'string') return '';
  const instant = Date.parse(timestamp);
  if (!Number.isFinite(instant)) return '';
  const wall = wallOf(instant);
  return `${berlinDate(instant)}T${two(wall.hour)}:${two(wall.minute)}`;
}

const localPattern = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/;

/**
 * A Berlin date and time ("2026-03-28T18:00") as a UTC timestamp with
 * milliseconds; null when the text is not of that form, names no real date,
 * or names a time that the clock change skips.
 */
export function fromBerlinLocal(text: unknown): string | null {
  if (typeof text !== 'string') return null;
  const match = localPattern.exec(text);
  if (match === null) return null;
  const [year, month, day, hour, minute] = match.slice(1).map(Number) as [
    number,
    number,
    number,
    number,
    number,
  ];
  if (hour > 23 || minute > 59) return null;
  const asUtc = Date.UTC(year, month - 1, day, hour, minute);
  const check = new Date(asUtc);
  if (check.getUTCFullYear() !== year || check.getUTCMonth() !== month - 1) return null;
  if (check.getUTCDate() !== day) return null;
  // The offsets in force half a day before and after cover any change at this time.
  const offsets = [...new Set([offsetAt(asUtc - 43_200_000), offsetAt(asUtc + 43_200_000)])];
  const instants = offsets
    .map((offset) => asUtc - offset)
    .filter((instant) => toBerlinLocal(new Date(instant).toISOString()) === text)
    .sort((a, b) => a - b);
  // Twice in the autumn: the earlier instant, still in summer time.
  const instant = instants[0];
  return instant === undefined ? null : new Date(instant).toISOString();
}
