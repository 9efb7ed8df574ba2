// The query of the employee lists (employee orders, assignable users): a
// limit and an optional cursor, nothing else.
import { readOwnMember } from '../../foundation/contract';

export const employeeQueryMessage = 'Invalid employee order query.';

export interface EmployeeQuery {
  readonly limit: number;
  readonly cursor: string | null;
}

export interface EmployeeQueryInput {
  readonly limit?: number;
  readonly cursor?: string | null;
}

const defaultLimit = 25;
const limitPattern = /^[1-9][0-9]?$/;
const cursorPattern = /^[A-Za-z0-9_-]{43}$/;

function refuse(): never {
  throw new TypeError(employeeQueryMessage);
}

export function parseEmployeeQuery(text: string): EmployeeQuery {
  if (typeof text !== 'string' || text.length > 128) refuse();
  let limit = defaultLimit;
  let cursor: string | null = null;
  const seen = new Set<string>();
  for (const part of text === '' ? [] : text.split('&')) {
    const equals = part.indexOf('=');
    const name = equals < 0 ? part : part.slice(0, equals);
    const value = equals < 0 ? '' : part.slice(equals + 1);
    if (seen.has(name)) refuse();
    seen.add(name);
    if (name === 'limit' && limitPattern.test(value) && Number(value) <= 50) limit = Number(value);
    else if (name === 'cursor' && cursorPattern.test(value)) cursor = value;
    else refuse();
  }
  return Object.freeze({ limit, cursor });
}

/** An own data member; absent or undefined reads as undefined, an accessor refuses. */
function member(query: object, name: string): unknown {
  const read = readOwnMember(query, name);
  if (read.kind === 'unreadable') return refuse();
  return read.kind === 'value' ? (read.value ?? undefined) : undefined;
}

/** "limit=N" or "limit=N&cursor=C"; the limit defaults to 25. */
export function buildEmployeeQuery(query: EmployeeQueryInput = {}): string {
  if (typeof query !== 'object' || query === null) refuse();
  const limit = member(query, 'limit') ?? defaultLimit;
  const cursor = member(query, 'cursor') ?? null;
  if (typeof limit !== 'number' || !Number.isInteger(limit) || limit < 1 || limit > 50) refuse();
  if (cursor !== null && (typeof cursor !== 'string' || !cursorPattern.test(cursor))) refuse();
  return cursor === null ? `limit=${limit}` : `limit=${limit}&cursor=${cursor}`;
}

/** A query given as text or as a value, as the text that is sent and its value. */
export function employeeQueryText(query: string | EmployeeQueryInput): {
  readonly text: string;
  readonly value: EmployeeQuery;
} {
  const text = buildEmployeeQuery(typeof query === 'string' ? parseEmployeeQuery(query) : query);
  return { text, value: parseEmployeeQuery(text) };
}
