// The update controller: checks, downloads, installs and restarts through the
// update port, one operation at a time. State changes go through the pure
// transition; this runner owns the reservation, the work-safety lease, the
// live candidate and the flight that the native guard asks about.
import { isObjectValue, readOwnMember } from '../../foundation/contract';
import {
  isUpdateErrorCode,
  isVersionText,
  type UpdatePort,
  type VersionSource,
} from '../../foundation/update-port';
import { sanitiseReleaseNotes } from './release-notes';
import {
  candidateOf,
  initialUpdateState,
  mayCheck,
  mayDownload,
  mayInstall,
  mayRestart,
  safetyReasons,
  type SafetyAction,
  type SafetyReason,
  type UpdateCandidate,
  type UpdateEvent,
  type UpdateProblem,
  type UpdateState,
} from './update-state';
import { transitionUpdate } from './update-transition';

/** What the controller uses of the work gate's work-safety service; answers are read defensively. */
export interface UpdateWorkSafety {
  acquire(action: SafetyAction): unknown;
}

export interface UpdateControllerOptions {
  /** Absent for builds without native updates: the controller starts as `unavailable`. */
  readonly port?: UpdatePort | null;
  readonly versionSource?: VersionSource | null;
  readonly workSafety?: UpdateWorkSafety | null;
}

export interface UpdateController {
  getState(): UpdateState;
  subscribe(listener: () => void): () => void;
  check(): Promise<void>;
  download(): Promise<void>;
  install(): Promise<void>;
  restart(): Promise<void>;
  refreshRunningVersion(): Promise<void>;
  /** True only while this controller's own flight for `action` is live. */
  permitsNativeEntry(action: unknown): boolean;
  dispose(): void;
}

interface Lease {
  stillValid(): boolean;
  release(): void;
}

interface Flight {
  readonly token: symbol;
  readonly generation: number;
  readonly action: SafetyAction;
  readonly lease: Lease;
}

const unknownProblem: UpdateProblem = Object.freeze({ kind: 'unknown' });

function problemOf(error: unknown): UpdateProblem {
  const code = readOwnMember(error, 'code');
  return code.kind === 'value' && isUpdateErrorCode(code.value)
    ? Object.freeze({ kind: 'code', code: code.value })
    : unknownProblem;
}

const invalidMetadata: UpdateProblem = Object.freeze({ kind: 'code', code: 'INVALID_METADATA' });
const restartReturned: UpdateProblem = Object.freeze({ kind: 'code', code: 'RESTART_FAILED' });

function member(source: unknown, key: string): unknown {
  const read = readOwnMember(source, key);
  return read.kind === 'value' ? read.value : undefined;
}

/** The candidate of a check's answer, or null when the answer is unusable. */
function readCandidate(description: unknown): UpdateCandidate | null {
  if (!isObjectValue(description)) return null;
  const id = member(description, 'id');
  const currentVersion = member(description, 'currentVersion');
  const version = member(description, 'version');
  const notes = member(description, 'notes');
  if (typeof id !== 'string' || id === '') return null;
  if (!isVersionText(currentVersion) || !isVersionText(version) || currentVersion === version) {
    return null;
  }
  if (notes !== null && typeof notes !== 'string') return null;
  return Object.freeze({ id, currentVersion, version, notes: sanitiseReleaseNotes(notes) });
}

const isCount = (value: unknown): value is number =>
  typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;

/** Known reasons once each, in order of first appearance; UNKNOWN when none is left. */
function readReasons(value: unknown): readonly SafetyReason[] {
  const list: SafetyReason[] = [];
  if (Array.isArray(value)) {
    for (let index = 0; index < value.length; index += 1) {
      const reason = member(value, String(index));
      if (
        (safetyReasons as readonly unknown[]).includes(reason) &&
        !list.includes(reason as SafetyReason)
      ) {
        list.push(reason as SafetyReason);
      }
    }
  }
  return Object.freeze(list.length === 0 ? ['UNKNOWN'] : list);
}

function callQuietly(target: object, fn: unknown): void {
  if (typeof fn !== 'function') return;
  try {
    Reflect.apply(fn, target, []);
  } catch {
    // Releasing what could not be used is best effort.
  }
}

class UpdateControllerRunner implements UpdateController {
  readonly #port: UpdatePort | null;
  readonly #versionSource: VersionSource | null;
  readonly #workSafety: UpdateWorkSafety | null;
  #state: UpdateState;
  readonly #listeners = new Set<{ readonly listener: () => void }>();
  #owner: symbol | null = null;
  #flight: Flight | null = null;
  #liveCandidate: string | null = null;

  constructor(options: UpdateControllerOptions) {
    this.#port = options.port ?? null;
    this.#versionSource = options.versionSource ?? null;
    this.#workSafety = options.workSafety ?? null;
    this.#state = initialUpdateState({
      port: this.#port !== null,
      versionSource: this.#versionSource !== null,
    });
  }

  getState(): UpdateState {
    return this.#state;
  }

  subscribe(listener: () => void): () => void {
    const entry = { listener };
    this.#listeners.add(entry);
    return () => {
      this.#listeners.delete(entry);
    };
  }

  /** Applies an event; answers whether the state changed. */
  #dispatch(event: UpdateEvent): boolean {
    const next = transitionUpdate(this.#state, event);
    if (next === this.#state) return false;
    this.#state = next;
    for (const entry of [...this.#listeners]) {
      if (!this.#listeners.has(entry)) continue;
      try {
        entry.listener();
      } catch (error) {
        // One failing listener must not stop the others; report it on its own turn.
        queueMicrotask(() => {
          throw error;
        });
      }
    }
    return true;
  }

  #reserve(): symbol | null {
    if (this.#owner !== null) return null;
    const token = Symbol('update-operation');
    this.#owner = token;
    return token;
  }

  #stillOwns(token: symbol, generation: number, lease: Lease | null): boolean {
    if (this.#owner !== token) return false;
    if (this.#state.lifecycle !== 'ready' || this.#state.generation !== generation) return false;
    if (lease === null) return true;
    try {
      return lease.stillValid() === true;
    } catch {
      return false;
    }
  }

  #finish(token: symbol, lease: Lease | null): void {
    if (this.#flight?.token === token) this.#flight = null;
    if (lease !== null) callQuietly(lease, lease.release);
    if (this.#owner === token) this.#owner = null;
    if (this.#state.lifecycle === 'disposed') void this.#releaseLiveCandidate();
  }

  async #releaseLiveCandidate(): Promise<void> {
    const id = this.#liveCandidate;
    if (id === null || this.#port === null) return;
    this.#liveCandidate = null;
    try {
      await this.#port.release(id);
    } catch {
      // The port refuses a release of what it no longer holds.
    }
  }

  /** The work-safety lease for `action`, or null after reporting the refusal. */
  #acquireLease(action: SafetyAction): Lease | null {
    const refuse = (reasons: readonly SafetyReason[] = ['UNKNOWN']): null => {
      this.#dispatch({ type: 'safety-blocked', action, reasons });
      return null;
    };
    if (this.#workSafety === null) return refuse();
    let result: unknown;
    try {
      result = this.#workSafety.acquire(action);
    } catch {
      return refuse();
    }
    const kind = member(result, 'kind');
    if (kind === 'blocked') return refuse(readReasons(member(result, 'reasons')));
    const lease = kind === 'acquired' ? member(result, 'lease') : undefined;
    if (!isObjectValue(lease)) return refuse();
    const stillValid = member(lease, 'stillValid');
    const release = member(lease, 'release');
    if (typeof stillValid !== 'function' || typeof release !== 'function') {
      callQuietly(lease, release);
      return refuse();
    }
    const usable: Lease = {
      stillValid: () => Reflect.apply(stillValid, lease, []) === true,
      release: () => callQuietly(lease, release),
    };
    let valid: boolean;
    try {
      valid = usable.stillValid();
    } catch {
      valid = false;
    }
    if (!valid) {
      usable.release();
      return refuse();
    }
    return usable;
  }

  async check(): Promise<void> {
    const port = this.#port;
    if (port === null || !mayCheck(this.#state)) return;
    const token = this.#reserve();
    if (token === null) return;
    if (!this.#dispatch({ type: 'check-requested' })) {
      this.#owner = null;
      return;
    }
    const generation = this.#state.generation;
    try {
      // The port holds one candidate at a time: the last one goes first.
      await this.#releaseLiveCandidate();
      if (!this.#stillOwns(token, generation, null)) return;
      let description: unknown;
      try {
        description = await port.check();
      } catch (error) {
        this.#dispatch({ type: 'check-failed', generation, problem: problemOf(error) });
        return;
      }
      if (description === null) {
        this.#dispatch({ type: 'check-succeeded', generation, candidate: null });
        return;
      }
      // Whatever the port holds for the answer is given back before the next check.
      const id = member(description, 'id');
      if (typeof id === 'string' && id !== '') this.#liveCandidate = id;
      const candidate = readCandidate(description);
      if (candidate === null) {
        this.#dispatch({ type: 'check-failed', generation, problem: invalidMetadata });
        return;
      }
      this.#dispatch({ type: 'check-succeeded', generation, candidate });
    } finally {
      this.#finish(token, null);
    }
  }

  async download(): Promise<void> {
    const port = this.#port;
    const candidate = candidateOf(this.#state);
    if (port === null || candidate === null || !mayDownload(this.#state)) return;
    const token = this.#reserve();
    if (token === null) return;
    if (!this.#dispatch({ type: 'download-requested' })) {
      this.#owner = null;
      return;
    }
    const generation = this.#state.generation;
    try {
      if (!this.#stillOwns(token, generation, null)) return;
      const onProgress = (report: unknown): void => {
        const receivedBytes = member(report, 'receivedBytes');
        const totalBytes = member(report, 'totalBytes');
        if (!isCount(receivedBytes)) return;
        if (totalBytes !== undefined && totalBytes !== null && !isCount(totalBytes)) return;
        this.#dispatch({
          type: 'download-progress',
          generation,
          progress: { receivedBytes, totalBytes: isCount(totalBytes) ? totalBytes : null },
        });
      };
      try {
        await port.download(candidate.id, onProgress);
      } catch (error) {
        this.#dispatch({ type: 'download-failed', generation, problem: problemOf(error) });
        return;
      }
      this.#dispatch({ type: 'download-succeeded', generation });
    } finally {
      this.#finish(token, null);
    }
  }

  async install(): Promise<void> {
    const port = this.#port;
    const candidate = candidateOf(this.#state);
    if (port === null || candidate === null || !mayInstall(this.#state)) return;
    await this.#leased('install', async (generation) => {
      try {
        await port.install(candidate.id);
      } catch (error) {
        this.#dispatch({ type: 'install-failed', generation, problem: problemOf(error) });
        return;
      }
      this.#dispatch({ type: 'install-succeeded', generation });
    });
  }

  async restart(): Promise<void> {
    const port = this.#port;
    if (port === null || !mayRestart(this.#state)) return;
    await this.#leased('restart', async (generation) => {
      try {
        await port.relaunch();
      } catch (error) {
        this.#dispatch({ type: 'restart-failed', generation, problem: problemOf(error) });
        return;
      }
      // A restart that returns has not replaced the program: the installed
      // version needs a restart by hand, and the feature areas must not stay
      // blocked as if the program were going away.
      this.#dispatch({ type: 'restart-failed', generation, problem: restartReturned });
    });
  }

  /** Runs the native step of `action` under a work-safety lease. */
  async #leased(action: SafetyAction, step: (generation: number) => Promise<void>): Promise<void> {
    const token = this.#reserve();
    if (token === null) return;
    const lease = this.#acquireLease(action);
    if (lease === null) {
      this.#owner = null;
      return;
    }
    if (!this.#dispatch({ type: action === 'install' ? 'install-started' : 'restart-started' })) {
      this.#finish(token, lease);
      return;
    }
    const generation = this.#state.generation;
    this.#flight = { token, generation, action, lease };
    try {
      if (!this.#stillOwns(token, generation, lease)) {
        // The lease died while the step began: new work appeared.
        this.#dispatch({ type: 'operation-aborted', generation, action, reasons: ['UNKNOWN'] });
        return;
      }
      await step(generation);
    } finally {
      this.#finish(token, lease);
    }
  }

  async refreshRunningVersion(): Promise<void> {
    const source = this.#versionSource;
    if (source === null || this.#state.lifecycle !== 'ready') return;
    this.#dispatch({ type: 'running-version-requested' });
    const sequence = this.#state.versionSequence;
    let version: unknown;
    try {
      version = await source.getCurrentVersion();
    } catch {
      this.#dispatch({ type: 'running-version-failed', sequence });
      return;
    }
    this.#dispatch(
      isVersionText(version)
        ? { type: 'running-version-succeeded', sequence, version }
        : { type: 'running-version-failed', sequence },
    );
  }

  permitsNativeEntry(action: unknown): boolean {
    const flight = this.#flight;
    return (
      flight !== null &&
      flight.action === action &&
      this.#stillOwns(flight.token, flight.generation, flight.lease)
    );
  }

  dispose(): void {
    if (!this.#dispatch({ type: 'disposed' })) return;
    if (this.#owner === null) void this.#releaseLiveCandidate();
  }
}

export function createUpdateController(options: UpdateControllerOptions = {}): UpdateController {
  return new UpdateControllerRunner(options);
}
