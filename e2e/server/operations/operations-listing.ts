// Pages of the three lists: filter, then keyset paging in list order. The
// search follows the screens' hints: contacts by name, company, address and
// contact persons; work orders by title and site. Every term of the search
// must occur, in any letter case; ß matches ss and an umlaut its two-letter
// spelling (Weißenburger = WEISSENBURGER, Müller = Mueller), as German
// users type on any keyboard.
import type {
  ArchivedFilter,
  ContactCategory,
  ContactListQuery,
  ContactWorkOrderListQuery,
  WorkOrderKind,
  WorkOrderListQuery,
} from '../../../client/operations';
import type { CursorReading, CursorSigner } from './operations-cursor';
import type { OperationsStore, StoredContact, StoredWorkOrder } from './operations-store';

export type PageResult<T> =
  | { readonly kind: 'page'; readonly items: readonly T[]; readonly nextCursor: string | null }
  | { readonly kind: 'cursor'; readonly reading: Exclude<CursorReading['kind'], 'ok'> };

const spelledOut: Readonly<Record<string, string>> = { ä: 'ae', ö: 'oe', ü: 'ue', ß: 'ss' };

const fold = (text: string) =>
  text
    .normalize('NFC')
    .toLocaleLowerCase('de-DE')
    .replace(/[äöüß]/gu, (letter) => spelledOut[letter] ?? letter);

export function searchTerms(search: string | null): readonly string[] {
  return search === null
    ? []
    : fold(search)
        .split(/\s+/u)
        .filter((term) => term !== '');
}

const haystacks = new WeakMap<object, string>();

function haystack<T extends object>(record: T, parts: (record: T) => (string | null)[]): string {
  let text = haystacks.get(record);
  if (text === undefined) {
    text = fold(
      parts(record)
        .filter((part) => part !== null)
        .join('\n'),
    );
    haystacks.set(record, text);
  }
  return text;
}

const addressParts = (address: StoredContact['address']) =>
  address === null ? [] : [address.street, address.postalCode, address.city, address.countryCode];

function contactText(contact: StoredContact): string {
  return haystack(contact, (record) => [
    record.displayName,
    record.party.kind === 'company' ? record.party.companyName : record.party.givenName,
    record.party.kind === 'company' ? null : record.party.familyName,
    ...addressParts(record.address),
    ...record.contactPersons.map((person) => person.name),
  ]);
}

function workOrderText(order: StoredWorkOrder): string {
  return haystack(order, (record) => [record.title, ...addressParts(record.siteAddress)]);
}

const matchesTerms = (text: string, terms: readonly string[]) =>
  terms.every((term) => text.includes(term));

function archivedMatches(filter: ArchivedFilter, archived: boolean): boolean {
  return filter === 'all' || (filter === 'true') === archived;
}

const positions = new WeakMap<readonly { readonly id: string }[], Map<string, number>>();

function positionOf(list: readonly { readonly id: string }[], id: string): number | undefined {
  let index = positions.get(list);
  if (index === undefined) {
    index = new Map(list.map((item, position) => [item.id, position]));
    positions.set(list, index);
  }
  return index.get(id);
}

interface PageInput<T extends { readonly id: string }> {
  readonly ordered: readonly T[];
  readonly matches: (record: T) => boolean;
  readonly limit: number;
  readonly cursor: string | null;
  readonly scope: string;
  readonly revision: number;
  readonly cursors: CursorSigner;
}

/** The next `limit` matches after the cursor's last item; a cursor only if more follow. */
function pageOf<T extends { readonly id: string }>(input: PageInput<T>): PageResult<T> {
  let start = 0;
  if (input.cursor !== null) {
    const reading = input.cursors.read(input.cursor, input.scope, input.revision);
    if (reading.kind !== 'ok') return { kind: 'cursor', reading: reading.kind };
    const position = positionOf(input.ordered, reading.lastId);
    if (position === undefined) return { kind: 'cursor', reading: 'invalid' };
    start = position + 1;
  }
  const items: T[] = [];
  let more = false;
  for (let index = start; index < input.ordered.length; index += 1) {
    const record = input.ordered[index] as T;
    if (!input.matches(record)) continue;
    if (items.length === input.limit) {
      more = true;
      break;
    }
    items.push(record);
  }
  const last = items.at(-1);
  const nextCursor =
    more && last !== undefined ? input.cursors.issue(input.scope, input.revision, last.id) : null;
  return { kind: 'page', items, nextCursor };
}

export interface ListContext {
  readonly store: OperationsStore;
  readonly cursors: CursorSigner;
  /** Binds cursors to the reader, the list and the query without its cursor. */
  readonly scope: string;
}

export function contactPage(
  context: ListContext,
  query: Readonly<ContactListQuery>,
): PageResult<StoredContact> {
  const terms = searchTerms(query.search);
  const category: ContactCategory | null = query.category;
  return pageOf({
    ordered: context.store.contacts(),
    matches: (contact) =>
      archivedMatches(query.archived, contact.archived) &&
      (category === null || contact.categories.includes(category)) &&
      (terms.length === 0 || matchesTerms(contactText(contact), terms)),
    limit: query.limit,
    cursor: query.cursor,
    scope: context.scope,
    revision: context.store.revision('contacts'),
    cursors: context.cursors,
  });
}

function workOrderMatches(
  query: {
    readonly archived: ArchivedFilter;
    readonly kind: WorkOrderKind | null;
    readonly search?: string | null;
  },
  contactId: string | null,
): (order: StoredWorkOrder) => boolean {
  const terms = searchTerms(query.search ?? null);
  return (order) =>
    archivedMatches(query.archived, order.archived) &&
    (query.kind === null || order.kind === query.kind) &&
    (contactId === null || order.contactId === contactId) &&
    (terms.length === 0 || matchesTerms(workOrderText(order), terms));
}

export function workOrderPage(
  context: ListContext,
  query: Readonly<WorkOrderListQuery>,
): PageResult<StoredWorkOrder> {
  return pageOf({
    ordered: context.store.workOrders(),
    matches: workOrderMatches(query, query.contactId),
    limit: query.limit,
    cursor: query.cursor,
    scope: context.scope,
    revision: context.store.revision('workOrders'),
    cursors: context.cursors,
  });
}

export function contactWorkOrderPage(
  context: ListContext,
  contactId: string,
  query: Readonly<ContactWorkOrderListQuery>,
): PageResult<StoredWorkOrder> {
  return pageOf({
    ordered: context.store.workOrders(),
    matches: workOrderMatches(query, contactId),
    limit: query.limit,
    cursor: query.cursor,
    scope: context.scope,
    revision: context.store.revision('workOrders'),
    cursors: context.cursors,
  });
}
