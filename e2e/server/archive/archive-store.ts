// The server's imported-data archive: one released snapshot of the seeded
// import (or none), per-user scopes, filtered and ordered cursor pages,
// records with references resolved for the caller, the originals' bytes, and
// a per-session request budget. Tests replace or withdraw the snapshot,
// narrow scopes, let cursors go stale and corrupt an original.
import {
  compareById,
  compareByDisplay,
  compareText,
  foldText,
  readScopeOf,
  readableKinds,
  vovazRecordKinds,
  vovazScopes,
  type VovazContext,
  type VovazListOrder,
  type VovazListQuery,
  type VovazRecord,
  type VovazRecordKind,
  type VovazScope,
} from '../../../client/archive/contract';
import { demoUser, secondUser } from '../fixtures';
import { SignInLimiter, type RateLimit } from '../rate-limit';
import { archiveIdFor, fileShaFor, sha256Hex } from './archive-ids';
import { makePdf } from './archive-pdf';
import {
  generatedArticles,
  seedRecords,
  type SeedContent,
  type SeedRecord,
  type SeedReference,
} from './archive-seed';

export interface ArchiveStoreOptions {
  /** Generated spare parts in the catalogue besides the hand-written records; default 2600. */
  readonly generatedArticles?: number;
}

/** Generous for people; tests lower it to see the 429. */
export const defaultArchiveBudget: RateLimit = { attempts: 600, windowMs: 60_000 };

/** Scopes of users without an explicit setting; the second demo user sees less. */
const defaultScopes: readonly VovazScope[] = vovazScopes;
const seededScopes: ReadonlyMap<string, readonly VovazScope[]> = new Map<
  string,
  readonly VovazScope[]
>([
  [demoUser.id ?? '', vovazScopes],
  [
    secondUser.id ?? '',
    [
      'vovaz.contacts.read',
      'vovaz.projects.read',
      'vovaz.documents.read',
      'vovaz.maintenance.read',
    ],
  ],
]);

const firstImportAt = '2024-03-01T06:30:00.000Z';
const capturedAt: Readonly<Record<VovazRecordKind, string | null>> = {
  contact: '2024-02-28T22:00:00.000Z',
  project: '2024-02-28T22:00:00.000Z',
  invoice: null,
  document: '2024-02-29T05:12:40.000Z',
  article: '2024-02-27T16:45:00.000Z',
  service: null,
  maintenanceContract: '2024-02-28T22:00:00.000Z',
};

type StoredReference =
  | { readonly state: 'absent' | 'restricted' }
  | { readonly state: 'unresolved' | 'ambiguous'; readonly sourceValue: string }
  | { readonly state: 'resolved'; readonly kind: VovazRecordKind; readonly id: string };

interface StoredRecord {
  readonly id: string;
  readonly key: string;
  readonly kind: VovazRecordKind;
  readonly displayName: string | null;
  readonly sourceId: string | null;
  readonly recordNumber: number;
  readonly file: string;
  readonly data: Readonly<Record<string, unknown>>;
  /** Folded texts the search looks in. */
  readonly searchable: readonly string[];
}

interface StoredDocument {
  readonly id: string;
  readonly bytes: Buffer;
  readonly sha256: string;
}

interface Snapshot {
  readonly id: string;
  readonly generation: number;
  readonly importedAt: string;
}

export type ListOutcome =
  | {
      readonly kind: 'page';
      readonly items: readonly VovazRecord[];
      readonly nextCursor: string | null;
    }
  | { readonly kind: 'snapshot-changed' }
  | { readonly kind: 'forbidden' }
  | { readonly kind: 'filter-forbidden' }
  | { readonly kind: 'stale-cursor' };

export type RecordOutcome =
  | { readonly kind: 'record'; readonly record: VovazRecord }
  | { readonly kind: 'snapshot-changed' }
  | { readonly kind: 'forbidden' }
  | { readonly kind: 'not-found' };

export type DocumentOutcome =
  | { readonly kind: 'bytes'; readonly bytes: Buffer }
  | { readonly kind: 'snapshot-changed' }
  | { readonly kind: 'forbidden' }
  | { readonly kind: 'not-found' };

export interface AvailableOriginal {
  readonly id: string;
  readonly sha256: string;
  readonly byteLength: number;
}

const referenceMembers: Readonly<Record<string, VovazRecordKind>> = {
  parentContact: 'contact',
  contact: 'contact',
  supplier: 'contact',
  project: 'project',
  invoice: 'invoice',
  originalDocument: 'document',
};

const relationMembers = {
  contactId: 'contact',
  projectId: 'project',
  invoiceId: 'invoice',
} as const;

const maxCachedLists = 16;

/** The file of the import a record came from; the generated parts have their own. */
function fileOf(seed: SeedRecord): string {
  return seed.key.startsWith('article:generated-') ? 'ersatzteile' : seed.kind;
}

export class ArchiveStore {
  readonly #generated: number;
  #built: {
    readonly byId: Map<string, StoredRecord>;
    readonly byKind: Map<VovazRecordKind, Record<VovazListOrder, StoredRecord[]>>;
    readonly documents: Map<string, StoredDocument>;
    readonly files: readonly { kind: VovazRecordKind; file: string }[];
  } | null = null;
  #snapshot: Snapshot | null = {
    id: archiveIdFor('snapshot-1'),
    generation: 1,
    importedAt: firstImportAt,
  };
  #generation = 1;
  #cursorEpoch = 1;
  readonly #scopes = new Map<string, readonly VovazScope[]>();
  #budget: RateLimit = defaultArchiveBudget;
  readonly #limiters = new Map<string, SignInLimiter>();
  readonly #corrupted = new Set<string>();
  readonly #lists = new Map<string, { items: StoredRecord[]; index: Map<string, number> }>();

  constructor(options: ArchiveStoreOptions = {}) {
    this.#generated = options.generatedArticles ?? 2600;
  }

  // --- building the import, on first use ---------------------------------------

  #store() {
    if (this.#built !== null) return this.#built;
    const seeds = [...seedRecords, ...generatedArticles(this.#generated)];
    const ids = new Map(seeds.map((seed) => [seed.key, archiveIdFor(seed.key)]));
    const kinds = new Map(seeds.map((seed) => [seed.key, seed.kind]));
    const numbers = new Map<string, number>();
    const byId = new Map<string, StoredRecord>();
    const documents = new Map<string, StoredDocument>();
    const files: { kind: VovazRecordKind; file: string }[] = [];

    const resolve = (reference: SeedReference): StoredReference => {
      if (reference.state !== 'resolved') return reference;
      const id = ids.get(reference.to);
      const kind = kinds.get(reference.to);
      if (id === undefined || kind === undefined) throw new Error(`no seed record ${reference.to}`);
      return { state: 'resolved', kind, id };
    };

    for (const seed of seeds) {
      const id = ids.get(seed.key) as string;
      const file = fileOf(seed);
      if (!files.some((entry) => entry.file === file)) files.push({ kind: seed.kind, file });
      const recordNumber = (numbers.get(file) ?? 0) + 1;
      numbers.set(file, recordNumber);
      const data: Record<string, unknown> = {};
      for (const [member, value] of Object.entries(seed.data)) {
        if (member in referenceMembers) data[member] = resolve(value as SeedReference);
        else if (member === 'content')
          data[member] = this.#content(id, value as SeedContent, documents);
        else data[member] = value;
      }
      const number = typeof seed.data.number === 'string' ? seed.data.number : null;
      byId.set(id, {
        id,
        key: seed.key,
        kind: seed.kind,
        displayName: seed.displayName,
        sourceId: seed.sourceId,
        recordNumber,
        file,
        data,
        searchable: [seed.displayName, number].filter((text) => text !== null).map(foldText),
      });
    }

    const byKind = new Map<VovazRecordKind, Record<VovazListOrder, StoredRecord[]>>();
    for (const kind of vovazRecordKinds) {
      const records = [...byId.values()].filter((record) => record.kind === kind);
      byKind.set(kind, {
        display_asc: [...records].sort(compareByDisplay),
        id_asc: [...records].sort(compareById),
      });
    }
    this.#built = { byId, byKind, documents, files };
    return this.#built;
  }

  #content(id: string, content: SeedContent, documents: Map<string, StoredDocument>): unknown {
    if (content.state !== 'available') return { state: content.state };
    const bytes = makePdf(content.title, content.lines);
    const sha256 = sha256Hex(bytes);
    documents.set(id, { id, bytes, sha256 });
    return { state: 'available', sha256, byteLength: bytes.length, mediaType: 'application/pdf' };
  }

  // --- what tests change -------------------------------------------------------------

  /** The id of a hand-written record by its seed key, e.g. "contact:meissner". */
  idOf(key: string): string {
    for (const record of this.#store().byId.values()) if (record.key === key) return record.id;
    throw new Error(`no seed record ${key}`);
  }

  get snapshotId(): string | null {
    return this.#snapshot?.id ?? null;
  }

  /** Releases a new snapshot of the same import; requests naming the old one are refused. */
  replaceSnapshot(now: number): string {
    this.#generation += 1;
    this.#cursorEpoch += 1;
    this.#lists.clear();
    const snapshot = {
      id: archiveIdFor(`snapshot-${this.#generation}`),
      generation: this.#generation,
      importedAt: new Date(now).toISOString(),
    };
    this.#snapshot = snapshot;
    return snapshot.id;
  }

  /** No snapshot is released any more. */
  withdrawSnapshot(): void {
    this.#snapshot = null;
    this.#cursorEpoch += 1;
    this.#lists.clear();
  }

  /** Scopes of one user; null restores the user's default. */
  setScopes(userId: string, scopes: readonly VovazScope[] | null): void {
    if (scopes === null) this.#scopes.delete(userId);
    else this.#scopes.set(userId, [...scopes]);
  }

  scopesOf(userId: string): readonly VovazScope[] {
    return this.#scopes.get(userId) ?? seededScopes.get(userId) ?? defaultScopes;
  }

  setBudget(limit: RateLimit): void {
    this.#budget = { ...limit };
    this.#limiters.clear();
  }

  /** Every cursor handed out so far names no page any more. */
  expireCursors(): void {
    this.#cursorEpoch += 1;
  }

  /** Flips one byte of an original as it is served, keeping its length. */
  corruptOriginal(id: string): void {
    this.#corrupted.add(id);
  }

  availableOriginals(): readonly AvailableOriginal[] {
    return [...this.#store().documents.values()].map((document) => ({
      id: document.id,
      sha256: document.sha256,
      byteLength: document.bytes.length,
    }));
  }

  /** Back to the first snapshot, default scopes and budget, valid originals. */
  reset(): void {
    this.#generation = 1;
    this.#snapshot = { id: archiveIdFor('snapshot-1'), generation: 1, importedAt: firstImportAt };
    this.#cursorEpoch += 1;
    this.#scopes.clear();
    this.setBudget(defaultArchiveBudget);
    this.#corrupted.clear();
    this.#lists.clear();
  }

  // --- what requests get ------------------------------------------------------------

  /** Admits one request of a session, or answers the Retry-After value (null: none). */
  admit(token: string, now: number) {
    let limiter = this.#limiters.get(token);
    if (limiter === undefined) {
      limiter = new SignInLimiter();
      limiter.set(this.#budget);
      this.#limiters.set(token, limiter);
    }
    return limiter.admit(now);
  }

  /** The caller's context, or null when the caller may read no kind at all. */
  context(userId: string): VovazContext | null {
    const scopes = this.scopesOf(userId);
    const kinds = readableKinds(scopes);
    if (kinds.length === 0) return null;
    const snapshot = this.#snapshot;
    const readsContacts = scopes.includes(readScopeOf.contact);
    if (snapshot === null) {
      return {
        scopes: [...scopes],
        contactCategories: readsContacts ? [] : null,
        status: 'empty',
        snapshot: null,
      };
    }
    const sources = this.#store()
      .files.filter((entry) => kinds.includes(entry.kind))
      .map((entry) => ({
        kind: entry.kind,
        fileSha256: this.#fileSha(entry.file, snapshot),
        capturedAt: capturedAt[entry.kind],
      }));
    return {
      scopes: [...scopes],
      contactCategories: readsContacts ? this.#categories() : null,
      status: 'ready',
      snapshot: { id: snapshot.id, importedAt: snapshot.importedAt, sources },
    };
  }

  list(userId: string, query: Readonly<VovazListQuery>): ListOutcome {
    const snapshot = this.#snapshot;
    if (snapshot === null || snapshot.id !== query.snapshotId) return { kind: 'snapshot-changed' };
    const scopes = this.scopesOf(userId);
    if (!scopes.includes(readScopeOf[query.kind])) return { kind: 'forbidden' };
    for (const [member, target] of Object.entries(relationMembers)) {
      const value = (query as Readonly<Record<string, unknown>>)[member];
      if (typeof value === 'string' && !scopes.includes(readScopeOf[target])) {
        return { kind: 'filter-forbidden' };
      }
    }
    const listKey = this.#listKey(query);
    const { items, index } = this.#filtered(query, listKey);
    let start = 0;
    if (query.cursor !== null) {
      const last = this.#cursorPosition(query.cursor, listKey);
      const position = last === null ? undefined : index.get(last);
      if (position === undefined) return { kind: 'stale-cursor' };
      start = position + 1;
    }
    const page = items.slice(start, start + query.limit);
    const more = start + query.limit < items.length;
    const lastItem = page.at(-1);
    return {
      kind: 'page',
      items: page.map((record) => this.#body(record, snapshot, scopes)),
      nextCursor: more && lastItem !== undefined ? this.#cursor(listKey, lastItem.id) : null,
    };
  }

  record(userId: string, kind: VovazRecordKind, id: string, snapshotId: string): RecordOutcome {
    const snapshot = this.#snapshot;
    if (snapshot === null || snapshot.id !== snapshotId) return { kind: 'snapshot-changed' };
    const scopes = this.scopesOf(userId);
    if (!scopes.includes(readScopeOf[kind])) return { kind: 'forbidden' };
    const record = this.#store().byId.get(id);
    if (record === undefined || record.kind !== kind) return { kind: 'not-found' };
    return { kind: 'record', record: this.#body(record, snapshot, scopes) };
  }

  original(userId: string, id: string, snapshotId: string): DocumentOutcome {
    const snapshot = this.#snapshot;
    if (snapshot === null || snapshot.id !== snapshotId) return { kind: 'snapshot-changed' };
    const scopes = this.scopesOf(userId);
    if (!scopes.includes('vovaz.documents.read') || !scopes.includes('vovaz.documents.download')) {
      return { kind: 'forbidden' };
    }
    const document = this.#store().documents.get(id);
    if (document === undefined) return { kind: 'not-found' };
    if (!this.#corrupted.has(id)) return { kind: 'bytes', bytes: document.bytes };
    const bytes = Buffer.from(document.bytes);
    const middle = Math.floor(bytes.length / 2);
    bytes[middle] = (bytes[middle] ?? 0) ^ 0x01;
    return { kind: 'bytes', bytes };
  }

  // --- helpers ------------------------------------------------------------------------

  #fileSha(file: string, snapshot: Snapshot): string {
    return fileShaFor(`quendal-export-${snapshot.generation}/${file}.csv`);
  }

  /** Contact categories in folded text order; names that fold alike appear once. */
  #categories(): string[] {
    const byFolded = new Map<string, string>();
    for (const record of this.#store().byId.values()) {
      if (record.kind !== 'contact') continue;
      for (const category of record.data.sourceCategories as string[]) {
        const folded = foldText(category);
        if (!byFolded.has(folded)) byFolded.set(folded, category);
      }
    }
    return [...byFolded.entries()]
      .sort(([left], [right]) => compareText(left, right))
      .slice(0, 64)
      .map(([, category]) => category);
  }

  #reference(reference: StoredReference, scopes: readonly VovazScope[]): unknown {
    if (reference.state !== 'resolved') return reference;
    if (!scopes.includes(readScopeOf[reference.kind])) return { state: 'restricted' };
    const target = this.#store().byId.get(reference.id);
    return { ...reference, displayName: target?.displayName ?? null };
  }

  #body(record: StoredRecord, snapshot: Snapshot, scopes: readonly VovazScope[]): VovazRecord {
    const data: Record<string, unknown> = {};
    for (const [member, value] of Object.entries(record.data)) {
      data[member] =
        member in referenceMembers ? this.#reference(value as StoredReference, scopes) : value;
    }
    return {
      id: record.id,
      source: {
        snapshotId: snapshot.id,
        fileSha256: this.#fileSha(record.file, snapshot),
        recordNumber: record.recordNumber,
        sourceId: record.sourceId,
      },
      displayName: record.displayName,
      kind: record.kind,
      data,
    } as VovazRecord;
  }

  #listKey(query: Readonly<VovazListQuery>): string {
    // Cursor and page size do not change which list a cursor belongs to.
    return JSON.stringify({ ...query, cursor: null, limit: null });
  }

  #filtered(query: Readonly<VovazListQuery>, key: string) {
    const cached = this.#lists.get(key);
    if (cached !== undefined) return cached;
    const all = this.#store().byKind.get(query.kind)?.[query.order] ?? [];
    const members = query as Readonly<Record<string, unknown>>;
    const search = query.search === null ? null : foldText(query.search);
    const items = all.filter((record) => {
      if (search !== null && !record.searchable.some((text) => text.includes(search))) return false;
      const archive = members.archive;
      if (
        typeof archive === 'string' &&
        archive !== 'all' &&
        record.data.archiveState !== archive
      ) {
        return false;
      }
      const category = members.category;
      if (
        typeof category === 'string' &&
        !(record.data.sourceCategories as string[]).includes(category)
      ) {
        return false;
      }
      for (const [member, target] of Object.entries(relationMembers)) {
        const wanted = members[member];
        if (typeof wanted !== 'string') continue;
        const reference = record.data[target] as StoredReference | undefined;
        if (reference?.state !== 'resolved' || reference.id !== wanted) return false;
      }
      return true;
    });
    const entry = { items, index: new Map(items.map((record, position) => [record.id, position])) };
    if (this.#lists.size >= maxCachedLists) {
      const oldest = this.#lists.keys().next().value;
      if (oldest !== undefined) this.#lists.delete(oldest);
    }
    this.#lists.set(key, entry);
    return entry;
  }

  /** Opaque to the client: the epoch, a hash of the list it belongs to, and the last id. */
  #cursor(listKey: string, lastId: string): string {
    const text = `${this.#cursorEpoch}.${sha256Hex(Buffer.from(listKey)).slice(0, 16)}.${lastId}`;
    return Buffer.from(text, 'utf8').toString('base64url');
  }

  #cursorPosition(cursor: string, listKey: string): string | null {
    const [epoch, hash, lastId] = Buffer.from(cursor, 'base64url').toString('utf8').split('.');
    if (epoch !== String(this.#cursorEpoch)) return null;
    if (hash !== sha256Hex(Buffer.from(listKey)).slice(0, 16)) return null;
    return lastId ?? null;
  }
}
