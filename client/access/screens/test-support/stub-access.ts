// A stand-in access controller for screen tests: the test sets its state
// directly and reads which operations the screens called.
import { vi } from 'vitest';
import type { AccessController, ConnectionCheckResult } from '../../controller/access-controller';
import {
  initialAccessState,
  type AccessState,
  type Countdown,
  type LockRecord,
  type SessionRecord,
  type SessionUser,
} from '../../controller/access-state';
import type { AccessEnvironment } from '../access-root';

export interface StubAccess extends AccessController {
  /** Replaces the state and notifies the screens. */
  set(next: Partial<AccessState>): void;
  readonly calls: {
    readonly login: ReturnType<typeof vi.fn>;
    readonly resync: ReturnType<typeof vi.fn>;
  };
}

export function createStubAccess(initial: Partial<AccessState> = {}): StubAccess {
  let state: AccessState = { ...initialAccessState, ...initial };
  const listeners = new Set<() => void>();
  const login = vi.fn((_credentials: { email: string; password: string }) => Promise.resolve());
  const resync = vi.fn((_trigger: string) => Promise.resolve());
  const stub: StubAccess = {
    getState: () => state,
    subscribe(listener) {
      const entry = () => listener();
      listeners.add(entry);
      return () => listeners.delete(entry);
    },
    set(next) {
      state = { ...state, ...next };
      for (const listener of [...listeners]) listener();
    },
    calls: { login, resync },
    start: vi.fn(),
    stop: vi.fn(),
    login,
    logout: vi.fn(() => Promise.resolve()),
    resync,
    openReauthentication: vi.fn(),
    dismissReauthentication: vi.fn(),
    dismissNotice: vi.fn(),
    notifyFocus: vi.fn(),
    notifyVisibility: vi.fn(),
    requireAuthentication: vi.fn(),
    reportBlockedLogout: vi.fn(),
    getSessionGeneration: () => 0,
    checkConnection: vi.fn((): Promise<ConnectionCheckResult> =>
      Promise.resolve({ kind: 'reachable' }),
    ),
  };
  return stub;
}

export const dana: SessionUser = {
  id: '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d',
  email: 'demo@hallwerk.example',
  name: 'Dana Demo',
  roles: ['office'],
};

export const max: SessionUser = {
  id: '2b8e4f10-6c3d-4a7e-8b1f-9d0c2e3a4b5c',
  email: 'monteur@hallwerk.example',
  name: 'Max Monteur',
  roles: ['field'],
};

export function sessionOf(user: SessionUser): SessionRecord {
  return {
    user,
    serverTime: '2026-03-02T08:00:00.000Z',
    idleExpiresAt: '2026-03-02T08:15:00.000Z',
    reauthenticateAt: '2026-03-02T16:00:00.000Z',
    deadlineKind: 'idle',
    deadlineAt: '2026-03-02T08:15:00.000Z',
    syncedAtMonotonic: 0,
    deadlineAtMonotonic: 900_000,
  };
}

export function countdownOf(remainingSeconds: number): Countdown {
  return {
    remainingSeconds,
    warning: remainingSeconds <= 300,
    expired: remainingSeconds === 0,
    deadlineKind: 'idle',
    deadlineAt: '2026-03-02T08:15:00.000Z',
  };
}

/** Signed in as `user` with `remainingSeconds` left. */
export function signedIn(user: SessionUser = dana, remainingSeconds = 900): Partial<AccessState> {
  return {
    phase: 'signed-in',
    session: sessionOf(user),
    countdown: countdownOf(remainingSeconds),
    gate: null,
  };
}

export function hardLock(
  reason: LockRecord['reason'],
  user: SessionUser = dana,
): Partial<AccessState> {
  return {
    phase: 'locked',
    session: sessionOf(user),
    countdown: null,
    gate: { reason, dismissible: false, failure: null, busy: false },
  };
}

export function voluntaryLock(
  user: SessionUser = dana,
  remainingSeconds = 900,
): Partial<AccessState> {
  return {
    phase: 'locked',
    session: sessionOf(user),
    countdown: countdownOf(remainingSeconds),
    gate: { reason: 'voluntary', dismissible: true, failure: null, busy: false },
  };
}

/** An environment whose focus and visibility the test fires by hand. */
export function manualEnvironment() {
  const focus = new Set<() => void>();
  const visibility = new Set<(visible: boolean) => void>();
  const environment: AccessEnvironment = {
    addFocusListener(callback) {
      focus.add(callback);
      return () => focus.delete(callback);
    },
    addVisibilityListener(callback) {
      visibility.add(callback);
      return () => visibility.delete(callback);
    },
  };
  return {
    environment,
    focus: () => focus.forEach((callback) => callback()),
    visibility: (visible: boolean) => visibility.forEach((callback) => callback(visible)),
    get listenerCount() {
      return focus.size + visibility.size;
    },
  };
}
