// Public entry of the ERP feature.
export * from './contract';
export * from './employee';
export {
  createErpWorkspace,
  erpParticipantId,
  listLimit,
  lookupLimit,
  type ErpAuthenticationLoss,
  type ErpWorkspaceClient,
  type ErpWorkspaceController,
  type ErpWorkspaceHost,
  type ErpWorkspaceOptions,
  type LookupFilter,
  type LookupItem,
  type LookupPage,
  type LookupSource,
  type OperationalLookupCalls,
  type TaxRateEntry,
} from './controller/erp-controller';
export { areaCollections, erpAreas, isErpArea, type ErpArea } from './controller/erp-areas';
export type {
  ErpContextState,
  ErpDialog,
  ErpDialogStatus,
  ErpDialogValues,
  ErpFailure,
  ErpFailureKind,
  ErpListState,
  ErpPreview,
  ErpQuery,
  ErpRecordState,
  ErpState,
} from './controller/erp-state';
export type { ErpActionBuild, ErpDialogAction } from './controller/dialog-action';
export {
  EmployeeOfficeBlockedError,
  EmployeeOfficeStaleError,
  type ErpOfficeCalls,
  type ErpOfficePort,
  type OfficeBlockReason,
  type PendingOfficeCommand,
} from './controller/office-port';
export { ErpAreaScreen } from './screens/area-screen-entry';
export { formatDate, formatMoney, formatTimestamp } from './catalogue/display-formats';
