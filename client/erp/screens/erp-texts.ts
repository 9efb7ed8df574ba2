// The German texts of the area screen that appear in more than one place.

export const erpTexts = {
  signIn: 'Bitte anmelden, um diesen Bereich zu verwenden.',
  permissionsLoading: 'Berechtigungen werden geladen …',
  saveBlocked:
    'Während der Programmaktualisierung ist Speichern gesperrt. Offene Eingaben bleiben erhalten.',
  loading: 'Wird geladen …',
  refreshing: 'Wird aktualisiert …',
  retry: 'Erneut laden',
  reference: 'Referenz: ',
  empty: 'Noch keine Einträge.',
  noMatches: 'Keine Treffer für diese Suche.',
  loadMore: 'Weitere laden',
  search: 'Suchen',
  clearSearch: 'Suche leeren',
  all: 'Alle',
  tabs: 'Ansicht',
  record: 'Akte',
  close: 'Schließen',
  closeRecord: 'Akte schließen',
  changed: 'geändert',
} as const;

/** "Für „Rechnungen“ fehlt die Leseberechtigung. …" */
export function missingReadText(title: string): string {
  return `Für „${title}“ fehlt die Leseberechtigung. Die Freigabe erteilt die Verwaltung.`;
}

/** The status line of a searched list: "Gefiltert nach „x“ · 25+ Treffer". */
export function filteredText(
  search: string,
  list: {
    readonly status: string;
    readonly items: readonly unknown[];
    readonly nextCursor: string | null;
  },
): string {
  const head = `Gefiltert nach „${search}“`;
  if (list.status === 'loading') return `${head} …`;
  if (list.status !== 'ready') return head;
  const more = list.nextCursor === null ? '' : '+';
  return `${head} · ${list.items.length}${more} Treffer`;
}
