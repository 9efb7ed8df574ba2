import { describe, expect, it, vi } from 'vitest';
import { createUpdatePort, type UpdatePort } from '../../foundation/update-port';
import { downloadEvents, StandInNative } from '../../foundation/update-port/test-support';
import { createWorkGate, type WorkGate } from '../../foundation/work-gate';
import {
  createUpdateController,
  type UpdateController,
  type UpdateWorkSafety,
} from './update-controller';
import { mayRestart, type UpdateState } from './update-state';

interface Harness {
  readonly native: StandInNative;
  readonly port: UpdatePort;
  readonly gate: WorkGate;
  readonly updates: UpdateController;
  readonly states: UpdateState[];
}

/** Controller, port and gate as the composition root wires them, over a stand-in native side. */
function harness(
  options: { workSafety?: UpdateWorkSafety | null; version?: () => Promise<unknown> } = {},
): Harness {
  const native = new StandInNative();
  const gate = createWorkGate();
  gate.register({ id: 'stand-in', holdsWork: true });
  let updates: UpdateController | null = null;
  const guard = {
    allows: (action: 'install' | 'restart') =>
      updates !== null &&
      gate.nativeGuard.allows(action) &&
      updates.permitsNativeEntry(action) === true,
  };
  const port = createUpdatePort({ adapter: native.adapter, guard });
  const version = options.version ?? (() => Promise.resolve('0.1.7'));
  updates = createUpdateController({
    port,
    versionSource: { getCurrentVersion: () => version() as Promise<string> },
    workSafety: options.workSafety === undefined ? gate.workSafety : options.workSafety,
  });
  const states: UpdateState[] = [];
  updates.subscribe(() => states.push(updates.getState()));
  return { native, port, gate, updates, states };
}

async function toDownloaded(h: Harness): Promise<void> {
  await h.updates.check();
  await h.updates.download();
  expect(h.updates.getState().status.kind).toBe('downloaded');
}

describe('check', () => {
  it('offers the candidate with sanitised notes and moves the focus to the primary step', async () => {
    const h = harness();
    h.native.offer = { currentVersion: '0.1.7', version: '0.1.8', body: 'Neu: Wartungsplan' };
    await h.updates.check();
    expect(h.states.map((state) => state.status.kind)).toEqual(['checking', 'available']);
    expect(h.updates.getState()).toMatchObject({
      offeredVersion: '0.1.8',
      notes: 'Neu: Wartungsplan',
      focus: { target: 'primary' },
    });
  });

  it('reports no newer version as current', async () => {
    const h = harness();
    h.native.offer = null;
    await h.updates.check();
    expect(h.updates.getState().status).toEqual({ kind: 'current' });
  });

  it('releases the last candidate before it searches again', async () => {
    const h = harness();
    await h.updates.check();
    await h.updates.check();
    expect(h.native.calls).toEqual(['check', 'close', 'check']);
    expect(h.updates.getState().status.kind).toBe('available');
  });

  it.each([
    [
      'a coded failure',
      Object.assign(new Error('x'), { code: 'NETWORK' }),
      { kind: 'code', code: 'NETWORK' },
    ],
    [
      'an uncoded message',
      new Error('update metadata is not valid JSON'),
      { kind: 'code', code: 'INVALID_METADATA' },
    ],
  ])('fails at stage check with %s', async (_name, failure, problem) => {
    const h = harness();
    h.native.fail('check', failure);
    await h.updates.check();
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'failed', stage: 'check', problem },
      focus: { target: 'notice' },
    });
  });

  it.each([
    ['equal versions', { id: 'x', currentVersion: '0.1.8', version: '0.1.8', notes: null }],
    [
      'a version with a leading zero',
      { id: 'x', currentVersion: '0.1.7', version: '1.02.0', notes: null },
    ],
    ['an empty id', { id: '', currentVersion: '0.1.7', version: '0.1.8', notes: null }],
    ['notes that are no text', { id: 'x', currentVersion: '0.1.7', version: '0.1.8', notes: 3 }],
  ])('refuses a description with %s as INVALID_METADATA', async (_name, description) => {
    const release = vi.fn(() => Promise.resolve());
    const port: UpdatePort = {
      check: () => Promise.resolve(description as never),
      download: vi.fn(),
      install: vi.fn(),
      relaunch: vi.fn(),
      release,
    };
    const updates = createUpdateController({ port });
    await updates.check();
    expect(updates.getState().status).toEqual({
      kind: 'failed',
      stage: 'check',
      problem: { kind: 'code', code: 'INVALID_METADATA' },
    });
    // What the port holds for it is given back before the next check.
    await updates.check();
    expect(release).toHaveBeenCalledTimes(description.id === '' ? 0 : 1);
  });

  it('answers an unknown problem for an error without one of the seven codes', async () => {
    const port = { check: () => Promise.reject({ code: 'EXPLODED' }) } as unknown as UpdatePort;
    const updates = createUpdateController({ port });
    await updates.check();
    expect(updates.getState().status).toMatchObject({ problem: { kind: 'unknown' } });
  });
});

describe('one operation at a time', () => {
  it('ignores a download while a check runs, and a check while a download runs', async () => {
    const h = harness();
    const heldCheck = h.native.hold('check');
    const checking = h.updates.check();
    await h.updates.download();
    heldCheck.resolve();
    await checking;
    expect(h.native.count('download')).toBe(0);

    const heldDownload = h.native.hold('download', downloadEvents(100).slice(0, 2));
    const downloading = h.updates.download();
    await h.updates.check();
    expect(h.updates.getState().status.kind).toBe('downloading');
    heldDownload.resolve();
    await downloading;
    expect(h.native.count('check')).toBe(1);
    // The held download never sent Finished: the sequence is incomplete but valid.
    expect(h.updates.getState().status.kind).toBe('downloaded');
  });
});

describe('download', () => {
  it('follows the progress and ends downloaded', async () => {
    const h = harness();
    h.native.events = downloadEvents(2048, 2);
    await h.updates.check();
    await h.updates.download();
    const progress = h.states
      .filter((state) => state.status.kind === 'downloading')
      .map((state) => (state.status.kind === 'downloading' ? state.status.progress : null));
    expect(progress).toEqual([
      null,
      { receivedBytes: 0, totalBytes: 2048 },
      { receivedBytes: 1024, totalBytes: 2048 },
      { receivedBytes: 2048, totalBytes: 2048 },
      // The port's final report.
      { receivedBytes: 2048, totalBytes: 2048 },
    ]);
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'downloaded' },
      focus: { target: 'primary' },
    });
  });

  it('ignores malformed progress reports from the port', async () => {
    const reports: unknown[] = [
      { receivedBytes: -1, totalBytes: 4 },
      { receivedBytes: 1, totalBytes: 'vier' },
      { receivedBytes: 2 },
      null,
    ];
    const port = {
      check: () =>
        Promise.resolve({ id: 'x', currentVersion: '0.1.7', version: '0.1.8', notes: null }),
      download: (_id: string, onProgress: (report: unknown) => void) => {
        for (const report of reports) onProgress(report);
        return Promise.resolve();
      },
      release: () => Promise.resolve(),
    } as unknown as UpdatePort;
    const updates = createUpdateController({ port });
    const seen: unknown[] = [];
    updates.subscribe(() => {
      const { status } = updates.getState();
      if (status.kind === 'downloading') seen.push(status.progress);
    });
    await updates.check();
    await updates.download();
    expect(seen).toEqual([null, { receivedBytes: 2, totalBytes: null }]);
  });

  it('fails at stage download with the port code', async () => {
    const h = harness();
    await h.updates.check();
    h.native.fail('download', new Error('update signature does not match the signed content'));
    await h.updates.download();
    expect(h.updates.getState().status).toMatchObject({
      kind: 'failed',
      stage: 'download',
      problem: { kind: 'code', code: 'UNTRUSTED_ARTIFACT' },
    });
  });
});

describe('install', () => {
  it('installs under a lease and waits for the restart', async () => {
    const h = harness();
    await toDownloaded(h);
    await h.updates.install();
    expect(h.native.count('install')).toBe(1);
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'restart-required', version: '0.1.8' },
      focus: { target: 'primary' },
    });
    // The lease was released: the gate grants the next one.
    const next = h.gate.workSafety.acquire('restart');
    expect(next.kind).toBe('acquired');
  });

  it('is refused with the reasons once each, in order, and stays downloaded', async () => {
    const acquire = vi.fn(() => ({
      kind: 'blocked',
      reasons: ['WRITE_PENDING', 'WRITE_PENDING', 'UNSAVED_WORK', 'SOMETHING_ELSE'],
    }));
    const h = harness({ workSafety: { acquire } });
    await toDownloaded(h);
    await h.updates.install();
    expect(acquire).toHaveBeenCalledWith('install');
    expect(h.native.count('install')).toBe(0);
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'downloaded' },
      safetyBlock: { action: 'install', reasons: ['WRITE_PENDING', 'UNSAVED_WORK'] },
      focus: { target: 'notice' },
    });
  });

  it('is refused by the real gate while a draft is open', async () => {
    const h = harness();
    await toDownloaded(h);
    const claim = h.gate.begin({ participantId: 'stand-in', kind: 'draft' });
    await h.updates.install();
    expect(h.updates.getState().safetyBlock).toEqual({
      action: 'install',
      reasons: ['UNSAVED_WORK'],
    });
    claim?.end();
    await h.updates.install();
    expect(h.updates.getState().status.kind).toBe('restart-required');
  });

  it.each<[string, UpdateWorkSafety | null]>([
    ['no work-safety service', null],
    [
      'a service that throws',
      {
        acquire: () => {
          throw new Error('gate failed');
        },
      },
    ],
    ['an answer of another kind', { acquire: () => ({ kind: 'granted' }) }],
    ['an empty reasons list', { acquire: () => ({ kind: 'blocked', reasons: [] }) }],
    ['unreadable reasons', { acquire: () => ({ kind: 'blocked', reasons: 'UNSAVED_WORK' }) }],
    [
      'a lease without operations',
      { acquire: () => ({ kind: 'acquired', lease: { release: () => undefined } }) },
    ],
    [
      'a lease already invalid',
      {
        acquire: () => ({
          kind: 'acquired',
          lease: { stillValid: () => false, release: () => undefined },
        }),
      },
    ],
  ])('is refused with UNKNOWN for %s', async (_name, workSafety) => {
    const h = harness({ workSafety });
    await toDownloaded(h);
    await h.updates.install();
    expect(h.native.count('install')).toBe(0);
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'downloaded' },
      safetyBlock: { action: 'install', reasons: ['UNKNOWN'] },
    });
  });

  it('aborts with UNKNOWN when work begins as the installation starts', async () => {
    const h = harness();
    await toDownloaded(h);
    let claimed = false;
    h.updates.subscribe(() => {
      if (h.updates.getState().status.kind === 'installing' && !claimed) {
        claimed = true;
        h.gate.begin({ participantId: 'stand-in', kind: 'draft', required: true });
      }
    });
    await h.updates.install();
    expect(h.native.count('install')).toBe(0);
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'downloaded' },
      safetyBlock: { action: 'install', reasons: ['UNKNOWN'] },
      focus: { target: 'notice' },
    });
  });

  it('permits the native entry only for its own live flight', async () => {
    const h = harness();
    await toDownloaded(h);
    expect(h.updates.permitsNativeEntry('install')).toBe(false);
    const seen: boolean[] = [];
    h.native.next('install', () => {
      seen.push(h.updates.permitsNativeEntry('install'), h.updates.permitsNativeEntry('restart'));
      return Promise.resolve();
    });
    await h.updates.install();
    expect(seen).toEqual([true, false]);
    expect(h.updates.permitsNativeEntry('install')).toBe(false);
  });
});

describe('restart', () => {
  async function installed(h: Harness): Promise<void> {
    await toDownloaded(h);
    await h.updates.install();
  }

  it('is refused while a draft is open, and keeps the restart on offer', async () => {
    const h = harness();
    await installed(h);
    h.gate.begin({ participantId: 'stand-in', kind: 'draft' });
    await h.updates.restart();
    expect(h.native.count('relaunch')).toBe(0);
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'restart-required' },
      safetyBlock: { action: 'restart', reasons: ['UNSAVED_WORK'] },
      manualRestartRequired: false,
    });
  });

  it('asks for a restart by hand when the relaunch fails, and offers it again', async () => {
    const h = harness();
    await installed(h);
    await h.updates.restart();
    expect(h.native.calls.slice(-2)).toEqual(['close', 'relaunch']);
    const state = h.updates.getState();
    expect(state).toMatchObject({
      status: { kind: 'restart-required', version: '0.1.8' },
      manualRestartRequired: true,
      safetyBlock: null,
      focus: { target: 'notice' },
    });
    expect(mayRestart(state)).toBe(true);
    h.native.relaunchReturns = true;
    h.native.next('relaunch', () => new Promise(() => undefined));
    void h.updates.restart();
    await vi.waitFor(() => expect(h.native.count('relaunch')).toBe(2));
    expect(h.updates.getState().status.kind).toBe('restarting');
  });

  it('treats a relaunch that returns as failed instead of staying restarting for good', async () => {
    const h = harness();
    await installed(h);
    h.native.relaunchReturns = true;
    await h.updates.restart();
    expect(h.updates.getState()).toMatchObject({
      status: { kind: 'restart-required', version: '0.1.8' },
      manualRestartRequired: true,
    });
    expect(h.states.map((state) => state.status.kind).slice(-2)).toEqual([
      'restarting',
      'restart-required',
    ]);
  });
});

describe('running version', () => {
  it('ignores the answer of an older query', async () => {
    const answers: ((version: string) => void)[] = [];
    const h = harness({ version: () => new Promise((resolve) => answers.push(resolve)) });
    const first = h.updates.refreshRunningVersion();
    const second = h.updates.refreshRunningVersion();
    answers[1]?.('0.1.8');
    await second;
    answers[0]?.('0.1.7');
    await first;
    expect(h.updates.getState().runningVersion).toEqual({ kind: 'known', version: '0.1.8' });
  });

  it.each([
    ['a failing source', () => Promise.reject(new Error('x'))],
    ['an answer that is no version text', () => Promise.resolve('neueste')],
  ])('is unavailable for %s', async (_name, version) => {
    const h = harness({ version });
    await h.updates.refreshRunningVersion();
    expect(h.updates.getState().runningVersion).toEqual({ kind: 'unavailable' });
  });
});

describe('without a port', () => {
  it('is unavailable and does nothing', async () => {
    const updates = createUpdateController({ workSafety: createWorkGate().workSafety });
    const listener = vi.fn();
    updates.subscribe(listener);
    await Promise.all([
      updates.check(),
      updates.download(),
      updates.install(),
      updates.restart(),
      updates.refreshRunningVersion(),
    ]);
    expect(listener).not.toHaveBeenCalled();
    expect(updates.getState()).toMatchObject({
      status: { kind: 'unavailable' },
      versionSource: 'absent',
    });
  });
});

describe('dispose', () => {
  it('releases the live candidate at once when nothing runs', async () => {
    const h = harness();
    await h.updates.check();
    h.updates.dispose();
    await vi.waitFor(() => expect(h.native.count('close')).toBe(1));
    expect(h.updates.getState()).toMatchObject({ lifecycle: 'disposed', focus: null });
    h.updates.dispose();
    await h.updates.check();
    expect(h.native.count('check')).toBe(1);
  });

  it('releases the candidate a running check finds only after it settled, and ignores its result', async () => {
    const h = harness();
    const held = h.native.hold('check');
    const checking = h.updates.check();
    await vi.waitFor(() => expect(h.native.count('check')).toBe(1));
    h.updates.dispose();
    held.resolve();
    await checking;
    await vi.waitFor(() => expect(h.native.calls).toEqual(['check', 'close']));
    expect(h.updates.getState().status.kind).toBe('checking');
  });
});

describe('listeners', () => {
  it('keeps notifying after one listener fails, and reports the failure on its own turn', async () => {
    const h = harness();
    const reports: (() => void)[] = [];
    vi.spyOn(globalThis, 'queueMicrotask').mockImplementation((callback) => {
      reports.push(callback);
    });
    const failing = vi.fn(() => {
      throw new Error('listener failed');
    });
    h.updates.subscribe(failing);
    const after = vi.fn();
    h.updates.subscribe(after);
    await h.updates.refreshRunningVersion();
    expect(failing).toHaveBeenCalledTimes(2);
    expect(after).toHaveBeenCalledTimes(2);
    expect(reports).toHaveLength(2);
    expect(() => reports[0]?.()).toThrow('listener failed');
  });
});
