export { compose, type ComposeOptions, type HallwerkClient, type ReadyRuntime } from './compose';
export { createUpdateNativeGuard, type NativeEntryCheck } from './native-guard';
export {
  checkIntervalMs,
  firstCheckDelayMs,
  startPeriodicUpdateCheck,
  type PeriodicCheckOptions,
  type TimerService,
} from './periodic-update-check';
export { RootView, type RuntimeRecord } from './root-view';
export { startHallwerk, type StartOptions } from './start-hallwerk';
