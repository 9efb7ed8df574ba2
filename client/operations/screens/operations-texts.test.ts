import { describe, expect, it } from 'vitest';
import type { PostalAddress } from '../contract';
import type { OperationsFailure } from '../controller/operations-state';
import { addressLine, failureMessage, fieldLabel } from './operations-texts';

describe('fieldLabel', () => {
  it.each<[string | null, string | null]>([
    ['displayName', 'Anzeigename'],
    ['companyName', 'Firma'],
    ['givenName', 'Vorname'],
    ['familyName', 'Nachname'],
    ['categories', 'Kategorien'],
    ['countryCode', 'Land (2 Buchstaben)'],
    ['contactPersons', 'Ansprechpartner'],
    ['contactPersonId', 'Ansprechpartner'],
    ['contactId', 'Kontakt'],
    ['kind', 'Art'],
    ['title', 'Titel'],
    ['description', 'Beschreibung'],
    ['archived', 'Archiviert'],
    ['contactPersons.0.name', 'Ansprechpartner 1: Name'],
    ['contactPersons.19.name', 'Ansprechpartner 20: Name'],
    ['contactPersons.2.phone', 'Ansprechpartner 3: Telefon'],
    ['contactPersons.x.name', null],
    ['contactPersons.0.id', null],
    ['partyKind', null],
    ['toString', null],
    [null, null],
  ])('%s → %s', (field, label) => {
    expect(fieldLabel(field)).toBe(label);
  });
});

describe('failureMessage', () => {
  const reference = null;
  it.each<[OperationsFailure, string]>([
    [
      { kind: 'authentication-required', code: 'SESSION_EXPIRED', reference },
      'Die Anmeldung wird erneut benötigt.',
    ],
    [{ kind: 'forbidden', reference }, 'Für diesen Bereich fehlt die Berechtigung.'],
    [
      { kind: 'inactive', reference },
      'Der operative Bestand ist in dieser Installation nicht aktiv.',
    ],
    [{ kind: 'not-found', reference }, 'Der Datensatz existiert nicht mehr.'],
    [
      { kind: 'version-conflict', limit: true, reference },
      'Die Versionsgrenze dieses Datensatzes ist erreicht.',
    ],
    [
      { kind: 'version-conflict', limit: false, reference },
      'Der Datensatz wurde inzwischen geändert. Bitte den aktuellen Stand laden.',
    ],
    [
      { kind: 'idempotency-conflict', reference },
      'Derselbe Vorgang wurde bereits mit anderen Daten abgeschickt.',
    ],
    [
      { kind: 'cursor-invalid', stale: true, reference },
      'Die Liste hat sich geändert. Es wird wieder Seite 1 angezeigt.',
    ],
    [
      { kind: 'reference', detail: 'REFERENCE_NOT_FOUND', reference },
      'Der gewählte Bezug existiert nicht.',
    ],
    [
      { kind: 'reference', detail: 'REFERENCE_ARCHIVED', reference },
      'Der gewählte Kontakt ist archiviert.',
    ],
    [
      { kind: 'reference', detail: 'REFERENCE_IN_USE', reference },
      'Der Ansprechpartner wird noch von einem Auftrag verwendet.',
    ],
    [
      { kind: 'reference', detail: 'CONTACT_PERSON_MISMATCH', reference },
      'Der Ansprechpartner gehört nicht zu diesem Kontakt.',
    ],
    [
      { kind: 'reference', detail: 'STATE_CONFLICT', reference },
      'Der Auftrag ist ins ERP übernommen und wird unter „Auftragsabwicklung“ bearbeitet.',
    ],
    [
      { kind: 'reference', detail: 'constructor', reference },
      'Der gewählte Bezug ist nicht zulässig.',
    ],
    [{ kind: 'validation', reference }, 'Die Eingabe wurde abgelehnt.'],
    [
      { kind: 'outcome-unknown', reference },
      'Ergebnis unklar – möglicherweise bereits gespeichert',
    ],
    [{ kind: 'busy', reference }, 'Der Vorgang ist gerade ausgelastet. Bitte erneut versuchen.'],
    [
      { kind: 'unavailable', status: 503, reference },
      'Die Datenquelle ist zurzeit nicht erreichbar.',
    ],
    [{ kind: 'network', reference }, 'Keine Verbindung zur lokalen API.'],
    [{ kind: 'contract', reference }, 'Die Antwort war unerwartet und wurde verworfen.'],
    [{ kind: 'client-input', reference }, 'Bitte die markierten Angaben prüfen.'],
    [{ kind: 'rejected', status: 418, reference }, 'Die Anfrage wurde abgelehnt.'],
    [{ kind: 'unexpected', reference }, 'Unerwarteter Fehler.'],
  ])('%o', (failure, message) => {
    expect(failureMessage(failure)).toBe(message);
  });
});

describe('addressLine', () => {
  const address = (
    street: string | null,
    postalCode: string | null,
    city: string | null,
    countryCode: string | null,
  ) => ({ street, postalCode, city, countryCode }) as PostalAddress;
  it.each<[PostalAddress, string]>([
    [null, '–'],
    [address('Birkenweg 7', '34117', 'Kassel', 'DE'), 'Birkenweg 7, 34117 Kassel, DE'],
    [address(null, null, null, 'CH'), 'CH'],
    [address('Klosterhof 3', null, 'Kempten (Allgäu)', null), 'Klosterhof 3, Kempten (Allgäu)'],
    [address(null, '80539', null, null), '80539'],
    [address('Schloßallee 1', '', '', null), 'Schloßallee 1'],
  ])('%o → %s', (value, line) => {
    expect(addressLine(value)).toBe(line);
  });
});
