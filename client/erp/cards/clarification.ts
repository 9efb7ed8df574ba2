// The material clarification of an order: every item with an article whose
// stock bookings from before item binding cannot be attributed, grouped by
// article in the order of each article's first position.
import type { OrderItem } from '../contract';

export interface ClarificationPosition {
  /** The item's place among all items, counted from 1. */
  readonly position: number;
  readonly description: string;
  readonly issuedMilli: number;
  readonly returnableMilli: number;
}

export interface ClarificationGroup {
  readonly articleId: string;
  readonly positions: readonly ClarificationPosition[];
}

/** An item with an article whose old bookings are unresolved. */
export function isLegacyItem(item: OrderItem): boolean {
  return item.articleId !== null && item.material?.legacyUnresolved === true;
}

export function clarificationGroups(items: readonly OrderItem[]): readonly ClarificationGroup[] {
  const groups = new Map<string, ClarificationPosition[]>();
  items.forEach((item, index) => {
    if (!isLegacyItem(item) || item.articleId === null) return;
    const description = item.description.trim() === '' ? 'Ohne Bezeichnung' : item.description;
    const entry: ClarificationPosition = {
      position: index + 1,
      description,
      issuedMilli: item.issuedMilli,
      returnableMilli: item.material?.returnableMilli ?? 0,
    };
    const group = groups.get(item.articleId);
    if (group === undefined) groups.set(item.articleId, [entry]);
    else group.push(entry);
  });
  return [...groups].map(([articleId, positions]) => ({ articleId, positions }));
}

/** "1", "1 und 2", "1, 2 und 3". */
export function positionList(positions: readonly number[]): string {
  if (positions.length <= 1) return positions.join('');
  return `${positions.slice(0, -1).join(', ')} und ${positions[positions.length - 1]}`;
}

export function clarificationSummary(groups: readonly ClarificationGroup[]): string {
  const count = groups.reduce((sum, group) => sum + group.positions.length, 0);
  const positions = count === 1 ? 'Position' : 'Positionen';
  const articles = groups.length === 1 ? 'Artikelgruppe' : 'Artikelgruppen';
  return `Prüfliste: ${count} ${positions} in ${groups.length} ${articles}`;
}

export function groupHeading(group: ClarificationGroup, index: number): string {
  const numbers = group.positions.map((entry) => entry.position);
  const which =
    numbers.length === 1
      ? `Position ${numbers[0]}`
      : `Positionen ${positionList(numbers)} gemeinsam prüfen`;
  return `Artikelgruppe ${index + 1} · ${which}`;
}
