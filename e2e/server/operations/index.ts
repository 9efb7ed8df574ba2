// The test server's operations store: one store of contacts and work-order
// drafts that the operations routes serve and the ERP store reuses (the
// ERP's contacts and work orders are these records).
export { freshId, seedId } from './operations-ids';
export {
  createSeededOperationsStore,
  defaultOperationsPermissions,
  operationsSeedIds,
  seedOperationsStore,
  type SeedOptions,
} from './operations-seed';
export {
  OperationsStore,
  OperationsStoreError,
  type ContactFields,
  type ContactPersonFields,
  type OperationsList,
  type RecordStamp,
  type StoredContact,
  type StoredWorkOrder,
  type WorkOrderFields,
} from './operations-store';
export {
  contactSummary,
  fullWorkOrder,
  workOrderListItem,
  workOrderSummary,
} from './operations-views';
export {
  createOperationsControls,
  operationsControlRoute,
  type OperationsControls,
} from './operations-controls';
export { operationsRoutes } from './operations-routes';
export { OperationsService } from './operations-service';
export {
  contactReplaceRefusal,
  workOrderCreateRefusal,
  workOrderReplaceRefusal,
  type WriteRefusal,
} from './operations-write-rules';
