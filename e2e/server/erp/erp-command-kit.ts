// What every command handler uses: the context of one request, refusals
// with a status, an envelope code and a detail code, and small checks that
// several commands share. A handler checks everything before it changes
// anything, so a refused command leaves the store as it was.
import type { ErpCollection, FinanceProfile } from '../../../client/erp';
import type { ErrorCode } from '../../../client/foundation/api';
import { freshId } from '../operations';
import { rateOf } from './erp-money';
import { financeProfile } from './erp-rules';
import type { ErpStore } from './erp-store';
import type { ErpTable } from './erp-table';
import type { Reader } from './erp-views';

export interface CommandContext {
  readonly store: ErpStore;
  /** The server clock of the request, as milliseconds and as a timestamp. */
  readonly now: number;
  readonly at: string;
  /** The current date in UTC. */
  readonly today: string;
  readonly userId: string;
  readonly reader: Reader;
}

export interface CommandResult {
  readonly status: 200 | 201;
  readonly collection: ErpCollection;
  readonly id: string;
}

export class Refusal extends Error {
  constructor(
    readonly status: number,
    readonly code: ErrorCode,
    message: string,
    readonly detail: { readonly code: string; readonly field?: string } | null = null,
  ) {
    super(message);
  }
}

/** 400: a value of the command is not acceptable. */
export function invalid(detail: string, field: string, message: string): Refusal {
  return new Refusal(400, 'VALIDATION_FAILED', message, { code: detail, field });
}

/** 422: the command does not fit the record's current state. */
export function conflict(detail: string, message: string, field?: string): Refusal {
  return new Refusal(422, 'REQUEST_REJECTED', message, {
    code: detail,
    ...(field === undefined ? {} : { field }),
  });
}

/** 404 for a record that does not exist (never ROUTE_NOT_FOUND: the route is there). */
export function notFound(): Refusal {
  return new Refusal(404, 'REQUEST_REJECTED', 'No such record.', { code: 'NOT_FOUND' });
}

export function versionConflict(limit = false): Refusal {
  return new Refusal(
    409,
    'VERSION_CONFLICT',
    limit ? 'The record has reached its version limit.' : 'The record was changed in between.',
    limit ? { code: 'VERSION_LIMIT' } : null,
  );
}

/** The target record of a command, or 404. */
export function target<T extends { readonly id: string }>(
  table: ErpTable<T>,
  id: string | null,
): T {
  const record = id === null ? undefined : table.get(id);
  if (record === undefined) throw notFound();
  return record;
}

const maxVersion = 2147483647;

/** The record as the client last saw it, or 409. */
export function expectVersion(record: { readonly version: number }, expected: number): void {
  if (record.version !== expected) throw versionConflict();
  if (record.version >= maxVersion) throw versionConflict(true);
}

export function bumped<T extends { readonly version: number }>(
  record: T,
  at: string,
  changes: Partial<T> = {},
): T {
  return { ...record, ...changes, version: record.version + 1, updatedAt: at };
}

export const newId = freshId;

/** A referenced record that must exist. */
export function reference<T extends { readonly id: string }>(
  table: ErpTable<T>,
  id: string | null,
  field: string,
): T | null {
  if (id === null) return null;
  const record = table.get(id);
  if (record === undefined) {
    throw invalid('REFERENCE_NOT_FOUND', field, 'A referenced record does not exist.');
  }
  return record;
}

/** A referenced operational contact that must exist and, for new links, be active. */
export function contactReference(
  context: CommandContext,
  id: string | null,
  field: string,
  allowArchived = false,
): void {
  if (id === null) return;
  const contact = context.store.operations.contact(id);
  if (contact === undefined) {
    throw invalid('REFERENCE_NOT_FOUND', field, 'The contact does not exist.');
  }
  if (contact.archived && !allowArchived) {
    throw invalid('REFERENCE_ARCHIVED', field, 'The contact is archived.');
  }
}

/** The stored finance profile (released or not), or PROFILE_MISSING. */
export function requireFinance(context: CommandContext): FinanceProfile {
  const profile = financeProfile(context.store);
  if (profile === null) throw conflict('PROFILE_MISSING', 'No finance profile is set up.');
  return profile;
}

/** The finance profile released by the business side. */
export function requireConfirmedFinance(context: CommandContext): FinanceProfile {
  const profile = requireFinance(context);
  if (context.store.setting('finance')?.confirmed !== true) {
    throw conflict('PROFILE_UNCONFIRMED', 'The finance profile is not released.');
  }
  return profile;
}

export function checkTaxKey(profile: FinanceProfile | null, key: string, field: string): void {
  if (profile !== null && rateOf(profile, key) === null) {
    throw invalid('UNKNOWN_TAX_KEY', field, 'The tax key is not in the finance profile.');
  }
}

export function addDays(date: string, days: number): string {
  const instant = Date.parse(`${date}T00:00:00.000Z`) + days * 86_400_000;
  return new Date(instant).toISOString().slice(0, 10);
}
