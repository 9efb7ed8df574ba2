// The composition root: the one place where the page's objects are created,
// once and in a fixed order, and wired to each other.
import { extendErpApiClient, type ErpApiClient } from '../api';
import { createWorkGate, type WorkGate } from '../work-gate';
import {
  createAccessController,
  sessionCalls,
  type AccessController,
  type SessionCalls,
} from '../../access';

export type HallwerkClient = ErpApiClient & SessionCalls;

export interface ReadyRuntime {
  readonly kind: 'ready';
  readonly client: HallwerkClient;
  readonly gate: WorkGate;
  readonly access: AccessController;
}

export function compose(core: ErpApiClient): ReadyRuntime {
  const client = extendErpApiClient(core, sessionCalls);

  const gate = createWorkGate();
  gate.register({ id: 'access', holdsWork: false });

  const access = createAccessController({ client, gate });

  return { kind: 'ready', client, gate, access };
}
