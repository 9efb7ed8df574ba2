// The list queries: normalisers and the encoders that write them as query
// strings, one spelling per query (fixed member order, nulls left out, only
// the unreserved characters unencoded).
import { normalizeRecord } from '../../foundation/contract';
import {
  ContactListQuery,
  ContactWorkOrderListQuery,
  WorkOrderListQuery,
} from './operations-schemas';
import { maxQueryLength, operationsMessages } from './operations-vocabulary';

const message = operationsMessages.listQuery;

export const contactListQueryKeys = ['limit', 'cursor', 'search', 'category', 'archived'] as const;
export const contactWorkOrderQueryKeys = ['limit', 'cursor', 'kind', 'archived'] as const;
export const workOrderListQueryKeys = [
  'limit',
  'cursor',
  'search',
  'contactId',
  'kind',
  'archived',
] as const;

/** The order in which every query kind writes its members. */
export const queryMemberOrder = [
  'limit',
  'cursor',
  'search',
  'category',
  'contactId',
  'kind',
  'archived',
] as const;

export function normalizeContactListQuery(value: unknown): Readonly<ContactListQuery> {
  return normalizeRecord(value, contactListQueryKeys, ContactListQuery, message);
}

export function normalizeContactWorkOrderQuery(
  value: unknown,
): Readonly<ContactWorkOrderListQuery> {
  return normalizeRecord(value, contactWorkOrderQueryKeys, ContactWorkOrderListQuery, message);
}

export function normalizeWorkOrderListQuery(value: unknown): Readonly<WorkOrderListQuery> {
  return normalizeRecord(value, workOrderListQueryKeys, WorkOrderListQuery, message);
}

/**
 * Percent-encoding as UTF-8 with only letters, digits and - _ . ! ~ * ' ( )
 * left as they are: exactly what encodeURIComponent does.
 */
function encodeQuery(query: Readonly<Record<string, string | number | null>>): string {
  const parts: string[] = [];
  try {
    for (const name of queryMemberOrder) {
      if (!Object.hasOwn(query, name)) continue;
      const value = query[name];
      if (value === null || value === undefined) continue;
      parts.push(`${name}=${encodeURIComponent(String(value))}`);
    }
  } catch {
    throw new TypeError(message);
  }
  const text = parts.join('&');
  if (text.length > maxQueryLength) throw new TypeError(message);
  return text;
}

export function encodeContactListQuery(value: unknown): string {
  return encodeQuery(normalizeContactListQuery(value));
}

export function encodeContactWorkOrderQuery(value: unknown): string {
  return encodeQuery(normalizeContactWorkOrderQuery(value));
}

export function encodeWorkOrderListQuery(value: unknown): string {
  return encodeQuery(normalizeWorkOrderListQuery(value));
}
