// The German texts of the operations screens: display labels, field labels,
// failure messages and the address line. Every text the user sees comes
// from here or from the screens' fixed strings.
import type {
  ArchivedFilter,
  ContactCategory,
  PartyKind,
  PostalAddress,
  WorkOrderKind,
} from '../contract';
import type { OperationsArea, OperationsFailure } from '../controller/operations-state';

export const categoryLabels: Readonly<Record<ContactCategory, string>> = {
  customer: 'Kunde',
  supplier: 'Lieferant',
  partner: 'Partner',
};

export const kindLabels: Readonly<Record<WorkOrderKind, string>> = {
  installation: 'Neue Liftanlage',
  maintenance: 'Wartung',
  service: 'Störung/Service',
};

export const archivedFilterLabels: Readonly<Record<ArchivedFilter, string>> = {
  false: 'Nur aktive',
  true: 'Nur archivierte',
  all: 'Aktive und archivierte',
};

export const partyKindLabels: Readonly<Record<PartyKind, string>> = {
  company: 'Firma',
  person: 'Person',
};

export const areaLabels: Readonly<Record<OperationsArea, string>> = {
  contacts: 'Kontakte',
  workOrders: 'Aufträge',
};

export const texts = {
  eyebrow: 'OPERATIVER BESTAND',
  title: 'Kontakte & Aufträge',
  intro:
    'Angelegte Kontakte und Auftragsentwürfe. Entwürfe lösen keine Rechnung, Buchung, Bestandsbewegung oder Technikerzuweisung aus und bekommen keine Nummer.',
  loading: 'Wird geladen …',
  retry: 'Erneut versuchen',
  reload: 'Aktuellen Stand laden',
  newContact: 'Neuen Kontakt anlegen',
  newWorkOrder: 'Neuen Auftragsentwurf anlegen',
  edit: 'Bearbeiten',
  save: 'Speichern',
  discard: 'Entwurf lokal verwerfen',
  resend: 'Unverändert erneut senden',
  back: 'Zurück zur Liste',
  nextPage: 'Nächste Seite',
  firstPage: 'Erste Seite',
  search: 'Suche',
  category: 'Kategorie',
  kind: 'Art',
  archive: 'Archiv',
  all: 'Alle',
  apply: 'Anwenden',
  archived: 'Archiviert',
  draftBadge: 'Entwurf – ohne Nummer',
  restricted: 'Nicht sichtbar',
  page: 'Seite ',
  reference: 'Referenz ',
  missing: '–',
  draftOpenHeadline: 'Ungespeicherter Entwurf',
  draftOpen: 'Solange ein Entwurf offen ist, sind Abmelden und Programmneustart gesperrt.',
  saved: 'Gespeichert.',
  inactiveHeadline: 'Der operative Bestand ist in dieser Installation nicht aktiv.',
  inactive: 'Es werden keine Daten geladen und keine Zahlen geschätzt.',
  forbiddenHeadline: 'Für diesen Bereich fehlt die Berechtigung.',
  forbidden: 'Berechtigungen vergibt die Betreuung getrennt; eine Anmeldung allein genügt nicht.',
  cursorReset: 'Die Liste hat sich geändert. Es wird wieder Seite 1 angezeigt.',
  noMatch: 'Kein Treffer für diese Suche oder diesen Filter.',
  noContacts: 'Noch kein Kontakt angelegt.',
  noWorkOrders: 'Noch kein Auftragsentwurf angelegt.',
  contactSearchHint: 'Sucht in Name, Firma, Adresse und Ansprechpartnern.',
  orderSearchHint: 'Sucht in Titel und Einsatzort.',
  clearContactFilter: 'Kontaktfilter aufheben',
  noPersons: 'Kein Ansprechpartner hinterlegt.',
  persons: 'Ansprechpartner',
  workOrders: 'Aufträge',
  restrictedReference: 'Für diesen Bezug fehlt die Leseberechtigung.',
  version: 'Version ',
  saveBlocked: 'Während einer Programminstallation ist Speichern gesperrt.',
  saving: 'Wird gespeichert …',
  uncertainHeadline: 'Ergebnis unklar – möglicherweise bereits gespeichert',
  uncertain:
    'Lokal verwerfen nimmt einen bereits gespeicherten Stand nicht zurück. Er erscheint nach dem Neuladen.',
  affectedField: 'Betroffenes Feld: ',
  conflictHeadline: 'Jemand anderes hat diesen Datensatz inzwischen geändert',
  conflict:
    'Ihr Entwurf bleibt erhalten. Unten steht der aktuelle gespeicherte Stand. Übernehmen schreibt Ihren Entwurf auf diesen Stand; ohne Bestätigung wird nichts überschrieben.',
  resolveConflict: 'Meinen Entwurf auf den aktuellen Stand anwenden',
  noPersonYet: 'Noch kein Ansprechpartner.',
  addPerson: 'Ansprechpartner hinzufügen',
  up: 'Nach oben',
  down: 'Nach unten',
  remove: 'Entfernen',
  without: 'Ohne',
} as const;

/** Labels of the draft fields, as the failed-save line names them. */
const fieldLabels: Readonly<Record<string, string>> = {
  displayName: 'Anzeigename',
  companyName: 'Firma',
  givenName: 'Vorname',
  familyName: 'Nachname',
  categories: 'Kategorien',
  email: 'E-Mail',
  phone: 'Telefon',
  street: 'Straße',
  postalCode: 'PLZ',
  city: 'Ort',
  countryCode: 'Land (2 Buchstaben)',
  notes: 'Notizen',
  contactPersons: 'Ansprechpartner',
  contactId: 'Kontakt',
  contactPersonId: 'Ansprechpartner',
  kind: 'Art',
  title: 'Titel',
  description: 'Beschreibung',
  archived: 'Archiviert',
};

const personFieldLabels: Readonly<Record<string, string>> = {
  name: 'Name',
  function: 'Funktion',
  email: 'E-Mail',
  phone: 'Telefon',
};

const personField = /^contactPersons\.(\d{1,3})\.(name|function|email|phone)$/;

/** The label of a marked field, or null for a field without one. */
export function fieldLabel(field: string | null): string | null {
  if (field === null) return null;
  if (Object.hasOwn(fieldLabels, field)) return fieldLabels[field] ?? null;
  const match = personField.exec(field);
  if (match === null) return null;
  const position = Number(match[1]) + 1;
  return `Ansprechpartner ${position}: ${personFieldLabels[match[2] ?? ''] ?? ''}`;
}

const referenceMessages: Readonly<Record<string, string>> = {
  REFERENCE_NOT_FOUND: 'Der gewählte Bezug existiert nicht.',
  REFERENCE_ARCHIVED: 'Der gewählte Kontakt ist archiviert.',
  REFERENCE_IN_USE: 'Der Ansprechpartner wird noch von einem Auftrag verwendet.',
  CONTACT_PERSON_MISMATCH: 'Der Ansprechpartner gehört nicht zu diesem Kontakt.',
  STATE_CONFLICT:
    'Der Auftrag ist ins ERP übernommen und wird unter „Auftragsabwicklung“ bearbeitet.',
};

/** The fixed German message of a failure. */
export function failureMessage(failure: OperationsFailure): string {
  switch (failure.kind) {
    case 'authentication-required':
      return 'Die Anmeldung wird erneut benötigt.';
    case 'forbidden':
      return 'Für diesen Bereich fehlt die Berechtigung.';
    case 'inactive':
      return 'Der operative Bestand ist in dieser Installation nicht aktiv.';
    case 'not-found':
      return 'Der Datensatz existiert nicht mehr.';
    case 'version-conflict':
      return failure.limit
        ? 'Die Versionsgrenze dieses Datensatzes ist erreicht.'
        : 'Der Datensatz wurde inzwischen geändert. Bitte den aktuellen Stand laden.';
    case 'idempotency-conflict':
      return 'Derselbe Vorgang wurde bereits mit anderen Daten abgeschickt.';
    case 'cursor-invalid':
      return 'Die Liste hat sich geändert. Es wird wieder Seite 1 angezeigt.';
    case 'reference':
      return Object.hasOwn(referenceMessages, failure.detail)
        ? (referenceMessages[failure.detail] ?? '')
        : 'Der gewählte Bezug ist nicht zulässig.';
    case 'validation':
      return 'Die Eingabe wurde abgelehnt.';
    case 'outcome-unknown':
      return 'Ergebnis unklar – möglicherweise bereits gespeichert';
    case 'busy':
      return 'Der Vorgang ist gerade ausgelastet. Bitte erneut versuchen.';
    case 'unavailable':
      return 'Die Datenquelle ist zurzeit nicht erreichbar.';
    case 'network':
      return 'Keine Verbindung zur lokalen API.';
    case 'contract':
      return 'Die Antwort war unerwartet und wurde verworfen.';
    case 'client-input':
      return 'Bitte die markierten Angaben prüfen.';
    case 'rejected':
      return 'Die Anfrage wurde abgelehnt.';
    case 'unexpected':
      return 'Unerwarteter Fehler.';
  }
}

/**
 * One line for an address: street; postal code and city; country code —
 * joined by ", ", missing or empty parts left out; "–" without an address.
 */
export function addressLine(address: PostalAddress): string {
  if (address === null) return texts.missing;
  const present = (part: string | null): part is string => part !== null && part !== '';
  const place = [address.postalCode, address.city].filter(present).join(' ');
  const parts = [address.street, place, address.countryCode].filter(present);
  return parts.length === 0 ? texts.missing : parts.join(', ');
}

/** The parts that are present, joined by " · ", or "–". */
export function joinedOrMissing(parts: readonly (string | null)[]): string {
  const present = parts.filter((part): part is string => part !== null && part !== '');
  return present.length === 0 ? texts.missing : present.join(' · ');
}

export const valueOrMissing = (value: string | null): string =>
  value === null || value === '' ? texts.missing : value;
