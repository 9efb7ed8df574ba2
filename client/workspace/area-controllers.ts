// What the workspace needs of the feature controllers it places. Each is the
// smallest structural view; the features' own controller types satisfy them.
import type { ErpWorkspaceController } from '../erp';
import type { ArchiveController } from '../archive';
import type { OperationsController } from '../operations';
import type { UpdateScreenController } from '../updates';
import type { OverviewScreenController } from './overview';

/** A controller with one state record that screens read and subscribe to. */
export interface ControllerStore<State extends object = object> {
  getState(): State;
  subscribe(listener: () => void): () => void;
}

/** The overview screen opens, closes and reloads the overview; jumps carry its activation. */
export type OverviewControllerView = OverviewScreenController;
/** The operations screen drives the operations controller itself. */
export type OperationsControllerView = OperationsController;
/** The ERP area screen drives the workspace controller itself. */
export type ErpWorkspaceControllerView = ErpWorkspaceController;
export type ArchiveControllerView = ArchiveController;
export type UpdateControllerView = UpdateScreenController;

/** The controllers handed to the workspace; any of them may be absent. */
export interface WorkspaceControllers {
  readonly overview?: OverviewControllerView;
  readonly operations?: OperationsControllerView;
  readonly erp?: ErpWorkspaceControllerView;
  readonly archive?: ArchiveControllerView;
  readonly updates?: UpdateControllerView;
}
