// Contract guards of the ERP answers: a record, a list page, a command result
// and the record answer. None of them throws.
import { Type, type Static, type TSchema } from '@sinclair/typebox';
import { check, closedObject } from '../../foundation/contract';
import {
  erpCollections,
  isErpCollection,
  recordSchema,
  type ErpCollection,
  type ErpRecordMap,
} from './erp-collections';
import { Cursor, Identifier } from './erp-scalars';

const PageInfo = Type.Object(
  { limit: Type.Integer({ minimum: 1, maximum: 50 }), nextCursor: Cursor },
  closedObject,
);

function pageSchema(record: TSchema) {
  return Type.Object(
    { items: Type.Array(record, { maxItems: 50 }), page: PageInfo },
    {
      ...closedObject,
      description:
        'Apply isValidErpPage too: no more items than page.limit, ids distinct, an empty page ' +
        'has no next cursor, and page.limit equals the requested limit.',
    },
  );
}

function answerSchema(record: TSchema) {
  return Type.Object({ record }, closedObject);
}

const pageSchemas = new Map(erpCollections.map((name) => [name, pageSchema(recordSchema(name))]));
const answerSchemas = new Map(
  erpCollections.map((name) => [name, answerSchema(recordSchema(name))]),
);

export interface ErpPage<C extends ErpCollection = ErpCollection> {
  readonly items: readonly ErpRecordMap[C][];
  readonly page: { readonly limit: number; readonly nextCursor: string | null };
}

export interface ErpRecordAnswer<C extends ErpCollection = ErpCollection> {
  readonly record: ErpRecordMap[C];
}

export const ErpResult = Type.Object(
  {
    collection: Type.Union(erpCollections.map((name) => Type.Literal(name))),
    id: Identifier,
    record: Type.Unknown(),
  },
  {
    ...closedObject,
    description: 'Apply isValidErpResult too: record is a valid record of collection with id.',
  },
);

export interface ErpResult<C extends ErpCollection = ErpCollection> {
  readonly collection: C;
  readonly id: string;
  readonly record: ErpRecordMap[C];
}

function idOf(value: unknown): unknown {
  return (value as { readonly id?: unknown }).id;
}

/** A record of the collection in its erp.v3 shape. */
export function isValidErpRecord<C extends ErpCollection>(
  collection: C,
  record: unknown,
): record is ErpRecordMap[C] {
  return isErpCollection(collection) && check(recordSchema(collection), record);
}

/** A list page of the collection; with a requested limit, the page must echo it. */
export function isValidErpPage<C extends ErpCollection>(
  collection: C,
  page: unknown,
  requestedLimit?: number,
): page is ErpPage<C> {
  const schema = isErpCollection(collection) ? pageSchemas.get(collection) : undefined;
  if (schema === undefined || !check(schema, page)) return false;
  const { items, page: info } = page as Static<typeof schema>;
  if (items.length > info.limit) return false;
  if (items.length === 0 && info.nextCursor !== null) return false;
  if (requestedLimit !== undefined && info.limit !== requestedLimit) return false;
  return new Set(items.map(idOf)).size === items.length;
}

/** The answer of a record read: only `record`, valid, with the requested id when given. */
export function isValidErpRecordAnswer<C extends ErpCollection>(
  collection: C,
  answer: unknown,
  id?: string,
): answer is ErpRecordAnswer<C> {
  const schema = isErpCollection(collection) ? answerSchemas.get(collection) : undefined;
  if (schema === undefined || !check(schema, answer)) return false;
  return id === undefined || idOf((answer as { readonly record: unknown }).record) === id;
}

/** A command result: the record is one of its collection and carries the result's id. */
export function isValidErpResult(result: unknown): result is ErpResult {
  if (!check(ErpResult, result)) return false;
  return isValidErpRecord(result.collection, result.record) && idOf(result.record) === result.id;
}
