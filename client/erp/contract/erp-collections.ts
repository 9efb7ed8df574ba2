// The closed set of collections: each with its record shape, the header
// members its records carry and the list filters it allows.
import type { Static, TSchema } from '@sinclair/typebox';
import {
  Article,
  Company,
  ErpDocument,
  HeroObject,
  HeroRun,
  IntakeItem,
  Invoice,
  Order,
  OutboxEntry,
  Setting,
  StockMovement,
  Template,
  Tender,
  TextBlock,
} from './erp-records';

export const erpCollections = [
  'articles',
  'stock-movements',
  'orders',
  'invoices',
  'documents',
  'templates',
  'text-blocks',
  'tenders',
  'company',
  'settings',
  'intake',
  'outbox',
  'hero-runs',
  'hero-objects',
] as const;
export type ErpCollection = (typeof erpCollections)[number];

export const referenceFilters = [
  'contactId',
  'orderId',
  'tenderId',
  'invoiceId',
  'articleId',
] as const;
export type ReferenceFilter = (typeof referenceFilters)[number];

export type ListFilter = 'search' | 'archived' | 'kind' | 'state' | ReferenceFilter;

const common = ['id', 'version', 'createdAt', 'updatedAt'] as const;

interface CollectionEntry {
  readonly record: TSchema;
  /** Members that identify and stamp a record rather than describe it. */
  readonly header: readonly string[];
  readonly filters: readonly ListFilter[];
}

const table = {
  articles: { record: Article, header: common, filters: ['search', 'archived', 'kind'] },
  'stock-movements': { record: StockMovement, header: ['id'], filters: ['articleId', 'orderId'] },
  orders: { record: Order, header: common, filters: ['search', 'state', 'kind', 'contactId'] },
  invoices: {
    record: Invoice,
    header: common,
    filters: ['search', 'state', 'kind', 'contactId', 'orderId'],
  },
  documents: {
    record: ErpDocument,
    header: common,
    filters: ['search', 'archived', 'kind', 'contactId', 'orderId', 'tenderId', 'invoiceId'],
  },
  templates: { record: Template, header: common, filters: ['search', 'archived', 'kind'] },
  'text-blocks': { record: TextBlock, header: common, filters: ['search', 'archived', 'kind'] },
  tenders: { record: Tender, header: common, filters: ['search', 'archived', 'state'] },
  company: { record: Company, header: ['id', 'version', 'updatedAt'], filters: [] },
  settings: { record: Setting, header: ['id', 'version', 'updatedAt'], filters: [] },
  intake: { record: IntakeItem, header: common, filters: ['state'] },
  outbox: {
    record: OutboxEntry,
    header: ['id', 'createdAt', 'updatedAt'],
    filters: ['state', 'kind'],
  },
  'hero-runs': { record: HeroRun, header: [], filters: [] },
  'hero-objects': { record: HeroObject, header: common, filters: ['search', 'state', 'kind'] },
} as const satisfies Record<ErpCollection, CollectionEntry>;

/** The record type of each collection. */
export interface ErpRecordMap {
  articles: Static<typeof Article>;
  'stock-movements': Static<typeof StockMovement>;
  orders: Static<typeof Order>;
  invoices: Static<typeof Invoice>;
  documents: Static<typeof ErpDocument>;
  templates: Static<typeof Template>;
  'text-blocks': Static<typeof TextBlock>;
  tenders: Static<typeof Tender>;
  company: Static<typeof Company>;
  settings: Static<typeof Setting>;
  intake: Static<typeof IntakeItem>;
  outbox: Static<typeof OutboxEntry>;
  'hero-runs': Static<typeof HeroRun>;
  'hero-objects': Static<typeof HeroObject>;
}
export type ErpRecord = ErpRecordMap[ErpCollection];

export function isErpCollection(value: unknown): value is ErpCollection {
  return typeof value === 'string' && (erpCollections as readonly string[]).includes(value);
}

export function recordSchema(collection: ErpCollection): TSchema {
  return table[collection].record;
}

export function recordHeader(collection: ErpCollection): readonly string[] {
  return table[collection].header;
}

export function collectionFilters(collection: ErpCollection): readonly ListFilter[] {
  return table[collection].filters;
}
