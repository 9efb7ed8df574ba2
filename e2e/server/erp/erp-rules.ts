// Business rules the views and the commands share: which workflow and
// finance profile apply, what a transition still lacks, the totals of an
// order, and the next number of a confirmed range.
import type {
  AllowedTransition,
  FinanceProfile,
  NumberRange,
  Requirement,
  Workflow,
} from '../../../client/erp';
import { totalsOf, type Totals } from './erp-money';
import type { ErpStore } from './erp-store';
import type { StoredOrder, StoredTender } from './erp-stored';

export function financeProfile(store: ErpStore): FinanceProfile | null {
  const setting = store.setting('finance');
  return setting === undefined ? null : (setting.value as FinanceProfile);
}

/** The finance profile only when the business side has released it. */
export function confirmedFinance(store: ErpStore): FinanceProfile | null {
  const setting = store.setting('finance');
  return setting?.confirmed === true ? (setting.value as FinanceProfile) : null;
}

export function workflowOf(store: ErpStore, key: string): Workflow | null {
  const setting = store.setting(key);
  return setting === undefined ? null : (setting.value as Workflow);
}

export const orderWorkflowKey = (order: Pick<StoredOrder, 'kind'>) => `workflow.${order.kind}`;
export const tenderWorkflowKey = 'workflow.tender';

export function stateLabel(workflow: Workflow | null, state: string): string {
  return workflow?.states.find((entry) => entry.key === state)?.label ?? state;
}

export function stateCategory(
  workflow: Workflow | null,
  state: string,
): 'open' | 'active' | 'done' | 'cancelled' | null {
  return workflow?.states.find((entry) => entry.key === state)?.category ?? null;
}

const completedInvoiceStates = new Set(['issued', 'partially_paid', 'paid']);

/** Whether an order meets one requirement of a transition. */
export function orderMeets(store: ErpStore, order: StoredOrder, requirement: Requirement): boolean {
  switch (requirement) {
    case 'assignee':
      return order.assignee !== null;
    case 'appointment':
      return order.appointments.some((appointment) => appointment.confirmed);
    case 'invoice':
      return store.invoices
        .records()
        .some(
          (invoice) => invoice.orderId === order.id && completedInvoiceStates.has(invoice.state),
        );
    case 'document':
      return store.documents
        .records()
        .some((document) => document.orderId === order.id && !document.archived);
    case 'quote':
      return order.quote?.accepted != null;
  }
}

/** A tender meets a requirement through its documents and the order it belongs to. */
export function tenderMeets(
  store: ErpStore,
  tender: StoredTender,
  requirement: Requirement,
): boolean {
  if (requirement === 'document') {
    return store.documents
      .records()
      .some((document) => document.tenderId === tender.id && !document.archived);
  }
  const order = tender.orderId === null ? undefined : store.orders.get(tender.orderId);
  return order !== undefined && requirement !== 'quote' && orderMeets(store, order, requirement);
}

function transitionsFrom(
  workflow: Workflow | null,
  state: string,
  meets: (requirement: Requirement) => boolean,
): AllowedTransition[] {
  if (workflow === null) return [];
  return workflow.transitions
    .filter((transition) => transition.from === state)
    .slice(0, 20)
    .map((transition) => ({
      to: transition.to,
      label: transition.label,
      missing: transition.requires.filter((requirement) => !meets(requirement)),
    }));
}

export function orderTransitions(store: ErpStore, order: StoredOrder): AllowedTransition[] {
  return transitionsFrom(workflowOf(store, orderWorkflowKey(order)), order.state, (requirement) =>
    orderMeets(store, order, requirement),
  );
}

type TenderRequirement = Exclude<Requirement, 'quote'>;

/** A tender never waits for a quote (tender workflows cannot require one). */
export function tenderTransitions(
  store: ErpStore,
  tender: StoredTender,
): { to: string; label: string; missing: TenderRequirement[] }[] {
  return transitionsFrom(workflowOf(store, tenderWorkflowKey), tender.state, (requirement) =>
    tenderMeets(store, tender, requirement),
  ).map((transition) => ({
    ...transition,
    missing: transition.missing.filter(
      (requirement): requirement is TenderRequirement => requirement !== 'quote',
    ),
  }));
}

/** Totals of an order's items; null until the finance profile is released. */
export function orderTotals(store: ErpStore, order: StoredOrder): Totals | null {
  const profile = confirmedFinance(store);
  return profile === null ? null : totalsOf(profile, order.items);
}

export type NumberingResult =
  | { readonly kind: 'number'; readonly number: string }
  | { readonly kind: 'missing' }
  | { readonly kind: 'unconfirmed' };

/** The number a confirmed range would give next, without taking it. */
export function peekNumber(store: ErpStore, key: string, date: string): NumberingResult {
  const setting = store.setting(key);
  if (setting === undefined) return { kind: 'missing' };
  if (!setting.confirmed) return { kind: 'unconfirmed' };
  const range = setting.value as NumberRange;
  const year = range.yearly ? date.slice(0, 4) : '';
  const next = (store.counters.get(`${key}:${year}`) ?? 0) + 1;
  const running = String(next).padStart(range.width, '0');
  return {
    kind: 'number',
    number: range.yearly ? `${range.prefix}-${year}-${running}` : `${range.prefix}-${running}`,
  };
}

/** Takes the next number of a confirmed range, or null when there is none to take. */
export function takeNumber(store: ErpStore, key: string, date: string): string | null {
  const peeked = peekNumber(store, key, date);
  if (peeked.kind !== 'number') return null;
  const range = (store.setting(key)?.value ?? null) as NumberRange | null;
  const year = range?.yearly === true ? date.slice(0, 4) : '';
  store.counters.set(`${key}:${year}`, (store.counters.get(`${key}:${year}`) ?? 0) + 1);
  return peeked.number;
}
