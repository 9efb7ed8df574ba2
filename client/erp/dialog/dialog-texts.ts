// The German texts of the command dialog and its editors.

export const dialogTexts = {
  irreversible: 'Dieser Schritt kann nicht rückgängig gemacht werden.',
  confirm: 'Bitte bestätigen.',
  invoiceNote:
    'Vor dem Ausstellen die Vorschau erstellen und prüfen. Jede Änderung verlangt eine neue Vorschau.',
  mailNote:
    'Vor dem Senden die Vorschau mit den eingesetzten Vorgangsdaten prüfen. Jede Änderung verlangt eine neue Vorschau.',
  saveBlocked: 'Speichern ist während der Programmaktualisierung gesperrt.',
  settingsNotAllowed:
    'Zum Speichern fehlen ein aktiver Zugriff und die Lese- und Schreibberechtigung für Einstellungen. Der Entwurf bleibt erhalten.',
  preview: 'Vorschau erstellen',
  sending: 'Wird gesendet …',
  resend: 'Unverändert erneut senden',
  issue: 'Ausstellen',
  send: 'Senden',
  save: 'Speichern',
  cancel: 'Abbrechen',
  discard: 'Verwerfen',
  // Reference picker
  nothingChosen: 'Keine Auswahl',
  remove: 'entfernen',
  searchPlaceholder: 'Suchbegriff …',
  search: 'Suchen',
  searching: 'Wird gesucht …',
  lookupFailed: 'Die Auswahl konnte nicht geladen werden (Berechtigung oder Verbindung).',
  noEntries: 'Keine Einträge.',
  choices: 'Auswahl',
  moreResults: 'Weitere Treffer',
  // File chooser
  fileRefused: 'Nur PDF, PNG, JPEG, Text oder XML bis 8 MB.',
  fileUnreadable: 'Die Datei konnte nicht gelesen werden.',
  // Lists
  pleaseChoose: 'Bitte wählen …',
  addPosition: 'Position hinzufügen',
  removePosition: 'Position entfernen',
  addAppointment: 'Termin hinzufügen',
  removeAppointment: 'Termin entfernen',
  berlinTimes: 'Uhrzeiten nach deutscher Zeit (Berlin).',
  addRate: 'Steuersatz hinzufügen',
  removeRate: 'Entfernen',
  addGroup: 'Steuergruppe hinzufügen',
  removeGroup: 'Gruppe entfernen',
  groupSumUnreadable: 'Summe der Gruppen: bitte Beträge prüfen',
  subtotalUnreadable: 'Zwischensumme netto: bitte Mengen und Preise prüfen',
  unreadable: 'nicht lesbar',
  // Previews
  mailPreview: 'Mailvorschau',
  invoicePreview: 'Belegvorschau',
  invoicePreviewNote:
    'Vorschau mit Platzhaltern für Nummer und Ausgabedatum. Ausgestellt wird genau dieser Stand.',
  invoiceFrame: 'Belegvorschau (PDF)',
  previewUnusable: 'Die Vorschau ist kein lesbares PDF und wird nicht angezeigt.',
  attachment: 'Anhang: festgeschriebener Beleg (PDF)',
} as const;

export const noMatchesText = (term: string) => `Keine Treffer für „${term}“.`;
export const matchesLabel = (term: string) => `Treffer für „${term}“`;
export const groupSumText = (net: string, tax: string) =>
  `Summe der Gruppen: ${net} netto · ${tax} Steuer`;
export const subtotalText = (net: string) => `Zwischensumme netto (vorläufig): ${net}`;
