// The operations endpoints. Every request is read with the client's own
// normalisers and encoders: a body that is not the canonical serialisation
// of its normalised form, a query not in canonical encoding, a wrong Accept
// or a missing idempotency key is answered 400 and recorded as a contract
// fault (the client never sends one). Every answer passes the client's guard.
import {
  contactsPath,
  contextPath,
  encodeContactListQuery,
  encodeContactWorkOrderQuery,
  encodeWorkOrderListQuery,
  isContactEnvelope,
  isContactPage,
  isContactWorkOrderPage,
  isOperationsContext,
  isWorkOrderEnvelope,
  isWorkOrderPage,
  normalizeContactCreate,
  normalizeContactListQuery,
  normalizeContactReplace,
  normalizeContactWorkOrderQuery,
  normalizeWorkOrderCreate,
  normalizeWorkOrderListQuery,
  normalizeWorkOrderReplace,
  operationsDetailCodes,
  workOrdersPath,
  contactListQueryKeys,
  contactWorkOrderQueryKeys,
  workOrderListQueryKeys,
  type OperationsPermission,
} from '../../../client/operations';
import { isoTime } from '../clock';
import { failure, json, type Guard, type Reply } from '../replies';
import type { Route, RouteContext } from '../routes';
import {
  contactPage,
  contactWorkOrderPage,
  workOrderPage,
  type ListContext,
  type PageResult,
} from './operations-listing';
import { readListQuery } from './operations-query';
import type { OperationsService } from './operations-service';
import type { StoredContact, StoredWorkOrder } from './operations-store';
import {
  contactSummary,
  fullWorkOrder,
  workOrderListItem,
  workOrderSummary,
} from './operations-views';
import {
  contactReplaceRefusal,
  workOrderCreateRefusal,
  workOrderReplaceRefusal,
  type WriteRefusal,
} from './operations-write-rules';

const operationsId = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const keyRule = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

interface Call {
  readonly context: RouteContext;
  readonly service: OperationsService;
  readonly userId: string;
  readonly canSeeContacts: boolean;
}

/** A request the client would never send: 400, and a contract fault on record. */
function contractFault(context: RouteContext, reason: string): Reply {
  context.reportContractFault(reason);
  return failure(400, 'VALIDATION_FAILED', 'The request breaks the operations contract.', [
    { code: 'CONTRACT_VIOLATION', message: reason },
  ]);
}

const notFound = (what: string): Reply =>
  failure(404, 'REQUEST_REJECTED', `The ${what} does not exist.`, [
    { code: 'RECORD_NOT_FOUND', message: `No such ${what}.` },
  ]);

function operationsRoute(
  method: string,
  path: string,
  needs: readonly OperationsPermission[],
  handle: (call: Call) => Reply,
): Route {
  return {
    method,
    path,
    auth: 'session',
    handle(context) {
      const service = context.state.operations;
      const { store } = service;
      // Not installed: the module's routes do not exist.
      if (!store.active) return failure(404, 'ROUTE_NOT_FOUND', `No route ${context.path}.`);
      if (context.headers.accept !== 'application/json') {
        return contractFault(context, 'Accept must be application/json');
      }
      const userId = context.session?.user.id ?? '';
      const missing = needs.filter((permission) => !store.hasPermission(userId, permission));
      if (missing.length > 0) {
        return failure(
          403,
          'FORBIDDEN',
          'The operations permission is missing.',
          missing.map((permission) => ({
            code: 'PERMISSION_REQUIRED',
            message: `Permission ${permission} is required.`,
          })),
        );
      }
      for (const [name, value] of Object.entries(context.params)) {
        if (!operationsId.test(value))
          return contractFault(context, `the ${name} is no operations id`);
      }
      return handle({
        context,
        service,
        userId,
        canSeeContacts: store.hasPermission(userId, 'contacts.read'),
      });
    },
  };
}

// Reads

function listContext(call: Call, queryWithoutCursor: string): ListContext {
  return {
    store: call.service.store,
    cursors: call.service.cursors,
    scope: `${call.userId}\u0000${call.context.path}\u0000${queryWithoutCursor}`,
  };
}

function cursorRefusal(reading: 'stale' | 'invalid'): Reply {
  const stale = reading === 'stale';
  return failure(
    400,
    'VALIDATION_FAILED',
    stale ? 'The list has changed.' : 'The cursor is not valid.',
    [
      {
        field: 'cursor',
        code: stale ? operationsDetailCodes.cursorStale : operationsDetailCodes.cursorInvalid,
        message: stale
          ? 'The cursor belongs to an older state of the list.'
          : 'The cursor is not valid.',
      },
    ],
  );
}

function pageReply<T, I>(
  result: PageResult<T>,
  limit: number,
  item: (record: T) => I,
  guard: Guard,
): Reply {
  if (result.kind === 'cursor') return cursorRefusal(result.reading);
  return json(
    200,
    { items: result.items.map(item), page: { limit, nextCursor: result.nextCursor } },
    guard,
  );
}

const contactEnvelope = (contact: StoredContact) => ({ contact });
const workOrderEnvelope = (call: Call, order: StoredWorkOrder) => ({
  workOrder: fullWorkOrder(call.service.store, order, call.canSeeContacts),
});

// Writes

interface WriteSpec<B> {
  readonly normalize: (value: unknown) => B;
  readonly refusal: (call: Call, body: B) => WriteRefusal | null;
  /** Carries the write out; answers status, envelope and the Location of a create. */
  readonly apply: (
    call: Call,
    body: B,
    at: string,
  ) => {
    readonly status: 200 | 201;
    readonly body: unknown;
    readonly location: string | null;
  };
  readonly guard: Guard;
}

function refusalReply(refusal: WriteRefusal, what: string): Reply {
  switch (refusal.kind) {
    case 'not-found':
      return notFound(what);
    case 'version-conflict':
      return refusal.limit
        ? failure(409, 'VERSION_CONFLICT', `The ${what} has reached its version limit.`, [
            {
              field: 'expectedVersion',
              code: operationsDetailCodes.versionLimit,
              message: 'No further version can be stored.',
            },
          ])
        : failure(409, 'VERSION_CONFLICT', `The ${what} has been changed meanwhile.`);
    case 'rule':
      return failure(400, 'VALIDATION_FAILED', refusal.message, [
        { field: refusal.field, code: refusal.code, message: refusal.message },
      ]);
  }
}

function outcomeReply(
  outcome: { status: number; body: unknown; location: string | null },
  guard: Guard,
) {
  return json(
    outcome.status,
    outcome.body,
    guard,
    outcome.location === null ? undefined : { location: outcome.location },
  );
}

function write<B>(call: Call, spec: WriteSpec<B>, what: string): Reply {
  const { context, service, userId } = call;
  const key = context.headers['idempotency-key'];
  if (typeof key !== 'string' || !keyRule.test(key)) {
    return contractFault(context, 'a write needs a lower-case Idempotency-Key UUID');
  }
  if (context.headers['content-type'] !== 'application/json') {
    return contractFault(context, 'Content-Type must be application/json');
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(context.body);
  } catch {
    context.reportContractFault('the body is not JSON');
    return failure(400, 'INVALID_JSON', 'The request body is not valid JSON.');
  }
  let body: B;
  try {
    body = spec.normalize(parsed);
  } catch {
    return contractFault(context, 'the body fails the client’s normaliser');
  }
  if (JSON.stringify(body) !== context.body) {
    return contractFault(
      context,
      'the body is not the canonical serialisation of its normalised form',
    );
  }
  const request = `${context.method} ${context.path}\n${context.body}`;
  const earlier = service.idempotency.look(userId, key, request);
  if (earlier.kind === 'replay') return outcomeReply(earlier.outcome, spec.guard);
  if (earlier.kind === 'conflict') {
    return failure(409, 'IDEMPOTENCY_CONFLICT', 'The key was used for another request.');
  }
  const refusal = spec.refusal(call, body);
  if (refusal !== null) return refusalReply(refusal, what);
  const outcome = spec.apply(call, body, isoTime(context.now));
  service.idempotency.store(userId, key, request, outcome);
  if (service.takeOutcomeUnknown()) {
    return failure(503, 'SERVICE_UNAVAILABLE', 'The outcome of the write is unknown.', [
      {
        code: operationsDetailCodes.outcomeUnknown,
        message: 'The write may have been carried out.',
      },
    ]);
  }
  return outcomeReply(outcome, spec.guard);
}

const recordId = (call: Call) => call.context.params.id ?? '';

export const operationsRoutes: readonly Route[] = [
  operationsRoute('GET', contextPath, [], (call) =>
    json(200, { permissions: call.service.store.permissionsOf(call.userId) }, isOperationsContext),
  ),

  operationsRoute('GET', contactsPath, ['contacts.read'], (call) => {
    const read = readListQuery(
      call.context.search,
      contactListQueryKeys,
      normalizeContactListQuery,
      encodeContactListQuery,
    );
    if (!read.ok) return contractFault(call.context, read.reason);
    const scope = encodeContactListQuery({ ...read.query, cursor: null });
    return pageReply(
      contactPage(listContext(call, scope), read.query),
      read.query.limit,
      contactSummary,
      isContactPage,
    );
  }),

  operationsRoute('POST', contactsPath, ['contacts.read', 'contacts.write'], (call) =>
    write(
      call,
      {
        normalize: normalizeContactCreate,
        refusal: () => null,
        apply: (current, body, at) => {
          const contact = current.service.store.insertContact(
            { ...body, archived: false },
            { createdAt: at, origin: 'entered' },
          );
          return {
            status: 201,
            body: contactEnvelope(contact),
            location: `${contactsPath}/${contact.id}`,
          };
        },
        guard: isContactEnvelope,
      },
      'contact',
    ),
  ),

  operationsRoute('GET', `${contactsPath}/:id`, ['contacts.read'], (call) => {
    const contact = call.service.store.contact(recordId(call));
    if (contact === undefined) return notFound('contact');
    return json(200, contactEnvelope(contact), isContactEnvelope);
  }),

  operationsRoute('PUT', `${contactsPath}/:id`, ['contacts.read', 'contacts.write'], (call) =>
    write(
      call,
      {
        normalize: normalizeContactReplace,
        refusal: (current, body) =>
          contactReplaceRefusal(current.service.store, recordId(current), body),
        apply: (current, body, at) => ({
          status: 200,
          body: contactEnvelope(
            current.service.store.replaceContact(recordId(current), body.contact, at),
          ),
          location: null,
        }),
        guard: isContactEnvelope,
      },
      'contact',
    ),
  ),

  operationsRoute(
    'GET',
    `${contactsPath}/:id/work-orders`,
    ['contacts.read', 'workOrders.read'],
    (call) => {
      const read = readListQuery(
        call.context.search,
        contactWorkOrderQueryKeys,
        normalizeContactWorkOrderQuery,
        encodeContactWorkOrderQuery,
      );
      if (!read.ok) return contractFault(call.context, read.reason);
      if (call.service.store.contact(recordId(call)) === undefined) return notFound('contact');
      const scope = encodeContactWorkOrderQuery({ ...read.query, cursor: null });
      return pageReply(
        contactWorkOrderPage(listContext(call, scope), recordId(call), read.query),
        read.query.limit,
        workOrderSummary,
        isContactWorkOrderPage,
      );
    },
  ),

  operationsRoute('GET', workOrdersPath, ['workOrders.read'], (call) => {
    const read = readListQuery(
      call.context.search,
      workOrderListQueryKeys,
      normalizeWorkOrderListQuery,
      encodeWorkOrderListQuery,
    );
    if (!read.ok) return contractFault(call.context, read.reason);
    const scope = encodeWorkOrderListQuery({ ...read.query, cursor: null });
    return pageReply(
      workOrderPage(listContext(call, scope), read.query),
      read.query.limit,
      (order) => workOrderListItem(call.service.store, order, call.canSeeContacts),
      isWorkOrderPage,
    );
  }),

  operationsRoute(
    'POST',
    workOrdersPath,
    ['contacts.read', 'workOrders.read', 'workOrders.write'],
    (call) =>
      write(
        call,
        {
          normalize: normalizeWorkOrderCreate,
          refusal: (current, body) => workOrderCreateRefusal(current.service.store, body),
          apply: (current, body, at) => {
            const order = current.service.store.insertWorkOrder(
              { ...body, archived: false },
              { createdAt: at, origin: 'entered' },
            );
            return {
              status: 201,
              body: workOrderEnvelope(current, order),
              location: `${workOrdersPath}/${order.id}`,
            };
          },
          guard: isWorkOrderEnvelope,
        },
        'work order',
      ),
  ),

  operationsRoute('GET', `${workOrdersPath}/:id`, ['workOrders.read'], (call) => {
    const order = call.service.store.workOrder(recordId(call));
    if (order === undefined) return notFound('work order');
    return json(200, workOrderEnvelope(call, order), isWorkOrderEnvelope);
  }),

  operationsRoute(
    'PUT',
    `${workOrdersPath}/:id`,
    ['contacts.read', 'workOrders.read', 'workOrders.write'],
    (call) =>
      write(
        call,
        {
          normalize: normalizeWorkOrderReplace,
          refusal: (current, body) =>
            workOrderReplaceRefusal(current.service.store, recordId(current), body),
          apply: (current, body, at) => ({
            status: 200,
            body: workOrderEnvelope(
              current,
              current.service.store.replaceWorkOrder(recordId(current), body.workOrder, at),
            ),
            location: null,
          }),
          guard: isWorkOrderEnvelope,
        },
        'work order',
      ),
  ),
];
