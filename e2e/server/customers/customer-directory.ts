// The server's customer directory: seeded customers kept in directory order,
// name-ordered cursor pages with a search, details, and creation with
// idempotency keys. A per-user rate limit answers 429 with Retry-After.
import { randomUUID } from 'node:crypto';
import {
  compareDirectoryOrder,
  type CustomerCreateRequest,
  type CustomerDetail,
  type CustomerDirectoryItem,
} from '../../../client/customers';
import { SignInLimiter, type RateLimit } from '../rate-limit';
import { seedCustomers } from './customer-seed';

export interface DirectoryPage {
  readonly items: readonly CustomerDirectoryItem[];
  readonly nextCursor: string | null;
}

export type CreateOutcome =
  { readonly kind: 'created'; readonly customer: CustomerDetail } | { readonly kind: 'conflict' };

/** Generous for people; tests lower it to see the 429. */
export const defaultCustomerRateLimit: RateLimit = { attempts: 600, windowMs: 60_000 };

const cursorPrefix = 'c1.';

function searchKey(text: string): string {
  return text.normalize('NFC').toLowerCase();
}

export function directoryItem(customer: CustomerDetail): CustomerDirectoryItem {
  const { id, number, displayName, party, updatedAt } = customer;
  return {
    id,
    number,
    displayName,
    party,
    updatedAt,
    phone: customer.contact.phone,
    postalCode: customer.address?.postalCode ?? null,
    city: customer.address?.city ?? null,
  };
}

/** The cursor after an item: its id, so new customers never shift a page boundary. */
function cursorAfter(customer: CustomerDetail): string {
  return Buffer.from(cursorPrefix + customer.id, 'utf8').toString('base64url');
}

function idFromCursor(cursor: string): string | null {
  const text = Buffer.from(cursor, 'base64url').toString('utf8');
  return text.startsWith(cursorPrefix) ? text.slice(cursorPrefix.length) : null;
}

interface StoredCreate {
  readonly body: string;
  readonly customerId: string;
}

export class CustomerDirectory {
  #ordered: CustomerDetail[] | null = null;
  readonly #byId = new Map<string, CustomerDetail>();
  readonly #creates = new Map<string, StoredCreate>();
  readonly #limiters = new Map<string, SignInLimiter>();
  #limit: RateLimit = defaultCustomerRateLimit;

  /** Seeded on first use, so servers that never see a customer call stay light. */
  #customers(): CustomerDetail[] {
    if (this.#ordered === null) {
      this.#ordered = seedCustomers().sort(compareDirectoryOrder);
      for (const customer of this.#ordered) this.#byId.set(customer.id, customer);
    }
    return this.#ordered;
  }

  /** Every customer in directory order. */
  all(): readonly CustomerDetail[] {
    return [...this.#customers()];
  }

  setRateLimit(limit: RateLimit): void {
    this.#limit = { ...limit };
    this.#limiters.clear();
  }

  /** Admits one request of a user, or answers the Retry-After value (null: none). */
  admit(
    userId: string,
    now: number,
  ): { admitted: true } | { admitted: false; retryAfter: string | null } {
    let limiter = this.#limiters.get(userId);
    if (limiter === undefined) {
      limiter = new SignInLimiter();
      limiter.set(this.#limit);
      this.#limiters.set(userId, limiter);
    }
    return limiter.admit(now);
  }

  /** A page after the cursor; null when the cursor names no customer. */
  page(search: string | null, cursor: string | null, limit: number): DirectoryPage | null {
    const customers = this.#customers();
    let start = 0;
    if (cursor !== null) {
      const id = idFromCursor(cursor);
      const last = id === null ? undefined : this.#byId.get(id);
      if (last === undefined) return null;
      start = this.#firstAfter(last);
    }
    const wanted = search === null ? null : searchKey(search);
    const items: CustomerDetail[] = [];
    let more = false;
    for (let index = start; index < customers.length; index += 1) {
      const customer = customers[index];
      if (customer === undefined || !matches(customer, wanted)) continue;
      if (items.length === limit) {
        more = true;
        break;
      }
      items.push(customer);
    }
    const last = items[items.length - 1];
    return {
      items: items.map(directoryItem),
      nextCursor: more && last !== undefined ? cursorAfter(last) : null,
    };
  }

  get(id: string): CustomerDetail | null {
    this.#customers();
    return this.#byId.get(id) ?? null;
  }

  /**
   * Creates a customer once per user and key: the same key with the same
   * request answers the same customer, with another request a conflict.
   */
  create(userId: string, key: string, request: CustomerCreateRequest, now: number): CreateOutcome {
    const body = JSON.stringify(request);
    const slot = `${userId} ${key.toLowerCase()}`;
    const stored = this.#creates.get(slot);
    if (stored !== undefined) {
      const customer = stored.body === body ? this.#byId.get(stored.customerId) : undefined;
      return customer === undefined ? { kind: 'conflict' } : { kind: 'created', customer };
    }
    const customers = this.#customers();
    const customer: CustomerDetail = {
      id: randomUUID(),
      number: null,
      displayName: request.displayName,
      party: request.party,
      updatedAt: new Date(now).toISOString(),
      contact: { email: request.contact.email, phone: request.contact.phone },
      address: request.address === null ? null : { ...request.address },
      notes: request.notes,
    };
    customers.splice(this.#firstAfter(customer), 0, customer);
    this.#byId.set(customer.id, customer);
    this.#creates.set(slot, { body, customerId: customer.id });
    return { kind: 'created', customer };
  }

  /** Index of the first customer after `entry` in directory order (binary search). */
  #firstAfter(entry: CustomerDetail): number {
    const customers = this.#customers();
    let low = 0;
    let high = customers.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      const probe = customers[middle];
      if (probe !== undefined && compareDirectoryOrder(probe, entry) <= 0) low = middle + 1;
      else high = middle;
    }
    return low;
  }
}

function matches(customer: CustomerDetail, wanted: string | null): boolean {
  if (wanted === null) return true;
  const texts = [
    customer.displayName,
    customer.number,
    customer.address?.postalCode ?? null,
    customer.address?.city ?? null,
  ];
  return texts.some((text) => text !== null && searchKey(text).includes(wanted));
}
