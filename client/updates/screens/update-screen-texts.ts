// The update screen's fixed German texts: headlines, status lines, sizes and
// the progress line.
import { problemText, safetyBlockText } from '../controller/update-texts';
import type { DownloadProgress, RunningVersion, UpdateState } from '../controller/update-state';

export const screenTexts = {
  unavailable:
    'Diese Installation kann sich nicht selbst aktualisieren. Eine neue Fassung kommt in diesem Fall über die gewohnte Auslieferung.',
  downloaded:
    'Die Aktualisierung ist geladen und geprüft, aber noch nicht installiert. Sie wird erst nach Ihrer Bestätigung installiert.',
  installing:
    'Die Aktualisierung wird installiert. Bitte das Programm währenddessen nicht beenden.',
  manualRestart:
    'Die neue Fassung ist installiert, der automatische Neustart hat aber nicht geklappt. Beenden Sie das Programm wie gewohnt über das Menü, sobald Ihre Arbeit gespeichert ist, und starten Sie es dann erneut.',
  restartRequired:
    'Die Aktualisierung ist installiert. Die neue Fassung läuft erst nach einem Neustart des Programms.',
  loading: 'Die Aktualisierung wird geladen.',
  collapsed: 'Sie können jederzeit weiterarbeiten; die Aktualisierung wartet.',
  noNotes: 'Für diese Aktualisierung liegt keine Beschreibung vor.',
  manualHeading: 'Bitte von Hand neu starten',
  notesHeading: 'Was sich ändert',
} as const;

const units = ['KB', 'MB', 'GB', 'TB'] as const;

/** A byte count for people: cut (not rounded) to one decimal, with a decimal comma. */
export function sizeText(bytes: unknown): string {
  if (typeof bytes !== 'number' || !Number.isSafeInteger(bytes) || bytes < 0) return 'unbekannt';
  if (bytes < 1024) return `${bytes} Byte`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  // Division by powers of two is exact, so the tenths are cut, never rounded up.
  const tenths = Math.floor(value * 10);
  return `${Math.floor(tenths / 10)},${tenths % 10} ${units[unit]}`;
}

export function headline(state: UpdateState): string {
  const { status } = state;
  switch (status.kind) {
    case 'unavailable':
      return 'Keine Updatefunktion';
    case 'idle':
    case 'checking':
      return 'Aktualisierung';
    case 'current':
      return 'Alles aktuell';
    case 'available':
    case 'downloading':
      return 'Aktualisierung verfügbar';
    case 'downloaded':
    case 'installing':
      return 'Aktualisierung geladen';
    case 'restart-required':
      return state.manualRestartRequired ? screenTexts.manualHeading : 'Neustart erforderlich';
    case 'restarting':
      return 'Neustart erforderlich';
    case 'failed':
      switch (status.stage) {
        case 'check':
          return 'Prüfung nicht möglich';
        case 'download':
          return 'Herunterladen fehlgeschlagen';
        case 'install':
          return 'Installation fehlgeschlagen';
        default:
          return 'Aktualisierung nicht möglich';
      }
  }
}

export function statusText(state: UpdateState): string {
  if (state.safetyBlock !== null) return safetyBlockText(state.safetyBlock);
  const { status } = state;
  switch (status.kind) {
    case 'unavailable':
      return screenTexts.unavailable;
    case 'idle':
      return 'Es wurde noch nicht nach einer Aktualisierung gesucht.';
    case 'checking':
      return 'Es wird nach einer Aktualisierung gesucht.';
    case 'current':
      return 'Es liegt keine neuere Fassung vor.';
    case 'available':
      return 'Aktualisierung verfügbar';
    case 'downloading':
      return screenTexts.loading;
    case 'downloaded':
      return screenTexts.downloaded;
    case 'installing':
      return screenTexts.installing;
    case 'restart-required':
      return state.manualRestartRequired ? screenTexts.manualRestart : screenTexts.restartRequired;
    case 'restarting':
      return 'Das Programm wird neu gestartet.';
    case 'failed':
      return problemText(status.problem, status.stage);
  }
}

export function runningVersionText(version: RunningVersion): string {
  switch (version.kind) {
    case 'known':
      return version.version;
    case 'unavailable':
      return 'Laufende Version konnte nicht gelesen werden';
    case 'unknown':
      return 'Version nicht verfügbar';
  }
}

export function progressText(progress: DownloadProgress | null): string {
  if (progress === null) return screenTexts.loading;
  const received = sizeText(progress.receivedBytes);
  if (progress.totalBytes === null) return `${received} geladen · Gesamtgröße unbekannt`;
  return `${received} von ${sizeText(progress.totalBytes)} geladen`;
}

/** The bar's value, or null when no bar is shown (unknown or zero total). */
export function progressPercent(progress: DownloadProgress | null): number | null {
  if (progress === null || progress.totalBytes === null || progress.totalBytes <= 0) return null;
  return Math.min(100, Math.floor((progress.receivedBytes * 100) / progress.totalBytes));
}
