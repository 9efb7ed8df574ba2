// Lists of the ERP collections: filters and search per collection, keyset
// pages by insertion order (newest first where that is how people read the
// list), and cursors bound to the reader, the collection and the filters.
import type { ErpCollection, ErpListQuery } from '../../../client/erp';
import { canonicalJson } from '../../../client/erp';
import type { ErpStore } from './erp-store';
import { partyOf, recordView, type Reader } from './erp-views';

/** Collections read oldest first; every other one shows its newest records first. */
const oldestFirst = new Set<ErpCollection>([
  'articles',
  'templates',
  'text-blocks',
  'company',
  'settings',
]);

type Fields = Readonly<Record<string, unknown>>;

const texts = (record: Fields, names: readonly string[]) => names.map((name) => record[name]);
const partyName = (record: Fields) =>
  (record.contact as { readonly displayName?: string } | null)?.displayName;

/** What the search looks at, per collection (wire records). */
const searchFields: Partial<Record<ErpCollection, (record: Fields) => unknown[]>> = {
  articles: (record) => texts(record, ['number', 'name', 'description']),
  orders: (record) => [...texts(record, ['number', 'title', 'assignee']), partyName(record)],
  invoices: (record) => [
    ...texts(record, ['number', 'externalNumber', 'notes']),
    partyName(record),
  ],
  documents: (record) => [
    record.title,
    ...((record.versions as readonly { readonly fileName: string }[] | undefined) ?? []).map(
      (version) => version.fileName,
    ),
  ],
  templates: (record) => texts(record, ['name', 'subject']),
  'text-blocks': (record) => texts(record, ['key', 'title']),
  tenders: (record) => texts(record, ['title', 'reference', 'internalNumber']),
  'hero-objects': (record) => texts(record, ['displayName', 'sourceId']),
};

function searchText(collection: ErpCollection, record: Fields): string {
  return (searchFields[collection]?.(record) ?? [])
    .filter((part): part is string => typeof part === 'string')
    .join(' ')
    .normalize('NFC')
    .toLocaleLowerCase('de');
}

/** The member a filter of the query reads, per collection. */
const kindMember: Partial<Record<ErpCollection, string>> = {
  articles: 'kind',
  orders: 'kind',
  invoices: 'kind',
  documents: 'kind',
  templates: 'purpose',
  'text-blocks': 'category',
  outbox: 'kind',
  'hero-objects': 'sourceType',
};
const stateMember: Partial<Record<ErpCollection, string>> = {
  orders: 'state',
  invoices: 'state',
  tenders: 'state',
  intake: 'state',
  outbox: 'state',
  'hero-objects': 'mapping',
};

function matcher(collection: ErpCollection, query: ErpListQuery): (record: Fields) => boolean {
  const terms =
    query.search === null
      ? []
      : query.search.normalize('NFC').toLocaleLowerCase('de').split(/\s+/).filter(Boolean);
  return (record) => {
    if ('archived' in record && query.archived !== 'all') {
      if (record.archived !== (query.archived === 'true')) return false;
    }
    const kind = kindMember[collection];
    if (query.kind !== null && (kind === undefined || record[kind] !== query.kind)) return false;
    const state = stateMember[collection];
    if (query.state !== null && (state === undefined || record[state] !== query.state)) {
      return false;
    }
    if (query.ref !== null) {
      const value =
        query.ref.field === 'contactId' && collection !== 'documents'
          ? (record.contact as { readonly id?: string } | null)?.id
          : record[query.ref.field];
      if (value !== query.ref.id) return false;
    }
    if (terms.length > 0) {
      const text = searchText(collection, record);
      if (!terms.every((term) => text.includes(term))) return false;
    }
    return true;
  };
}

export interface ListAnswer {
  readonly items: readonly unknown[];
  readonly nextCursor: string | null;
}

/** The scope a cursor is bound to: reader, collection and filters (not the limit). */
export function cursorScope(
  userId: string,
  collection: ErpCollection,
  query: ErpListQuery,
): string {
  const { search, archived, kind, state, ref } = query;
  const filters = { search, archived, kind, state, ref };
  return `${userId}\u0000${collection}\u0000${canonicalJson(filters)}`;
}

/**
 * One page of a collection for a reader; null when the cursor was not issued
 * for this reader, collection and filters.
 */
export function listPage(
  store: ErpStore,
  collection: ErpCollection,
  query: ErpListQuery,
  reader: Reader,
  userId: string,
): ListAnswer | null {
  const scope = cursorScope(userId, collection, query);
  const after = query.cursor === null ? null : store.cursors.read(query.cursor, scope);
  if (query.cursor !== null && after === null) return null;
  const matches = matcher(collection, query);
  // Filters read the stored record with the reader's party reference; only the
  // page's records are turned into full views (transitions, totals).
  const filtered = (record: { readonly id: string }): Fields => {
    const stored = record as Fields & { readonly contactId?: string | null };
    if (collection !== 'orders' && collection !== 'invoices') return stored;
    return { ...stored, contact: partyOf(store, stored.contactId ?? null, reader) };
  };
  const page = store
    .table(collection)
    .page((record) => matches(filtered(record)), query.limit, after, !oldestFirst.has(collection));
  const last = page.rows.at(-1);
  return {
    items: page.rows.map((row) => recordView(store, collection, row.record, reader)),
    nextCursor: page.more && last !== undefined ? store.cursors.issue(scope, last.seq) : null,
  };
}
