// The list query string of the ERP record lists: parsed strictly per
// collection, and built in one fixed order and parsed again before use.
import { readOwnMember } from '../../foundation/contract';
import {
  collectionFilters,
  isErpCollection,
  referenceFilters,
  type ErpCollection,
  type ReferenceFilter,
} from './erp-collections';

export const invalidQueryMessage = 'Invalid ERP list query.';

export type ArchivedFilter = 'false' | 'true' | 'all';

export interface ErpListQuery {
  /** 1 to 50. */
  readonly limit: number;
  readonly cursor: string | null;
  readonly search: string | null;
  readonly archived: ArchivedFilter;
  readonly kind: string | null;
  readonly state: string | null;
  readonly ref: { readonly field: ReferenceFilter; readonly id: string } | null;
}

const limitPattern = /^(?:[1-9]|[1-4][0-9]|50)$/;
const cursorPattern = /^[A-Za-z0-9_-]{43}$/;
const kindPattern = /^[a-z][a-z_]{0,31}$/;
const statePattern = /^[a-z][a-z0-9_]{0,31}$/;
const idPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
// eslint-disable-next-line no-control-regex -- a search must not carry control characters
const searchForbidden = /[\u0000-\u001F\u007F-\u009F]/;

function refuse(): never {
  throw new TypeError(invalidQueryMessage);
}

function decode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return refuse();
  }
}

function isReferenceFilter(name: string): name is ReferenceFilter {
  return (referenceFilters as readonly string[]).includes(name);
}

function isSearch(value: string): boolean {
  return value.length <= 100 && /\S/.test(value) && !searchForbidden.test(value);
}

/** The query value of a query string, or "Invalid ERP list query.". */
export function parseErpListQuery(collection: ErpCollection, text: string): ErpListQuery {
  if (!isErpCollection(collection) || typeof text !== 'string') refuse();
  if (text.length > 2048 || text.startsWith('?') || text.includes('#')) refuse();
  const allowed = new Set<string>(['limit', 'cursor', ...collectionFilters(collection)]);
  const pairs = new Map<string, string>();
  for (const part of text === '' ? [] : text.split('&')) {
    const equals = part.indexOf('=');
    if (equals < 1) refuse();
    const name = decode(part.slice(0, equals));
    const value = decode(part.slice(equals + 1));
    if (!allowed.has(name) || pairs.has(name) || value === '') refuse();
    pairs.set(name, value);
  }
  const limit = pairs.get('limit');
  if (limit === undefined || !limitPattern.test(limit)) refuse();
  const cursor = pairs.get('cursor') ?? null;
  if (cursor !== null && !cursorPattern.test(cursor)) refuse();
  const search = pairs.get('search') ?? null;
  if (search !== null && !isSearch(search)) refuse();
  const archived = pairs.get('archived') ?? 'false';
  if (archived !== 'false' && archived !== 'true' && archived !== 'all') refuse();
  const kind = pairs.get('kind') ?? null;
  if (kind !== null && !kindPattern.test(kind)) refuse();
  const state = pairs.get('state') ?? null;
  if (state !== null && !statePattern.test(state)) refuse();
  const refs = [...pairs.keys()].filter(isReferenceFilter);
  if (refs.length > 1) refuse();
  const field = refs[0];
  const id = field === undefined ? null : (pairs.get(field) ?? '');
  if (id !== null && !idPattern.test(id)) refuse();
  return Object.freeze({
    limit: Number(limit),
    cursor,
    search,
    archived,
    kind,
    state,
    ref: field === undefined || id === null ? null : Object.freeze({ field, id }),
  });
}

const queryMembers = ['limit', 'cursor', 'search', 'archived', 'kind', 'state', 'ref'] as const;

/** A member of the caller's query: absent and undefined read as null, accessors refuse. */
function member(query: object, name: string): unknown {
  const read = readOwnMember(query, name);
  if (read.kind === 'unreadable') return refuse();
  return read.kind === 'absent' || read.value === undefined ? null : read.value;
}

function pair(name: string, value: unknown): string {
  if (typeof value !== 'string' && typeof value !== 'number') return refuse();
  try {
    return `${name}=${encodeURIComponent(value)}`;
  } catch {
    // A lone surrogate cannot be encoded.
    return refuse();
  }
}

/**
 * The query string of a query value: limit first, then cursor, search,
 * archived (unless false), kind, state and the reference filter. The text is
 * parsed again for the collection, so a filter the collection lacks fails here.
 */
export function buildErpListQuery(collection: ErpCollection, query: Partial<ErpListQuery>): string {
  if (typeof query !== 'object' || query === null || Array.isArray(query)) refuse();
  let keys: string[];
  try {
    keys = Object.keys(query);
  } catch {
    return refuse();
  }
  if (!keys.every((key) => (queryMembers as readonly string[]).includes(key))) refuse();
  const parts = [pair('limit', member(query, 'limit'))];
  for (const name of ['cursor', 'search'] as const) {
    const value = member(query, name);
    if (value !== null) parts.push(pair(name, value));
  }
  const archived = member(query, 'archived');
  if (archived !== null && archived !== 'false') parts.push(pair('archived', archived));
  for (const name of ['kind', 'state'] as const) {
    const value = member(query, name);
    if (value !== null) parts.push(pair(name, value));
  }
  const ref = member(query, 'ref');
  if (ref !== null) {
    if (typeof ref !== 'object') refuse();
    const field = member(ref, 'field');
    if (typeof field !== 'string' || !isReferenceFilter(field)) refuse();
    parts.push(pair(field, member(ref, 'id')));
  }
  const text = parts.join('&');
  parseErpListQuery(collection, text);
  return text;
}
