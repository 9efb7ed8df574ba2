// The demo customers of a stairlift business in northern Hesse and its
// neighbours: private households, care homes, housing societies, medical
// suppliers and a few imported entries without a known party. Generated from
// a fixed seed, so every run (and every test) sees the same 2,600 customers.
import type { CustomerDetail } from '../../../client/customers';

export const seededCustomerCount = 2600;

/** A small deterministic generator (mulberry32). */
function generator(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let value = state;
    value = Math.imul(value ^ (value >>> 15), value | 1);
    value ^= value + Math.imul(value ^ (value >>> 7), value | 61);
    return ((value ^ (value >>> 14)) >>> 0) / 4294967296;
  };
}

type Random = () => number;

function pick<T>(random: Random, values: readonly T[]): T {
  const value = values[Math.floor(random() * values.length)];
  if (value === undefined) throw new Error('pick from an empty list');
  return value;
}

function uuidFrom(random: Random): string {
  const hex = Array.from({ length: 32 }, () => Math.floor(random() * 16).toString(16));
  hex[12] = '4';
  hex[16] = '89ab'[Math.floor(random() * 4)] ?? '8';
  const text = hex.join('');
  return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
}

const givenNames = [
  'Gertrud',
  'Ingrid',
  'Helmut',
  'Günter',
  'Jürgen',
  'Käthe',
  'Hannelore',
  'Ursula',
  'Wolfgang',
  'Klaus',
  'Dieter',
  'Renate',
  'Brigitte',
  'Heinz',
  'Manfred',
  'Elfriede',
  'Lieselotte',
  'Hans-Jürgen',
  'Karl-Heinz',
  'Margarete',
  'Ilse',
  'Erika',
  'Walter',
  'Werner',
  'Horst',
  'Rüdiger',
  'Bärbel',
  'Doris',
  'Sieglinde',
  'Friedrich',
  'Josef',
  'Agnes',
  'Gisela',
  'Hildegard',
  'Marianne',
  'Rosemarie',
  'Edeltraud',
  'Waltraud',
  'Irmgard',
  'Christa',
  'Monika',
  'Sabine',
  'Peter',
  'Bernd',
  'Uwe',
  'Rainer',
  'Gerhard',
  'Siegfried',
  'Lothar',
  'Ernst',
  'Hermann',
  'Annegret',
  'Dörte',
  'Jörg',
  'Björn',
  'Thea',
  'Änne',
  'Gerda',
  'Frieda',
  'Otto',
  'Ayşe',
  'Mehmet',
  'Stanisław',
  'Zofia',
  'Dragan',
  'Ljubica',
  'Grażyna',
  'Élise',
  'José',
  'Nuray',
];

const familyNames = [
  'Müller',
  'Schmidt',
  'Schneider',
  'Fischer',
  'Weber',
  'Meyer',
  'Wagner',
  'Becker',
  'Schulz',
  'Hoffmann',
  'Schäfer',
  'Koch',
  'Bauer',
  'Richter',
  'Klein',
  'Wolf',
  'Schröder',
  'Neumann',
  'Schwarz',
  'Zimmermann',
  'Braun',
  'Krüger',
  'Hofmann',
  'Hartmann',
  'Lange',
  'Schmitt',
  'Werner',
  'Schmitz',
  'Krause',
  'Meier',
  'Lehmann',
  'Schulze',
  'Maier',
  'Köhler',
  'Herrmann',
  'König',
  'Walter',
  'Huber',
  'Kaiser',
  'Fuchs',
  'Peters',
  'Scholz',
  'Möller',
  'Weiß',
  'Jung',
  'Hahn',
  'Vogel',
  'Keller',
  'Günther',
  'Frank',
  'Berger',
  'Winkler',
  'Roth',
  'Beck',
  'Lorenz',
  'Baumann',
  'Franke',
  'Albrecht',
  'Schuster',
  'Simon',
  'Ludwig',
  'Böhm',
  'Winter',
  'Kraus',
  'Schumacher',
  'Krämer',
  'Vogt',
  'Stein',
  'Jäger',
  'Sommer',
  'Groß',
  'Seidel',
  'Heinrich',
  'Brandt',
  'Haas',
  'Schreiber',
  'Graf',
  'Dietrich',
  'Ziegler',
  'Kuhn',
  'Kühn',
  'Pohl',
  'Engel',
  'Horn',
  'Busch',
  'Bergmann',
  'Voigt',
  'Sauer',
  'Arnold',
  'Pfeiffer',
  'Strauß',
  'Großmann',
  'Nußbaum',
  'Weißenborn',
  'Öztürk',
  'Yılmaz',
  'Kowalski',
  'Nowak',
  'Dąbrowski',
  'Jovanović',
  'Ebersbach',
  'Ölschläger',
  'Übelacker',
  'Äbersold',
  'van der Linde',
  'de Vries',
  'ter Horst',
  "D'Angelo",
];

interface Place {
  readonly city: string;
  readonly postalCode: string;
  readonly areaCode: string;
}

const places: readonly Place[] = [
  { city: 'Kassel', postalCode: '34117', areaCode: '561' },
  { city: 'Kassel', postalCode: '34119', areaCode: '561' },
  { city: 'Kassel', postalCode: '34131', areaCode: '561' },
  { city: 'Baunatal', postalCode: '34225', areaCode: '5601' },
  { city: 'Vellmar', postalCode: '34246', areaCode: '561' },
  { city: 'Lohfelden', postalCode: '34253', areaCode: '561' },
  { city: 'Kaufungen', postalCode: '34260', areaCode: '5605' },
  { city: 'Fuldatal', postalCode: '34233', areaCode: '561' },
  { city: 'Göttingen', postalCode: '37073', areaCode: '551' },
  { city: 'Göttingen', postalCode: '37085', areaCode: '551' },
  { city: 'Hann. Münden', postalCode: '34346', areaCode: '5541' },
  { city: 'Witzenhausen', postalCode: '37213', areaCode: '5542' },
  { city: 'Großalmerode', postalCode: '37247', areaCode: '5604' },
  { city: 'Hessisch Lichtenau', postalCode: '37235', areaCode: '5602' },
  { city: 'Eschwege', postalCode: '37269', areaCode: '5651' },
  { city: 'Bad Sooden-Allendorf', postalCode: '37242', areaCode: '5652' },
  { city: 'Melsungen', postalCode: '34212', areaCode: '5661' },
  { city: 'Homberg (Efze)', postalCode: '34576', areaCode: '5681' },
  { city: 'Fritzlar', postalCode: '34560', areaCode: '5622' },
  { city: 'Bad Wildungen', postalCode: '34537', areaCode: '5621' },
  { city: 'Korbach', postalCode: '34497', areaCode: '5631' },
  { city: 'Frankenberg (Eder)', postalCode: '35066', areaCode: '6451' },
  { city: 'Wolfhagen', postalCode: '34466', areaCode: '5692' },
  { city: 'Hofgeismar', postalCode: '34369', areaCode: '5671' },
  { city: 'Warburg', postalCode: '34414', areaCode: '5641' },
  { city: 'Höxter', postalCode: '37671', areaCode: '5271' },
  { city: 'Northeim', postalCode: '37154', areaCode: '5551' },
  { city: 'Einbeck', postalCode: '37574', areaCode: '5561' },
  { city: 'Duderstadt', postalCode: '37115', areaCode: '5527' },
  { city: 'Bad Hersfeld', postalCode: '36251', areaCode: '6621' },
  { city: 'Rotenburg an der Fulda', postalCode: '36199', areaCode: '6623' },
  { city: 'Schwalmstadt', postalCode: '34613', areaCode: '6691' },
  { city: 'Marburg', postalCode: '35037', areaCode: '6421' },
  { city: 'Fulda', postalCode: '36037', areaCode: '661' },
  { city: 'Paderborn', postalCode: '33098', areaCode: '5251' },
];

const streets = [
  'Hauptstraße',
  'Bahnhofstraße',
  'Kirchweg',
  'Gartenstraße',
  'Schulstraße',
  'Lindenallee',
  'Am Mühlbach',
  'Wilhelmshöher Allee',
  'Friedrich-Ebert-Straße',
  'Goethestraße',
  'Schillerstraße',
  'Am Weinberg',
  'Königsplatz',
  'Untere Königsstraße',
  'Frankfurter Straße',
  'Brüder-Grimm-Straße',
  'Auf dem Rübenkamp',
  'Mühlengasse',
  'Töpfergasse',
  'Rosenstraße',
  'Birkenweg',
  'Tannenweg',
  'Am Sonnenhang',
  'Fuldaer Straße',
  'Grüner Weg',
  'Schöne Aussicht',
  'Heiligenröder Straße',
  'Im Wiesengrund',
  'Schloßberg',
  'Fußgängerzone',
  'Am Röhrenbrunnen',
  'Weißdornweg',
  'Dörnbergstraße',
  'Ährenfeld',
];

const personNotes = [
  'Kurvenlift für die Innentreppe, zwei Etagen; Aufmaß ist erfolgt.',
  'Sitzlift im Außenbereich zur Haustür, Wartungsvertrag seit 2021.',
  'Plattformlift für Rollstuhl; Zuschuss der Pflegekasse (Pflegegrad 3) beantragt.',
  'Ansprechpartnerin ist die Tochter, bitte vor jedem Termin anrufen.',
  'Gerader Treppenlift, Montage im Mai; Schlüssel liegt bei den Nachbarn.',
  'Hublift am Hauseingang.\nJährliche Wartung im März, Akku 2024 getauscht.',
  'Kunde ist schwerhörig – bitte laut und deutlich sprechen.',
  'Angebot für Kurvenlift liegt vor; Entscheidung nach Rücksprache mit dem Sohn.',
  'Steile Kellertreppe, Sonderanfertigung der Schiene nötig.',
  'Hund im Haus, Termine bitte nur vormittags.',
];

const companyNotes = [
  'Rahmenvertrag über Wartung aller Aufzugs- und Liftanlagen.',
  'Rechnungen bitte an die Verwaltung, nicht an die Einrichtung.',
  'Drei Plattformlifte im Altbau, Prüfung nach Betriebssicherheitsverordnung jährlich.',
  'Ansprechpartner Haustechnik: Herr Schäfer, Durchwahl -214.',
  'Vermittelt regelmäßig Kundinnen und Kunden; Provisionsvereinbarung liegt vor.',
];

const companyKinds: readonly ((place: Place, random: Random) => string)[] = [
  (p) => `Seniorenresidenz ${p.city}`,
  (p, r) =>
    `Pflegeheim ${pick(r, ['St. Elisabeth', 'Haus Sonnenblick', 'Am Kurpark', 'Lindenhof'])} ${p.city}`,
  (p) => `Wohnungsbaugenossenschaft ${p.city} eG`,
  (p, r) => `Hausverwaltung ${pick(r, familyNames)} GmbH, ${p.city}`,
  (p) => `Sanitätshaus ${p.city} GmbH`,
  (p) => `Diakoniestation ${p.city}`,
  (p) => `Caritas-Altenzentrum ${p.city}`,
  (p, r) => `Architekturbüro ${pick(r, familyNames)} + Partner, ${p.city}`,
  (p) => `AWO Seniorenzentrum ${p.city}`,
  (p) => `DRK Pflegedienst ${p.city}`,
  (p) => `Ev. Kirchengemeinde ${p.city}`,
  (p, r) => `Ambulanter Pflegedienst ${pick(r, familyNames)} & Töchter, ${p.city}`,
  (p) => `Klinikum ${p.city} gGmbH`,
];

const unknownNames = [
  'Erbengemeinschaft {family}',
  'Nachlass {family}',
  'Altbestand {city}',
  'Interessent {city} (ohne Namen)',
];

const mailDomains = ['t-online.de', 'web.de', 'gmx.de', 'posteo.de', 'freenet.de', 'online.de'];

const transliteration: Readonly<Record<string, string>> = {
  ä: 'ae',
  ö: 'oe',
  ü: 'ue',
  ß: 'ss',
  Ä: 'ae',
  Ö: 'oe',
  Ü: 'ue',
};

/** The ASCII part of an address in the way people spell umlauts there. */
function mailPart(text: string): string {
  return text
    .replace(/[äöüßÄÖÜ]/g, (letter) => transliteration[letter] ?? letter)
    .normalize('NFKD')
    .replace(/[^A-Za-z0-9-]/g, '')
    .toLowerCase();
}

function phone(random: Random, place: Place): string {
  const digits = String(100000 + Math.floor(random() * 8999999));
  return `+49 ${place.areaCode} ${digits}`;
}

function timestamp(random: Random): string {
  const start = Date.parse('2023-01-02T07:00:00.000Z');
  const span = Date.parse('2026-02-27T17:00:00.000Z') - start;
  return new Date(start + Math.floor(random() * span)).toISOString();
}

function address(random: Random, place: Place): NonNullable<CustomerDetail['address']> {
  const house = `${1 + Math.floor(random() * 120)}${random() < 0.1 ? 'a' : ''}`;
  return {
    street: `${pick(random, streets)} ${house}`,
    postalCode: place.postalCode,
    city: place.city,
    countryCode: 'DE',
  };
}

function person(random: Random, id: string, number: string | null): CustomerDetail {
  const place = pick(random, places);
  const familyName = pick(random, familyNames);
  const couple = random() < 0.06;
  const givenName = couple ? null : pick(random, givenNames);
  const title = !couple && random() < 0.05 ? 'Dr. ' : '';
  const displayName = couple ? `${familyName}, Eheleute` : `${familyName}, ${title}${givenName}`;
  const email =
    random() < 0.45
      ? `${mailPart(givenName ?? 'familie')}.${mailPart(familyName)}${Math.floor(random() * 90) + 10}@${pick(random, mailDomains)}`
      : null;
  return {
    id,
    number,
    displayName,
    party: { kind: 'person', givenName, familyName },
    updatedAt: random() < 0.03 ? null : timestamp(random),
    contact: { email, phone: random() < 0.9 ? phone(random, place) : null },
    address: random() < 0.97 ? address(random, place) : null,
    notes: random() < 0.35 ? pick(random, personNotes) : null,
  };
}

function company(random: Random, id: string, number: string | null): CustomerDetail {
  const place = pick(random, places);
  const displayName = pick(random, companyKinds)(place, random);
  const domain = `${mailPart(place.city)}-${Math.floor(random() * 900) + 100}.de`;
  return {
    id,
    number,
    displayName,
    party: { kind: 'company', companyName: displayName },
    updatedAt: timestamp(random),
    contact: { email: `info@${domain}`, phone: phone(random, place) },
    address: address(random, place),
    notes: random() < 0.5 ? pick(random, companyNotes) : null,
  };
}

function unknownParty(random: Random, id: string, number: string | null): CustomerDetail {
  const place = pick(random, places);
  const displayName = pick(random, unknownNames)
    .replace('{family}', pick(random, familyNames))
    .replace('{city}', place.city);
  return {
    id,
    number,
    displayName,
    party: { kind: 'unknown' },
    updatedAt: null,
    contact: { email: null, phone: random() < 0.5 ? phone(random, place) : null },
    address:
      random() < 0.5
        ? { street: null, postalCode: place.postalCode, city: place.city, countryCode: 'DE' }
        : null,
    notes: 'Aus der Altdatenübernahme; Partei und Anschrift bitte bei Gelegenheit klären.',
  };
}

/** The seeded customers in the order they were generated (not yet name-ordered). */
export function seedCustomers(count = seededCustomerCount): CustomerDetail[] {
  const random = generator(0x5eed_1f75);
  const customers: CustomerDetail[] = [];
  const ids = new Set<string>();
  for (let index = 0; index < count; index += 1) {
    let id = uuidFrom(random);
    while (ids.has(id)) id = uuidFrom(random);
    ids.add(id);
    const number = random() < 0.03 ? null : `K-${String(10001 + index)}`;
    const roll = random();
    const make = roll < 0.86 ? person : roll < 0.98 ? company : unknownParty;
    customers.push(make(random, id, number));
  }
  return customers;
}
