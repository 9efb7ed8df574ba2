import { describe, expect, it } from 'vitest';
import { bindArchiveToHost } from './archive-binder';
import { bindModuleToHost } from './module-binder';
import type { HostSnapshot, HostSnapshotSource } from './product-host';
import { FakeUpdates, RecordingArchive, RecordingModule } from './test-doubles';
import type { UpdateStatusKind } from './update-block';

class SnapshotStore implements HostSnapshotSource {
  private snapshot: HostSnapshot = idle;
  private readonly listeners = new Set<() => void>();
  getSnapshot(): HostSnapshot {
    return this.snapshot;
  }
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  set(snapshot: HostSnapshot): void {
    this.snapshot = snapshot;
    for (const listener of [...this.listeners]) listener();
  }
  get listenerCount(): number {
    return this.listeners.size;
  }
}

const idle: HostSnapshot = {
  logoutPending: false,
  released: false,
  activation: 0,
  actor: null,
  retaining: false,
};
const released = (activation: number, actor: string): HostSnapshot => ({
  ...idle,
  released: true,
  activation,
  actor,
});
const retained = (actor: string): HostSnapshot => ({ ...idle, actor, retaining: true });

function bound(initialStatus: UpdateStatusKind = 'idle') {
  const log: string[] = [];
  const host = new SnapshotStore();
  const updates = new FakeUpdates(initialStatus);
  bindModuleToHost({ controller: new RecordingModule(log), host, updates });
  bindArchiveToHost({ controller: new RecordingArchive(log), host, updates });
  return { log, host, updates };
}

describe('update controller changes', () => {
  it('blocks saving while installing and ends the restart block when a restart fails', () => {
    const { log, updates } = bound();
    const steps: [UpdateStatusKind, string[]][] = [
      ['checking', []],
      ['downloaded', []],
      ['installing', ['module.setSaveBlocked(true)']],
      ['restart-required', ['module.setSaveBlocked(false)']],
      [
        'restarting',
        [
          'module.setSaveBlocked(true)',
          'module.blockForUpdate',
          'archive.blockForUpdate(restarting)',
        ],
      ],
      [
        'restart-required',
        ['module.setSaveBlocked(false)', 'module.updateBlockEnded', 'archive.updateBlockEnded'],
      ],
      ['failed', []],
    ];
    for (const [status, calls] of steps) {
      updates.status(status);
      expect(log.splice(0), status).toEqual(calls);
    }
  });

  it('blocks for good when the update controller is disposed, also after restarting', () => {
    const { log, updates } = bound();
    updates.status('restarting');
    log.splice(0);
    updates.dispose();
    expect(log).toEqual(['module.blockForUpdate', 'archive.blockForUpdate(disposed)']);
  });

  it('does not end a block that was never a restart: installing back to downloaded', () => {
    const { log, updates } = bound('installing');
    expect(log.splice(0)).toEqual(['module.setSaveBlocked(true)']);
    updates.status('downloaded');
    expect(log).toEqual(['module.setSaveBlocked(false)']);
  });

  it('applies the update state found at binding time', () => {
    expect(bound('restarting').log).toEqual([
      'module.setSaveBlocked(true)',
      'module.blockForUpdate',
      'archive.blockForUpdate(restarting)',
    ]);
  });
});

describe('host snapshot changes', () => {
  it('binds, suspends once for the same user, and binds the next activation without releasing', () => {
    const { log, host } = bound();
    host.set(released(1, 'u1'));
    host.set(released(1, 'u1'));
    host.set(retained('u1'));
    host.set({ ...retained('u1'), logoutPending: false });
    host.set(released(2, 'u1'));
    expect(log).toEqual([
      'module.bindHost(1)',
      'archive.bindHost(1)',
      'module.suspendHost',
      'archive.releaseHost',
      'module.bindHost(2)',
      'archive.bindHost(2)',
    ]);
  });

  it('releases a suspended module before binding another user', () => {
    const { log, host } = bound();
    host.set(released(1, 'u1'));
    host.set(retained('u1'));
    log.splice(0);
    host.set(released(2, 'u2'));
    expect(log).toEqual(['module.releaseHost', 'module.bindHost(2)', 'archive.bindHost(2)']);
  });

  it.each<[string, HostSnapshot]>([
    ['retained for another user', retained('u2')],
    ['not retained', idle],
    ['logging out', { ...idle, actor: 'u1', logoutPending: true }],
    ['released without an activation', { ...released(0, 'u1') }],
  ])('releases a bound module when the session is %s', (_name, snapshot) => {
    const { log, host } = bound();
    host.set(released(1, 'u1'));
    log.splice(0);
    host.set(snapshot);
    expect(log).toEqual(['module.releaseHost', 'archive.releaseHost']);
    host.set(snapshot);
    expect(log).toHaveLength(2);
  });

  it('leaves an unbound module alone while a session is retained', () => {
    const { log, host } = bound();
    host.set(retained('u1'));
    expect(log).toEqual([]);
  });

  it('binds a host that is already released at binding time and stops when unbound', () => {
    const log: string[] = [];
    const host = new SnapshotStore();
    host.set(released(3, 'u1'));
    const updates = new FakeUpdates();
    const unbind = bindModuleToHost({ controller: new RecordingModule(log), host, updates });
    expect(log).toEqual(['module.bindHost(3)']);
    unbind();
    unbind();
    expect(host.listenerCount).toBe(0);
    expect(updates.listenerCount).toBe(0);
  });
});
