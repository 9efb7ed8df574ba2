// JSON endpoints under /__control/ for tests that run the server in another
// process (the desktop smoke test): faults, clock, users, sessions, limits
// and the request log. Off unless the server is started with control on.
import { publicUser } from './accounts';
import { erpControlRoute } from './erp';
import { operationsControlRoute } from './operations';
import type { TestServer } from './test-server';
import type { ScriptedFault } from './faults';
import type { Reply } from './replies';
import { publications, type Publication } from './updates';

export const controlPrefix = '/__control/';

const anyBody = () => true;
const ok = (body: unknown): Reply => ({ kind: 'json', status: 200, body, guard: anyBody });
const done = (): Reply => ({ kind: 'empty', status: 204 });
const refused = (message: string, status = 400): Reply => ({
  kind: 'json',
  status,
  body: { error: message },
  guard: anyBody,
});

type Json = Record<string, unknown>;

function object(body: string): Json {
  const value: unknown = body === '' ? {} : JSON.parse(body);
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new TypeError('the body must be a JSON object');
  }
  return value as Json;
}

const optionalNumber = (value: unknown, name: string): number | undefined => {
  if (value === undefined) return undefined;
  if (typeof value !== 'number') throw new TypeError(`${name} must be a number`);
  return value;
};

const optionalText = (value: unknown, name: string): string | undefined => {
  if (value === undefined) return undefined;
  if (typeof value !== 'string') throw new TypeError(`${name} must be a text`);
  return value;
};

/** A fault from JSON: `path` or `pathPattern` (a regular expression), `body` or `bodyBase64`. */
function faultFrom(json: Json): ScriptedFault {
  const { path, pathPattern, body, bodyBase64, ...rest } = json;
  const matcher =
    typeof pathPattern === 'string' ? new RegExp(pathPattern) : optionalText(path, 'path');
  if (matcher === undefined) throw new TypeError('a fault needs path or pathPattern');
  const bytes =
    typeof bodyBase64 === 'string' ? Buffer.from(bodyBase64, 'base64') : optionalText(body, 'body');
  return {
    ...(rest as Omit<ScriptedFault, 'path' | 'body'>),
    path: matcher,
    ...(bytes === undefined ? {} : { body: bytes }),
  };
}

export async function controlRoutes(
  server: TestServer,
  method: string,
  path: string,
  body: string,
): Promise<Reply> {
  const route = `${method} ${path.slice(controlPrefix.length - 1)}`;
  try {
    if (path.startsWith(`${controlPrefix}operations/`)) {
      const reply = operationsControlRoute(
        server.operations,
        method,
        path.slice(`${controlPrefix}operations`.length),
        body,
      );
      if (reply !== null) return reply;
    }
    if (path.startsWith(`${controlPrefix}erp/`)) {
      const reply = erpControlRoute(
        server.erp,
        method,
        path.slice(`${controlPrefix}erp`.length),
        body,
      );
      if (reply !== null) return reply;
    }
    switch (route) {
      case 'POST /faults':
        server.script(faultFrom(object(body)));
        return done();
      case 'DELETE /faults':
        server.clearFaults();
        return done();
      case 'GET /clock':
        return ok({ now: new Date(server.clock.now()).toISOString() });
      case 'POST /clock/advance': {
        const ms = optionalNumber(object(body).ms, 'ms');
        if (ms === undefined) throw new TypeError('ms is required');
        server.clock.advance(ms);
        return ok({ now: new Date(server.clock.now()).toISOString() });
      }
      case 'POST /clock/set': {
        const time = object(body).time;
        if (typeof time !== 'string' && typeof time !== 'number')
          throw new TypeError('time is required');
        server.clock.set(time);
        return ok({ now: new Date(server.clock.now()).toISOString() });
      }
      case 'GET /users':
        return ok(server.users().map(publicUser));
      case 'POST /users': {
        const json = object(body);
        const user = server.addUser({
          email: optionalText(json.email, 'email') ?? '',
          password: optionalText(json.password, 'password') ?? '',
          name: optionalText(json.name, 'name') ?? '',
          roles: Array.isArray(json.roles) ? json.roles.map(String) : [],
          ...(typeof json.id === 'string' ? { id: json.id } : {}),
        });
        return ok({ id: user.id, email: user.email });
      }
      case 'POST /lifetimes': {
        const json = object(body);
        const idleMs = optionalNumber(json.idleMs, 'idleMs');
        const hardMs = optionalNumber(json.hardMs, 'hardMs');
        server.setLifetimes(
          {
            ...(idleMs === undefined ? {} : { idleMs }),
            ...(hardMs === undefined ? {} : { hardMs }),
          },
          optionalText(json.email, 'email'),
        );
        return done();
      }
      case 'GET /sessions':
        return ok(server.sessions());
      case 'POST /sessions/revoke': {
        const json = object(body);
        const email = optionalText(json.email, 'email');
        const token = optionalText(json.token, 'token');
        return ok({
          revoked: server.revokeSessions({
            ...(email === undefined ? {} : { email }),
            ...(token === undefined ? {} : { token }),
          }),
        });
      }
      case 'POST /rate-limit': {
        const json = object(body);
        const retry = json.retryAfterSeconds;
        server.setRateLimit({
          attempts: optionalNumber(json.attempts, 'attempts') ?? Number.NaN,
          windowMs: optionalNumber(json.windowMs, 'windowMs') ?? Number.NaN,
          ...(retry === null || typeof retry === 'number' ? { retryAfterSeconds: retry } : {}),
        });
        return done();
      }
      case 'PUT /dashboard-summary':
        server.setDashboardSummary(JSON.parse(body));
        return done();
      case 'POST /releases': {
        const publication = object(body).publication;
        if (!publications.includes(publication as Publication)) {
          throw new TypeError(`publication must be one of ${publications.join(', ')}`);
        }
        server.releases.publish(publication as Publication);
        return done();
      }
      case 'GET /requests':
        return ok(server.requests());
      case 'DELETE /requests':
        server.clearRequests();
        return done();
      case 'GET /contract-faults':
        return ok(server.contractFaults());
      default:
        return refused(`no control route ${route}`, 404);
    }
  } catch (error) {
    return refused(error instanceof Error ? error.message : String(error));
  }
}
