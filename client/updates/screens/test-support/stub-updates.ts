// A stand-in update controller for screen tests: the test sets its state and
// reads which operations the screen called.
import { vi } from 'vitest';
import { initialUpdateState, type UpdateState } from '../../controller/update-state';
import type { UpdateScreenController } from '../update-screen';

export interface StubUpdates extends UpdateScreenController {
  /** Replaces members of the state and notifies the screen. */
  set(next: Partial<UpdateState>): void;
  /** Asks the screen to move the focus to `target` (the next focus request). */
  requestFocus(target: 'primary' | 'notice'): void;
  readonly check: ReturnType<typeof vi.fn<() => Promise<void>>>;
  readonly download: ReturnType<typeof vi.fn<() => Promise<void>>>;
  readonly install: ReturnType<typeof vi.fn<() => Promise<void>>>;
  readonly restart: ReturnType<typeof vi.fn<() => Promise<void>>>;
  readonly refreshRunningVersion: ReturnType<typeof vi.fn<() => Promise<void>>>;
}

export function createStubUpdates(initial: Partial<UpdateState> = {}): StubUpdates {
  let state: UpdateState = {
    ...initialUpdateState({ port: true, versionSource: true }),
    ...initial,
  };
  const listeners = new Set<{ readonly listener: () => void }>();
  const done = () => Promise.resolve();
  const notify = () => {
    for (const entry of [...listeners]) entry.listener();
  };
  return {
    getState: () => state,
    subscribe(listener) {
      const entry = { listener };
      listeners.add(entry);
      return () => listeners.delete(entry);
    },
    set(next) {
      state = { ...state, ...next };
      notify();
    },
    requestFocus(target) {
      const sequence = state.focusSequence + 1;
      state = { ...state, focusSequence: sequence, focus: { sequence, target } };
      notify();
    },
    check: vi.fn(done),
    download: vi.fn(done),
    install: vi.fn(done),
    restart: vi.fn(done),
    refreshRunningVersion: vi.fn(done),
  };
}
