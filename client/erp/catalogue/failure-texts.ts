// The one German text of a failure: the text of its detail code for a refusal
// or an input failure that has one, otherwise the text of its kind.
import type { ErpFailure, ErpFailureKind } from '../controller/erp-state';

const unexpectedText = 'Unerwarteter Fehler.';

export const kindTexts: Readonly<Record<Exclude<ErpFailureKind, 'rejected'>, string>> = {
  forbidden: 'Für diesen Vorgang fehlt die Berechtigung.',
  inactive: 'Der ERP-Bereich ist in dieser Installation nicht aktiviert.',
  'version-conflict':
    'Der Datensatz wurde inzwischen geändert. Bitte neu laden und erneut bearbeiten.',
  'idempotency-conflict':
    'Die Anfrage passt nicht zum vorherigen Versuch. Bitte den Vorgang neu beginnen.',
  'outcome-unknown':
    'Der Ausgang ist offen – der Vorgang kann bereits gespeichert sein. Bitte unverändert erneut senden.',
  busy: 'Der Server ist ausgelastet. Bitte gleich erneut versuchen.',
  network: 'Keine Verbindung zum Server.',
  contract: 'Die Serverantwort war unerwartet. Bitte neu laden.',
  'not-found': 'Der Eintrag wurde nicht gefunden.',
  unavailable: 'Der Server ist gerade nicht verfügbar.',
  auth: 'Die Anmeldung ist abgelaufen.',
  input: 'Bitte die markierten Angaben prüfen.',
  'server-outdated':
    'Der Quendal-Server ist älter als diese Programmversion. Der ERP-Bereich ist erst nach der Serveraktualisierung nutzbar; bitte die Verwaltung informieren.',
  unexpected: unexpectedText,
};

export const detailTexts: Readonly<Record<string, string>> = {
  FIELD_INVALID: 'Eine Angabe ist ungültig.',
  REFERENCE_NOT_FOUND: 'Ein ausgewählter Bezug existiert nicht mehr.',
  REFERENCE_ARCHIVED: 'Ein ausgewählter Bezug ist archiviert.',
  STATE_CONFLICT: 'Der Vorgang ist im aktuellen Zustand nicht möglich.',
  PROFILE_MISSING: 'Das benötigte Profil ist nicht eingerichtet (Firma & Einstellungen).',
  PROFILE_UNCONFIRMED:
    'Das benötigte Profil (Finanzen, Ablauf oder Nummernkreis) ist fachlich noch nicht freigegeben (Firma & Einstellungen).',
  NUMBER_RANGE_MISSING: 'Der Nummernkreis ist nicht eingerichtet (Firma & Einstellungen).',
  INSUFFICIENT_STOCK: 'Der Bestand reicht nicht aus.',
  TRANSITION_NOT_ALLOWED: 'Dieser Statuswechsel ist nicht erlaubt.',
  REQUIREMENT_MISSING: 'Für diesen Statuswechsel fehlt eine Voraussetzung.',
  DUPLICATE: 'Dieser Wert ist bereits vergeben oder schon vorgemerkt.',
  CREDIT_EXCEEDED: 'Die Gutschrift übersteigt den offenen Rechnungsbetrag.',
  LOCKED: 'Der Eintrag ist festgeschrieben und kann nicht geändert werden.',
  CONTENT_INVALID: 'Der Dateiinhalt passt nicht zum Dateityp.',
  INTEGRATION_MISSING: 'Diese Anbindung ist auf dem Server nicht eingerichtet.',
  PLACEHOLDER_UNKNOWN: 'Die Vorlage enthält ein unbekanntes Feld.',
  PREVIEW_STALE:
    'Die Vorgangsdaten haben sich seit der Vorschau geändert. Bitte die Vorschau neu erstellen und prüfen.',
  RETURN_EXCEEDS_ISSUED: 'Die Rückgabe übersteigt die netto ausgegebene Menge dieser Position.',
  QUOTE_MISMATCH:
    'Die Angebotsfassung passt nicht zum gespeicherten Beleg. Bitte die Akte neu laden.',
  QUOTE_STALE:
    'Positionen oder Preise wurden seit dieser Angebotsfassung geändert. Bitte zuerst eine neue Angebotsfassung erstellen.',
  QUOTE_ACCEPTED: 'Für diesen Vorgang ist bereits ein Angebot angenommen.',
  QUOTE_EMPTY: 'Ein Angebot braucht mindestens eine Position.',
  TAX_DEVIATION:
    'Die ausgewiesene Steuer weicht von der Nachberechnung ab. Übernahme nur mit Begründung im markierten Feld; die Bestätigung wird protokolliert.',
  TOTALS_MISMATCH: 'Die Steuergruppen ergeben nicht die Belegsummen (Netto und Umsatzsteuer).',
  UNKNOWN_TAX_KEY: 'Ein Steuerschlüssel ist im Finanzprofil nicht vorhanden.',
  CLIENT_UPDATE_REQUIRED:
    'Diese Programmversion kann den Datensatz nicht darstellen. Bitte Quendal aktualisieren.',
  LEGACY_UNRESOLVED:
    'Für diese Position gibt es Lagerbuchungen aus der Zeit vor dem Update ohne Positionsbezug. Zurückgegeben werden kann nur, was seither über die Position entnommen wurde.',
};

export function failureText(failure: Pick<ErpFailure, 'kind' | 'detail'>): string {
  const { kind, detail } = failure;
  if ((kind === 'rejected' || kind === 'input') && detail !== null) {
    if (Object.hasOwn(detailTexts, detail)) return detailTexts[detail] ?? unexpectedText;
  }
  if (kind === 'rejected') return unexpectedText;
  return Object.hasOwn(kindTexts, kind) ? kindTexts[kind] : unexpectedText;
}
