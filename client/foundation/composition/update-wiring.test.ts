// @vitest-environment jsdom
// The update controller, the update port and the work gate as the composition
// root wires them, over a stand-in native side.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ErpApiClient } from '../api';
import { installFakeShell, type FakeShell } from '../native/test-support';
import {
  createNativeUpdateAdapter,
  createNativeVersionSource,
  createUpdatePort,
  type NativeBridgeFactory,
} from '../update-port';
import { StandInNative } from '../update-port/test-support';
import type * as WorkGateModule from '../work-gate';
import { compose } from './compose';
import { startPeriodicUpdateCheck, type TimerService } from './periodic-update-check';

const log: string[] = [];

vi.mock('../work-gate', async (importOriginal) => {
  const actual = await importOriginal<typeof WorkGateModule>();
  return {
    ...actual,
    createWorkGate: () => {
      const gate = actual.createWorkGate();
      return {
        ...gate,
        register: (participant: { id: string; holdsWork: boolean }) => {
          log.push(`register ${participant.id}`);
          return gate.register(participant);
        },
      };
    },
  };
});

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.remove();
  shell = null;
  log.length = 0;
});

const client = () => new ErpApiClient({ baseUrl: 'https://erp.example.com' });

function standInBridge(native: StandInNative): NativeBridgeFactory {
  return (guard) => {
    log.push('bridge');
    return {
      port: createUpdatePort({ adapter: native.adapter, guard }),
      versionSource: { getCurrentVersion: () => Promise.resolve('0.1.7') },
    };
  };
}

describe('composition order', () => {
  it('registers the participants and builds the update bridge once, in order', () => {
    const native = new StandInNative();
    compose(client(), { bridgeFactory: standInBridge(native) });
    expect(log).toEqual([
      'register access',
      'register product-host',
      'register customers',
      'bridge',
      'register quendal-vovaz',
      'register operations',
      'register erp',
      'register overview',
    ]);
  });
});

describe('the native guard as composed', () => {
  it('stops the native install when a required draft claim comes after the lease', async () => {
    shell = installFakeShell((message) => {
      const { command } = message as { command: string };
      if (command === 'updater.check') {
        return Promise.resolve({ rid: 1, currentVersion: '0.1.7', version: '0.1.8', body: null });
      }
      return Promise.resolve(null);
    });
    const runtime = compose(client(), {
      bridgeFactory: (guard) => ({
        port: createUpdatePort({ adapter: createNativeUpdateAdapter(guard), guard }),
        versionSource: createNativeVersionSource(),
      }),
    });
    runtime.gate.register({ id: 'stand-in', holdsWork: true });
    const { updates, gate } = runtime;
    await updates.check();
    await updates.download();
    expect(updates.getState().status.kind).toBe('downloaded');

    // Work that must start, begun once the installation is under way.
    const unsubscribe = updates.subscribe(() => {
      if (updates.getState().status.kind === 'installing') {
        unsubscribe();
        queueMicrotask(() =>
          gate.begin({ participantId: 'stand-in', kind: 'draft', required: true }),
        );
      }
    });
    await updates.install();

    const commands = (shell.posted as { command: string }[]).map((entry) => entry.command);
    expect(commands).not.toContain('updater.install');
    expect(updates.getState().status).toEqual({
      kind: 'failed',
      stage: 'install',
      problem: { kind: 'code', code: 'UNAVAILABLE' },
    });
  });

  it('says no outside a flight of the update controller, even with a lease at the gate', () => {
    let allows: ((action: 'install' | 'restart') => boolean) | null = null;
    const runtime = compose(client(), {
      bridgeFactory: (guard) => {
        allows = (action) => guard.allows(action);
        return { port: null, versionSource: null };
      },
    });
    const lease = runtime.gate.workSafety.acquire('install');
    expect(lease.kind).toBe('acquired');
    expect(runtime.gate.nativeGuard.allows('install')).toBe(true);
    expect((allows as ((action: 'install') => boolean) | null)?.('install')).toBe(false);
  });
});

class ManualTimers implements TimerService {
  #tasks: { due: number; callback: () => void; id: number }[] = [];
  #now = 0;
  #id = 0;
  setTimeout(callback: () => void, delayMs: number): unknown {
    const id = ++this.#id;
    this.#tasks.push({ due: this.#now + delayMs, callback, id });
    return id;
  }
  clearTimeout(handle: unknown): void {
    this.#tasks = this.#tasks.filter((task) => task.id !== handle);
  }
  advance(ms: number): void {
    this.#now += ms;
    const due = this.#tasks.filter((task) => task.due <= this.#now);
    this.#tasks = this.#tasks.filter((task) => task.due > this.#now);
    for (const task of due) task.callback();
  }
}

describe('the periodic check as composed', () => {
  it('finds an update unprompted, then skips while busy, available and downloaded', async () => {
    const native = new StandInNative();
    const runtime = compose(client(), { bridgeFactory: standInBridge(native) });
    const timers = new ManualTimers();
    startPeriodicUpdateCheck(runtime.updates, { timers });
    const { updates } = runtime;

    timers.advance(60_000);
    await vi.waitFor(() => expect(updates.getState().status.kind).toBe('available'));
    timers.advance(21_600_000);
    expect(native.count('check')).toBe(1);

    const held = native.hold('download');
    const downloading = updates.download();
    timers.advance(21_600_000);
    held.resolve();
    await downloading;
    expect(updates.getState().status.kind).toBe('downloaded');
    timers.advance(21_600_000);
    expect(native.count('check')).toBe(1);
  });
});
