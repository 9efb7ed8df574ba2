import { describe, expect, it, vi } from 'vitest';
import { initialUpdateState, type UpdateState, type UpdateStatus } from '../../updates';
import { startPeriodicUpdateCheck, type TimerService } from './periodic-update-check';

/** Timers the test moves by hand. */
class ManualTimers implements TimerService {
  now = 0;
  #tasks = new Map<number, { due: number; callback: () => void }>();
  #next = 1;
  setTimeout(callback: () => void, delayMs: number): unknown {
    const id = this.#next++;
    this.#tasks.set(id, { due: this.now + delayMs, callback });
    return id;
  }
  clearTimeout(handle: unknown): void {
    this.#tasks.delete(handle as number);
  }
  get pending(): number {
    return this.#tasks.size;
  }
  advance(ms: number): void {
    const target = this.now + ms;
    for (;;) {
      const [id, task] =
        [...this.#tasks.entries()]
          .sort((a, b) => a[1].due - b[1].due)
          .find(([, t]) => t.due <= target) ?? [];
      if (id === undefined || task === undefined) break;
      this.#tasks.delete(id);
      this.now = task.due;
      task.callback();
    }
    this.now = target;
  }
}

const candidate = { id: 'c', currentVersion: '0.1.7', version: '0.1.8', notes: null };

function controllerIn(status: UpdateStatus, lifecycle: UpdateState['lifecycle'] = 'ready') {
  const state: UpdateState = {
    ...initialUpdateState({ port: true, versionSource: true }),
    status,
    lifecycle,
  };
  return { getState: () => state, check: vi.fn(() => Promise.resolve()) };
}

describe('periodic update check', () => {
  it('checks 60000 ms after start, then every 21600000 ms', () => {
    const timers = new ManualTimers();
    const controller = controllerIn({ kind: 'idle' });
    startPeriodicUpdateCheck(controller, { timers });
    timers.advance(59_999);
    expect(controller.check).not.toHaveBeenCalled();
    timers.advance(1);
    expect(controller.check).toHaveBeenCalledTimes(1);
    timers.advance(21_600_000 - 1);
    expect(controller.check).toHaveBeenCalledTimes(1);
    timers.advance(1);
    expect(controller.check).toHaveBeenCalledTimes(2);
  });

  it.each<[string, UpdateStatus, UpdateState['lifecycle'], boolean]>([
    ['idle', { kind: 'idle' }, 'ready', true],
    ['current', { kind: 'current' }, 'ready', true],
    [
      'a failed check',
      { kind: 'failed', stage: 'check', problem: { kind: 'unknown' } },
      'ready',
      true,
    ],
    [
      'a failed download',
      { kind: 'failed', stage: 'download', problem: { kind: 'unknown' } },
      'ready',
      false,
    ],
    ['checking', { kind: 'checking' }, 'ready', false],
    ['available', { kind: 'available', candidate }, 'ready', false],
    ['downloading', { kind: 'downloading', candidate, progress: null }, 'ready', false],
    ['downloaded', { kind: 'downloaded', candidate }, 'ready', false],
    ['installing', { kind: 'installing', candidate }, 'ready', false],
    ['restart-required', { kind: 'restart-required', version: '0.1.8' }, 'ready', false],
    ['unavailable', { kind: 'unavailable' }, 'ready', false],
    ['disposed', { kind: 'idle' }, 'disposed', false],
  ])(
    'while %s checks: %s, and schedules the next run either way',
    (_name, status, lifecycle, checks) => {
      const timers = new ManualTimers();
      const controller = controllerIn(status, lifecycle);
      startPeriodicUpdateCheck(controller, { timers, firstDelayMs: 10, intervalMs: 100 });
      timers.advance(10);
      expect(controller.check).toHaveBeenCalledTimes(checks ? 1 : 0);
      expect(timers.pending).toBe(1);
    },
  );

  it('stops: the pending timer is cleared and nothing runs any more', () => {
    const timers = new ManualTimers();
    const controller = controllerIn({ kind: 'idle' });
    const stop = startPeriodicUpdateCheck(controller, { timers });
    stop();
    expect(timers.pending).toBe(0);
    timers.advance(100_000_000);
    expect(controller.check).not.toHaveBeenCalled();
  });
});
