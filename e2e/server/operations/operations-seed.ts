// Demo data of a stairlift firm: customers (households, a care home,
// property managers), suppliers (lift and rail makers) and partners
// (electricians, a medical supply shop, a care service) with their contact
// persons, and installation, maintenance and service drafts at their sites.
// It covers every shape the contract allows: each party shape, an address of
// only a country code and none, 20 persons, notes of 4000 units, archived
// contacts, a draft without person, one taken over into the ERP and one
// record at the version limit.
import type { OperationsPermission } from '../../../client/operations';
import { maxVersion, operationsPermissions } from '../../../client/operations';
import { demoUser, secondUser } from '../fixtures';
import { seedGeneratedRecords } from './operations-generated';
import { seedId } from './operations-ids';
import {
  OperationsStore,
  type ContactFields,
  type ContactPersonFields,
  type WorkOrderFields,
} from './operations-store';

/** Names of the hand-written records, for tests and for the ERP store. */
export const operationsSeedIds = {
  contacts: {
    schaefer: seedId('contact:schaefer'),
    grossmann: seedId('contact:grossmann'),
    oezdemir: seedId('contact:oezdemir'),
    schwesterAgnes: seedId('contact:schwester-agnes'),
    kuehn: seedId('contact:kuehn'),
    muehlbach: seedId('contact:muehlbach'),
    weissenburger: seedId('contact:weissenburger'),
    suederelbe: seedId('contact:suederelbe'),
    schlosspark: seedId('contact:schlosspark'),
    liftwerkeSued: seedId('contact:liftwerke-sued'),
    schienenOberlausitz: seedId('contact:schienen-oberlausitz'),
    trento: seedId('contact:trento'),
    hebetechnikNord: seedId('contact:hebetechnik-nord'),
    elektroMassmann: seedId('contact:elektro-massmann'),
    elektroBuehler: seedId('contact:elektro-buehler'),
    sanitaetshaus: seedId('contact:sanitaetshaus'),
    pflegedienst: seedId('contact:pflegedienst'),
    jaeger: seedId('contact:jaeger'),
    koessler: seedId('contact:koessler'),
  },
  persons: {
    thomasSchaefer: seedId('person:thomas-schaefer'),
    muehlbachHeimleitung: seedId('person:muehlbach-0'),
    muehlbachHaustechnik: seedId('person:muehlbach-2'),
    weissenburgerHausmeister: seedId('person:weissenburger-hausmeister'),
    weissenburgerObjekt: seedId('person:weissenburger-objekt'),
    suederelbeTechnik: seedId('person:suederelbe-technik'),
    jaegerTochter: seedId('person:jaeger-tochter'),
  },
  workOrders: {
    schaeferInstallation: seedId('order:schaefer-installation'),
    muehlbachPlatform: seedId('order:muehlbach-platform'),
    muehlbachMaintenance: seedId('order:muehlbach-maintenance'),
    muehlbachTakenOver: seedId('order:muehlbach-taken-over'),
    weissenburgerMaintenance: seedId('order:weissenburger-maintenance'),
    oezdemirService: seedId('order:oezdemir-service'),
    grossmannService: seedId('order:grossmann-service'),
    suederelbeInstallation: seedId('order:suederelbe-installation'),
    schlossparkMaintenance: seedId('order:schlosspark-maintenance'),
    jaegerDiscarded: seedId('order:jaeger-discarded'),
    kuehnService: seedId('order:kuehn-service'),
  },
} as const;

const ids = operationsSeedIds;

/** The second demo user may read work orders only. */
export const defaultOperationsPermissions: Readonly<
  Record<string, readonly OperationsPermission[]>
> = Object.freeze({
  [demoUser.id ?? '']: operationsPermissions,
  [secondUser.id ?? '']: ['workOrders.read'],
});

const person = (
  id: string | null,
  name: string,
  role: string | null,
  email: string | null = null,
  phone: string | null = null,
): ContactPersonFields => ({ id, name, function: role, email, phone });

const address = (
  street: string | null,
  postalCode: string | null,
  city: string | null,
  countryCode: string | null = 'DE',
) => ({ street, postalCode, city, countryCode }) as ContactFields['address'];

const company = (companyName: string) => ({ kind: 'company', companyName }) as const;

/** A visit log of exactly 4000 UTF-16 units, with line breaks. */
function careHomeNotes(): string {
  const houses = ['Haus A', 'Haus B', 'Haus C', 'Haus D'];
  const lines = [
    'Seniorenresidenz mit vier Häusern; Zufahrt für Monteure über die Mühlbachstraße, Schlüssel an der Pforte.',
    'Aufzugsbeauftragter: Haustechnik (siehe Ansprechpartner), Vertretung durch die Heimleitung.',
  ];
  for (let visit = 1; lines.join('\n').length < 4000; visit += 1) {
    const house = houses[visit % houses.length] ?? 'Haus A';
    lines.push(
      `${String(visit).padStart(2, '0')}. Besuch, ${house}: Sitzlift geprüft, Schiene gereinigt, ` +
        `Akkus gemessen (${24 + (visit % 3)} V), Gurt und Fußplatte in Ordnung; Bewohnerin fährt täglich ins Erdgeschoß.`,
    );
  }
  return lines.join('\n').slice(0, 4000).trimEnd().padEnd(4000, '.');
}

const careHomeRoles = [
  'Heimleitung',
  'Stellv. Heimleitung',
  'Haustechnik',
  'Pflegedienstleitung',
  'Wohnbereichsleitung Haus A',
  'Wohnbereichsleitung Haus B',
  'Wohnbereichsleitung Haus C',
  'Wohnbereichsleitung Haus D',
  'Qualitätsmanagement',
  'Verwaltung',
  'Einkauf',
  'Buchhaltung',
  'Nachtdienst Haus A',
  'Nachtdienst Haus B',
  'Sozialdienst',
  'Betreuung',
  'Küche',
  'Empfang',
  'Brandschutzbeauftragte',
  'Hygienebeauftragter',
];
const careHomeNames = [
  'Renate Vogelsang',
  'Jörg Päßler',
  'Uwe Krüger',
  'Sabine Weiß',
  'Dörte Lindner',
  'Mehmet Yıldız',
  'Ute Schröder',
  'Björn Ahlers',
  'Gudrun Fuchs',
  'Hans-Jürgen Böttcher',
  'Marlies Groß',
  'Frauke Sommer',
  'Karl-Heinz Möller',
  'Agnieszka Nowak',
  'Lena Brämer',
  'Tobias Grüning',
  'Heike Sauer',
  'Anja Kluß',
  'Petra Dreißig',
  'Olaf Kühne',
];

export interface SeedOptions {
  /** How many generated contacts (for deep paging and the benchmark); default 10,000. */
  readonly generatedContacts?: number;
  /** Permissions per user id; default the demo user all four, the second user work orders read. */
  readonly permissions?: Readonly<Record<string, readonly OperationsPermission[]>>;
}

/** A store holding the demo data set, filled on its first use. */
export function createSeededOperationsStore(options: SeedOptions = {}): OperationsStore {
  return new OperationsStore((store) => seedOperationsStore(store, options));
}

/** Fills an empty store with the demo data set. */
export function seedOperationsStore(store: OperationsStore, options: SeedOptions = {}): void {
  for (const [userId, permissions] of Object.entries(
    options.permissions ?? defaultOperationsPermissions,
  )) {
    store.setPermissions(userId, permissions);
  }
  seedContacts(store);
  seedWorkOrders(store);
  seedGeneratedRecords(store, options.generatedContacts ?? 10_000);
}

function contact(
  store: OperationsStore,
  id: string,
  createdAt: string,
  fields: Partial<ContactFields> & Pick<ContactFields, 'displayName' | 'party' | 'categories'>,
  version = 1,
  updatedAt = createdAt,
): void {
  store.insertContact(
    {
      email: null,
      phone: null,
      address: null,
      notes: null,
      contactPersons: [],
      archived: false,
      ...fields,
    },
    { id, version, origin: 'synthetic', createdAt, updatedAt },
  );
}

function seedContacts(store: OperationsStore): void {
  const c = ids.contacts;
  const p = ids.persons;
  // Customers: households.
  contact(store, c.schaefer, '2025-09-03T08:12:00.000Z', {
    displayName: 'Familie Schäfer',
    party: { kind: 'person', givenName: 'Gerda', familyName: 'Schäfer' },
    categories: ['customer'],
    email: 'gerda.schaefer@example.de',
    phone: '0561 4711 23',
    address: address('Birkenweg 7', '34117', 'Kassel'),
    notes: 'Gerade Innentreppe, 13 Stufen, Wendel im oberen Drittel.\nSohn Thomas regelt Termine.',
    contactPersons: [
      person(
        p.thomasSchaefer,
        'Thomas Schäfer',
        'Sohn, Bevollmächtigter',
        't.schaefer@example.de',
        '0170 5566778',
      ),
    ],
  });
  contact(store, c.grossmann, '2025-10-14T13:40:00.000Z', {
    displayName: 'Heinz Großmann',
    party: { kind: 'person', givenName: 'Heinz', familyName: 'Großmann' },
    categories: ['customer'],
    phone: '0351 2233445',
    address: address('Straße des 17. Juni 21', '01257', 'Dresden'),
  });
  contact(store, c.oezdemir, '2025-11-02T09:05:00.000Z', {
    displayName: 'Frau Özdemir',
    party: { kind: 'person', givenName: null, familyName: 'Özdemir' },
    categories: ['customer'],
    phone: '0221 9988776',
    address: address('Severinstraße 102', '50678', 'Köln'),
    notes: 'Ruft meist vormittags an; bitte laut und deutlich sprechen.',
  });
  contact(store, c.schwesterAgnes, '2025-06-19T10:00:00.000Z', {
    displayName: 'Schwester Agnes',
    party: { kind: 'person', givenName: 'Agnes', familyName: null },
    categories: ['customer'],
    address: address('Klosterhof 3', '87435', 'Kempten (Allgäu)'),
    notes: 'Ordensschwester im Konvent; Rechnungen an die Ordensverwaltung.',
  });
  contact(store, c.kuehn, '2026-01-08T15:22:00.000Z', {
    displayName: 'Dr. Brigitte Kühn',
    party: { kind: 'person', givenName: 'Brigitte', familyName: 'Kühn' },
    categories: ['customer'],
    email: 'b.kuehn@praxis-kuehn.example',
    // No address yet: first call, site visit pending.
  });
  // Customers: a care home and property managers.
  contact(
    store,
    c.muehlbach,
    '2024-03-11T07:30:00.000Z',
    {
      displayName: 'Seniorenresidenz Am Mühlbach',
      party: company('Seniorenresidenz Am Mühlbach gGmbH'),
      categories: ['customer'],
      email: 'verwaltung@residenz-muehlbach.example',
      phone: '0711 8800-0',
      address: address('Mühlbachstraße 40', '70565', 'Stuttgart'),
      notes: careHomeNotes(),
      contactPersons: careHomeRoles.map((role, index) =>
        person(
          seedId(`person:muehlbach-${index}`),
          careHomeNames[index] ?? `Mitarbeiter ${index + 1}`,
          role,
          index < 4 ? `kontakt${index + 1}@residenz-muehlbach.example` : null,
          index < 10 ? `0711 8800-${String(10 + index)}` : null,
        ),
      ),
    },
    14,
    '2026-02-20T11:45:00.000Z',
  );
  contact(store, c.weissenburger, '2024-08-01T09:00:00.000Z', {
    displayName: 'Hausverwaltung Weißenburger & Söhne',
    party: company('Hausverwaltung Weißenburger & Söhne KG'),
    categories: ['customer'],
    email: 'technik@weissenburger-hv.example',
    phone: '089 3322110',
    address: address('Leopoldstraße 88', '80802', 'München'),
    contactPersons: [
      person(
        p.weissenburgerHausmeister,
        'Günther Maß',
        'Hausmeister Objekt Schwabing',
        null,
        '0171 2233445',
      ),
      person(
        p.weissenburgerObjekt,
        'Carolin Weißenburger',
        'Objektbetreuerin',
        'c.weissenburger@weissenburger-hv.example',
      ),
    ],
  });
  contact(store, c.suederelbe, '2024-05-21T12:00:00.000Z', {
    displayName: 'Wohnungsbaugenossenschaft Süderelbe',
    party: company('Wohnungsbaugenossenschaft Süderelbe eG'),
    categories: ['customer', 'partner'],
    email: 'service@wbg-suederelbe.example',
    phone: '040 7011220',
    address: address('Harburger Ring 5', '21073', 'Hamburg'),
    contactPersons: [
      person(
        p.suederelbeTechnik,
        'Sönke Petersen',
        'Technischer Bestand',
        's.petersen@wbg-suederelbe.example',
      ),
    ],
  });
  contact(
    store,
    c.schlosspark,
    '2019-04-01T08:00:00.000Z',
    {
      displayName: 'Haus am Schloßpark Verwaltungs-GmbH',
      party: company('Haus am Schloßpark Verwaltungs-GmbH'),
      categories: ['customer'],
      address: address('Schloßallee 1', '06108', 'Halle (Saale)'),
      notes: 'Datensatz aus der Altübernahme; jede Änderung erhöhte die Version.',
    },
    maxVersion,
    '2026-02-27T16:10:00.000Z',
  );
  // Suppliers: lift and rail makers.
  contact(store, c.liftwerkeSued, '2023-01-16T08:00:00.000Z', {
    displayName: 'Treppenlift-Werke Süd GmbH',
    party: company('Treppenlift-Werke Süd GmbH'),
    categories: ['supplier'],
    email: 'bestellung@treppenlift-werke-sued.example',
    phone: '0731 55660',
    address: address('Industriestraße 12', '89081', 'Ulm'),
    contactPersons: [
      person(
        null,
        'Ralf Stöckle',
        'Vertrieb Fachhandel',
        'r.stoeckle@treppenlift-werke-sued.example',
      ),
    ],
  });
  contact(store, c.schienenOberlausitz, '2023-02-02T08:00:00.000Z', {
    displayName: 'Schienensysteme Oberlausitz',
    party: company('Schienensysteme Oberlausitz GmbH'),
    categories: ['supplier'],
    phone: '03581 4455 0',
    address: address('Am Bahnhof 9', '02826', 'Görlitz'),
    notes: 'Liefert gebogene Schienen nach Aufmaß; Lieferzeit etwa drei Wochen.',
    contactPersons: [
      person(null, 'Kerstin Lößnitz', 'Auftragsannahme Aufmaße', null, '03581 4455 12'),
    ],
  });
  contact(store, c.trento, '2023-06-07T08:00:00.000Z', {
    displayName: 'Liftwerk Trento',
    party: company('Liftwerk Trento S.r.l.'),
    categories: ['supplier'],
    email: 'export@liftwerk-trento.example',
    // Only the country is known from the price list.
    address: address(null, null, null, 'IT'),
  });
  contact(store, c.hebetechnikNord, '2022-11-30T08:00:00.000Z', {
    displayName: 'Hebetechnik Nord AG',
    party: company('Hebetechnik Nord AG'),
    categories: ['customer', 'supplier', 'partner'],
    email: 'info@hebetechnik-nord.example',
    phone: '0431 909090',
    address: address('Kaistraße 60', '24114', 'Kiel'),
  });
  // Partners: electricians, a medical supply shop, a care service.
  contact(store, c.elektroMassmann, '2024-02-12T08:00:00.000Z', {
    displayName: 'Elektro Maßmann',
    party: company('Elektro Maßmann e.K.'),
    categories: ['partner'],
    phone: '0561 778899',
    address: address('Friedrich-Ebert-Straße 140', '34119', 'Kassel'),
    contactPersons: [
      person(
        null,
        'Dirk Maßmann',
        'Elektromeister',
        'dirk@elektro-massmann.example',
        '0160 1234567',
      ),
    ],
  });
  contact(store, c.elektroBuehler, '2024-04-22T08:00:00.000Z', {
    displayName: 'Elektrotechnik Bühler & Co.',
    party: company('Elektrotechnik Bühler & Co. GmbH'),
    categories: ['partner'],
    email: 'auftrag@elektro-buehler.example',
    address: address('Neckarstraße 3', '70190', 'Stuttgart'),
  });
  contact(store, c.sanitaetshaus, '2024-07-09T08:00:00.000Z', {
    displayName: 'Sanitätshaus Fröhlich',
    party: company('Sanitätshaus Fröhlich OHG'),
    categories: ['partner'],
    phone: '0221 334455',
    address: address('Hohe Straße 77', '50667', 'Köln'),
    notes: 'Empfiehlt uns an Kundinnen mit Pflegegrad; Prospekte im Laden ausgelegt.',
    contactPersons: [
      person(null, 'Jana Fröhlich', 'Inhaberin', 'jana@sanitaetshaus-froehlich.example'),
    ],
  });
  contact(store, c.pflegedienst, '2025-01-15T08:00:00.000Z', {
    displayName: 'Ambulanter Pflegedienst Lindenhof',
    party: company('Ambulanter Pflegedienst Lindenhof gGmbH'),
    categories: ['partner'],
    phone: '0351 5566770',
    address: address('Lindenhofstraße 2', '01309', 'Dresden'),
    contactPersons: [person(null, 'Maik Schütze', 'Pflegedienstleitung', null, '0351 5566771')],
  });
  // Archived contacts.
  contact(
    store,
    c.jaeger,
    '2023-09-30T08:00:00.000Z',
    {
      displayName: 'Familie Jäger',
      party: { kind: 'person', givenName: 'Irmgard', familyName: 'Jäger' },
      categories: ['customer'],
      address: address('Am Anger 4', '99084', 'Erfurt'),
      notes: 'Kundin ist ins Pflegeheim gezogen; Angebot hat sich erledigt.',
      contactPersons: [
        person(p.jaegerTochter, 'Susanne Jäger-Roß', 'Tochter', null, '0361 6655443'),
      ],
      archived: true,
    },
    3,
    '2025-12-01T10:00:00.000Z',
  );
  contact(
    store,
    c.koessler,
    '2021-05-05T08:00:00.000Z',
    {
      displayName: 'Metallbau Kößler',
      party: company('Metallbau Kößler GmbH'),
      categories: ['supplier'],
      address: address('Gewerbering 8', '95028', 'Hof'),
      notes: 'Betrieb aufgegeben; Geländer bitte künftig bei anderen Schlossereien anfragen.',
      archived: true,
    },
    2,
    '2024-12-31T09:00:00.000Z',
  );
}

function order(
  store: OperationsStore,
  id: string,
  createdAt: string,
  fields: Partial<WorkOrderFields> & Pick<WorkOrderFields, 'contactId' | 'kind' | 'title'>,
  version = 1,
  updatedAt = createdAt,
): void {
  store.insertWorkOrder(
    { contactPersonId: null, description: null, siteAddress: null, archived: false, ...fields },
    { id, version, origin: 'synthetic', createdAt, updatedAt },
  );
}

function seedWorkOrders(store: OperationsStore): void {
  const c = ids.contacts;
  const p = ids.persons;
  const w = ids.workOrders;
  order(store, w.schaeferInstallation, '2025-09-05T09:00:00.000Z', {
    contactId: c.schaefer,
    contactPersonId: p.thomasSchaefer,
    kind: 'installation',
    title: 'Sitzlift Innentreppe mit Kurve oben',
    description:
      'Aufmaß am 12.09. mit Herrn Schäfer.\nStromanschluss im Flur vorhanden, Parkposition unten links.',
    siteAddress: address('Birkenweg 7', '34117', 'Kassel'),
  });
  order(store, w.muehlbachPlatform, '2026-01-20T10:30:00.000Z', {
    contactId: c.muehlbach,
    contactPersonId: p.muehlbachHaustechnik,
    kind: 'installation',
    title: 'Plattformlift Eingang Haus B',
    description: 'Vier Stufen am Haupteingang, Rollstuhlplattform mit Auffahrschutz.',
    siteAddress: address('Mühlbachstraße 40, Haus B', '70565', 'Stuttgart'),
  });
  order(
    store,
    w.muehlbachMaintenance,
    '2025-08-01T07:00:00.000Z',
    {
      contactId: c.muehlbach,
      contactPersonId: p.muehlbachHeimleitung,
      kind: 'maintenance',
      title: 'Jahreswartung aller Sitzlifte (4 Anlagen)',
      description: 'Wartung nach Herstellervorgabe, Prüfbuch vor Ort in der Haustechnik.',
      siteAddress: address('Mühlbachstraße 40', '70565', 'Stuttgart'),
    },
    4,
    '2026-02-02T08:00:00.000Z',
  );
  order(store, w.muehlbachTakenOver, '2025-11-11T11:11:00.000Z', {
    contactId: c.muehlbach,
    contactPersonId: p.muehlbachHaustechnik,
    kind: 'installation',
    title: 'Kurvenlift Treppenhaus Nordflügel',
    description: 'Ins ERP übernommen, Auftrag läuft dort weiter.',
    siteAddress: address('Mühlbachstraße 40, Nordflügel', '70565', 'Stuttgart'),
  });
  store.takeOver(w.muehlbachTakenOver, '2025-12-01T09:00:00.000Z');
  order(store, w.weissenburgerMaintenance, '2025-10-01T08:00:00.000Z', {
    contactId: c.weissenburger,
    contactPersonId: p.weissenburgerHausmeister,
    kind: 'maintenance',
    title: 'Wartung Hublift Tiefgarage',
    siteAddress: address('Belgradstraße 19', '80796', 'München'),
  });
  order(store, w.oezdemirService, '2026-02-25T14:20:00.000Z', {
    contactId: c.oezdemir,
    kind: 'service',
    title: 'Störung: Lift bleibt auf halber Höhe stehen',
    description: 'Anzeige blinkt rot, Piepton beim Anfahren.',
    siteAddress: address('Severinstraße 102', '50678', 'Köln'),
  });
  order(store, w.grossmannService, '2026-02-10T09:45:00.000Z', {
    contactId: c.grossmann,
    kind: 'service',
    title: 'Akkus tauschen, Ladestation prüfen',
  });
  order(store, w.suederelbeInstallation, '2026-01-05T13:00:00.000Z', {
    contactId: c.suederelbe,
    contactPersonId: p.suederelbeTechnik,
    kind: 'installation',
    title: 'Außenlift Laubengang Block C',
    description: 'Wetterfeste Ausführung, Abstimmung mit dem Denkmalschutz nötig.',
    siteAddress: address('Denickestraße 14', '21073', 'Hamburg'),
  });
  order(store, w.schlossparkMaintenance, '2025-03-03T08:00:00.000Z', {
    contactId: c.schlosspark,
    kind: 'maintenance',
    title: 'Wartung Plattformlift Gartensaal',
    siteAddress: address(null, null, 'Halle (Saale)'),
  });
  order(
    store,
    w.jaegerDiscarded,
    '2023-10-02T08:00:00.000Z',
    {
      contactId: c.jaeger,
      contactPersonId: p.jaegerTochter,
      kind: 'installation',
      title: 'Hängelift Außentreppe (verworfen)',
      siteAddress: address('Am Anger 4', '99084', 'Erfurt'),
      archived: true,
    },
    2,
    '2025-12-01T10:05:00.000Z',
  );
  order(store, w.kuehnService, '2026-02-28T08:30:00.000Z', {
    contactId: c.kuehn,
    kind: 'service',
    title: 'Beratung Treppenlift für die Praxis',
    description: 'Erstberatung; Adresse und Treppenmaße folgen.',
  });
}
