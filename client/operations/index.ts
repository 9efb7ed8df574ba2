// Public entry of the operations feature.
export * from './contract';
export {
  createOperationsController,
  operationsParticipantId,
  type ContactFilterChoice,
  type ContactOrderFilterChoice,
  type OperationsClient,
  type OperationsController,
  type OperationsControllerOptions,
  type OperationsHost,
  type RecordChoice,
  type WorkOrderFilterChoice,
} from './controller/operations-controller';
export { normalizeOperationsFailure } from './controller/operations-failure';
export {
  holdsDraft,
  holdsWrite,
  initialOperationsState,
  type OperationsEvent,
  type OperationsFailure,
  type OperationsState,
} from './controller/operations-state';
export { transitionOperations } from './controller/operations-transition';
export type { OperationsScreenProps } from './screens/operations-screen';
export { OperationsScreen } from './screens/operations-screen-entry';
