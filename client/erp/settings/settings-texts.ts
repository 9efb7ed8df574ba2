// The German texts of the settings screen and its stored-values view.

export const settingsTexts = {
  loading: 'Profile und Nummernkreise werden geladen …',
  noSettings: 'Der geladene Kontext enthält keine Profilinformationen.',
  caption: 'Profile und Nummernkreise',
  settingColumn: 'Einstellung und gespeicherte Werte',
  stateColumn: 'Stand',
  actionColumn: 'Aktion',
  blocked:
    'Gespeicherte Werte fehlen oder passen nicht zum Konfigurationsstand. Bitte erneut laden.',
  confirmed: 'Eingerichtet und freigegeben',
  unconfirmed: 'Eingerichtet, nicht freigegeben',
  notConfigured: 'Nicht eingerichtet',
  edit: 'Bearbeiten',
  setUp: 'Einrichten',
  reload: 'Erneut laden',
  closing:
    'Steuersätze, Rundung, Nummernkreise und Abläufe sind Fachvorgaben. Ohne Freigabe werden keine Rechnungen ausgestellt und keine Nummern vergeben.',
  details: 'Gespeicherte Werte ansehen',
  released: 'Fachlich freigegeben',
  notReleased: 'Nicht fachlich freigegeben',
  detailsClosing:
    'Dies sind gespeicherte Werte. Bearbeitung und fachliche Freigabe benötigen ein eigenes Schreibrecht.',
  ratesCaption: 'Gespeicherte Steuersätze',
  statesRegion: 'Gespeicherte Ablaufzustände',
  statesCaption: 'Gespeicherte Zustände',
  transitions: 'Gespeicherte Übergänge',
  noTransitions: 'Keine Übergänge gespeichert.',
  none: 'Keine',
} as const;

/** The stored-values view's own short labels; a value without one shows as stored. */
export const shortLabels: Readonly<Record<string, string>> = {
  halfUp: 'Kaufmännisch',
  halfEven: 'Zur geraden Zahl',
  perLine: 'Je Position',
  perRate: 'Je Steuersatz',
  open: 'Offen',
  active: 'In Bearbeitung',
  done: 'Abgeschlossen',
  cancelled: 'Storniert',
  assignee: 'Zuständigkeit',
  appointment: 'Termin',
  invoice: 'Rechnung',
  document: 'Dokument',
  quote: 'Angebot',
};

export function shortLabel(value: string): string {
  return Object.hasOwn(shortLabels, value) ? (shortLabels[value] ?? value) : value;
}

/** A rate in basis points as a percentage with at most two decimals: 1900 → "19 %", 550 → "5,5 %". */
export function storedRate(basisPoints: number): string {
  const whole = Math.trunc(basisPoints / 100);
  const fraction = String(basisPoints % 100)
    .padStart(2, '0')
    .replace(/0+$/, '');
  return fraction === '' ? `${whole} %` : `${whole},${fraction} %`;
}
