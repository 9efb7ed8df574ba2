// The cross-field rules of the operations bodies that a schema cannot say.
// Each runs on a value that has already passed its schema.
import { contactCategories } from './operations-vocabulary';

const categoryRank: Readonly<Record<string, number>> = Object.freeze({
  customer: 0,
  supplier: 1,
  partner: 2,
});

/** 1 to 3 categories in strictly increasing canonical order: one spelling per subset. */
export function isCanonicalCategoryList(categories: readonly string[]): boolean {
  if (categories.length < 1 || categories.length > contactCategories.length) return false;
  let previous = -1;
  for (const category of categories) {
    const rank = Object.hasOwn(categoryRank, category) ? categoryRank[category] : undefined;
    if (rank === undefined || rank <= previous) return false;
    previous = rank;
  }
  return true;
}

/** No two entries share an id; null ids (new persons) do not count. */
export function hasDistinctIds(entries: readonly { readonly id: string | null }[]): boolean {
  const seen = new Set<string>();
  for (const { id } of entries) {
    if (id === null) continue;
    if (seen.has(id)) return false;
    seen.add(id);
  }
  return true;
}

/** Strictly ascending in character-code order, which also rules out repeats. */
export function isStrictlyAscending(values: readonly string[]): boolean {
  for (let index = 1; index < values.length; index += 1) {
    if (!((values[index - 1] ?? '') < (values[index] ?? ''))) return false;
  }
  return true;
}

interface ListBody {
  readonly items: readonly { readonly id: string }[];
  readonly page: { readonly limit: number; readonly nextCursor: string | null };
}

/** At most `page.limit` items, distinct ids, and a page pointing onward holds items. */
export function keepsPageRule(body: ListBody): boolean {
  const { items, page } = body;
  if (items.length > page.limit) return false;
  if (items.length === 0 && page.nextCursor !== null) return false;
  return hasDistinctIds(items);
}
