// Generated contacts and drafts for deep paging and the benchmark: the same
// records on every start (a seeded generator), plausible German names and
// places of a stairlift firm's customers, suppliers and partners.
import type { ContactCategory, WorkOrderKind } from '../../../client/operations';
import { seedId } from './operations-ids';
import type { ContactFields, ContactPersonFields, OperationsStore } from './operations-store';

const givenNames = [
  'Anneliese',
  'Bärbel',
  'Dieter',
  'Elfriede',
  'Erwin',
  'Gisela',
  'Günter',
  'Hannelore',
  'Helmut',
  'Ilse',
  'Jürgen',
  'Karin',
  'Klaus',
  'Lieselotte',
  'Manfred',
  'Margot',
  'Otto',
  'Renate',
  'Rüdiger',
  'Sigrid',
  'Ursula',
  'Walter',
  'Wolfgang',
  'Zoë',
];
const familyNames = [
  'Bäcker',
  'Böhm',
  'Dörr',
  'Fuß',
  'Gärtner',
  'Groß',
  'Hübner',
  'Jäger',
  'Köhler',
  'Krämer',
  'Kühn',
  'Lößl',
  'Müller',
  'Nöthe',
  'Pöschl',
  'Rößler',
  'Schäfer',
  'Schröder',
  'Strauß',
  'Süß',
  'Vogt',
  'Wagner',
  'Weiß',
  'Zöllner',
];
const places: readonly (readonly [string, string])[] = [
  ['10115', 'Berlin'],
  ['20095', 'Hamburg'],
  ['80331', 'München'],
  ['50667', 'Köln'],
  ['60311', 'Frankfurt am Main'],
  ['70173', 'Stuttgart'],
  ['40213', 'Düsseldorf'],
  ['04109', 'Leipzig'],
  ['01067', 'Dresden'],
  ['90403', 'Nürnberg'],
  ['28195', 'Bremen'],
  ['30159', 'Hannover'],
  ['34117', 'Kassel'],
  ['99084', 'Erfurt'],
  ['06108', 'Halle (Saale)'],
  ['37073', 'Göttingen'],
  ['97070', 'Würzburg'],
  ['79098', 'Freiburg im Breisgau'],
  ['24103', 'Kiel'],
  ['18055', 'Rostock'],
  ['66111', 'Saarbrücken'],
  ['88212', 'Ravensburg'],
];
const streets = [
  'Hauptstraße',
  'Schulstraße',
  'Gartenstraße',
  'Bahnhofstraße',
  'Dorfstraße',
  'Bergstraße',
  'Mühlenweg',
  'Lindenallee',
  'Am Kirchplatz',
  'Rosenstraße',
  'Schloßstraße',
  'Weißdornweg',
];
const companyForms: readonly (readonly [string, ContactCategory[]])[] = [
  ['Hausverwaltung', ['customer']],
  ['Pflegeheim', ['customer']],
  ['Wohnanlage', ['customer']],
  ['Elektro', ['partner']],
  ['Sanitätshaus', ['partner']],
  ['Pflegedienst', ['partner']],
  ['Liftbau', ['supplier']],
  ['Schienentechnik', ['supplier', 'partner']],
];
const roles = ['Tochter', 'Sohn', 'Betreuer', 'Hausmeister', 'Pflegedienstleitung', 'Nachbarin'];
const orderTitles: readonly (readonly [WorkOrderKind, string])[] = [
  ['installation', 'Sitzlift gerade Treppe'],
  ['installation', 'Kurvenlift über zwei Etagen'],
  ['installation', 'Plattformlift Hauseingang'],
  ['maintenance', 'Jahreswartung Sitzlift'],
  ['maintenance', 'Sicherheitsprüfung Plattformlift'],
  ['service', 'Störung: Fernbedienung reagiert nicht'],
  ['service', 'Störung: Geräusch an der Schiene'],
];

/** A small seeded generator (mulberry32): the same data on every start. */
function generator(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const ascii = (text: string) =>
  text
    .toLowerCase()
    .replace(/ä/g, 'ae')
    .replace(/ö/g, 'oe')
    .replace(/ü/g, 'ue')
    .replace(/ß/g, 'ss')
    .replace(/ë/g, 'e')
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-|-$/g, '');

const start = Date.parse('2020-01-06T08:00:00.000Z');

/** `count` contacts, and a draft for every 33rd of them. */
export function seedGeneratedRecords(store: OperationsStore, count: number): void {
  const random = generator(0x5eed);
  const pick = <T>(list: readonly T[]): T => list[Math.floor(random() * list.length)] as T;
  for (let index = 0; index < count; index += 1) {
    const [postalCode, city] = pick(places);
    const street = `${pick(streets)} ${1 + Math.floor(random() * 120)}`;
    const given = pick(givenNames);
    const family = pick(familyNames);
    const createdAt = new Date(start + index * 7_211_000).toISOString();
    const number = String(index + 1).padStart(5, '0');
    let fields: ContactFields;
    if (random() < 0.6) {
      const persons: ContactPersonFields[] =
        random() < 0.4
          ? [
              {
                id: seedId(`generated-person:${index}`),
                name: `${pick(givenNames)} ${family}`,
                function: pick(roles),
                email: null,
                phone: `0${100 + Math.floor(random() * 899)} ${100000 + index}`,
              },
            ]
          : [];
      fields = {
        displayName:
          random() < 0.5 ? `Familie ${family} (${number})` : `${family}, ${given} (${number})`,
        party: { kind: 'person', givenName: given, familyName: family },
        categories: ['customer'],
        email: random() < 0.3 ? `${ascii(given)}.${ascii(family)}.${number}@example.de` : null,
        phone: `0${100 + Math.floor(random() * 899)} ${200000 + index}`,
        address: { street, postalCode, city, countryCode: 'DE' },
        notes: null,
        contactPersons: persons,
        archived: index % 20 === 19,
      };
    } else {
      const [form, categories] = pick(companyForms);
      const name = `${form} ${family} ${city}`;
      fields = {
        displayName: `${name} (${number})`,
        party: { kind: 'company', companyName: `${name} GmbH` },
        categories,
        email: `info-${number}@${ascii(form)}-${ascii(family)}.example`,
        phone: null,
        address: { street, postalCode, city, countryCode: 'DE' },
        notes:
          random() < 0.2
            ? `Rahmenvertrag seit ${2015 + (index % 10)}.\nAnsprechpartner wechselt häufig.`
            : null,
        contactPersons: [
          {
            id: seedId(`generated-person:${index}`),
            name: `${given} ${family}`,
            function: 'Objektbetreuung',
            email: null,
            phone: null,
          },
        ],
        archived: index % 20 === 19,
      };
    }
    const contactId = seedId(`generated-contact:${index}`);
    store.insertContact(fields, { id: contactId, origin: 'synthetic', createdAt });
    if (index % 33 === 0) {
      const [kind, title] = pick(orderTitles);
      store.insertWorkOrder(
        {
          contactId,
          contactPersonId: fields.contactPersons[0]?.id ?? null,
          kind,
          title: `${title} (${number})`,
          description: null,
          siteAddress: fields.address,
          archived: fields.archived,
        },
        { id: seedId(`generated-order:${index}`), origin: 'synthetic', createdAt },
      );
    }
  }
}
