import { describe, expect, it, vi } from 'vitest';
import { maxProgressReports, type ProgressReport } from './progress-tracker';
import { updateError, type UpdateErrorCode } from './update-error';
import { createUpdatePort, type UpdateNativeGuard, type UpdatePort } from './update-port';
import { downloadEvents, StandInNative } from './test-support';

function setUp(guard: UpdateNativeGuard = { allows: () => true }) {
  const native = new StandInNative();
  let counter = 0;
  const port = createUpdatePort({
    adapter: native.adapter,
    guard,
    randomBytes: (target) => target.fill(++counter),
  });
  return { native, port };
}

const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => null,
    (error: unknown) => error,
  );

async function downloaded(port: UpdatePort): Promise<string> {
  const candidate = await port.check();
  if (candidate === null) throw new Error('no candidate');
  await port.download(candidate.id, () => undefined);
  return candidate.id;
}

describe('check', () => {
  it('answers null when nothing newer is offered, and the description of an offer', async () => {
    const { native, port } = setUp();
    native.offer = null;
    await expect(port.check()).resolves.toBeNull();

    native.offer = { currentVersion: '0.1.7', version: '0.1.8', body: '<b>Neu</b>: schneller.' };
    const candidate = await port.check();
    expect(candidate).toEqual({
      id: expect.stringMatching(/^[0-9a-f]{32}$/),
      currentVersion: '0.1.7',
      version: '0.1.8',
      notes: 'Neu: schneller.',
    });
    expect(Object.isFrozen(candidate)).toBe(true);
  });

  it.each([
    ['equal versions', { currentVersion: '0.1.8', version: '0.1.8' }],
    ['a version of 97 characters', { currentVersion: '0.1.7', version: `1.0.0-${'a'.repeat(91)}` }],
    ['a leading zero', { currentVersion: '0.1.7', version: '1.02.0' }],
    ['a running version that is no version text', { currentVersion: 7, version: '0.1.8' }],
    ['notes that are not text', { currentVersion: '0.1.7', version: '0.1.8', body: 5 }],
  ])('fails with INVALID_METADATA for %s and closes the native candidate', async (_name, offer) => {
    const { native, port } = setUp();
    native.offer = offer;
    expect(await failure(port.check())).toBe(updateError('INVALID_METADATA'));
    expect(native.calls).toEqual(['check', 'close']);
    // Nothing is held any more: the next check asks again.
    native.offer = { currentVersion: '0.1.7', version: '0.1.8' };
    await expect(port.check()).resolves.not.toBeNull();
  });

  it('accepts a version of exactly 96 characters', async () => {
    const { native, port } = setUp();
    native.offer = { currentVersion: '0.1.7', version: `1.0.0-${'a'.repeat(90)}` };
    await expect(port.check()).resolves.not.toBeNull();
  });

  it('is refused while a candidate is held, and works again after its release', async () => {
    const { native, port } = setUp();
    const first = await port.check();
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
    expect(native.count('check')).toBe(1);
    await port.release(first?.id ?? '');
    const second = await port.check();
    expect(second?.id).not.toBe(first?.id);
  });

  it('is refused without a source of random bytes, before anything native runs', async () => {
    const native = new StandInNative();
    const port = createUpdatePort({
      adapter: native.adapter,
      guard: { allows: () => true },
      randomBytes: null,
    });
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
    expect(native.calls).toEqual([]);
  });

  it('classifies a native failure for the check', async () => {
    const { native, port } = setUp();
    native.fail('check', new Error('update platform not found in the update metadata'));
    expect(await failure(port.check())).toBe(updateError('INVALID_METADATA'));
    native.fail('check', Object.assign(new Error('anything'), { code: 'NETWORK' }));
    expect(await failure(port.check())).toBe(updateError('NETWORK'));
  });
});

describe('exclusive run', () => {
  it('refuses a second operation while one is in flight, and clears the marker when it settles', async () => {
    const { native, port } = setUp();
    const held = native.hold('check');
    const first = port.check();
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
    expect(await failure(port.relaunch())).toBe(updateError('UNAVAILABLE'));
    held.resolve();
    const candidate = await first;
    const download = port.download(candidate?.id ?? '', () => undefined);
    expect(await failure(port.install(candidate?.id ?? ''))).toBe(updateError('UNAVAILABLE'));
    await download;
    await expect(port.install(candidate?.id ?? '')).resolves.toBeUndefined();
  });

  it('refuses steps for another id or in the wrong state', async () => {
    const { port } = setUp();
    const candidate = await port.check();
    const id = candidate?.id ?? '';
    expect(await failure(port.download('f'.repeat(32), () => undefined))).toBe(
      updateError('UNAVAILABLE'),
    );
    expect(await failure(port.install(id))).toBe(updateError('UNAVAILABLE'));
    await port.download(id, () => undefined);
    expect(await failure(port.download(id, () => undefined))).toBe(updateError('UNAVAILABLE'));
  });
});

describe('download', () => {
  it('reports the progress of a valid sequence and a final report', async () => {
    const { native, port } = setUp();
    native.events = [
      { event: 'Started', data: { contentLength: 10 } },
      { event: 'Progress', data: { chunkLength: 4 } },
      { event: 'Progress', data: { chunkLength: 6 } },
      { event: 'Finished' },
    ];
    const candidate = await port.check();
    const reports: ProgressReport[] = [];
    await port.download(candidate?.id ?? '', (report) => reports.push(report));
    expect(reports).toEqual([
      { receivedBytes: 0, totalBytes: 10 },
      { receivedBytes: 4, totalBytes: 10 },
      { receivedBytes: 10, totalBytes: 10 },
      { receivedBytes: 10, totalBytes: 10 },
    ]);
    expect(reports.every((report) => Object.isFrozen(report))).toBe(true);
  });

  it('knows no total when the length is null or absent', async () => {
    const { native, port } = setUp();
    native.events = [
      { event: 'Started', data: {} },
      { event: 'Progress', data: { chunkLength: 512 } },
      { event: 'Finished' },
    ];
    const candidate = await port.check();
    const reports: ProgressReport[] = [];
    await port.download(candidate?.id ?? '', (report) => reports.push(report));
    expect(reports.at(-1)).toEqual({ receivedBytes: 512, totalBytes: null });
  });

  const started = { event: 'Started', data: { contentLength: 8 } };
  const chunk = (chunkLength: unknown) => ({ event: 'Progress', data: { chunkLength } });
  const finished = { event: 'Finished' };
  it.each<[string, unknown[]]>([
    ['Progress before Started', [chunk(1), started, finished]],
    ['a second Started', [started, started, finished]],
    ['a chunk past the announced length', [started, chunk(5), chunk(4), finished]],
    ['an unknown event name', [started, { event: 'Paused' }, finished]],
    ['a second Finished', [started, chunk(8), finished, finished]],
    ['Started after Finished', [finished, started]],
    ['a negative length', [{ event: 'Started', data: { contentLength: -1 } }, finished]],
    ['a fractional chunk', [started, chunk(1.5), finished]],
    ['Started without data', [{ event: 'Started' }, finished]],
    ['an event that is not an object', [started, 'Progress', finished]],
    [
      'an event whose reading throws',
      [
        started,
        Object.defineProperty({}, 'event', {
          enumerable: true,
          get() {
            throw new Error('trap');
          },
        }),
        finished,
      ],
    ],
  ])('fails a completed download with INVALID_METADATA after %s', async (_name, events) => {
    const { native, port } = setUp();
    native.events = events;
    const candidate = await port.check();
    const onProgress = vi.fn();
    expect(await failure(port.download(candidate?.id ?? '', onProgress))).toBe(
      updateError('INVALID_METADATA'),
    );
    // The candidate is discarded: nothing is left to install.
    expect(native.calls).toEqual(['check', 'download', 'close']);
    expect(await failure(port.install(candidate?.id ?? ''))).toBe(updateError('UNAVAILABLE'));
  });

  it.each<[string, unknown[], UpdateErrorCode]>([
    ['before Finished', downloadEvents(8).slice(0, -1), 'NETWORK'],
    ['after Finished', downloadEvents(8), 'UNTRUSTED_ARTIFACT'],
  ])('classifies a failure %s', async (_name, events, code) => {
    const { native, port } = setUp();
    const candidate = await port.check();
    native.next('download', async (emit) => {
      for (const event of events) emit(event);
      throw new Error('native service failed');
    });
    expect(await failure(port.download(candidate?.id ?? '', () => undefined))).toBe(
      updateError(code),
    );
    expect(native.count('close')).toBe(1);
  });

  it('makes at most 2048 ordinary reports plus the final one', async () => {
    const { native, port } = setUp();
    native.events = [
      { event: 'Started', data: { contentLength: 3000 } },
      ...Array.from({ length: 2999 }, () => ({ event: 'Progress', data: { chunkLength: 1 } })),
      { event: 'Progress', data: { chunkLength: 1 } },
      { event: 'Finished' },
    ];
    const candidate = await port.check();
    const reports: ProgressReport[] = [];
    await port.download(candidate?.id ?? '', (report) => reports.push(report));
    expect(reports).toHaveLength(maxProgressReports + 1);
    expect(reports.at(-1)).toEqual({ receivedBytes: 3000, totalBytes: 3000 });
  });

  it('ignores a listener that throws and events after the download settled', async () => {
    const { native, port } = setUp();
    let late: ((event: unknown) => void) | null = null;
    native.next('download', async (emit) => {
      late = emit;
      for (const event of downloadEvents(4)) emit(event);
    });
    const candidate = await port.check();
    const onProgress = vi.fn(() => {
      throw new Error('listener failed');
    });
    await port.download(candidate?.id ?? '', onProgress);
    const calls = onProgress.mock.calls.length;
    (late as ((event: unknown) => void) | null)?.({
      event: 'Progress',
      data: { chunkLength: 1 },
    });
    expect(onProgress).toHaveBeenCalledTimes(calls);
    await expect(port.install(candidate?.id ?? '')).resolves.toBeUndefined();
  });
});

describe('install', () => {
  it('asks the guard first; a refusal leaves the candidate downloaded', async () => {
    let allowed = false;
    const { native, port } = setUp({ allows: (action) => allowed && action === 'install' });
    const id = await downloaded(port);
    expect(await failure(port.install(id))).toBe(updateError('UNAVAILABLE'));
    expect(native.count('install')).toBe(0);
    allowed = true;
    await port.install(id);
    expect(native.count('install')).toBe(1);
  });

  it.each([
    [
      'a guard that throws',
      () => {
        throw new Error('guard failed');
      },
    ],
    ['a guard answering a truthy non-boolean', () => 1 as unknown as boolean],
  ])('counts %s as a refusal', async (_name, allows) => {
    const { native, port } = setUp({ allows });
    const id = await downloaded(port);
    expect(await failure(port.install(id))).toBe(updateError('UNAVAILABLE'));
    expect(native.count('install')).toBe(0);
  });

  it('classifies a failed installation and discards the candidate', async () => {
    const { native, port } = setUp();
    const id = await downloaded(port);
    native.fail(
      'install',
      new Error('failed to move the new program into place: Permission denied'),
    );
    expect(await failure(port.install(id))).toBe(updateError('INSTALL_DENIED'));
    expect(native.calls.at(-1)).toBe('close');
    await expect(port.check()).resolves.not.toBeNull();
  });

  it('after a successful installation refuses a new check', async () => {
    const { port } = setUp();
    await port.install(await downloaded(port));
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
  });
});

describe('relaunch', () => {
  it('fails with RESTART_FAILED without a prior installation', async () => {
    const { native, port } = setUp();
    expect(await failure(port.relaunch())).toBe(updateError('RESTART_FAILED'));
    expect(native.calls).toEqual([]);
  });

  it('closes the candidate, asks the guard and restarts', async () => {
    const actions: string[] = [];
    const { native, port } = setUp({
      allows: (action) => {
        actions.push(action);
        return true;
      },
    });
    await port.install(await downloaded(port));
    native.fail('relaunch', new Error('restart failed: Permission denied'));
    expect(await failure(port.relaunch())).toBe(updateError('RESTART_FAILED'));
    expect(native.calls.slice(-2)).toEqual(['close', 'relaunch']);
    expect(actions).toEqual(['install', 'restart']);
    // A failed restart may be tried again.
    native.relaunchReturns = true;
    await expect(port.relaunch()).resolves.toBeUndefined();
    expect(native.count('close')).toBe(1);
  });

  it('is refused by the guard without restarting', async () => {
    const { native, port } = setUp({ allows: (action) => action === 'install' });
    await port.install(await downloaded(port));
    expect(await failure(port.relaunch())).toBe(updateError('UNAVAILABLE'));
    expect(native.count('relaunch')).toBe(0);
  });

  it('refuses everything after a restart that returned', async () => {
    const { native, port } = setUp();
    const id = await downloaded(port);
    await port.install(id);
    native.relaunchReturns = true;
    await port.relaunch();
    for (const operation of [port.check(), port.relaunch(), port.install(id)]) {
      expect(await failure(operation)).toBe(updateError('UNAVAILABLE'));
    }
  });
});

describe('release', () => {
  it('fails for an unknown id and gives the same outcome twice', async () => {
    const { native, port } = setUp();
    expect(await failure(port.release('0'.repeat(32)))).toBe(updateError('UNAVAILABLE'));
    const candidate = await port.check();
    const first = port.release(candidate?.id ?? '');
    expect(port.release(candidate?.id ?? '')).toBe(first);
    await first;
    expect(native.count('close')).toBe(1);
  });

  it('waits for the operation in flight, refusing others meanwhile, then closes', async () => {
    const { native, port } = setUp();
    const candidate = await port.check();
    const id = candidate?.id ?? '';
    const held = native.hold('download', downloadEvents(8).slice(0, 2));
    const reports = vi.fn();
    const download = failure(port.download(id, reports));
    const release = port.release(id);
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
    expect(native.count('close')).toBe(0);
    const reportsBefore = reports.mock.calls.length;
    held.resolve();
    expect(await download).toBe(updateError('UNAVAILABLE'));
    await release;
    expect(reports).toHaveBeenCalledTimes(reportsBefore);
    expect(native.calls).toEqual(['check', 'download', 'close']);
    await expect(port.check()).resolves.not.toBeNull();
  });

  it('breaks the port for good when the native close fails', async () => {
    const { native, port } = setUp();
    const candidate = await port.check();
    native.fail('close', new Error('unknown resource id'));
    expect(await failure(port.release(candidate?.id ?? ''))).toBe(updateError('UNAVAILABLE'));
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
    expect(native.count('check')).toBe(1);
  });
});
