// The update port: the native update service as five operations with strict
// rules. One operation at a time; an opaque candidate id instead of native
// handles; validated versions, notes and progress; the native guard asked
// right before installing or restarting; every failure one of seven codes.
import { candidateId, platformRandomBytes, type RandomBytes } from './candidate-id';
import { classifyFailure } from './failure-classifier';
import { filterReleaseNotes } from './notes-filter';
import { createProgressTracker, type ProgressListener } from './progress-tracker';
import { updateError, type UpdateErrorCode } from './update-error';
import { isVersionText } from './version-text';

export type NativeAction = 'install' | 'restart';

/** Asked right before the native installation or restart; anything but true refuses. */
export interface UpdateNativeGuard {
  allows(action: NativeAction): boolean;
}

/** What the native update client adapter returns for an offered version. */
export interface NativeCandidate {
  readonly currentVersion: unknown;
  readonly version: unknown;
  readonly body: unknown;
  /** Downloads the package; events reach `onEvent` until the promise settles. */
  download(onEvent: (event: unknown) => void): Promise<void>;
  install(): Promise<void>;
  close(): Promise<void>;
}

export interface NativeUpdateAdapter {
  /** Null when no newer version is offered. */
  check(): Promise<NativeCandidate | null>;
  /** Restarts the program; settles only when the native restart returned or failed. */
  relaunch(): Promise<void>;
}

export interface CandidateDescription {
  readonly id: string;
  readonly currentVersion: string;
  readonly version: string;
  readonly notes: string | null;
}

/** Every operation fails only with an UpdateError. */
export interface UpdatePort {
  check(): Promise<CandidateDescription | null>;
  download(id: string, onProgress: ProgressListener): Promise<void>;
  install(id: string): Promise<void>;
  /** Completes only if the native restart returns. */
  relaunch(): Promise<void>;
  release(id: string): Promise<void>;
}

export interface UpdatePortOptions {
  readonly adapter: NativeUpdateAdapter;
  readonly guard: UpdateNativeGuard;
  /** Default: the page's cryptographic random source; null when there is none. */
  readonly randomBytes?: RandomBytes | null;
}

type CandidateState =
  'checked' | 'downloading' | 'downloaded' | 'installing' | 'installed' | 'failed';

interface CandidateRecord {
  readonly id: string;
  readonly native: NativeCandidate;
  state: CandidateState;
  releaseRequested: boolean;
  closing: Promise<void> | null;
  releasing: Promise<void> | null;
}

const fail = (code: UpdateErrorCode): never => {
  throw updateError(code);
};

/** The guard's answer; a guard that throws counts as a refusal. */
export function guardAllows(guard: UpdateNativeGuard, action: NativeAction): boolean {
  try {
    return guard.allows(action) === true;
  } catch {
    return false;
  }
}

export function createUpdatePort(options: UpdatePortOptions): UpdatePort {
  const { adapter, guard } = options;
  const randomBytes =
    options.randomBytes === undefined ? platformRandomBytes() : options.randomBytes;

  let candidate: CandidateRecord | null = null;
  let inFlight: symbol | null = null;
  // Settles with the operation in flight, whatever its outcome.
  let settled: Promise<void> = Promise.resolve();
  let releasing = false;
  let broken = false;
  let installed = false;
  let relaunched = false;

  /** Runs `operation` alone; refused while another runs, or once the port is spent. */
  const exclusive = <T>(operation: () => Promise<T>): Promise<T> => {
    if (inFlight !== null || releasing || broken || relaunched) {
      return Promise.reject(updateError('UNAVAILABLE'));
    }
    const token = Symbol('update-operation');
    inFlight = token;
    const run = (async () => {
      try {
        return await operation();
      } finally {
        if (inFlight === token) inFlight = null;
      }
    })();
    settled = run.then(
      () => undefined,
      () => undefined,
    );
    return run;
  };

  const take = (id: string, state: CandidateState): CandidateRecord => {
    const held = candidate;
    if (held === null || held.id !== id || held.releaseRequested || held.state !== state) {
      return fail('UNAVAILABLE');
    }
    return held;
  };

  const close = (record: CandidateRecord): Promise<void> => {
    if (record.closing !== null) return record.closing;
    record.releaseRequested = true;
    record.closing = (async () => {
      try {
        await record.native.close();
      } catch {
        // The native side's state is unknown from here on.
        broken = true;
        if (candidate === record) candidate = null;
        fail('UNAVAILABLE');
      }
      if (candidate === record) candidate = null;
    })();
    return record.closing;
  };

  const discard = async (record: CandidateRecord): Promise<void> => {
    record.state = 'failed';
    await close(record).catch(() => undefined);
  };

  const check = () =>
    exclusive(async (): Promise<CandidateDescription | null> => {
      if (candidate !== null || installed) fail('UNAVAILABLE');
      let id: string;
      try {
        if (randomBytes === null) return fail('UNAVAILABLE');
        id = candidateId(randomBytes);
      } catch {
        return fail('UNAVAILABLE');
      }
      let native: NativeCandidate | null;
      try {
        native = await adapter.check();
      } catch (error) {
        throw classifyFailure(error, 'check');
      }
      if (native === null) return null;
      const record: CandidateRecord = {
        id,
        native,
        state: 'checked',
        releaseRequested: false,
        closing: null,
        releasing: null,
      };
      candidate = record;
      try {
        const { currentVersion, version } = native;
        if (!isVersionText(currentVersion) || !isVersionText(version)) {
          return fail('INVALID_METADATA');
        }
        // An offer of the running version again is no update at all.
        if (currentVersion === version) fail('INVALID_METADATA');
        const notes = filterReleaseNotes(native.body);
        return Object.freeze({ id, currentVersion, version, notes });
      } catch (error) {
        await discard(record);
        throw classifyFailure(error, 'check');
      }
    });

  const download = (id: string, onProgress: ProgressListener) =>
    exclusive(async (): Promise<void> => {
      const record = take(id, 'checked');
      const tracker = createProgressTracker(onProgress, () => record.releaseRequested);
      record.state = 'downloading';
      try {
        await record.native.download(tracker.sink);
        tracker.close();
        if (record.releaseRequested) fail('UNAVAILABLE');
        if (tracker.invalid) fail('INVALID_METADATA');
        record.state = 'downloaded';
        tracker.reportFinal();
      } catch (error) {
        tracker.close();
        if (!record.releaseRequested) await discard(record);
        throw classifyFailure(error, 'download', tracker.finished);
      }
    });

  const install = (id: string) =>
    exclusive(async (): Promise<void> => {
      const record = take(id, 'downloaded');
      if (!guardAllows(guard, 'install')) fail('UNAVAILABLE');
      record.state = 'installing';
      try {
        await record.native.install();
      } catch (error) {
        if (!record.releaseRequested) await discard(record);
        throw classifyFailure(error, 'install');
      }
      record.state = 'installed';
      installed = true;
    });

  const relaunch = () =>
    exclusive(async (): Promise<void> => {
      if (!installed) fail('RESTART_FAILED');
      try {
        if (candidate !== null) await close(candidate);
        if (!guardAllows(guard, 'restart')) fail('UNAVAILABLE');
        await adapter.relaunch();
      } catch (error) {
        throw classifyFailure(error, 'relaunch');
      }
      // The native restart returned: its outcome is unknown, so nothing more is done.
      installed = false;
      relaunched = true;
    });

  const release = (id: string): Promise<void> => {
    const record = candidate;
    if (record === null || record.id !== id) return Promise.reject(updateError('UNAVAILABLE'));
    if (record.releasing !== null) return record.releasing;
    record.releaseRequested = true;
    // From here on the release counts as the operation in flight.
    releasing = true;
    const pending = inFlight === null ? Promise.resolve() : settled;
    record.releasing = (async () => {
      try {
        await pending;
        await close(record);
      } finally {
        releasing = false;
      }
    })();
    return record.releasing;
  };

  return Object.freeze({ check, download, install, relaunch, release });
}
