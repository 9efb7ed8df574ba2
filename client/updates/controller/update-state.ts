// The update controller's state record, its events and the predicates that
// say which step the state allows. Plain immutable data.
import type { UpdateErrorCode } from '../../foundation/update-port';

export type { UpdateErrorCode };

export type UpdateProblem =
  { readonly kind: 'code'; readonly code: UpdateErrorCode } | { readonly kind: 'unknown' };

export type SafetyReason =
  'UNSAVED_WORK' | 'WRITE_PENDING' | 'AUTH_TRANSITION' | 'NOT_PERMITTED' | 'UNKNOWN';

export const safetyReasons: readonly SafetyReason[] = [
  'UNSAVED_WORK',
  'WRITE_PENDING',
  'AUTH_TRANSITION',
  'NOT_PERMITTED',
  'UNKNOWN',
];

export type SafetyAction = 'install' | 'restart';

export interface SafetyBlock {
  readonly action: SafetyAction;
  readonly reasons: readonly SafetyReason[];
}

export interface UpdateCandidate {
  readonly id: string;
  readonly currentVersion: string;
  readonly version: string;
  /** Sanitised release notes, or null. */
  readonly notes: string | null;
}

export interface DownloadProgress {
  readonly receivedBytes: number;
  /** Null when the size is not known. */
  readonly totalBytes: number | null;
}

export type FailedStage = 'check' | 'download' | 'install';

export type UpdateStatus =
  | { readonly kind: 'idle' }
  | { readonly kind: 'checking' }
  | { readonly kind: 'current' }
  | { readonly kind: 'available'; readonly candidate: UpdateCandidate }
  | {
      readonly kind: 'downloading';
      readonly candidate: UpdateCandidate;
      readonly progress: DownloadProgress | null;
    }
  | { readonly kind: 'downloaded'; readonly candidate: UpdateCandidate }
  | { readonly kind: 'installing'; readonly candidate: UpdateCandidate }
  | { readonly kind: 'restart-required'; readonly version: string }
  | { readonly kind: 'restarting'; readonly version: string }
  | { readonly kind: 'failed'; readonly stage: FailedStage; readonly problem: UpdateProblem }
  | { readonly kind: 'unavailable' };

export type UpdateStatusKind = UpdateStatus['kind'];

export type RunningVersion =
  | { readonly kind: 'unknown' }
  | { readonly kind: 'known'; readonly version: string }
  | { readonly kind: 'unavailable' };

export type FocusTarget = 'primary' | 'notice';

export interface FocusRequest {
  readonly sequence: number;
  readonly target: FocusTarget;
}

export interface UpdateState {
  readonly lifecycle: 'ready' | 'disposed';
  readonly status: UpdateStatus;
  readonly runningVersion: RunningVersion;
  /** Counter of running-version queries; only the latest answer counts. */
  readonly versionSequence: number;
  readonly versionSource: 'present' | 'absent';
  /** The version of the last candidate found, or null. */
  readonly offeredVersion: string | null;
  /** The last candidate's sanitised notes, or null. */
  readonly notes: string | null;
  readonly safetyBlock: SafetyBlock | null;
  /** True after an automatic restart failed. */
  readonly manualRestartRequired: boolean;
  /** Raised whenever an operation starts a new status; older results are ignored. */
  readonly generation: number;
  readonly focus: FocusRequest | null;
  readonly focusSequence: number;
}

export type UpdateEvent =
  | { readonly type: 'check-requested' }
  | {
      readonly type: 'check-succeeded';
      readonly generation: number;
      readonly candidate: UpdateCandidate | null;
    }
  | { readonly type: 'check-failed'; readonly generation: number; readonly problem: UpdateProblem }
  | { readonly type: 'download-requested' }
  | {
      readonly type: 'download-progress';
      readonly generation: number;
      readonly progress: DownloadProgress;
    }
  | { readonly type: 'download-succeeded'; readonly generation: number }
  | {
      readonly type: 'download-failed';
      readonly generation: number;
      readonly problem: UpdateProblem;
    }
  | { readonly type: 'install-started' }
  | { readonly type: 'install-succeeded'; readonly generation: number }
  | {
      readonly type: 'install-failed';
      readonly generation: number;
      readonly problem: UpdateProblem;
    }
  | { readonly type: 'restart-started' }
  | {
      readonly type: 'restart-failed';
      readonly generation: number;
      readonly problem: UpdateProblem;
    }
  | {
      readonly type: 'safety-blocked';
      readonly action: SafetyAction;
      readonly reasons: readonly SafetyReason[];
    }
  | {
      readonly type: 'operation-aborted';
      readonly generation: number;
      readonly action: SafetyAction;
      readonly reasons: readonly SafetyReason[];
    }
  | { readonly type: 'running-version-requested' }
  | {
      readonly type: 'running-version-succeeded';
      readonly sequence: number;
      readonly version: string;
    }
  | { readonly type: 'running-version-failed'; readonly sequence: number }
  | { readonly type: 'disposed' };

export type UpdateEventType = UpdateEvent['type'];

export function initialUpdateState(options: {
  readonly port: boolean;
  readonly versionSource: boolean;
}): UpdateState {
  return {
    lifecycle: 'ready',
    status: options.port ? { kind: 'idle' } : { kind: 'unavailable' },
    runningVersion: { kind: 'unknown' },
    versionSequence: 0,
    versionSource: options.versionSource ? 'present' : 'absent',
    offeredVersion: null,
    notes: null,
    safetyBlock: null,
    manualRestartRequired: false,
    generation: 0,
    focus: null,
    focusSequence: 0,
  };
}

export function isBusy(state: UpdateState): boolean {
  const { kind } = state.status;
  return (
    kind === 'checking' || kind === 'downloading' || kind === 'installing' || kind === 'restarting'
  );
}

export function mayCheck(state: UpdateState): boolean {
  const { kind } = state.status;
  return (
    state.lifecycle === 'ready' &&
    !isBusy(state) &&
    (kind === 'idle' || kind === 'current' || kind === 'available' || kind === 'failed')
  );
}

export function mayDownload(state: UpdateState): boolean {
  return state.lifecycle === 'ready' && !isBusy(state) && state.status.kind === 'available';
}

export function mayInstall(state: UpdateState): boolean {
  return state.lifecycle === 'ready' && !isBusy(state) && state.status.kind === 'downloaded';
}

export function mayRestart(state: UpdateState): boolean {
  return state.lifecycle === 'ready' && !isBusy(state) && state.status.kind === 'restart-required';
}

export function candidateOf(state: UpdateState): UpdateCandidate | null {
  const { status } = state;
  switch (status.kind) {
    case 'available':
    case 'downloading':
    case 'downloaded':
    case 'installing':
      return status.candidate;
    default:
      return null;
  }
}

/**
 * Whether an update is under way for the user to finish: found, downloading
 * or downloaded, installing, or installed and waiting for the restart.
 */
export function isUpdatePending(state: UpdateState): boolean {
  if (state.lifecycle !== 'ready') return false;
  const { kind } = state.status;
  return candidateOf(state) !== null || kind === 'restart-required' || kind === 'restarting';
}
