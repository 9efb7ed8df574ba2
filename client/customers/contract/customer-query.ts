// The directory query and its query string. The client reads its own output
// back before sending, so a query string that would not survive the server's
// reading never leaves the page.
import { Type, type Static } from '@sinclair/typebox';
import { closedObject, CustomerCursor, normalizeRecord } from '../../foundation/contract';
import { queryMessage } from './customer-messages';
import { directoryOrder, DirectoryLimit, DisplayName } from './customer-read';

export const maxQueryStringLength = 8192;
export const defaultDirectoryLimit = 25;

export const CustomerDirectoryQuery = Type.Object(
  {
    search: Type.Union([DisplayName, Type.Null()]),
    cursor: CustomerCursor,
    limit: DirectoryLimit,
    order: Type.Literal(directoryOrder),
  },
  closedObject,
);
export type CustomerDirectoryQuery = Static<typeof CustomerDirectoryQuery>;

const queryKeys = ['search', 'cursor', 'limit', 'order'] as const;

/** A fresh, frozen, checked query; anything else fails with the fixed message. */
export function normalizeCustomerDirectoryQuery(value: unknown): Readonly<CustomerDirectoryQuery> {
  return normalizeRecord(value, queryKeys, CustomerDirectoryQuery, queryMessage);
}

function encode(text: string): string {
  try {
    return encodeURIComponent(text);
  } catch {
    throw new TypeError(queryMessage);
  }
}

/** `search=…&cursor=…&limit=…&order=name_asc`, the first two only when set. */
export function buildCustomerDirectoryQueryString(query: unknown): string {
  const checked = normalizeCustomerDirectoryQuery(query);
  const parts: string[] = [];
  if (checked.search !== null) parts.push(`search=${encode(checked.search)}`);
  if (checked.cursor !== null) parts.push(`cursor=${encode(checked.cursor)}`);
  parts.push(`limit=${checked.limit}`, `order=${directoryOrder}`);
  const text = parts.join('&');
  if (text.length > maxQueryStringLength) throw new TypeError(queryMessage);
  return text;
}

function decode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    throw new TypeError(queryMessage);
  }
}

const limitDigits = /^[1-9][0-9]{0,2}$/;

/**
 * Reads a query string as the server does: no leading "?", no fragment,
 * each name once with a non-empty value, only the four known names, and a
 * result that is a valid query. An empty text is the default query.
 */
export function readCustomerDirectoryQueryString(text: unknown): Readonly<CustomerDirectoryQuery> {
  if (
    typeof text !== 'string' ||
    text.length > maxQueryStringLength ||
    text.startsWith('?') ||
    text.includes('#')
  ) {
    throw new TypeError(queryMessage);
  }
  const seen = new Map<string, string>();
  for (const part of text === '' ? [] : text.split('&')) {
    const equals = part.indexOf('=');
    if (equals < 1) throw new TypeError(queryMessage);
    const name = decode(part.slice(0, equals));
    const value = decode(part.slice(equals + 1));
    if (name === '' || value === '' || seen.has(name)) throw new TypeError(queryMessage);
    seen.set(name, value);
  }
  let search: string | null = null;
  let cursor: string | null = null;
  let limit = defaultDirectoryLimit;
  for (const [name, value] of seen) {
    if (name === 'search') search = value;
    else if (name === 'cursor') cursor = value;
    else if (name === 'limit' && limitDigits.test(value)) limit = Number(value);
    else if (name !== 'order' || value !== directoryOrder) throw new TypeError(queryMessage);
  }
  return normalizeCustomerDirectoryQuery({ search, cursor, limit, order: directoryOrder });
}
