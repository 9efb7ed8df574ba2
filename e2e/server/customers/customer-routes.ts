// The customer directory's routes: the name-ordered directory with search,
// one customer's detail and creation. Office staff only; every answer is
// checked with the client's own guards before it is sent.
import {
  customersPath,
  isCustomerDirectoryResponse,
  isCustomerResponse,
  normalizeCustomerCreateRequest,
  normalizeCustomerDirectoryQuery,
  type CustomerCreateRequest,
  type CustomerDirectoryQuery,
} from '../../../client/customers';
import { CustomerId, check } from '../../../client/foundation/contract';
import { failure, json, type Reply } from '../replies';
import type { Route, RouteContext } from '../routes';
import type { CustomerDirectory } from './customer-directory';

/** The role that may read and create customers. */
export const customerRole = 'office';

const idempotencyKey = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;
const limitDigits = /^[1-9][0-9]{0,2}$/;
const queryNames = new Set(['search', 'cursor', 'limit', 'order']);

const invalidQuery = () =>
  failure(400, 'VALIDATION_FAILED', 'The directory query is invalid.', [
    { field: 'query', code: 'INVALID', message: 'search, cursor, limit or order is invalid.' },
  ]);

/** The query as the client encodes it; anything else is refused, nothing guessed. */
function readQuery(params: URLSearchParams): CustomerDirectoryQuery | null {
  const names = [...params.keys()];
  if (names.some((name) => !queryNames.has(name)) || new Set(names).size !== names.length) {
    return null;
  }
  const value = (name: string) => params.get(name);
  const limit = value('limit') ?? '25';
  if (!limitDigits.test(limit) || (value('order') ?? 'name_asc') !== 'name_asc') return null;
  if ([...params.values()].some((text) => text === '')) return null;
  try {
    return normalizeCustomerDirectoryQuery({
      search: value('search'),
      cursor: value('cursor'),
      limit: Number(limit),
      order: 'name_asc',
    });
  } catch {
    return null;
  }
}

/** Role and rate limit of the signed-in caller; null when the request may go on. */
function admission(context: RouteContext, directory: CustomerDirectory): Reply | null {
  const user = context.session?.user;
  if (user === undefined) return failure(401, 'AUTH_REQUIRED', 'Sign-in required.');
  if (!user.roles.includes(customerRole)) {
    return failure(403, 'FORBIDDEN', 'The customer directory is for office staff only.');
  }
  const admitted = directory.admit(user.id, context.now);
  if (admitted.admitted) return null;
  const headers = admitted.retryAfter === null ? undefined : { 'retry-after': admitted.retryAfter };
  return failure(429, 'RATE_LIMITED', 'Too many customer requests.', [], headers);
}

type ReadCreate =
  | { readonly ok: true; readonly request: CustomerCreateRequest }
  | { readonly ok: false; readonly reply: Reply };

function createRequest(body: string): ReadCreate {
  let value: unknown;
  try {
    value = JSON.parse(body);
  } catch {
    return {
      ok: false,
      reply: failure(400, 'INVALID_JSON', 'The request body is not valid JSON.'),
    };
  }
  try {
    return { ok: true, request: normalizeCustomerCreateRequest(value) };
  } catch {
    return { ok: false, reply: failure(400, 'VALIDATION_FAILED', 'The customer is invalid.') };
  }
}

export const customerRoutes: readonly Route[] = [
  {
    method: 'GET',
    path: customersPath,
    auth: 'session',
    handle(context) {
      const directory = context.state.customers;
      const refused = admission(context, directory);
      if (refused !== null) return refused;
      const query = readQuery(context.query);
      if (query === null) return invalidQuery();
      const page = directory.page(query.search, query.cursor, query.limit);
      if (page === null) {
        return failure(400, 'VALIDATION_FAILED', 'The cursor is unknown.', [
          { field: 'cursor', code: 'INVALID', message: 'The cursor names no page.' },
        ]);
      }
      const body = {
        items: page.items,
        page: { limit: query.limit, order: query.order, nextCursor: page.nextCursor },
      };
      return json(200, body, isCustomerDirectoryResponse);
    },
  },
  {
    method: 'GET',
    path: `${customersPath}/:id`,
    auth: 'session',
    handle(context) {
      const directory = context.state.customers;
      const refused = admission(context, directory);
      if (refused !== null) return refused;
      const id = context.params.id ?? '';
      if (!check(CustomerId, id)) {
        return failure(400, 'VALIDATION_FAILED', 'The customer id is invalid.');
      }
      const customer = directory.get(id);
      if (customer === null) return failure(404, 'ROUTE_NOT_FOUND', 'No such customer.');
      return json(200, { customer }, isCustomerResponse);
    },
  },
  {
    method: 'POST',
    path: customersPath,
    auth: 'session',
    handle(context) {
      const directory = context.state.customers;
      const refused = admission(context, directory);
      if (refused !== null) return refused;
      const key = context.headers['idempotency-key'];
      if (typeof key !== 'string' || !idempotencyKey.test(key)) {
        return failure(400, 'VALIDATION_FAILED', 'Idempotency-Key is required.', [
          { field: 'Idempotency-Key', code: 'REQUIRED', message: 'A UUID is required.' },
        ]);
      }
      const read = createRequest(context.body);
      if (!read.ok) return read.reply;
      const user = context.session?.user.id ?? '';
      const outcome = directory.create(user, key, read.request, context.now);
      if (outcome.kind === 'conflict') {
        return failure(409, 'IDEMPOTENCY_CONFLICT', 'The key was used for another customer.');
      }
      const { customer } = outcome;
      const created = (value: unknown) =>
        isCustomerResponse(value) && value.customer.number === null;
      return json(201, { customer }, created, {
        location: `${customersPath}/${customer.id}`,
      });
    },
  },
];
