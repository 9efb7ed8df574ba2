// The pure transition of the update state. An event that does not apply
// answers the very same record, so that nobody is notified.
import {
  candidateOf,
  isBusy,
  mayCheck,
  mayDownload,
  mayInstall,
  mayRestart,
  type DownloadProgress,
  type FailedStage,
  type FocusTarget,
  type SafetyAction,
  type SafetyReason,
  type UpdateEvent,
  type UpdateProblem,
  type UpdateState,
  type UpdateStatus,
} from './update-state';

function focus(state: UpdateState, target: FocusTarget): UpdateState {
  const sequence = state.focusSequence + 1;
  return { ...state, focusSequence: sequence, focus: { sequence, target } };
}

/** A new status started by an operation: the safety block goes, the generation moves on. */
function advance(state: UpdateState, status: UpdateStatus): UpdateState {
  return { ...state, status, safetyBlock: null, generation: state.generation + 1 };
}

function failAt(state: UpdateState, stage: FailedStage, problem: UpdateProblem): UpdateState {
  return focus(
    { ...state, status: { kind: 'failed', stage, problem }, safetyBlock: null },
    'notice',
  );
}

function blocked(
  state: UpdateState,
  status: UpdateStatus,
  action: SafetyAction,
  reasons: readonly SafetyReason[],
): UpdateState {
  return focus({ ...state, status, safetyBlock: { action, reasons } }, 'notice');
}

const isLive = (state: UpdateState, generation: number): boolean =>
  state.lifecycle === 'ready' && state.generation === generation;

const isCount = (value: unknown): value is number =>
  typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;

/** A progress report that fits the previous one: nothing shrinks, a known total stays. */
export function isPlausibleProgress(
  next: DownloadProgress,
  previous: DownloadProgress | null,
): boolean {
  if (!isCount(next.receivedBytes)) return false;
  if (
    next.totalBytes !== null &&
    (!isCount(next.totalBytes) || next.totalBytes < next.receivedBytes)
  ) {
    return false;
  }
  if (previous === null) return true;
  if (next.receivedBytes < previous.receivedBytes) return false;
  return previous.totalBytes === null || next.totalBytes === previous.totalBytes;
}

export function transitionUpdate(state: UpdateState, event: UpdateEvent): UpdateState {
  const { status } = state;
  switch (event.type) {
    case 'check-requested':
      if (!mayCheck(state)) return state;
      return advance({ ...state, offeredVersion: null, notes: null }, { kind: 'checking' });

    case 'check-succeeded':
      if (!isLive(state, event.generation) || status.kind !== 'checking') return state;
      if (event.candidate === null)
        return focus({ ...state, status: { kind: 'current' } }, 'primary');
      return focus(
        {
          ...state,
          status: { kind: 'available', candidate: event.candidate },
          offeredVersion: event.candidate.version,
          notes: event.candidate.notes,
        },
        'primary',
      );

    case 'check-failed':
      if (!isLive(state, event.generation) || status.kind !== 'checking') return state;
      return failAt(state, 'check', event.problem);

    case 'download-requested': {
      const candidate = candidateOf(state);
      if (!mayDownload(state) || candidate === null) return state;
      return advance(state, { kind: 'downloading', candidate, progress: null });
    }

    case 'download-progress':
      if (!isLive(state, event.generation) || status.kind !== 'downloading') return state;
      if (!isPlausibleProgress(event.progress, status.progress)) return state;
      return { ...state, status: { ...status, progress: event.progress } };

    case 'download-succeeded':
      if (!isLive(state, event.generation) || status.kind !== 'downloading') return state;
      return focus(
        { ...state, status: { kind: 'downloaded', candidate: status.candidate } },
        'primary',
      );

    case 'download-failed':
      if (!isLive(state, event.generation) || status.kind !== 'downloading') return state;
      return failAt(state, 'download', event.problem);

    case 'install-started': {
      const candidate = candidateOf(state);
      if (!mayInstall(state) || candidate === null) return state;
      return advance(state, { kind: 'installing', candidate });
    }

    case 'install-succeeded':
      if (!isLive(state, event.generation) || status.kind !== 'installing') return state;
      if (state.offeredVersion === null) return state;
      return focus(
        { ...state, status: { kind: 'restart-required', version: state.offeredVersion } },
        'primary',
      );

    case 'install-failed':
      if (!isLive(state, event.generation) || status.kind !== 'installing') return state;
      return failAt(state, 'install', event.problem);

    case 'restart-started':
      if (!mayRestart(state) || status.kind !== 'restart-required') return state;
      return advance(state, { kind: 'restarting', version: status.version });

    case 'restart-failed':
      // The problem is not kept: the notice asks for a restart by hand.
      if (!isLive(state, event.generation) || status.kind !== 'restarting') return state;
      return focus(
        {
          ...state,
          status: { kind: 'restart-required', version: status.version },
          manualRestartRequired: true,
          safetyBlock: null,
        },
        'notice',
      );

    case 'safety-blocked':
      if (state.lifecycle !== 'ready' || isBusy(state)) return state;
      return blocked(state, status, event.action, event.reasons);

    case 'operation-aborted':
      if (!isLive(state, event.generation)) return state;
      if (event.action === 'install' && status.kind === 'installing') {
        return blocked(
          state,
          { kind: 'downloaded', candidate: status.candidate },
          event.action,
          event.reasons,
        );
      }
      if (event.action === 'restart' && status.kind === 'restarting') {
        return blocked(
          state,
          { kind: 'restart-required', version: status.version },
          event.action,
          event.reasons,
        );
      }
      return state;

    case 'running-version-requested':
      if (state.lifecycle !== 'ready') return state;
      return { ...state, versionSequence: state.versionSequence + 1 };

    case 'running-version-succeeded':
      if (state.lifecycle !== 'ready' || event.sequence !== state.versionSequence) return state;
      return { ...state, runningVersion: { kind: 'known', version: event.version } };

    case 'running-version-failed':
      if (state.lifecycle !== 'ready' || event.sequence !== state.versionSequence) return state;
      return { ...state, runningVersion: { kind: 'unavailable' } };

    case 'disposed':
      if (state.lifecycle === 'disposed') return state;
      return { ...state, lifecycle: 'disposed', focus: null };
  }
}
