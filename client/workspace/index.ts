// Public entry of the workspace feature.
export { ProductShell, preloadProductShell } from './product-shell-entry';
export type { ProductShellProps } from './product-shell';
export {
  areaScreens,
  type AreaScreens,
  type ArchiveScreenProps,
  type ErpAreaScreenProps,
  type OperationsScreenProps,
  type OverviewScreenProps,
  type UpdateScreenProps,
} from './area-screens';
export type {
  ArchiveControllerView,
  ControllerStore,
  ErpWorkspaceControllerView,
  OperationsControllerView,
  OverviewControllerView,
  UpdateControllerView,
  WorkspaceControllers,
} from './area-controllers';
export { workspaceAreas, type AreaAvailability, type AreaEntry } from './areas';
export type { OverviewJumpTarget, SelectionTarget } from './workspace-state';
export {
  bindOverviewToHost,
  createOverviewController,
  type OverviewController,
  type OverviewControllerOptions,
  type OverviewHost,
} from './overview';
