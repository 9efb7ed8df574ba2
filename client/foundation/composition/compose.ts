// The composition root: the one place where the page's objects are created,
// once and in a fixed order, and wired to each other. Each numbered step uses
// the objects of the steps before it.
import { extendErpApiClient, type ErpApiClient } from '../api';
import { bindArchiveToHost, bindModuleToHost, createProductHost, type ProductHost } from '../host';
import { defaultNativeBridgeFactory, type NativeBridgeFactory } from '../update-port';
import { bindWork, createWorkGate, type WorkGate } from '../work-gate';
import {
  createAccessController,
  sessionCalls,
  type AccessController,
  type SessionCalls,
} from '../../access';
import {
  archiveParticipantId,
  createArchiveController,
  vovazCalls,
  type ArchiveController,
  type VovazCalls,
} from '../../archive';
import { createCustomerDirectory, customerCalls, type CustomerCalls } from '../../customers';
import {
  createErpWorkspace,
  employeeCalls,
  erpCalls,
  erpParticipantId,
  type EmployeeCalls,
  type ErpCalls,
  type ErpWorkspaceController,
} from '../../erp';
import {
  createOperationsController,
  operationsCalls,
  operationsParticipantId,
  type OperationsCalls,
  type OperationsController,
} from '../../operations';
import { createUpdateController, type UpdateController } from '../../updates';
import {
  bindOverviewToHost,
  createOverviewController,
  type OverviewController,
} from '../../workspace';
import { createWorkHolders, voluntaryLogoutBlock, type WorkHolders } from './logout-block';
import { createUpdateNativeGuard } from './native-guard';

export type HallwerkClient = ErpApiClient &
  SessionCalls &
  OperationsCalls &
  CustomerCalls &
  ErpCalls &
  EmployeeCalls &
  VovazCalls;

export interface ReadyRuntime {
  readonly kind: 'ready';
  readonly client: HallwerkClient;
  readonly gate: WorkGate;
  readonly access: AccessController;
  readonly host: ProductHost;
  readonly updates: UpdateController;
  readonly vovaz: ArchiveController;
  readonly operations: OperationsController;
  readonly erp: ErpWorkspaceController;
  readonly overview: OverviewController;
}

export interface ComposeOptions {
  /**
   * The only seam for the native side: takes the native guard and answers the
   * update port and version source, both or neither. Default: the factory of
   * the release channel customer-release.
   */
  readonly bridgeFactory?: NativeBridgeFactory;
}

export function compose(core: ErpApiClient, options: ComposeOptions = {}): ReadyRuntime {
  const client = extendErpApiClient(
    extendErpApiClient(
      extendErpApiClient(
        extendErpApiClient(
          extendErpApiClient(extendErpApiClient(core, sessionCalls), operationsCalls),
          customerCalls,
        ),
        erpCalls,
      ),
      employeeCalls,
    ),
    vovazCalls,
  );

  // 1. The work gate, with the access participant (holds no work).
  const gate = createWorkGate();
  gate.register({ id: 'access', holdsWork: false });

  // 2. The access controller.
  const access = createAccessController({ client, gate });

  // 3. The product host; it registers product-host and customers. The logout
  // block reads the work-holding controllers as later steps create them. The
  // host creates the customer directory but, with activation disabled, never
  // activates it: this version shows no customers.
  const workHolders: WorkHolders = createWorkHolders();
  const host = createProductHost({
    access,
    gate,
    customerReadActivation: 'disabled',
    voluntaryLogoutBlocked: voluntaryLogoutBlock(workHolders),
    createCustomers: (customerHost) => createCustomerDirectory({ client, host: customerHost }),
  });

  // 4. The update controller over the native bridge. The port asks the native
  // guard right before installing or restarting.
  let updatesCreated: UpdateController | null = null;
  const nativeGuard = createUpdateNativeGuard(gate.nativeGuard, () => updatesCreated);
  const bridge = (options.bridgeFactory ?? defaultNativeBridgeFactory)(nativeGuard);
  const updates = createUpdateController({
    port: bridge.port,
    versionSource: bridge.versionSource,
    workSafety: gate.workSafety,
  });
  updatesCreated = updates;

  // 5. The imported-data archive (holds no work); a lost session goes to the host.
  gate.register({ id: archiveParticipantId, holdsWork: false });
  const vovaz = createArchiveController({
    client,
    host: {
      reportAuthenticationLoss: (failure, activation) =>
        host.reportVovazAuthenticationLoss(failure, activation),
    },
  });

  // 6. The archive follows the host and the update controller (pilot binder).
  bindArchiveToHost({ controller: vovaz, host, updates });

  // 7. The operations module holds work: contact and work-order drafts and
  // their writes. A lost session goes to the host; it follows the host and the
  // update controller (module binder), and the gate sees its work.
  gate.register({ id: operationsParticipantId, holdsWork: true });
  const operations = createOperationsController({
    client,
    host: {
      reportAuthenticationLoss: (info, activation) =>
        host.reportOperationsAuthenticationLoss(info, activation),
    },
  });
  bindModuleToHost({ controller: operations, host, updates });
  bindWork(gate, operationsParticipantId, operations);
  workHolders.operations = operations;

  // 8. The ERP workspace holds work: drafts and sends of its command dialog
  // and of the office assignments.
  gate.register({ id: erpParticipantId, holdsWork: true });

  // 9. The ERP workspace, with the client also as its office channel; a lost
  // session goes to the host like the operations module's. It follows the host
  // and the update controller (module binder), and the gate sees its work.
  const erp = createErpWorkspace({
    client,
    office: client,
    host: {
      reportAuthenticationLoss: (failure, activation) =>
        host.reportOperationsAuthenticationLoss(failure, activation),
    },
  });
  bindModuleToHost({ controller: erp, host, updates });
  bindWork(gate, erpParticipantId, erp);
  workHolders.erp = erp;

  // 10. The overview (holds no work): it reports a lost session like the
  // operations module, and its binder follows the host and the update controller.
  gate.register({ id: 'overview', holdsWork: false });
  const overview = createOverviewController({
    client,
    expectedProfile: 'erp.v3',
    host: {
      reportAuthenticationLoss: (failure, activation) =>
        host.reportOperationsAuthenticationLoss(failure, activation),
    },
  });
  const unbindOverview = bindOverviewToHost({ host, updates, overview });

  // 11. The update controller's disposal ends the overview.
  const stopFollowingUpdates = updates.subscribe(() => {
    if (updates.getState().lifecycle !== 'disposed') return;
    stopFollowingUpdates();
    unbindOverview();
    if (overview.getState().lifecycle !== 'disposed') overview.dispose();
  });

  // 12. The ready record.
  return {
    kind: 'ready',
    client,
    gate,
    access,
    host,
    updates,
    vovaz,
    operations,
    erp,
    overview,
  };
}
