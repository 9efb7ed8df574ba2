// The test ERP server over real HTTPS (a throwaway certificate) with clients
// that carry the session, ERP, employee and operations calls, signed in as
// the demo, office or field user.
import { sessionCalls, type SessionCalls } from '../../../../client/access/session-calls';
import { employeeCalls, erpCalls, type EmployeeCalls, type ErpCalls } from '../../../../client/erp';
import { ErpApiClient, extendErpApiClient } from '../../../../client/foundation/api';
import { operationsCalls, type OperationsCalls } from '../../../../client/operations';
import { defaultOperationsPermissions } from '../../operations';
import { httpsFetch } from '../../operations/test-support/operations-fixture';
import {
  demoUser,
  startTestServer,
  type TestServer,
  type TestServerOptions,
  type UserInit,
} from '../../test-server';
import { createThrowawayTls } from '../../test-support/throwaway-tls';
import { officeOperationsPermissions, officeUser } from '../erp-users';

export type ErpClient = ErpApiClient & SessionCalls & ErpCalls & EmployeeCalls & OperationsCalls;

export interface ErpFixture {
  readonly server: TestServer;
  readonly certificate: Buffer;
  /**
   * A client signed in as the user (default: the demo user, who holds all 24
   * permissions); one per user, so that tests stay below the sign-in limit.
   */
  signedIn(user?: UserInit): Promise<ErpClient>;
  close(): Promise<void>;
}

export async function startErpFixture(options: TestServerOptions = {}): Promise<ErpFixture> {
  const tls = createThrowawayTls();
  const server = await startTestServer({
    operations: {
      generatedContacts: 20,
      permissions: {
        ...defaultOperationsPermissions,
        [officeUser.id ?? '']: officeOperationsPermissions,
      },
    },
    ...options,
    tls,
  });
  server.addUser(officeUser);
  const fetch = httpsFetch(tls.cert);
  const clients = new Map<string, Promise<ErpClient>>();
  const signIn = async (user: UserInit) => {
    const client = [sessionCalls, erpCalls, employeeCalls, operationsCalls].reduce<ErpApiClient>(
      (built, calls) => extendErpApiClient(built, calls as (client: ErpApiClient) => object),
      new ErpApiClient({ baseUrl: server.url, fetch }),
    ) as ErpClient;
    await client.login({ email: user.email, password: user.password });
    return client;
  };
  return {
    server,
    certificate: tls.cert,
    signedIn(user = demoUser) {
      let client = clients.get(user.email);
      if (client === undefined) {
        client = signIn(user);
        clients.set(user.email, client);
      }
      return client;
    },
    async close() {
      await server.close();
      tls.remove();
    },
  };
}
