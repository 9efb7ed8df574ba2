// Public entry of the access feature.
export {
  accessParticipantId,
  createAccessController,
  type AccessClient,
  type AccessClock,
  type AccessController,
  type AccessControllerOptions,
  type AccessScheduler,
  type AccessWorkClaim,
  type AccessWorkGate,
  type AuthenticationRequirement,
  type ConnectionCheckResult,
  type LoginCredentials,
} from './controller/access-controller';
export { classifyAccessFailure } from './controller/access-failure';
export { computeCountdown, toSessionRecord, warningSeconds } from './controller/access-session';
export {
  initialAccessState,
  isHardLocked,
  isSessionActive,
  isSessionLossCode,
  isThrottledAt,
  sessionLossCodes,
  type AccessEvent,
  type AccessEventType,
  type AccessFailure,
  type AccessFailureKind,
  type AccessState,
  type BlockedAction,
  type Connectivity,
  type Countdown,
  type DeadlineCheck,
  type DeadlineKind,
  type HistoryEntry,
  type LockReason,
  type LockRecord,
  type LoginRecord,
  type LoginThrottle,
  type Notice,
  type NoticeCode,
  type Phase,
  type SessionLossCode,
  type SessionRecord,
  type SessionUser,
  type SyncTrigger,
} from './controller/access-state';
export { transitionAccess } from './controller/access-transition';
export { sessionCalls, type SessionCalls } from './session-calls';
export {
  AccessRoot,
  browserEnvironment,
  type AccessEnvironment,
  type AccessRootProps,
} from './screens';
