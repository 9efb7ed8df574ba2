// Filter forms submit what they hold at that moment; an empty selection
// means null, and a missing archive choice falls back per form.
import { archivedFilters, type ArchivedFilter } from '../contract';

const isArchivedFilter = (value: string): value is ArchivedFilter =>
  (archivedFilters as readonly string[]).includes(value);

/** The list forms: "false" unless an archive choice was made. */
export const listArchived = (value: string): ArchivedFilter =>
  isArchivedFilter(value) ? value : 'false';

/** The contact's work-order form: "all" unless an archive choice was made. */
export const contactOrdersArchived = (value: string): ArchivedFilter =>
  isArchivedFilter(value) ? value : 'all';

/** An empty selection means no filter. */
export function chosen<T extends string>(value: string, values: readonly T[]): T | null {
  return (values as readonly string[]).includes(value) ? (value as T) : null;
}
