// Public entry of the overview dashboard: its controller, its binder to the
// product host and the update controller, and the area screen.
export {
  createOverviewController,
  type OverviewClient,
  type OverviewController,
  type OverviewControllerOptions,
  type OverviewHost,
} from './controller/overview-controller';
export {
  bindOverviewToHost,
  type OverviewBinderOptions,
  type OverviewHostControl,
} from './controller/overview-binder';
export type { OverviewAuthenticationLoss } from './controller/overview-failure';
export {
  initialOverviewState,
  isOverviewLoading,
  type OverviewFailure,
  type OverviewSlot,
  type OverviewState,
} from './controller/overview-state';
export { overviewListNames, overviewLists, type OverviewListName } from './overview-lists';
export type { OverviewScreenController, OverviewScreenProps } from './screens/overview-screen';
export { OverviewScreen } from './overview-screen-entry';
