// The scripted test ERP server: speaks the wire contracts with bodies checked
// by the client's own guards, and lets a test script faults, move the clock
// and manage users and sessions.
import { randomUUID } from 'node:crypto';
import {
  createServer as createHttpServer,
  type IncomingMessage,
  type ServerResponse,
} from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import type { AddressInfo } from 'node:net';
import { accessRoutes, sessionLossMessages } from './access-routes';
import { archiveRoutes } from './archive/archive-routes';
import { ArchiveStore, type ArchiveStoreOptions } from './archive/archive-store';
import { Accounts, type Lifetimes, type SessionInfo, type TestUser } from './accounts';
import { createClock, type ServerClock } from './clock';
import { controlRoutes, controlPrefix } from './control-routes';
import { CorsPolicy } from './cors';
import { CustomerDirectory } from './customers/customer-directory';
import { customerRoutes } from './customers/customer-routes';
import {
  createErpControls,
  createSeededErpStore,
  employeeRoutes,
  erpRoutes,
  type ErpControls,
} from './erp';
import { FaultScript, type ScriptedFault } from './faults';
import {
  createOperationsControls,
  createSeededOperationsStore,
  OperationsService,
  operationsRoutes,
  type OperationsControls,
  type SeedOptions,
} from './operations';
import { dashboardSummary, demoUser, secondUser, type UserInit } from './fixtures';
import { SignInLimiter, type RateLimit } from './rate-limit';
import { failure, type Reply } from './replies';
import type { LoggedRequest } from './request-log';
import {
  dropConnection,
  faultReply,
  internalError,
  materialize,
  writeWire,
  type ContractFault,
} from './respond';
import { findRoute, type Route, type ServerState } from './routes';
import { releaseRoutes, ReleaseStore, type ReleaseOptions } from './updates';
import { defaultTlsFiles, readTlsFiles, type TlsFiles } from './tls';

export interface TestServerOptions {
  /** Default 127.0.0.1. */
  readonly host?: string;
  /** Default 0 (any free port). */
  readonly port?: number;
  /** HTTPS with these files (default: the shell build's pair), or plain HTTP with false. */
  readonly tls?: TlsFiles | false;
  /** Origins allowed besides app://localhost. */
  readonly origins?: readonly string[];
  /** Seeded users; default the demo user and a second user. */
  readonly users?: readonly UserInit[];
  /** Exposes the control endpoints under /__control/. */
  readonly control?: boolean;
  /** Start of the server clock; default the real time. */
  readonly now?: number | string | Date;
  readonly lifetimes?: Partial<Lifetimes>;
  readonly rateLimit?: RateLimit;
  /** The imported-data archive, e.g. a larger generated catalogue for benchmarks. */
  readonly archive?: ArchiveStoreOptions;
  /** The operations data set, e.g. fewer generated contacts or other permissions. */
  readonly operations?: SeedOptions;
  /** The update releases at the update endpoint; by default none is published. */
  readonly releases?: ReleaseOptions;
  /** Report a body that failed its guard; default: to standard error. */
  readonly onContractFault?: (fault: ContractFault) => void;
}

export interface TestServer {
  /** Base address for the client, e.g. https://localhost:8443. */
  readonly url: string;
  readonly origin: string;
  readonly port: number;
  readonly clock: ServerClock;
  close(): Promise<void>;

  /** Scripts a fault for the next matching request(s). */
  script(fault: ScriptedFault): void;
  clearFaults(): void;
  pendingFaults(): readonly ScriptedFault[];

  addUser(user: UserInit): TestUser;
  users(): readonly TestUser[];
  /** Lifetimes of sessions started from now on, for all users or one. */
  setLifetimes(lifetimes: Partial<Lifetimes>, email?: string): void;
  /** Revokes live sessions of one user, one token, or all; answers how many. */
  revokeSessions(filter?: { readonly email?: string; readonly token?: string }): number;
  sessions(): readonly SessionInfo[];
  setRateLimit(limit: RateLimit): void;
  /** Replaces the dashboard body, unchecked (a bad one makes the server answer 500). */
  setDashboardSummary(body: unknown): void;
  /** The customer directory: its customers in directory order and its rate limit. */
  readonly customers: CustomerDirectory;
  /** The imported-data archive: its snapshot, scopes, request budget and originals. */
  readonly archive: ArchiveStore;
  /** Operational contacts and work-order drafts: the store and what tests do behind the client's back. */
  readonly operations: OperationsControls;
  /** The ERP records and what tests do behind the client's back (module off, erp.v2, another user's edit…). */
  readonly erp: ErpControls;
  /** The update releases: publish the next build, the running version, a tampered package or none. */
  readonly releases: ReleaseStore;

  requests(): readonly LoggedRequest[];
  clearRequests(): void;
  /** Bodies the server refused to send because they failed their guard. */
  contractFaults(): readonly ContractFault[];
}

/** Feature route modules; later features add theirs here. */
const featureRoutes: readonly Route[] = [
  ...accessRoutes,
  ...customerRoutes,
  ...archiveRoutes,
  ...operationsRoutes,
  ...erpRoutes,
  ...employeeRoutes,
  ...releaseRoutes,
];

// An ERP upload carries up to 8 MiB of content as Base64 (about 11.2 MB) inside its command.
const maxRequestBytes = 16 * 1024 * 1024;

function readBody(request: IncomingMessage): Promise<string | null> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    request.on('data', (chunk: Buffer) => {
      size += chunk.length;
      if (size <= maxRequestBytes) chunks.push(chunk);
    });
    request.on('end', () =>
      resolve(size > maxRequestBytes ? null : Buffer.concat(chunks).toString('utf8')),
    );
    request.on('error', reject);
  });
}

export async function startTestServer(options: TestServerOptions = {}): Promise<TestServer> {
  const clock = createClock(options.now);
  const accounts = new Accounts();
  for (const user of options.users ?? [demoUser, secondUser]) accounts.addUser(user);
  if (options.lifetimes !== undefined) accounts.setLifetimes(options.lifetimes);
  const limiter = new SignInLimiter();
  if (options.rateLimit !== undefined) limiter.set(options.rateLimit);
  const customers = new CustomerDirectory();
  const archive = new ArchiveStore(options.archive);
  const operations = new OperationsService(createSeededOperationsStore(options.operations), clock);
  const erp = createSeededErpStore(operations.store);
  let url = '';
  const releases = new ReleaseStore(options.releases ?? {}, () => url);
  const state: ServerState = {
    clock,
    accounts,
    limiter,
    dashboardSummary,
    customers,
    archive,
    operations,
    erp,
    releases,
  };
  const faults = new FaultScript();
  const cors = new CorsPolicy(options.origins);
  const log: LoggedRequest[] = [];
  const contractFaults: ContractFault[] = [];
  const report =
    options.onContractFault ??
    ((fault: ContractFault) =>
      console.error(
        `test server: refused a ${fault.method} ${fault.path} answer: ${fault.reason}`,
      ));
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const sleep = (ms: number) =>
    new Promise<void>((resolve) => {
      const timer = setTimeout(() => {
        timers.delete(timer);
        resolve();
      }, ms);
      timers.add(timer);
    });

  async function answer(request: IncomingMessage, response: ServerResponse): Promise<void> {
    const method = request.method ?? 'GET';
    const url = new URL(request.url ?? '/', 'http://test-server');
    const path = url.pathname;
    const body = await readBody(request);
    const origin = request.headers.origin;
    const requestId = randomUUID();
    const baseHeaders: Record<string, string> = {
      'x-request-id': requestId,
      'cache-control': 'no-store',
      ...cors.responseHeaders(origin),
    };
    const correlationId = request.headers['x-correlation-id'];
    if (typeof correlationId === 'string') baseHeaders['x-correlation-id'] = correlationId;

    if (options.control === true && path.startsWith(controlPrefix)) {
      const reply = await controlRoutes(handle, method, path, body ?? '');
      await writeWire(
        response,
        materialize(reply, requestId, () => undefined),
        null,
        { sleep },
      );
      return;
    }

    log.push({
      at: clock.now(),
      method,
      path,
      query: url.search,
      headers: request.headers,
      body: body ?? '',
    });

    if (
      method === 'OPTIONS' &&
      typeof request.headers['access-control-request-method'] === 'string'
    ) {
      const reply: Reply = cors.allows(origin)
        ? { kind: 'empty', status: 204, headers: cors.preflightHeaders(origin) }
        : failure(403, 'FORBIDDEN', 'Origin not allowed.');
      await deliver(reply, null);
      return;
    }

    const fault = faults.take(method, path);
    if (fault?.delayMs !== undefined) await sleep(fault.delayMs);
    if (fault?.reset === 'before-headers') {
      dropConnection(request.socket);
      return;
    }
    const scripted = fault === null ? null : faultReply(fault);
    const reply =
      scripted ?? (await routeReply(method, path, url.searchParams, request, body, recordFault));
    const status = fault?.status;
    const adjusted: Reply =
      scripted === null && status !== undefined && status < 400 ? { ...reply, status } : reply;
    await deliver(adjusted, fault);

    function recordFault(reason: string, status: number): void {
      const entry = { method, path, status, reason };
      contractFaults.push(entry);
      report(entry);
    }

    async function deliver(final: Reply, used: ScriptedFault | null): Promise<void> {
      const wire = materialize(final, requestId, recordFault);
      const headers = { ...baseHeaders, ...wire.headers, ...used?.headers };
      await writeWire(response, { ...wire, headers }, used, { sleep });
    }
  }

  async function routeReply(
    method: string,
    path: string,
    query: URLSearchParams,
    request: IncomingMessage,
    body: string | null,
    recordFault: (reason: string, status: number) => void,
  ): Promise<Reply> {
    if (body === null) return failure(413, 'REQUEST_REJECTED', 'The request body is too large.');
    const match = findRoute(featureRoutes, method, path);
    if (match.kind === 'none') return failure(404, 'ROUTE_NOT_FOUND', `No route ${path}.`);
    if (match.kind === 'wrong-method') {
      return failure(405, 'ROUTE_NOT_FOUND', `No route ${method} ${path}.`, [], {
        allow: match.allow.join(', '),
      });
    }
    const now = clock.now();
    let session = null;
    if (match.route.auth === 'session') {
      const check = accounts.authenticate(request.headers.authorization, now);
      if (!check.ok) return failure(401, check.code, sessionLossMessages[check.code]);
      session = check.session;
    }
    return match.route.handle({
      method,
      path,
      query,
      search: new URL(request.url ?? '/', 'http://test-server').search.slice(1),
      params: match.params,
      headers: request.headers,
      body,
      state,
      now,
      session,
      reportContractFault: (reason) =>
        recordFault(`the request broke its contract: ${reason}`, 400),
    });
  }

  const listener = (request: IncomingMessage, response: ServerResponse) => {
    answer(request, response).catch((error: unknown) => {
      console.error('test server: request failed', error);
      if (response.headersSent) {
        response.destroy();
        return;
      }
      const requestId = randomUUID();
      const wire = internalError(requestId);
      response.writeHead(500, { ...wire.headers, 'x-request-id': requestId }).end(wire.body);
    });
  };
  const tlsFiles = options.tls === undefined ? defaultTlsFiles : options.tls;
  let port = 0;
  const server =
    tlsFiles === false
      ? createHttpServer(listener)
      : createHttpsServer(readTlsFiles(tlsFiles), listener);
  const handle: TestServer = {
    get url() {
      return url;
    },
    get origin() {
      return url;
    },
    get port() {
      return port;
    },
    clock,
    close: () =>
      new Promise<void>((resolve) => {
        for (const timer of timers) clearTimeout(timer);
        timers.clear();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
    script: (fault) => faults.add(fault),
    clearFaults: () => faults.clear(),
    pendingFaults: () => faults.pending(),
    addUser: (user) => accounts.addUser(user),
    users: () => accounts.users(),
    setLifetimes: (lifetimes, email) => accounts.setLifetimes(lifetimes, email),
    revokeSessions: (filter) => accounts.revoke(filter),
    sessions: () => accounts.sessions(),
    setRateLimit: (limit) => limiter.set(limit),
    setDashboardSummary: (body) => {
      state.dashboardSummary = body;
    },
    customers,
    archive,
    operations: createOperationsControls(
      operations,
      (email) => accounts.users().find((user) => user.email === email.toLowerCase())?.id,
    ),
    erp: createErpControls(
      erp,
      clock,
      (email) => accounts.users().find((user) => user.email === email.toLowerCase())?.id,
    ),
    requests: () => [...log],
    clearRequests: () => {
      log.length = 0;
    },
    contractFaults: () => [...contractFaults],
    releases,
  };
  const host = options.host ?? '127.0.0.1';
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, host, () => {
      server.off('error', reject);
      resolve();
    });
  });
  port = (server.address() as AddressInfo).port;
  // The certificate names localhost; plain HTTP stays on the address it listens on.
  url =
    tlsFiles === false
      ? `http://${host.includes(':') ? `[${host}]` : host}:${port}`
      : `https://localhost:${port}`;
  // Releases name their package by the server's own address, known only now.
  if (options.releases?.publish !== undefined) releases.publish(options.releases.publish);

  return handle;
}

export type {
  ContractFault,
  LoggedRequest,
  ScriptedFault,
  SessionInfo,
  TestUser,
  UserInit,
  Lifetimes,
  RateLimit,
};
export { demoUser, secondUser } from './fixtures';
