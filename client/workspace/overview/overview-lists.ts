// The five record lists of the overview, in loading order: the collection
// each reads, its query, the permissions the ERP context must grant for it,
// and the ERP area and collection that its panels jump to.
import type { ErpCollection, ErpListQuery, ErpPermission } from '../../erp';

export const overviewListNames = ['orders', 'invoices', 'payables', 'intake', 'outbox'] as const;
export type OverviewListName = (typeof overviewListNames)[number];

/** The collection each list reads. */
export interface OverviewListCollections {
  readonly orders: 'orders';
  readonly invoices: 'invoices';
  readonly payables: 'invoices';
  readonly intake: 'intake';
  readonly outbox: 'outbox';
}

export interface OverviewListSpec<L extends OverviewListName = OverviewListName> {
  readonly name: L;
  readonly collection: OverviewListCollections[L];
  readonly query: Partial<ErpListQuery>;
  readonly permissions: readonly ErpPermission[];
  /** The ERP area that the list's panels open. */
  readonly area: string;
  /** The collection that a jump names. */
  readonly jumpCollection: ErpCollection;
}

/** Every list loads at most this many records: one page. */
export const overviewPageLimit = 50;

export const overviewLists: { readonly [L in OverviewListName]: OverviewListSpec<L> } = {
  orders: {
    name: 'orders',
    collection: 'orders',
    query: { limit: overviewPageLimit },
    permissions: ['orders.read', 'workOrders.read'],
    area: 'orders',
    jumpCollection: 'orders',
  },
  invoices: {
    name: 'invoices',
    collection: 'invoices',
    query: { limit: overviewPageLimit, kind: 'outgoing' },
    permissions: ['finance.read'],
    area: 'finance',
    jumpCollection: 'invoices',
  },
  payables: {
    name: 'payables',
    collection: 'invoices',
    query: { limit: overviewPageLimit, kind: 'incoming' },
    permissions: ['finance.read'],
    area: 'finance',
    jumpCollection: 'invoices',
  },
  intake: {
    name: 'intake',
    collection: 'intake',
    query: { limit: overviewPageLimit },
    permissions: ['intake.read'],
    area: 'intake',
    jumpCollection: 'intake',
  },
  outbox: {
    name: 'outbox',
    collection: 'outbox',
    query: { limit: overviewPageLimit },
    permissions: ['integrations.read'],
    area: 'outbox',
    jumpCollection: 'outbox',
  },
};
