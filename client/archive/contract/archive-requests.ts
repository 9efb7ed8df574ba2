// What the client asks the archive for: list queries, record requests and
// document requests, each checked before anything is sent.
import { Type, type Static, type TObject, type TProperties } from '@sinclair/typebox';
import { normalizeArchiveDocumentRequest, type ArchiveDocumentRequest } from '../../foundation/api';
import {
  closedObject,
  exactKeys,
  frozenCopy,
  normalizeRecord,
  plainRecord,
  requireSchema,
} from '../../foundation/contract';
import {
  ArchiveId,
  Category,
  SearchText,
  VovazArchiveFilter,
  VovazListOrder,
  VovazPageCursor,
  VovazRecordKind,
  isVovazRecordKind,
  type VovazRecordKind as RecordKind,
} from './archive-scalars';

export const vovazRequestMessages = {
  listQuery: 'Invalid Quendal pilot list query.',
  recordRequest: 'Invalid Quendal pilot record request.',
  documentRequest: 'Invalid Quendal pilot document request.',
} as const;

export const maxEncodedListQueryLength = 8192;

const ArchiveIdOrNull = Type.Union([ArchiveId, Type.Null()]);

const commonMembers = {
  snapshotId: ArchiveId,
  search: Type.Union([SearchText, Type.Null()]),
  cursor: VovazPageCursor,
  limit: Type.Integer({ minimum: 1, maximum: 100 }),
  order: VovazListOrder,
};

function queryOf<K extends RecordKind, P extends TProperties>(kind: K, extra: P) {
  return Type.Object({ kind: Type.Literal(kind), ...commonMembers, ...extra }, closedObject);
}

export const ContactListQuery = queryOf('contact', {
  archive: VovazArchiveFilter,
  category: Type.Union([Category, Type.Null()]),
});
export const ProjectListQuery = queryOf('project', {
  archive: VovazArchiveFilter,
  contactId: ArchiveIdOrNull,
});
export const InvoiceListQuery = queryOf('invoice', {
  contactId: ArchiveIdOrNull,
  projectId: ArchiveIdOrNull,
});
export const DocumentListQuery = queryOf('document', {
  contactId: ArchiveIdOrNull,
  projectId: ArchiveIdOrNull,
  invoiceId: ArchiveIdOrNull,
});
export const ArticleListQuery = queryOf('article', {});
export const ServiceListQuery = queryOf('service', {});
export const MaintenanceContractListQuery = queryOf('maintenanceContract', {
  contactId: ArchiveIdOrNull,
  projectId: ArchiveIdOrNull,
});

const listQuerySchemas: Readonly<Record<RecordKind, TObject>> = {
  contact: ContactListQuery,
  project: ProjectListQuery,
  invoice: InvoiceListQuery,
  document: DocumentListQuery,
  article: ArticleListQuery,
  service: ServiceListQuery,
  maintenanceContract: MaintenanceContractListQuery,
};

export type VovazListQuery =
  | Static<typeof ContactListQuery>
  | Static<typeof ProjectListQuery>
  | Static<typeof InvoiceListQuery>
  | Static<typeof DocumentListQuery>
  | Static<typeof ArticleListQuery>
  | Static<typeof ServiceListQuery>
  | Static<typeof MaintenanceContractListQuery>;

/** The members in the order in which the query is written on the wire. */
export const listQueryMemberOrder = [
  'kind',
  'snapshotId',
  'search',
  'cursor',
  'limit',
  'order',
  'archive',
  'category',
  'contactId',
  'projectId',
  'invoiceId',
] as const;

/** The members a query of this kind has, in wire order. */
export function listQueryMembers(kind: RecordKind): readonly string[] {
  const members = Object.keys(listQuerySchemas[kind].properties);
  return listQueryMemberOrder.filter((name) => members.includes(name));
}

/** A fresh, frozen, checked list query; a missing or invalid kind fails at once. */
export function normalizeVovazListQuery(value: unknown): Readonly<VovazListQuery> {
  const message = vovazRequestMessages.listQuery;
  const record = plainRecord(value, message);
  const kind = record.kind;
  if (!isVovazRecordKind(kind)) throw new TypeError(message);
  const ordered = exactKeys(record, listQueryMembers(kind), message);
  const copy = frozenCopy(ordered, message);
  return requireSchema(listQuerySchemas[kind], copy, message) as Readonly<VovazListQuery>;
}

/** Yes or no, never failing: whether the value makes a valid list query. */
export function isVovazListQuery(value: unknown): boolean {
  try {
    normalizeVovazListQuery(value);
    return true;
  } catch {
    return false;
  }
}

/**
 * The query string (without `?`): members in the fixed order, those of other
 * kinds and null ones left out, values percent-encoded as UTF-8 with only
 * letters, digits and - _ . ! ~ * ' ( ) kept as they are.
 */
export function encodeVovazListQuery(value: unknown): string {
  const query = normalizeVovazListQuery(value) as Readonly<Record<string, unknown>>;
  const parts: string[] = [];
  for (const name of listQueryMemberOrder) {
    if (!Object.hasOwn(query, name)) continue;
    const member = query[name];
    if (member === null || member === undefined) continue;
    parts.push(`${name}=${encodeURIComponent(String(member))}`);
  }
  const encoded = parts.join('&');
  if (encoded.length > maxEncodedListQueryLength) {
    throw new TypeError(vovazRequestMessages.listQuery);
  }
  return encoded;
}

export const VovazRecordRequest = Type.Object(
  { kind: VovazRecordKind, id: ArchiveId, snapshotId: ArchiveId },
  closedObject,
);
export type VovazRecordRequest = Static<typeof VovazRecordRequest>;

export function normalizeVovazRecordRequest(value: unknown): Readonly<VovazRecordRequest> {
  return normalizeRecord(
    value,
    ['kind', 'id', 'snapshotId'],
    VovazRecordRequest,
    vovazRequestMessages.recordRequest,
  );
}

export type VovazDocumentRequest = ArchiveDocumentRequest;

/** The document request is checked where the bytes are fetched; this is that same check. */
export const normalizeVovazDocumentRequest: (value: unknown) => Readonly<VovazDocumentRequest> =
  normalizeArchiveDocumentRequest;
