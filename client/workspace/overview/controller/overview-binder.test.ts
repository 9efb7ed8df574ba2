import { describe, expect, it } from 'vitest';
import type { HostSnapshot, UpdateStateView, UpdateStatusKind } from '../../../foundation/host';
import { bindOverviewToHost, type OverviewHostControl } from './overview-binder';

/** A value source whose listeners the test triggers by setting a new value. */
class Source<T> {
  #listeners = new Set<() => void>();
  constructor(public value: T) {}
  set(value: T): void {
    this.value = value;
    for (const listener of [...this.#listeners]) listener();
  }
  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }
  get listeners(): number {
    return this.#listeners.size;
  }
}

const released = (activation: number, actor: string | null = 'u-anna'): HostSnapshot => ({
  logoutPending: false,
  released: true,
  activation,
  actor,
  retaining: false,
});
const notReleased: HostSnapshot = { ...released(0), released: false, actor: null };
const update = (
  kind: UpdateStatusKind,
  lifecycle: 'ready' | 'disposed' = 'ready',
): UpdateStateView => ({
  lifecycle,
  status: { kind },
});

function rig(snapshot: HostSnapshot = notReleased, state: UpdateStateView = update('idle')) {
  const host = new Source(snapshot);
  const updates = new Source(state);
  const calls: string[] = [];
  const overview: OverviewHostControl = {
    bindHost: (activation) => calls.push(`bind ${activation}`),
    releaseHost: () => calls.push('release'),
    dispose: () => calls.push('dispose'),
  };
  const stop = bindOverviewToHost({
    host: { getSnapshot: () => host.value, subscribe: (l) => host.subscribe(l) },
    updates: { getState: () => updates.value, subscribe: (l) => updates.subscribe(l) },
    overview,
  });
  return { host, updates, calls, stop };
}

describe('overview binder', () => {
  it('binds at start when the host is already released', () => {
    expect(rig(released(2)).calls).toEqual(['bind 2']);
  });

  type Step = { host?: HostSnapshot; update?: UpdateStateView };
  const rows: [string, Step[], string[]][] = [
    ['binds a released session', [{ host: released(1) }], ['bind 1']],
    [
      'does nothing for the same actor and activation',
      [{ host: released(1) }, { host: { ...released(1) } }],
      ['bind 1'],
    ],
    [
      'binds a new activation of the same actor without releasing',
      [{ host: released(1) }, { host: released(2) }],
      ['bind 1', 'bind 2'],
    ],
    [
      'releases before binding another actor',
      [{ host: released(1) }, { host: released(2, 'u-bernd') }],
      ['bind 1', 'release', 'bind 2'],
    ],
    [
      'releases when the host is no longer released',
      [{ host: released(1) }, { host: notReleased }],
      ['bind 1', 'release'],
    ],
    [
      'releases only once',
      [{ host: released(1) }, { host: notReleased }, { host: notReleased }],
      ['bind 1', 'release'],
    ],
    ['does not release what it never bound', [{ host: notReleased }], []],
    ['wants an actor', [{ host: released(1, null) }, { host: released(1, '') }], []],
    ['wants a positive whole activation', [{ host: released(0) }, { host: released(1.5) }], []],
    [
      'withdraws while the program restarts for an update, binds again after',
      [{ host: released(1) }, { update: update('restarting') }, { update: update('idle') }],
      ['bind 1', 'release', 'bind 1'],
    ],
    [
      'binds nothing while restarting',
      [{ update: update('restarting') }, { host: released(4) }],
      [],
    ],
    [
      'keeps the binding while installing',
      [{ host: released(1) }, { update: update('installing') }],
      ['bind 1'],
    ],
    [
      'disposes the overview with the update controller and forgets the binding',
      [{ host: released(1) }, { update: update('idle', 'disposed') }, { host: released(2) }],
      // Every later change disposes again (the controller ignores it) and binds nothing.
      ['bind 1', 'dispose', 'dispose'],
    ],
    [
      'a new actor after a release is bound without another release',
      [{ host: released(1) }, { host: notReleased }, { host: released(2, 'u-bernd') }],
      ['bind 1', 'release', 'bind 2'],
    ],
  ];

  it.each(rows)('%s', (_name, steps, expected) => {
    const { host, updates, calls } = rig();
    for (const step of steps) {
      if (step.update !== undefined) updates.set(step.update);
      if (step.host !== undefined) host.set(step.host);
    }
    expect(calls).toEqual(expected);
  });

  it('stops: unsubscribes from both and releases, once', () => {
    const { host, updates, calls, stop } = rig(released(1));
    stop();
    stop();
    expect(calls).toEqual(['bind 1', 'release']);
    expect(host.listeners + updates.listeners).toBe(0);
  });
});
