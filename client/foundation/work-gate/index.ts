export { createWorkGate } from './work-gate';
export type {
  NativeGuard,
  SafetyAction,
  WorkClaim,
  WorkGate,
  WorkKind,
  WorkParticipant,
  WorkReason,
  WorkRequest,
  WorkSafety,
  WorkSafetyLease,
  WorkSafetyResult,
} from './work-gate';
export { bindWork } from './work-binder';
export type { WorkHolder } from './work-binder';
