export { compose, type HallwerkClient, type ReadyRuntime } from './compose';
export { RootView, type RuntimeRecord } from './root-view';
export { startHallwerk, type StartOptions } from './start-hallwerk';
