// The native update port: the only path from the page to the shell's update,
// process and version services.
export {
  bridgeFactoryForChannel,
  defaultNativeBridgeFactory,
  noNativeBridge,
  releaseChannel,
  shellNativeBridge,
  type NativeBridge,
  type NativeBridgeFactory,
} from './bridge-factory';
export { candidateId, platformRandomBytes, type RandomBytes } from './candidate-id';
export { classifyFailure, type ClassifiedOperation } from './failure-classifier';
export {
  checkTimeoutMs,
  createNativeUpdateAdapter,
  createNativeVersionSource,
  downloadTimeoutMs,
  shellBridgeLoaders,
  type BridgeLoaders,
  type VersionSource,
} from './native-adapter';
export { filterReleaseNotes } from './notes-filter';
export { maxProgressReports, type ProgressListener, type ProgressReport } from './progress-tracker';
export {
  isUpdateErrorCode,
  updateError,
  updateErrorCodes,
  type UpdateError,
  type UpdateErrorCode,
} from './update-error';
export {
  createUpdatePort,
  type CandidateDescription,
  type NativeAction,
  type NativeCandidate,
  type NativeUpdateAdapter,
  type UpdateNativeGuard,
  type UpdatePort,
  type UpdatePortOptions,
} from './update-port';
export { isVersionText, maxVersionTextLength } from './version-text';
