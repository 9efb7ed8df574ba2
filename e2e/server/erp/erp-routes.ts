// The ERP interface of the test server: context, lists, records, commands,
// previews, template versions and document content. Requests are read with
// the client's own parsers; a request the client would never send (wrong
// Accept, a body or query that is not in canonical form) is answered with
// 400 and recorded as a contract fault.
import {
  buildErpListQuery,
  canonicalText,
  checkErpCommand,
  erpAccept,
  erpCommandRow,
  erpInvoicePreviewRequest,
  erpMailPreviewRequest,
  hasPermissions,
  isErpCollection,
  isValidErpContext,
  isValidErpPage,
  isValidErpRecordAnswer,
  isValidErpResult,
  isValidInvoicePreview,
  isValidMailPreview,
  isValidTemplateVersion,
  parseErpListQuery,
  settingsKeys,
  type CanonicalValue,
  type ErpCollection,
  type ErpCommand,
  type ErpListQuery,
  type ErpPermission,
} from '../../../client/erp';
import { isoTime } from '../clock';
import { failure, json, type Reply } from '../replies';
import type { Route, RouteContext } from '../routes';
import {
  addDays,
  conflict,
  expectVersion,
  requireConfirmedFinance,
  type CommandContext,
} from './erp-command-kit';
import { refusing, runCommand } from './erp-commands';
import { attachmentDisposition } from './erp-files';
import { listPage } from './erp-listing';
import { advanceOutbox } from './erp-outbox';
import { invoicePreview, mailPreview, type MailCommand } from './erp-render';
import type { ErpStore } from './erp-store';
import { recordView } from './erp-views';

const operationsId = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const idempotencyKey = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

/** Which permission a reader needs for each collection. */
export const readPermission: Readonly<Record<ErpCollection, ErpPermission>> = {
  articles: 'articles.read',
  'stock-movements': 'inventory.read',
  orders: 'orders.read',
  invoices: 'finance.read',
  documents: 'documents.read',
  templates: 'settings.read',
  'text-blocks': 'settings.read',
  tenders: 'tenders.read',
  company: 'settings.read',
  settings: 'settings.read',
  intake: 'intake.read',
  outbox: 'integrations.read',
  'hero-runs': 'hero.read',
  'hero-objects': 'hero.read',
};

export interface ErpCall {
  readonly route: RouteContext;
  readonly store: ErpStore;
  readonly userId: string;
  readonly permissions: readonly ErpPermission[];
  readonly command: CommandContext;
}

/** A request the client would never send: 400, and a contract fault on record. */
export function contractFault(route: RouteContext, reason: string): Reply {
  route.reportContractFault(reason);
  return failure(400, 'VALIDATION_FAILED', 'The request breaks the ERP contract.', [
    { code: 'CONTRACT_VIOLATION', message: reason },
  ]);
}

export function forbidden(missing: readonly string[]): Reply {
  return failure(
    403,
    'FORBIDDEN',
    'A permission is missing.',
    missing.map((permission) => ({
      code: 'PERMISSION_REQUIRED',
      message: `Permission ${permission} is required.`,
    })),
  );
}

export const notFound = (): Reply =>
  failure(404, 'REQUEST_REJECTED', 'The record does not exist.', [
    { code: 'NOT_FOUND', message: 'No such record.' },
  ]);

/** The call's store, reader and clock; null while the ERP interface is off. */
export function erpCall(route: RouteContext): ErpCall | null {
  const store = route.state.erp.ready();
  if (!store.active) return null;
  const userId = route.session?.user.id ?? '';
  const permissions = store.permissionsOf(userId);
  const at = isoTime(route.now);
  advanceOutbox(store, route.now);
  return {
    route,
    store,
    userId,
    permissions,
    command: {
      store,
      now: route.now,
      at,
      today: at.slice(0, 10),
      userId,
      reader: { canSeeContacts: permissions.includes('contacts.read') },
    },
  };
}

function erpRoute(
  method: string,
  path: string,
  accept: string,
  handle: (call: ErpCall) => Reply,
): Route {
  return {
    method,
    path,
    auth: 'session',
    handle(route) {
      const call = erpCall(route);
      if (call === null) return failure(404, 'ROUTE_NOT_FOUND', `No route ${route.path}.`);
      if (route.headers.accept !== accept) return contractFault(route, `Accept must be ${accept}`);
      for (const [name, value] of Object.entries(route.params)) {
        if (name !== 'collection' && name !== 'version' && !operationsId.test(value)) {
          return contractFault(route, `the ${name} is no operations id`);
        }
      }
      return handle(call);
    },
  };
}

/** The parsed JSON body, or null (after recording the fault) when it is not JSON. */
function jsonBody(route: RouteContext): { readonly value: unknown } | null {
  try {
    return { value: JSON.parse(route.body) as unknown };
  } catch {
    return null;
  }
}

function context(call: ErpCall): Reply {
  const { store } = call;
  const body = {
    contractVersion: store.contractVersion,
    permissions: [...call.permissions],
    settings: settingsKeys.map((key) => {
      const setting = store.setting(key);
      return { key, configured: setting !== undefined, confirmed: setting?.confirmed === true };
    }),
    integrations: { ...store.integrations },
  };
  return json(200, body, isValidErpContext);
}

function collectionOf(call: ErpCall): ErpCollection | Reply {
  const name = call.route.params.collection ?? '';
  if (!isErpCollection(name)) {
    call.route.reportContractFault(`no collection ${name}`);
    return failure(404, 'ROUTE_NOT_FOUND', `No route ${call.route.path}.`);
  }
  const needs = readPermission[name];
  return call.permissions.includes(needs) ? name : forbidden([needs]);
}

/** The query as the client builds it, or null when it is anything else. */
function listQuery(call: ErpCall, collection: ErpCollection): ErpListQuery | null {
  const text = call.route.search;
  try {
    const query = parseErpListQuery(collection, text);
    return buildErpListQuery(collection, query) === text ? query : null;
  } catch {
    return null;
  }
}

function list(call: ErpCall): Reply {
  const collection = collectionOf(call);
  if (typeof collection !== 'string') return collection;
  const query = listQuery(call, collection);
  if (query === null) return contractFault(call.route, 'the list query is not canonical');
  const page = listPage(call.store, collection, query, call.command.reader, call.userId);
  if (page === null) {
    return failure(400, 'VALIDATION_FAILED', 'The cursor does not belong to this list.', [
      { code: 'CURSOR_INVALID', message: 'The cursor is not valid for this list.' },
    ]);
  }
  const { limit } = query;
  return json(200, { items: page.items, page: { limit, nextCursor: page.nextCursor } }, (value) =>
    isValidErpPage(collection, value, limit),
  );
}

function record(call: ErpCall): Reply {
  const collection = collectionOf(call);
  if (typeof collection !== 'string') return collection;
  const id = call.route.params.id ?? '';
  const stored = call.store.table(collection).get(id);
  if (stored === undefined) return notFound();
  const body = { record: recordView(call.store, collection, stored, call.command.reader) };
  return json(200, body, (value) => isValidErpRecordAnswer(collection, value, id));
}

/** The checked command of a body that the client would send exactly so. */
function commandBody(
  call: ErpCall,
  check: (value: unknown) => unknown,
): { readonly command: ErpCommand } | Reply {
  const parsed = jsonBody(call.route);
  if (parsed === null) return contractFault(call.route, 'the body is not JSON');
  let checked: unknown;
  try {
    checked = check(parsed.value);
  } catch {
    return contractFault(call.route, 'the command fails its check');
  }
  if (canonicalText(checked as CanonicalValue) !== call.route.body) {
    return contractFault(call.route, 'the body is not the canonical JSON text of the command');
  }
  return { command: checked as ErpCommand };
}

function command(call: ErpCall): Reply {
  const { route, store, userId } = call;
  const key = route.headers['idempotency-key'];
  if (typeof key !== 'string' || !idempotencyKey.test(key)) {
    return contractFault(route, 'a lower-case UUID Idempotency-Key is required');
  }
  const checked = commandBody(call, checkErpCommand);
  if (!('command' in checked)) return checked;
  const stored = store.idempotency.get(`${userId}:${key}`);
  if (stored !== undefined) {
    if (stored.body !== route.body) {
      return failure(409, 'IDEMPOTENCY_CONFLICT', 'The key was used for another command.');
    }
    return json(stored.status, stored.answer, (value) => isValidErpResult(value));
  }
  const reply = runCommand(call.command, checked.command, call.permissions);
  if (reply.kind === 'json' && reply.status < 300) {
    store.idempotency.set(`${userId}:${key}`, {
      body: route.body,
      status: reply.status,
      answer: reply.body,
    });
  }
  return reply;
}

function rowPermissions(call: ErpCall, name: string): Reply | null {
  const row = erpCommandRow(name);
  if (row === null || hasPermissions(call.permissions, row.permissions)) return null;
  return forbidden(row.permissions.filter((permission) => !call.permissions.includes(permission)));
}

function previewMail(call: ErpCall): Reply {
  const checked = commandBody(call, erpMailPreviewRequest);
  if (!('command' in checked)) return checked;
  const { command: request } = checked;
  const refused = rowPermissions(call, request.command);
  if (refused !== null) return refused;
  const { expectedVersion, ...mail } = request.payload as { expectedVersion: number };
  return refusing(() => {
    const table = request.command === 'invoices.sendMail' ? call.store.invoices : call.store.orders;
    const target = table.get(request.targetId ?? '');
    if (target === undefined) return notFound();
    expectVersion(target, expectedVersion);
    const preview = mailPreview(
      call.command,
      { command: request.command, payload: mail } as MailCommand,
      target.id,
    );
    return json(200, preview, isValidMailPreview);
  });
}

function previewInvoice(call: ErpCall): Reply {
  const checked = commandBody(call, erpInvoicePreviewRequest);
  if (!('command' in checked)) return checked;
  const { command: request } = checked;
  const refused = rowPermissions(call, request.command);
  if (refused !== null) return refused;
  const payload = request.payload as {
    readonly expectedVersion: number;
    readonly issueDate: string;
    readonly dueDate: string | null;
    readonly templateId: string | null;
    readonly templateVersion: number | null;
  };
  return refusing(() => {
    const invoice = call.store.invoices.get(request.targetId ?? '');
    if (invoice === undefined) return notFound();
    expectVersion(invoice, payload.expectedVersion);
    if (invoice.state !== 'draft') throw conflict('LOCKED', 'The invoice is issued.');
    if (invoice.kind === 'incoming') {
      throw conflict('STATE_CONFLICT', 'An incoming invoice has no document of ours.');
    }
    const profile = requireConfirmedFinance(call.command);
    const dueDate = payload.dueDate ?? addDays(payload.issueDate, profile.paymentTermDays);
    const preview = invoicePreview(call.command, invoice, profile, payload, dueDate);
    return json(200, preview, isValidInvoicePreview);
  });
}

function templateVersionRead(call: ErpCall): Reply {
  if (!call.permissions.includes('settings.read')) return forbidden(['settings.read']);
  const id = call.route.params.id ?? '';
  const text = call.route.params.version ?? '';
  if (!/^[1-9][0-9]{0,9}$/.test(text) || Number(text) > 2147483647) {
    return contractFault(call.route, 'the template version is no version');
  }
  const version = Number(text);
  const found = call.store.templateVersions.get(id)?.find((entry) => entry.version === version);
  if (found === undefined) return notFound();
  return json(200, { record: found }, (value) => isValidTemplateVersion(value, id, version));
}

function documentContent(call: ErpCall): Reply {
  const { store, route } = call;
  const id = route.params.id ?? '';
  const document = store.documents.get(id);
  const isIntakeFile = store.intake.records().some((item) => item.documentId === id);
  const allowed =
    call.permissions.includes('documents.read') ||
    (isIntakeFile && call.permissions.includes('intake.read'));
  if (!allowed) return forbidden(['documents.read']);
  if (document === undefined) return notFound();
  const match = /^(?:version=([1-9][0-9]{0,3}))?$/.exec(route.search);
  if (match === null || Number(match[1] ?? 1) > 1000) {
    return contractFault(route, 'the version query is invalid');
  }
  const wanted = match[1] === undefined ? null : Number(match[1]);
  const version =
    wanted === null
      ? document.versions.at(-1)
      : document.versions.find((entry) => entry.version === wanted);
  const bytes = version === undefined ? undefined : store.content(id, version.version);
  if (version === undefined || bytes === undefined) return notFound();
  return {
    kind: 'bytes',
    status: 200,
    body: bytes,
    headers: {
      'content-type': version.contentType,
      'x-content-sha256': version.sha256,
      'content-disposition': attachmentDisposition(version.fileName),
    },
  };
}

export const erpRoutes: readonly Route[] = [
  erpRoute('GET', '/api/v1/erp/context', erpAccept, context),
  erpRoute('GET', '/api/v1/erp/records/:collection', erpAccept, list),
  erpRoute('GET', '/api/v1/erp/records/:collection/:id', erpAccept, record),
  erpRoute('POST', '/api/v1/erp/commands', erpAccept, command),
  erpRoute('POST', '/api/v1/erp/mail-previews', 'application/json', previewMail),
  erpRoute('POST', '/api/v1/erp/invoice-previews', erpAccept, previewInvoice),
  erpRoute(
    'GET',
    '/api/v1/erp/templates/:id/versions/:version',
    'application/json',
    templateVersionRead,
  ),
  erpRoute('GET', '/api/v1/erp/documents/:id/content', '*/*', documentContent),
];
