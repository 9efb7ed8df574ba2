// The composition root: the one place where the page's objects are created,
// once and in a fixed order, and wired to each other.
import { extendErpApiClient, type ErpApiClient } from '../api';
import { createProductHost, type ProductHost } from '../host';
import { createWorkGate, type WorkGate } from '../work-gate';
import {
  createAccessController,
  sessionCalls,
  type AccessController,
  type SessionCalls,
} from '../../access';
import { operationsCalls, type OperationsCalls } from '../../operations';
import { createWorkHolders, voluntaryLogoutBlock, type WorkHolders } from './logout-block';

export type HallwerkClient = ErpApiClient & SessionCalls & OperationsCalls;

export interface ReadyRuntime {
  readonly kind: 'ready';
  readonly client: HallwerkClient;
  readonly gate: WorkGate;
  readonly access: AccessController;
  readonly host: ProductHost;
}

export function compose(core: ErpApiClient): ReadyRuntime {
  const client = extendErpApiClient(extendErpApiClient(core, sessionCalls), operationsCalls);

  const gate = createWorkGate();
  gate.register({ id: 'access', holdsWork: false });

  const access = createAccessController({ client, gate });

  // Filled in below as the controllers that can hold work are created.
  const workHolders: WorkHolders = createWorkHolders();
  const host = createProductHost({
    access,
    gate,
    customerReadActivation: 'disabled',
    voluntaryLogoutBlocked: voluntaryLogoutBlock(workHolders),
  });

  return { kind: 'ready', client, gate, access, host };
}
