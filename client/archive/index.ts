// Public entry of the imported-data archive.
export { vovazCalls, type VovazCalls } from './archive-calls';
export {
  archiveParticipantId,
  createArchiveController,
  isAcceptableSearch,
  listQueryOf,
  type ArchiveClient,
  type ArchiveController,
  type ArchiveControllerOptions,
  type ArchiveFilterChoice,
  type ArchiveHost,
  type ArchiveScheduler,
} from './controller/archive-controller';
export { normalizeVovazFailure } from './controller/archive-failure';
export {
  hasPreviousPage,
  initialArchiveState,
  isActive,
  isInFlight,
  isNavigable,
  isRelationAllowed,
  isThrottledAt,
  pageNumber,
  type ArchiveEvent,
  type ArchiveEventType,
  type ArchiveState,
  type ContextState,
  type FocusRequest,
  type FocusTarget,
  type ListState,
  type RecordEntry,
  type RelationTarget,
  type VovazFailure,
  type VovazFailureKind,
} from './controller/archive-state';
export { transitionArchive } from './controller/archive-transition';
export type { ArchiveScreenProps } from './screens/archive-screen';
export { ArchiveScreen } from './archive-screen-entry';
