// Routes of the scripted server. Each feature adds a module with its routes
// (see access-routes.ts) and lists it in test-server.ts.
import type { IncomingHttpHeaders } from 'node:http';
import type { Accounts, Session } from './accounts';
import type { ArchiveStore } from './archive/archive-store';
import type { ServerClock } from './clock';
import type { CustomerDirectory } from './customers/customer-directory';
import type { ErpStore } from './erp';
import type { OperationsService } from './operations';
import type { SignInLimiter } from './rate-limit';
import type { Reply } from './replies';
import type { ReleaseStore } from './updates';

/** What routes share: the clock, the accounts and the canned bodies. */
export interface ServerState {
  readonly clock: ServerClock;
  readonly accounts: Accounts;
  readonly limiter: SignInLimiter;
  /** Deliberately unchecked: a test may store a body that breaks its contract. */
  dashboardSummary: unknown;
  readonly customers: CustomerDirectory;
  readonly archive: ArchiveStore;
  readonly operations: OperationsService;
  /** The ERP records; contacts and work orders are the operations store's. */
  readonly erp: ErpStore;
  /** The update releases published at the build's update endpoint. */
  readonly releases: ReleaseStore;
}

export interface RouteContext {
  readonly method: string;
  readonly path: string;
  readonly query: URLSearchParams;
  /** The query as sent, without its `?` (for routes that check its exact spelling). */
  readonly search: string;
  readonly params: Readonly<Record<string, string>>;
  readonly headers: IncomingHttpHeaders;
  readonly body: string;
  readonly state: ServerState;
  /** The server clock when the request arrived: one instant for the whole answer. */
  readonly now: number;
  /** The caller's session; set for routes with auth 'session'. */
  readonly session: Session | null;
  /** Records a request the client would never send (answered by the route itself). */
  reportContractFault(reason: string): void;
}

export interface Route {
  readonly method: string;
  /** Path with `:name` segments, e.g. /api/v1/erp/records/:collection. */
  readonly path: string;
  /** 'session': answered with 401 and a session-loss code unless the bearer token is live. */
  readonly auth: 'none' | 'session';
  handle(context: RouteContext): Reply | Promise<Reply>;
}

export type RouteMatch =
  | { readonly kind: 'found'; readonly route: Route; readonly params: Record<string, string> }
  | { readonly kind: 'wrong-method'; readonly allow: readonly string[] }
  | { readonly kind: 'none' };

function matchPath(pattern: string, path: string): Record<string, string> | null {
  const wanted = pattern.split('/');
  const given = path.split('/');
  if (wanted.length !== given.length) return null;
  const params: Record<string, string> = {};
  for (const [index, segment] of wanted.entries()) {
    const actual = given[index] ?? '';
    if (segment.startsWith(':')) {
      if (actual === '') return null;
      try {
        params[segment.slice(1)] = decodeURIComponent(actual);
      } catch {
        return null;
      }
    } else if (segment !== actual) {
      return null;
    }
  }
  return params;
}

export function findRoute(routes: readonly Route[], method: string, path: string): RouteMatch {
  const allow: string[] = [];
  for (const route of routes) {
    const params = matchPath(route.path, path);
    if (params === null) continue;
    if (route.method === method) return { kind: 'found', route, params };
    allow.push(route.method);
  }
  return allow.length > 0 ? { kind: 'wrong-method', allow } : { kind: 'none' };
}
