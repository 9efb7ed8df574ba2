// The test server's ERP store: the fourteen collections, the forty commands,
// previews, document content and the employee interface, on top of the
// operations store's contacts and work orders.
export {
  createErpControls,
  erpControlRoute,
  type ErpControls,
  type Integration,
} from './erp-controls';
export { createSeededErpStore, erpSeedIds, seedErpStore } from './erp-seed';
export { ErpStore } from './erp-store';
export { erpRoutes } from './erp-routes';
export { employeeRoutes } from './employee-routes';
export { defaultErpPermissions, officeOperationsPermissions, officeUser } from './erp-users';
