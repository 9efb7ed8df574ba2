// The archive's routes under /api/v1/quendal-vovaz/: the caller's context,
// list pages, one record and a document's original. Every JSON answer is
// checked with the client's own guard before it is sent.
import {
  isQuendalVovazContextResponse,
  isQuendalVovazListResponse,
  isQuendalVovazRecordResponse,
  isVovazRecordKind,
  listQueryMembers,
  normalizeVovazListQuery,
  normalizeVovazRecordRequest,
  type VovazListQuery,
} from '../../../client/archive/contract';
import { failure, json, type Reply } from '../replies';
import type { Route, RouteContext } from '../routes';

const prefix = '/api/v1/quendal-vovaz';
const limitDigits = /^[1-9][0-9]{0,2}$/;
const archiveIdText = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

const snapshotChanged = () =>
  failure(409, 'REQUEST_REJECTED', 'The snapshot named in the request is no longer released.', [
    {
      field: 'snapshotId',
      code: 'VOVAZ_SNAPSHOT_CHANGED',
      message: 'Another snapshot is released.',
    },
  ]);
const forbidden = () =>
  failure(403, 'FORBIDDEN', 'This part of the archive is not released to you.');
const notFound = () => failure(404, 'ROUTE_NOT_FOUND', 'Not available.');
const invalid = (message: string) => failure(400, 'VALIDATION_FAILED', message);

/** Budget of the caller's session; null when the request may go on. */
function admission(context: RouteContext): Reply | null {
  const session = context.session;
  if (session === null) return failure(401, 'AUTH_REQUIRED', 'Sign-in required.');
  const admitted = context.state.archive.admit(session.token, context.now);
  if (admitted.admitted) return null;
  const headers = admitted.retryAfter === null ? undefined : { 'retry-after': admitted.retryAfter };
  return failure(429, 'RATE_LIMITED', 'Too many archive requests.', [], headers);
}

/** Only the named parameters, each at most once. */
function singleParams(params: URLSearchParams, allowed: readonly string[]): boolean {
  const names = [...params.keys()];
  return names.every((name) => allowed.includes(name)) && new Set(names).size === names.length;
}

/** The query as the client encodes it (null members left out); anything else is refused. */
function readListQuery(params: URLSearchParams): Readonly<VovazListQuery> | null {
  const kind = params.get('kind');
  if (!isVovazRecordKind(kind)) return null;
  const members = listQueryMembers(kind);
  if (!singleParams(params, members)) return null;
  const limit = params.get('limit') ?? '';
  if (!limitDigits.test(limit)) return null;
  const query: Record<string, unknown> = {};
  for (const member of members) query[member] = params.get(member);
  query.limit = Number(limit);
  try {
    return normalizeVovazListQuery(query);
  } catch {
    return null;
  }
}

function userOf(context: RouteContext): string {
  return context.session?.user.id ?? '';
}

export const archiveRoutes: readonly Route[] = [
  {
    method: 'GET',
    path: `${prefix}/context`,
    auth: 'session',
    handle(context) {
      const refused = admission(context);
      if (refused !== null) return refused;
      if (!singleParams(context.query, [])) return invalid('The context takes no parameters.');
      const body = context.state.archive.context(userOf(context));
      if (body === null) return forbidden();
      return json(200, body, isQuendalVovazContextResponse);
    },
  },
  {
    method: 'GET',
    path: `${prefix}/records`,
    auth: 'session',
    handle(context) {
      const refused = admission(context);
      if (refused !== null) return refused;
      const query = readListQuery(context.query);
      if (query === null) return invalid('The list query is invalid.');
      const outcome = context.state.archive.list(userOf(context), query);
      switch (outcome.kind) {
        case 'snapshot-changed':
          return snapshotChanged();
        case 'forbidden':
          return forbidden();
        case 'filter-forbidden':
          return failure(403, 'FORBIDDEN', 'A reference filter is no longer permitted.', [
            {
              code: 'VOVAZ_FILTER_FORBIDDEN',
              message: 'The filtered kind is not released to you.',
            },
          ]);
        case 'stale-cursor':
          return failure(400, 'VALIDATION_FAILED', 'The cursor names no page of this list.', [
            { field: 'cursor', code: 'INVALID', message: 'The cursor is stale.' },
          ]);
        case 'page': {
          const body = {
            snapshotId: query.snapshotId,
            kind: query.kind,
            items: outcome.items,
            page: { limit: query.limit, order: query.order, nextCursor: outcome.nextCursor },
          };
          return json(200, body, isQuendalVovazListResponse);
        }
      }
    },
  },
  {
    method: 'GET',
    path: `${prefix}/records/:kind/:id`,
    auth: 'session',
    handle(context) {
      const refused = admission(context);
      if (refused !== null) return refused;
      if (!singleParams(context.query, ['snapshotId'])) return invalid('Only snapshotId is taken.');
      let request;
      try {
        request = normalizeVovazRecordRequest({
          kind: context.params.kind,
          id: context.params.id,
          snapshotId: context.query.get('snapshotId'),
        });
      } catch {
        return invalid('The record request is invalid.');
      }
      const outcome = context.state.archive.record(
        userOf(context),
        request.kind,
        request.id,
        request.snapshotId,
      );
      switch (outcome.kind) {
        case 'snapshot-changed':
          return snapshotChanged();
        case 'forbidden':
          return forbidden();
        case 'not-found':
          return notFound();
        case 'record':
          return json(
            200,
            { snapshotId: request.snapshotId, record: outcome.record },
            isQuendalVovazRecordResponse,
          );
      }
    },
  },
  {
    method: 'GET',
    path: `${prefix}/documents/:id/content`,
    auth: 'session',
    handle(context) {
      const refused = admission(context);
      if (refused !== null) return refused;
      const id = context.params.id ?? '';
      const snapshotId = context.query.get('snapshotId') ?? '';
      if (
        !singleParams(context.query, ['snapshotId']) ||
        !archiveIdText.test(id) ||
        !archiveIdText.test(snapshotId)
      ) {
        return invalid('The document request is invalid.');
      }
      const outcome = context.state.archive.original(userOf(context), id, snapshotId);
      switch (outcome.kind) {
        case 'snapshot-changed':
          return snapshotChanged();
        case 'forbidden':
          return forbidden();
        case 'not-found':
          return notFound();
        case 'bytes':
          return {
            kind: 'bytes',
            status: 200,
            body: outcome.bytes,
            headers: { 'content-type': 'application/pdf' },
          };
      }
    },
  },
];
