// Follows the event sequence of one download (Started, Progress…, Finished),
// refuses any sequence that breaks its rules, and turns the valid events into
// progress reports.
import { isObjectValue, readOwnMember } from '../contract';

/** An immutable progress report; `totalBytes` is null when the size is unknown. */
export interface ProgressReport {
  readonly receivedBytes: number;
  readonly totalBytes: number | null;
}

export type ProgressListener = (report: ProgressReport) => void;

export const maxProgressReports = 2048;

export interface ProgressTracker {
  /** The event sink handed to the native download. */
  readonly sink: (event: unknown) => void;
  /** Stops accepting events. */
  close(): void;
  /** Whether a `Finished` event arrived. */
  readonly finished: boolean;
  /** Whether the sequence broke a rule. */
  readonly invalid: boolean;
  /** Sends the report of a completed download (not counted against the limit). */
  reportFinal(): void;
}

const isCount = (value: unknown): value is number =>
  typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;

/** Reads a member; anything unreadable throws, which makes the sequence invalid. */
function member(source: unknown, key: string): unknown {
  const read = readOwnMember(source, key);
  if (read.kind === 'unreadable') throw new TypeError(`unreadable ${key}`);
  return read.kind === 'value' ? read.value : undefined;
}

/**
 * A tracker for one download. `released` answers whether a release of the
 * candidate was requested; reports stop then.
 */
export function createProgressTracker(
  onProgress: ProgressListener,
  released: () => boolean,
): ProgressTracker {
  let received = 0;
  let total: number | null = null;
  let started = false;
  let finished = false;
  let invalid = false;
  let closed = false;
  let reports = 0;

  const report = (final: boolean): void => {
    if (released() || invalid) return;
    if (!final && reports >= maxProgressReports) return;
    reports += 1;
    try {
      onProgress(Object.freeze({ receivedBytes: received, totalBytes: total }));
    } catch {
      // The listener's failure is not the download's.
    }
  };

  const accept = (event: unknown): void => {
    if (!isObjectValue(event)) {
      invalid = true;
      return;
    }
    const name = member(event, 'event');
    if (name === 'Started') {
      const data = member(event, 'data');
      if (started || finished || !isObjectValue(data)) {
        invalid = true;
        return;
      }
      const length = member(data, 'contentLength');
      if (length !== undefined && length !== null && !isCount(length)) {
        invalid = true;
        return;
      }
      started = true;
      total = isCount(length) ? length : null;
      report(false);
    } else if (name === 'Progress') {
      const data = member(event, 'data');
      const chunk = isObjectValue(data) ? member(data, 'chunkLength') : undefined;
      const next = isCount(chunk) ? received + chunk : Number.NaN;
      if (!started || finished || !Number.isSafeInteger(next) || (total !== null && next > total)) {
        invalid = true;
        return;
      }
      received = next;
      report(false);
    } else if (name === 'Finished') {
      if (finished) invalid = true;
      else finished = true;
    } else {
      invalid = true;
    }
  };

  return {
    sink(event) {
      if (closed || invalid || released()) return;
      try {
        accept(event);
      } catch {
        invalid = true;
      }
    },
    close() {
      closed = true;
    },
    get finished() {
      return finished;
    },
    get invalid() {
      return invalid;
    },
    reportFinal() {
      report(true);
    },
  };
}
