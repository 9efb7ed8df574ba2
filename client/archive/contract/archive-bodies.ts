// The answers of the archive endpoints and their contract guards.
import { Type, type Static } from '@sinclair/typebox';
import { check, closedObject, contractGuard, type ContractGuard } from '../../foundation/contract';
import { compareText, foldText, recordComparator } from './archive-order';
import {
  ArticleRecord,
  ContactRecord,
  DocumentRecord,
  InvoiceRecord,
  MaintenanceContractRecord,
  ProjectRecord,
  ServiceRecord,
  VovazRecord,
} from './archive-records';
import {
  ArchiveId,
  Category,
  Sha256Text,
  SharedTimestampOrNull,
  VovazListOrder,
  VovazPageCursor,
  VovazRecordKind,
  VovazScope,
  readScopeOf,
  readableKinds,
} from './archive-scalars';

export const VovazSnapshot = Type.Object(
  {
    id: ArchiveId,
    importedAt: Type.String({ format: 'date-time' }),
    sources: Type.Array(
      Type.Object(
        { kind: VovazRecordKind, fileSha256: Sha256Text, capturedAt: SharedTimestampOrNull },
        closedObject,
      ),
      { maxItems: 64 },
    ),
  },
  closedObject,
);
export type VovazSnapshot = Static<typeof VovazSnapshot>;

const contextMembers = {
  scopes: Type.Array(VovazScope, { minItems: 1, maxItems: 7, uniqueItems: true }),
  contactCategories: Type.Union([Type.Array(Category, { maxItems: 64 }), Type.Null()]),
};

const contextRule =
  'Apply isQuendalVovazContextResponse too: a read scope of some kind is held; ' +
  'vovaz.documents.download only with vovaz.documents.read; contactCategories are present ' +
  'exactly with vovaz.contacts.read, empty for an empty archive and strictly increasing by ' +
  'folded text; every source kind is readable and no kind repeats a file hash.';

export const VovazContext = Type.Union(
  [
    Type.Object(
      { ...contextMembers, status: Type.Literal('ready'), snapshot: VovazSnapshot },
      closedObject,
    ),
    Type.Object(
      { ...contextMembers, status: Type.Literal('empty'), snapshot: Type.Null() },
      closedObject,
    ),
  ],
  { description: contextRule },
);
export type VovazContext = Static<typeof VovazContext>;

export const VovazRecordResponse = Type.Object(
  { snapshotId: ArchiveId, record: VovazRecord },
  {
    ...closedObject,
    description:
      'Apply isQuendalVovazRecordResponse too: record.source.snapshotId equals snapshotId.',
  },
);
export type VovazRecordResponse = Static<typeof VovazRecordResponse>;

export const VovazListResponse = Type.Object(
  {
    snapshotId: ArchiveId,
    kind: VovazRecordKind,
    items: Type.Array(VovazRecord, { maxItems: 100 }),
    page: Type.Object(
      {
        limit: Type.Integer({ minimum: 1, maximum: 100 }),
        order: VovazListOrder,
        nextCursor: VovazPageCursor,
      },
      closedObject,
    ),
  },
  {
    ...closedObject,
    description:
      'Apply isQuendalVovazListResponse too: at most page.limit items, no next cursor on an ' +
      'empty page, distinct ids, every item of the list kind and snapshot, and items strictly ' +
      'increasing in the record order of page.order.',
  },
);
export type VovazListResponse = Static<typeof VovazListResponse>;

function keepsContextRules(context: VovazContext): boolean {
  const { scopes, contactCategories } = context;
  const kinds = readableKinds(scopes);
  if (kinds.length === 0) return false;
  if (scopes.includes('vovaz.documents.download') && !scopes.includes('vovaz.documents.read')) {
    return false;
  }
  if (scopes.includes(readScopeOf.contact)) {
    if (contactCategories === null) return false;
    if (context.status === 'empty' && contactCategories.length > 0) return false;
    for (let index = 1; index < contactCategories.length; index += 1) {
      const previous = foldText(contactCategories[index - 1] as string);
      if (compareText(previous, foldText(contactCategories[index] as string)) >= 0) return false;
    }
  } else if (contactCategories !== null) {
    return false;
  }
  if (context.status === 'ready') {
    const seen = new Set<string>();
    for (const source of context.snapshot.sources) {
      if (!kinds.includes(source.kind)) return false;
      const key = `${source.kind} ${source.fileSha256}`;
      if (seen.has(key)) return false;
      seen.add(key);
    }
  }
  return true;
}

function keepsRecordRules(response: VovazRecordResponse): boolean {
  return response.record.source.snapshotId === response.snapshotId;
}

function keepsListRules(response: VovazListResponse): boolean {
  const { items, page, kind, snapshotId } = response;
  if (items.length > page.limit) return false;
  if (items.length === 0 && page.nextCursor !== null) return false;
  const compare = recordComparator(page.order);
  const ids = new Set<string>();
  for (const [index, item] of items.entries()) {
    if (item.kind !== kind || item.source.snapshotId !== snapshotId) return false;
    if (ids.has(item.id)) return false;
    ids.add(item.id);
    const previous = index > 0 ? items[index - 1] : undefined;
    if (previous !== undefined && compare(previous, item) >= 0) return false;
  }
  return true;
}

export const isQuendalVovazContextResponse = contractGuard(VovazContext, keepsContextRules);
export const isQuendalVovazRecordResponse = contractGuard(VovazRecordResponse, keepsRecordRules);

/**
 * The list body with its items left open: every item must be of the list's
 * kind anyway, so each is checked against that kind's record schema alone
 * instead of trying the record union alternative by alternative.
 */
const ListEnvelope = Type.Object(
  { ...VovazListResponse.properties, items: Type.Array(Type.Unknown(), { maxItems: 100 }) },
  closedObject,
);

const recordSchemaOf = {
  contact: ContactRecord,
  project: ProjectRecord,
  invoice: InvoiceRecord,
  document: DocumentRecord,
  article: ArticleRecord,
  service: ServiceRecord,
  maintenanceContract: MaintenanceContractRecord,
} as const;

export const isQuendalVovazListResponse = contractGuard(ListEnvelope, (envelope) => {
  const schema = recordSchemaOf[envelope.kind];
  return (
    envelope.items.every((item) => check(schema, item)) &&
    keepsListRules(envelope as VovazListResponse)
  );
}) as ContractGuard<VovazListResponse>;
