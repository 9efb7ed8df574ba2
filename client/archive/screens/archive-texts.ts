// The archive screens' German texts, and the live status line.
import type {
  VovazArchiveFilter,
  VovazArchiveState,
  VovazContent,
  VovazPartyKind,
  VovazRecordKind,
  VovazTargetGroup,
} from '../contract';
import {
  pageNumber,
  topRecord,
  type ArchiveState,
  type RelationTarget,
  type VovazFailure,
} from '../controller/archive-state';
import { formatSize } from './archive-format';

export const kindLabels: Readonly<
  Record<VovazRecordKind, { readonly singular: string; readonly plural: string }>
> = {
  contact: { singular: 'Kontakt', plural: 'Kontakte' },
  project: { singular: 'Projekt', plural: 'Projekte' },
  invoice: { singular: 'Rechnung', plural: 'Rechnungen' },
  document: { singular: 'Dokument', plural: 'Dokumente' },
  article: { singular: 'Artikel', plural: 'Artikel' },
  service: { singular: 'Leistung', plural: 'Leistungen' },
  maintenanceContract: { singular: 'Wartungsvertrag', plural: 'Wartungsverträge' },
};

export const targetLabels: Readonly<Record<RelationTarget, string>> = {
  contact: 'Kontakt',
  project: 'Projekt',
  invoice: 'Rechnung',
};

export const archiveStateLabels: Readonly<Record<VovazArchiveState, string>> = {
  active: 'aktiv',
  archived: 'archiviert',
  unknown: 'unbekannt',
};

export const archiveFilterLabels: Readonly<Record<VovazArchiveFilter, string>> = {
  all: 'Alle',
  active: 'Aktiv',
  archived: 'Archiviert',
  unknown: 'Archivstand unbekannt',
};

export const partyKindLabels: Readonly<Record<VovazPartyKind, string>> = {
  person: 'Person',
  company: 'Firma',
  unknown: 'unbekannt',
};

export const targetGroupLabels: Readonly<Record<VovazTargetGroup, string>> = {
  lift: 'Lift',
  'parts-and-accessories': 'Teile und Zubehör',
  unclassified: 'nicht zugeordnet',
};

export const referenceTexts = {
  absent: 'Kein Bezug',
  restricted: 'Kein Zugriff auf den Bezug',
  unresolved: 'Nicht zugeordnet',
  ambiguous: 'Mehrdeutig',
  unnamed: 'Ohne Bezeichnung',
} as const;

export function originalText(content: VovazContent): string {
  switch (content.state) {
    case 'available':
      return `Original vorhanden (PDF, ${formatSize(content.byteLength)})`;
    case 'missing':
      return 'Original fehlt';
    case 'unlinked':
      return 'Original nicht verknüpft';
    case 'unsupported':
      return 'Original nicht unterstützt';
  }
}

export const fieldLabels = {
  displayName: 'Bezeichnung',
  snapshotId: 'Datenstand',
  fileSha256: 'Datei (SHA-256)',
  recordNumber: 'Datensatz',
  sourceId: 'Quellkennung',
  number: 'Nummer',
  partyKind: 'Art',
  sourceCategories: 'Kategorien',
  archiveState: 'Archivstand',
  companyName: 'Firma',
  firstName: 'Vorname',
  lastName: 'Nachname',
  email: 'E-Mail',
  phone: 'Telefon',
  postalCode: 'PLZ',
  city: 'Ort',
  addressText: 'Adresse',
  parentContact: 'Übergeordneter Kontakt',
  sourceTypeId: 'Typ-ID',
  sourceTypeLabel: 'Typ',
  sourcePhaseId: 'Phasen-ID',
  sourcePhaseLabel: 'Phase',
  sourceBaseStatusCode: 'Basisstatus-Code',
  sourceBaseStatusLabel: 'Basisstatus',
  leNumber: 'LE-Nummer',
  contact: 'Kontakt',
  sourceDocumentTypeId: 'Belegtyp-ID',
  sourceDocumentType: 'Belegtyp',
  sourcePaymentStatus: 'Zahlungsstatus',
  sourceDocumentStatus: 'Belegstatus',
  issueDateRaw: 'Rechnungsdatum (Quelltext)',
  dueDateRaw: 'Fälligkeit (Quelltext)',
  paidAtRaw: 'Bezahlt am (Quelltext)',
  net: 'Netto',
  gross: 'Brutto',
  openGross: 'Offen (brutto)',
  project: 'Projekt',
  originalDocument: 'Originalbeleg',
  createdAtRaw: 'Erstellt (Quelltext)',
  fileName: 'Dateiname',
  invoice: 'Rechnung',
  content: 'Original',
  category: 'Kategorie',
  manufacturer: 'Hersteller',
  manufacturerNumber: 'Herstellernummer',
  unit: 'Einheit',
  description: 'Beschreibung',
  purchasePrice: 'Einkaufspreis',
  listPrice: 'Listenpreis',
  supplier: 'Lieferant',
  targetGroup: 'Zielgruppe',
  price: 'Preis',
  sourceStatus: 'Status',
  nextDateRaw: 'Nächster Termin (Quelltext)',
  intervalRaw: 'Intervall (Quelltext)',
  termRaw: 'Laufzeit (Quelltext)',
} as const;

export const frameTexts = {
  eyebrow: 'QUENDAL-VOVAZ',
  heading: 'Importierter Bestand · nur lesen',
  readonly: 'Nur lesen',
  dataNote:
    'Gespeicherter Datenstand (Snapshot): keine Live-Daten und keine Zusage, dass der Bestand vollständig ist.',
  scope:
    'Hier wird nichts gebucht, bezahlt, gelagert oder verändert, und Originaldokumente werden in dieser Version nicht geöffnet.',
  waitingForSession: 'Der Bestand wird geladen, sobald die Sitzung freigegeben ist.',
  loadingContext: 'Freigegebener Bestand wird geladen …',
  throttle: 'Bitte kurz warten, bevor Sie es erneut versuchen.',
  reference: 'Referenz: ',
} as const;

export interface NoticeText {
  readonly title: string;
  readonly text: string;
}

export const updateNotices = {
  disposed: {
    title: 'Bestand nicht verfügbar',
    text: 'Die Programmaktualisierung wurde beendet. Der Bestand steht in dieser Sitzung nicht mehr zur Verfügung.',
  },
  restarting: {
    title: 'Programm wird neu gestartet',
    text: 'Der Bestand wurde geschlossen, weil das Programm gerade neu startet.',
  },
  interrupted: {
    title: 'Neustart wurde nicht ausgeführt',
    text: 'Das Programm wurde nicht neu gestartet. Der Bestand bleibt geschlossen, bis Sie ihn bewusst neu laden.',
  },
} as const satisfies Record<string, NoticeText>;

export const emptyNotice: NoticeText = {
  title: 'Kein freigegebener Bestand',
  text: 'Zurzeit ist kein Datenstand für den Piloten freigegeben.',
};

export const snapshotChangedNotice: NoticeText = {
  title: 'Freigegebener Stand wurde gewechselt',
  text: 'Die bisherige Navigation gehört zu einem anderen Datenstand und wurde verworfen. Es wurde nichts automatisch neu geladen.',
};

export const filterForbiddenTexts = {
  title: 'Bezugsfilter nicht mehr zulässig',
  running:
    'Die Berechtigungen werden einmal neu abgefragt. Es wird keine ungefilterte Liste geladen.',
  done: 'Nicht mehr zulässige Bezüge wurden entfernt. Die Liste wird erst auf Ihren Wunsch neu geladen.',
  failed:
    'Die Berechtigungen konnten nicht neu abgefragt werden. Alle Bezugsfilter wurden entfernt; die Liste wird erst auf Ihren Wunsch neu geladen.',
} as const;

export const searchErrorText =
  'Dieser Suchtext ist nicht zulässig. Bitte sichtbare Zeichen verwenden (höchstens 200) oder das Feld leeren.';

export type FailurePlace = 'context' | 'list' | 'record';

/** Title and text of a failure, by where it happened. */
export function failureText(failure: VovazFailure, place: FailurePlace): NoticeText {
  switch (failure.kind) {
    case 'authentication-required':
      return {
        title: 'Anmeldung erforderlich',
        text: 'Die Sitzung ist nicht mehr gültig. Bitte melden Sie sich erneut an.',
      };
    case 'forbidden':
      if (place === 'context') {
        return {
          title: 'Keine Berechtigung für den Piloten',
          text: 'Ihre Anmeldung bleibt bestehen, aber für den Quendal-Bestand fehlt die Berechtigung.',
        };
      }
      return place === 'record'
        ? {
            title: 'Keine Berechtigung für diese Akte',
            text: 'Ihre Anmeldung bleibt bestehen, aber diese Akte ist für Sie gesperrt.',
          }
        : {
            title: 'Keine Berechtigung für diesen Bereich',
            text: 'Ihre Anmeldung bleibt bestehen, aber dieser Bereich ist für Sie gesperrt.',
          };
    case 'not-found':
    case 'unavailable':
      if (place === 'context') {
        return {
          title: 'Vovaz nicht verfügbar',
          text: 'Der Quendal-Bestand ist auf dem Server derzeit nicht verfügbar. Das bedeutet nicht, dass keine Daten vorhanden sind.',
        };
      }
      if (failure.kind === 'unavailable') {
        return {
          title: 'Dienst nicht verfügbar',
          text: 'Der Quendal-Bestand ist auf dem Server vorübergehend nicht verfügbar.',
        };
      }
      return place === 'record'
        ? {
            title: 'Akte nicht gefunden oder nicht verfügbar',
            text: 'Die Akte konnte nicht geladen werden. Ob sie existiert, lässt sich daraus nicht ableiten.',
          }
        : {
            title: 'Liste nicht verfügbar',
            text: 'Die Liste ist auf dem Server derzeit nicht erreichbar.',
          };
    case 'snapshot-changed':
      return snapshotChangedNotice;
    case 'rate-limited':
      return {
        title: 'Zu viele Anfragen',
        text:
          failure.retryAfterSeconds === null
            ? 'Der Server hat die Anfrage vorübergehend abgelehnt. Es wird nichts automatisch wiederholt.'
            : `Der Server hat die Anfrage vorübergehend abgelehnt. Erneut versuchen ist in ${failure.retryAfterSeconds} Sekunden möglich; es wird nichts automatisch wiederholt.`,
      };
    case 'validation':
      return {
        title: 'Anfrage ungültig',
        text: 'Die Navigation ist nicht mehr gültig. Bitte starten Sie sie neu.',
      };
    case 'network':
      return {
        title: 'Keine Verbindung',
        text: 'Der ERP-Server war nicht erreichbar oder hat nicht rechtzeitig geantwortet.',
      };
    case 'contract':
      return {
        title: 'Unerwartete Antwort',
        text: 'Die Antwort des Servers entsprach nicht dem vereinbarten Format und wurde verworfen.',
      };
    case 'client-input':
      return {
        title: 'Anfrage nicht gesendet',
        text: 'Die Anfrage war ungültig und wurde nicht gesendet.',
      };
    case 'rejected':
      return { title: 'Anfrage abgelehnt', text: 'Der Server hat die Anfrage abgelehnt.' };
    case 'unexpected':
      return {
        title: 'Unerwarteter Fehler',
        text: 'Die Anfrage konnte nicht ausgeführt werden.',
      };
  }
}

/** The update notice that replaces the archive, or null when no update blocks it. */
export function updateNoticeOf(state: ArchiveState): NoticeText | null {
  if (state.lifecycle === 'disposed' || state.update === 'disposed') return updateNotices.disposed;
  if (state.update === 'restarting') return updateNotices.restarting;
  if (state.update === 'interrupted') return updateNotices.interrupted;
  return null;
}

/** The live status line: the first that applies. */
export function statusText(state: ArchiveState): string {
  const update = updateNoticeOf(state);
  if (update !== null) return update.title;
  if (state.activation <= 0) return frameTexts.waitingForSession;
  const { context } = state;
  switch (context.kind) {
    case 'idle':
    case 'loading':
      return frameTexts.loadingContext;
    case 'empty':
      return emptyNotice.title;
    case 'snapshot-changed':
      return snapshotChangedNotice.title;
    case 'failed':
      return failureText(context.failure, 'context').title;
    case 'ready':
      break;
  }
  const top = topRecord(state);
  if (top !== null) {
    if (top.view.kind === 'loading') return 'Akte wird geladen …';
    if (top.view.kind === 'failed') return failureText(top.view.failure, 'record').title;
    return `${kindLabels[top.kind].singular} geöffnet`;
  }
  const { list } = state;
  switch (list.kind) {
    case 'loading':
      return 'Liste wird geladen …';
    case 'failed':
      return failureText(list.failure, 'list').title;
    case 'filter-forbidden':
      return filterForbiddenTexts.title;
    case 'ready': {
      if (list.items.length === 0) return 'Keine Einträge gefunden.';
      const plural =
        state.selectedKind === null ? 'Einträge' : kindLabels[state.selectedKind].plural;
      return `${plural}: ${list.items.length} auf Seite ${pageNumber(state)}`;
    }
    case 'idle':
      return '';
  }
}
