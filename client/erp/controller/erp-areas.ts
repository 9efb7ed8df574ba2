// The nine ERP areas and the collections each shows as tabs, in tab order;
// the first is shown when the area opens.
import type { ErpCollection } from '../contract';

export const erpAreas = [
  'orders',
  'articles',
  'finance',
  'documents',
  'tenders',
  'intake',
  'hero',
  'outbox',
  'settings',
] as const;
export type ErpArea = (typeof erpAreas)[number];

const collectionsOf: Readonly<Record<ErpArea, readonly [ErpCollection, ...ErpCollection[]]>> = {
  orders: ['orders'],
  articles: ['articles', 'stock-movements'],
  finance: ['invoices'],
  documents: ['documents', 'templates', 'text-blocks'],
  tenders: ['tenders'],
  intake: ['intake'],
  hero: ['hero-objects', 'hero-runs'],
  outbox: ['outbox'],
  settings: ['company', 'settings'],
};

export function isErpArea(value: unknown): value is ErpArea {
  return typeof value === 'string' && (erpAreas as readonly string[]).includes(value);
}

export function areaCollections(area: ErpArea): readonly [ErpCollection, ...ErpCollection[]] {
  return collectionsOf[area];
}

export function firstCollection(area: ErpArea): ErpCollection {
  return collectionsOf[area][0];
}

export function belongsToArea(area: ErpArea, collection: unknown): collection is ErpCollection {
  return (collectionsOf[area] as readonly unknown[]).includes(collection);
}
