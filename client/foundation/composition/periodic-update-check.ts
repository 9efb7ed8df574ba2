// The periodic update check: first a minute after start, then every six
// hours, whether or not the user ever opens the update screen. A firing
// checks only from a resting state; it never interrupts a download, an
// installation or an update that waits for the user.
import type { UpdateController } from '../../updates';

export const firstCheckDelayMs = 60_000;
export const checkIntervalMs = 21_600_000;

export interface TimerService {
  setTimeout(callback: () => void, delayMs: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface PeriodicCheckOptions {
  readonly firstDelayMs?: number;
  readonly intervalMs?: number;
  readonly timers?: TimerService;
}

const pageTimers: TimerService = {
  setTimeout: (callback, delayMs) => globalThis.setTimeout(callback, delayMs),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

type CheckedController = Pick<UpdateController, 'getState' | 'check'>;

function restsForCheck(controller: CheckedController): boolean {
  const state = controller.getState();
  if (state.lifecycle === 'disposed') return false;
  const { status } = state;
  return (
    status.kind === 'idle' ||
    status.kind === 'current' ||
    (status.kind === 'failed' && status.stage === 'check')
  );
}

/** Starts the periodic check; answers the function that stops it. */
export function startPeriodicUpdateCheck(
  controller: CheckedController,
  options: PeriodicCheckOptions = {},
): () => void {
  const timers = options.timers ?? pageTimers;
  const intervalMs = options.intervalMs ?? checkIntervalMs;
  let stopped = false;
  let pending: unknown = null;

  const schedule = (delayMs: number): void => {
    pending = timers.setTimeout(run, delayMs);
  };
  function run(): void {
    pending = null;
    if (stopped) return;
    if (restsForCheck(controller)) void controller.check();
    schedule(intervalMs);
  }

  schedule(options.firstDelayMs ?? firstCheckDelayMs);
  return () => {
    stopped = true;
    if (pending !== null) timers.clearTimeout(pending);
    pending = null;
  };
}
