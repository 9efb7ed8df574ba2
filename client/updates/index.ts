// Public entry of the updates feature.
export {
  createUpdateController,
  type UpdateController,
  type UpdateControllerOptions,
  type UpdateWorkSafety,
} from './controller/update-controller';
export {
  candidateOf,
  initialUpdateState,
  isBusy,
  isUpdatePending,
  mayCheck,
  mayDownload,
  mayInstall,
  mayRestart,
  safetyReasons,
  type DownloadProgress,
  type FailedStage,
  type FocusRequest,
  type FocusTarget,
  type RunningVersion,
  type SafetyAction,
  type SafetyBlock,
  type SafetyReason,
  type UpdateCandidate,
  type UpdateErrorCode,
  type UpdateEvent,
  type UpdateEventType,
  type UpdateProblem,
  type UpdateState,
  type UpdateStatus,
  type UpdateStatusKind,
} from './controller/update-state';
export { isPlausibleProgress, transitionUpdate } from './controller/update-transition';
export { removedMarker, sanitiseReleaseNotes } from './controller/release-notes';
export { problemText, safetyBlockText, safetyReasonTexts } from './controller/update-texts';
export { UpdateNavMarker, updateMarkerText } from './screens/update-nav-marker';
export type { UpdateScreenController, UpdateScreenProps } from './screens/update-screen';
export { UpdateScreen } from './update-screen-entry';
