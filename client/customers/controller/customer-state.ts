// The customer directory's state record and its events. Plain immutable data;
// the transition function and the runner live apart.
import type { CustomerDetail, CustomerDirectoryItem } from '../contract/customer-read';
import type { CustomerAuthenticationCode, CustomerFailure } from './customer-failure';

export type CustomerLifecycle = 'inactive' | 'active' | 'disposed';

export type CustomerLock =
  | {
      readonly kind: 'authentication-required';
      readonly code: CustomerAuthenticationCode;
      readonly reference: string | null;
    }
  | { readonly kind: 'forbidden'; readonly reference: string | null };

export type CustomerList =
  | { readonly kind: 'idle' }
  | { readonly kind: 'loading' }
  | {
      readonly kind: 'ready';
      readonly items: readonly CustomerDirectoryItem[];
      readonly nextCursor: string | null;
    }
  | { readonly kind: 'failed'; readonly failure: CustomerFailure };

/** The cursors of the pages visited (the first page's is null) and how many were dropped. */
export interface CustomerPages {
  readonly cursors: readonly (string | null)[];
  readonly dropped: number;
}

export type CustomerDetailView =
  | { readonly kind: 'closed' }
  | { readonly kind: 'loading'; readonly customerId: string }
  | { readonly kind: 'ready'; readonly customer: CustomerDetail }
  | { readonly kind: 'failed'; readonly customerId: string; readonly failure: CustomerFailure };

/** `manual`: the server asked to wait without saying how long; it blocks nothing. */
export type CustomerThrottle =
  | { readonly kind: 'manual' }
  | {
      readonly kind: 'timed';
      readonly untilMonotonic: number;
      readonly remainingSeconds: number;
    };

export type CustomerFocusTarget =
  | { readonly kind: 'notice' }
  | { readonly kind: 'detail' }
  | { readonly kind: 'list-heading' }
  | { readonly kind: 'row'; readonly customerId: string };

export interface CustomerFocus {
  readonly sequence: number;
  readonly target: CustomerFocusTarget;
}

export interface CustomerDirectoryState {
  readonly lifecycle: CustomerLifecycle;
  readonly lock: CustomerLock | null;
  readonly search: string | null;
  readonly searchInvalid: boolean;
  readonly list: CustomerList;
  readonly pages: CustomerPages;
  readonly detail: CustomerDetailView;
  readonly throttle: CustomerThrottle | null;
  readonly focus: CustomerFocus | null;
  readonly focusSequence: number;
  readonly listGeneration: number;
  readonly detailGeneration: number;
}

/** At most this many cursors are kept; beyond it the oldest after the first are dropped. */
export const maxVisitedPages = 100;

export const initialPages: CustomerPages = { cursors: [null], dropped: 0 };

export const initialCustomerDirectoryState: CustomerDirectoryState = {
  lifecycle: 'inactive',
  lock: null,
  search: null,
  searchInvalid: false,
  list: { kind: 'idle' },
  pages: initialPages,
  detail: { kind: 'closed' },
  throttle: null,
  focus: null,
  focusSequence: 0,
  listGeneration: 0,
  detailGeneration: 0,
};

/** Events that carry the monotonic time of their operation or answer. */
interface Timed {
  readonly monotonicAt: number;
}

export type CustomerDirectoryEvent =
  | (Timed & { readonly type: 'activated' })
  | { readonly type: 'deactivated' }
  | { readonly type: 'disposed' }
  | (Timed & { readonly type: 'search-submitted'; readonly search: string | null })
  | { readonly type: 'search-invalid' }
  | { readonly type: 'search-error-cleared' }
  | (Timed & { readonly type: 'next-page' })
  | (Timed & { readonly type: 'previous-page' })
  | (Timed & { readonly type: 'first-page' })
  | {
      readonly type: 'list-succeeded';
      readonly generation: number;
      readonly items: readonly CustomerDirectoryItem[];
      readonly nextCursor: string | null;
    }
  | (Timed & {
      readonly type: 'list-failed';
      readonly generation: number;
      readonly failure: CustomerFailure;
    })
  | (Timed & { readonly type: 'detail-opened'; readonly customerId: string })
  | {
      readonly type: 'detail-succeeded';
      readonly generation: number;
      readonly customer: CustomerDetail;
    }
  | (Timed & {
      readonly type: 'detail-failed';
      readonly generation: number;
      readonly customerId: string;
      readonly failure: CustomerFailure;
    })
  | { readonly type: 'detail-closed' }
  | (Timed & { readonly type: 'retry-requested' })
  | (Timed & { readonly type: 'tick' });

export type CustomerDirectoryEventType = CustomerDirectoryEvent['type'];

/** Active and not locked: the directory may ask the server. */
export function isUsable(state: CustomerDirectoryState): boolean {
  return state.lifecycle === 'active' && state.lock === null;
}

/** A timed throttle whose end is still ahead; a manual one blocks nothing. */
export function isThrottledAt(state: CustomerDirectoryState, monotonicAt: number): boolean {
  return state.throttle?.kind === 'timed' && monotonicAt < state.throttle.untilMonotonic;
}

/** Whole seconds left until `untilMonotonic`, never below 0. */
export function remainingSecondsAt(untilMonotonic: number, monotonicAt: number): number {
  return Math.max(0, Math.ceil((untilMonotonic - monotonicAt) / 1000));
}
