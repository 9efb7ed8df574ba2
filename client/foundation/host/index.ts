export { createProductHost } from './product-host';
export type {
  AuthenticationLossInfo,
  CustomerDirectoryHost,
  CustomerReadActivation,
  HostSnapshot,
  HostSnapshotSource,
  HostWorkGate,
  HostedCustomerDirectory,
  ProductHost,
  ProductHostOptions,
} from './product-host';
export { isReleased, isRetaining } from './access-view';
export type {
  AccessPhase,
  AuthenticationRequirement,
  HostAccessController,
  HostAccessState,
} from './access-view';
export { bindModuleToHost, effectiveActivation } from './module-binder';
export type { ModuleBinderOptions, ModuleHostControl } from './module-binder';
export { bindArchiveToHost } from './archive-binder';
export type { ArchiveBinderOptions, ArchiveHostControl } from './archive-binder';
export { isSaveBlocked, updateBlockOf } from './update-block';
export type {
  UpdateBlock,
  UpdateStateSource,
  UpdateStateView,
  UpdateStatusKind,
} from './update-block';
