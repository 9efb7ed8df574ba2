// The demo data set of the ERP store: a stairlift firm's articles and stock,
// orders in every workflow state, quotes, invoices of every kind and state,
// documents with real bytes, templates, text blocks, tenders, settings,
// incoming invoices, the outbox and HERO imports. Contacts are the
// operations store's; stable ids let tests name every seeded record.
import type {
  Appointment,
  FinanceProfile,
  NumberRange,
  OrderItem,
  TemplateVersionRecord,
  Workflow,
} from '../../../client/erp';
import { operationsSeedIds, seedId, type OperationsStore } from '../operations';
import { demoUser, secondUser } from '../fixtures';
import { pricedLines } from './commands-invoices';
import { extractIntake } from './intake-extraction';
import {
  renderPdf,
  sha256Hex,
  staircasePng,
  xrechnungCii,
  xrechnungUbl,
  type ContentType,
} from './erp-files';
import { totalsOf } from './erp-money';
import { heroObjectId, heroSource } from './hero-source';
import { invoicePdf, quotePdf } from './erp-render';
import { ErpStore } from './erp-store';
import type {
  StoredArticle,
  StoredDocument,
  StoredInvoice,
  StoredOrder,
  StoredOutbox,
  StoredTender,
} from './erp-stored';
import { defaultErpPermissions } from './erp-users';

const id = (label: string) => seedId(`erp:${label}`);
const c = operationsSeedIds.contacts;

/** Stable ids of seeded records that tests and the demo refer to. */
export const erpSeedIds = {
  articles: {
    sitzlift: id('article:sitzlift'),
    kurvenlift: id('article:kurvenlift'),
    plattformlift: id('article:plattformlift'),
    haengelift: id('article:haengelift'),
    komfort2019: id('article:komfort-2019'),
    schiene: id('article:schiene'),
    kurvensegment: id('article:kurvensegment'),
    akku: id('article:akku'),
    ladestation: id('article:ladestation'),
    gurt: id('article:gurt'),
    fernbedienung: id('article:fernbedienung'),
    fussraste: id('article:fussraste'),
    montage: id('article:montage'),
    wartung: id('article:wartung'),
    anfahrt: id('article:anfahrt'),
  },
  orders: {
    nordfluegel: id('order:nordfluegel'),
    grossmannAnfrage: id('order:grossmann-anfrage'),
    klosterhof: id('order:klosterhof'),
    suederelbe: id('order:suederelbe'),
    jaeger: id('order:jaeger'),
    praxisKuehn: id('order:praxis-kuehn'),
    gartensaal: id('order:gartensaal'),
    wartungMuehlbach: id('order:wartung-muehlbach'),
    wartungTiefgarage: id('order:wartung-tiefgarage'),
    wartungSchaefer: id('order:wartung-schaefer'),
    stoerungOezdemir: id('order:stoerung-oezdemir'),
    stoerungGrossmann: id('order:stoerung-grossmann'),
    stoerungAbgelehnt: id('order:stoerung-abgelehnt'),
  },
  invoices: {
    offen: id('invoice:offen'),
    anzahlung: id('invoice:anzahlung'),
    bezahlt: id('invoice:bezahlt'),
    entwurf: id('invoice:entwurf'),
    verworfen: id('invoice:verworfen'),
    gutschrift: id('invoice:gutschrift'),
    gutschriftEntwurf: id('invoice:gutschrift-entwurf'),
    eingangEntwurf: id('invoice:eingang-entwurf'),
    eingangGebucht: id('invoice:eingang-gebucht'),
    schlussrechnung: id('invoice:schlussrechnung'),
    eingangOffen: id('invoice:eingang-offen'),
    eingangTeilbezahlt: id('invoice:eingang-teilbezahlt'),
    eingangStorniert: id('invoice:eingang-storniert'),
  },
  documents: {
    aufmass: id('document:aufmass'),
    treppenfoto: id('document:treppenfoto'),
    montagehinweise: id('document:montagehinweise'),
    leistungsverzeichnis: id('document:leistungsverzeichnis'),
    abnahme: id('document:abnahme'),
    altesAngebot: id('document:altes-angebot'),
    lieferantenrechnung: id('document:lieferantenrechnung'),
  },
  templates: {
    angebot: id('template:angebot'),
    rechnung: id('template:rechnung'),
    gutschrift: id('template:gutschrift'),
    rechnungsversand: id('template:rechnungsversand'),
    terminbestaetigung: id('template:terminbestaetigung'),
    einbau: id('template:einbau'),
    anschreiben: id('template:anschreiben'),
    angebotAlt: id('template:angebot-alt'),
  },
  tenders: {
    rathaus: id('tender:rathaus'),
    anger: id('tender:anger'),
    schule: id('tender:schule'),
    gewonnen: id('tender:gewonnen'),
    verloren: id('tender:verloren'),
  },
  intake: {
    strukturiert: id('intake:strukturiert'),
    summenfehler: id('intake:summenfehler'),
    scan: id('intake:scan'),
    uebernommen: id('intake:uebernommen'),
    abgelehnt: id('intake:abgelehnt'),
    dollar: id('intake:dollar'),
  },
  outbox: {
    wartet: id('outbox:wartet'),
    inArbeit: id('outbox:in-arbeit'),
    uebergeben: id('outbox:uebergeben'),
    fehler: id('outbox:fehler'),
    endgueltig: id('outbox:endgueltig'),
    heroAbruf: id('outbox:hero-abruf'),
  },
  heroRuns: {
    erster: id('hero-run:erster'),
    fehler: id('hero-run:fehler'),
    laufend: id('hero-run:laufend'),
  },
  company: id('company'),
} as const;

const a = erpSeedIds.articles;
const o = erpSeedIds.orders;
const inv = erpSeedIds.invoices;
const d = erpSeedIds.documents;
const t = erpSeedIds.templates;

export const financeValue: FinanceProfile = {
  currency: 'EUR',
  rounding: 'halfUp',
  taxCalculation: 'perLine',
  taxRates: [
    { key: 'standard', label: 'Regelsteuersatz', basisPoints: 1900 },
    { key: 'reduced', label: 'Ermäßigter Steuersatz', basisPoints: 700 },
    { key: 'exempt', label: 'Steuerfrei (§ 4 UStG)', basisPoints: 0 },
  ],
  paymentTermDays: 14,
  allowNegativeStock: false,
};

const installation: Workflow = {
  initial: 'anfrage',
  states: [
    { key: 'anfrage', label: 'Anfrage', category: 'open' },
    { key: 'aufmass', label: 'Aufmaß', category: 'open' },
    { key: 'angebot', label: 'Angebot', category: 'open' },
    { key: 'beauftragt', label: 'Beauftragt', category: 'active' },
    { key: 'montage', label: 'Montage geplant', category: 'active' },
    { key: 'abnahme', label: 'Abnahme', category: 'active' },
    { key: 'abgerechnet', label: 'Abgerechnet', category: 'done' },
    { key: 'storniert', label: 'Storniert', category: 'cancelled' },
  ],
  transitions: [
    { from: 'anfrage', to: 'aufmass', label: 'Aufmaß vereinbaren', requires: ['appointment'] },
    { from: 'aufmass', to: 'angebot', label: 'Angebot ausarbeiten', requires: [] },
    { from: 'angebot', to: 'beauftragt', label: 'Auftrag erteilt', requires: ['quote'] },
    {
      from: 'beauftragt',
      to: 'montage',
      label: 'Montage einplanen',
      requires: ['assignee', 'appointment'],
    },
    { from: 'montage', to: 'abnahme', label: 'Montage abgeschlossen', requires: ['document'] },
    { from: 'abnahme', to: 'abgerechnet', label: 'Abrechnen', requires: ['invoice'] },
    { from: 'anfrage', to: 'storniert', label: 'Stornieren', requires: [] },
    { from: 'aufmass', to: 'storniert', label: 'Stornieren', requires: [] },
    { from: 'angebot', to: 'storniert', label: 'Stornieren', requires: [] },
  ],
};

const maintenance: Workflow = {
  initial: 'geplant',
  states: [
    { key: 'geplant', label: 'Geplant', category: 'open' },
    { key: 'terminiert', label: 'Terminiert', category: 'active' },
    { key: 'durchgefuehrt', label: 'Durchgeführt', category: 'active' },
    { key: 'abgerechnet', label: 'Abgerechnet', category: 'done' },
    { key: 'entfallen', label: 'Entfallen', category: 'cancelled' },
  ],
  transitions: [
    { from: 'geplant', to: 'terminiert', label: 'Termin bestätigt', requires: ['appointment'] },
    { from: 'terminiert', to: 'durchgefuehrt', label: 'Wartung erledigt', requires: ['assignee'] },
    { from: 'durchgefuehrt', to: 'abgerechnet', label: 'Abrechnen', requires: ['invoice'] },
    { from: 'geplant', to: 'entfallen', label: 'Entfällt', requires: [] },
  ],
};

const service: Workflow = {
  initial: 'gemeldet',
  states: [
    { key: 'gemeldet', label: 'Gemeldet', category: 'open' },
    { key: 'disponiert', label: 'Disponiert', category: 'active' },
    { key: 'behoben', label: 'Behoben', category: 'done' },
    { key: 'abgelehnt', label: 'Abgelehnt', category: 'cancelled' },
  ],
  transitions: [
    { from: 'gemeldet', to: 'disponiert', label: 'Techniker disponieren', requires: ['assignee'] },
    { from: 'disponiert', to: 'behoben', label: 'Störung behoben', requires: [] },
    { from: 'gemeldet', to: 'abgelehnt', label: 'Ablehnen', requires: [] },
  ],
};

const tender: Workflow = {
  initial: 'sichtung',
  states: [
    { key: 'sichtung', label: 'Sichtung', category: 'open' },
    { key: 'bearbeitung', label: 'In Bearbeitung', category: 'active' },
    { key: 'abgegeben', label: 'Abgegeben', category: 'active' },
    { key: 'gewonnen', label: 'Zuschlag erhalten', category: 'done' },
    { key: 'verloren', label: 'Nicht berücksichtigt', category: 'cancelled' },
    { key: 'verzicht', label: 'Verzicht', category: 'cancelled' },
  ],
  transitions: [
    { from: 'sichtung', to: 'bearbeitung', label: 'Angebot ausarbeiten', requires: [] },
    { from: 'bearbeitung', to: 'abgegeben', label: 'Angebot abgeben', requires: ['document'] },
    { from: 'abgegeben', to: 'gewonnen', label: 'Zuschlag erhalten', requires: [] },
    { from: 'abgegeben', to: 'verloren', label: 'Absage erhalten', requires: [] },
    { from: 'sichtung', to: 'verzicht', label: 'Nicht teilnehmen', requires: [] },
  ],
};

const range = (prefix: string, width: number): NumberRange => ({ prefix, width, yearly: true });

/** Fills an empty ERP store with the demo data set. */
export function seedErpStore(store: ErpStore): void {
  for (const [userId, permissions] of Object.entries(defaultErpPermissions)) {
    store.setErpPermissions(userId, permissions);
  }
  const seq = () => store.nextSeq();

  // Company and settings.
  store.companies.insert(
    {
      id: erpSeedIds.company,
      version: 3,
      updatedAt: '2026-01-12T08:30:00.000Z',
      name: 'Hallwerk Treppenlifte GmbH',
      street: 'Mühlenstraße 12',
      postalCode: '44135',
      city: 'Dortmund',
      countryCode: 'DE',
      email: 'info@hallwerk.example',
      phone: '+49 231 7788990',
      website: 'https://www.hallwerk.example',
      taxNumber: '314/5678/9012',
      vatId: 'DE298765432',
      iban: 'DE89370400440532013000',
      bic: 'COBADEFFXXX',
      bankName: 'Commerzbank Dortmund',
      register: 'Amtsgericht Dortmund HRB 31415',
      managingDirector: 'Grete Hallwerk',
    },
    seq(),
  );
  const settings: [string, unknown, boolean][] = [
    ['finance', financeValue, true],
    ['workflow.installation', installation, true],
    ['workflow.maintenance', maintenance, true],
    ['workflow.service', service, false],
    ['workflow.tender', tender, true],
    ['numbers.invoice', range('RE', 5), true],
    ['numbers.credit_note', range('GS', 5), true],
    ['numbers.order', range('AU', 5), true],
    ['numbers.tender', range('AS', 3), false],
  ];
  for (const [key, value, confirmed] of settings) {
    store.settings.insert(
      {
        id: id(`setting:${key}`),
        key: key as 'finance',
        version: 2,
        updatedAt: '2026-01-15T10:00:00.000Z',
        confirmed,
        confirmedAt: confirmed ? '2026-01-15T10:00:00.000Z' : null,
        value: value as FinanceProfile,
      },
      seq(),
    );
  }
  store.counters.set('numbers.order:2025', 38);
  store.counters.set('numbers.order:2026', 52);
  store.counters.set('numbers.invoice:2026', 118);
  store.counters.set('numbers.credit_note:2026', 4);
  store.counters.set('numbers.tender:2026', 7);

  seedTextBlocksAndTemplates(store);
  seedArticles(store);
  seedOrders(store);
  seedInvoices(store);
  seedDocuments(store);
  seedTenders(store);
  seedIntake(store);
  seedOutboxAndHero(store);
  seedAssignments(store);
}

function insertDocument(
  store: ErpStore,
  documentId: string,
  fields: Omit<StoredDocument, 'id' | 'version' | 'versions' | 'updatedAt'> & {
    readonly updatedAt?: string;
    readonly version?: number;
  },
  versions: readonly {
    readonly fileName: string;
    readonly contentType: ContentType;
    readonly bytes: Buffer;
    readonly createdAt: string;
    readonly templateId?: string;
  }[],
): StoredDocument {
  const document: StoredDocument = {
    id: documentId,
    version: fields.version ?? versions.length,
    createdAt: fields.createdAt,
    updatedAt: fields.updatedAt ?? versions.at(-1)?.createdAt ?? fields.createdAt,
    kind: fields.kind,
    title: fields.title,
    contactId: fields.contactId,
    orderId: fields.orderId,
    tenderId: fields.tenderId,
    invoiceId: fields.invoiceId,
    locked: fields.locked,
    archived: fields.archived,
    versions: versions.map((version, index) => {
      store.contents.set(`${documentId}:${index + 1}`, version.bytes);
      return {
        version: index + 1,
        fileName: version.fileName,
        contentType: version.contentType,
        byteLength: version.bytes.length,
        sha256: sha256Hex(version.bytes),
        createdAt: version.createdAt,
        templateId: version.templateId ?? null,
      };
    }),
  };
  store.documents.insert(document, store.nextSeq());
  return document;
}

const references = { contactId: null, orderId: null, tenderId: null, invoiceId: null };

function seedTextBlocksAndTemplates(store: ErpStore): void {
  const blocks: [string, 'lift_type' | 'terms' | 'general', string, string, boolean][] = [
    [
      'agb',
      'terms',
      'Allgemeine Geschäftsbedingungen',
      'Es gelten die Allgemeinen Geschäftsbedingungen der Hallwerk Treppenlifte GmbH in der ' +
        'Fassung vom 1. Januar 2026. Montagetermine werden schriftlich bestätigt.\n' +
        'Gewährleistung: 24 Monate auf Mechanik und Elektronik, 12 Monate auf Akkus.',
      false,
    ],
    [
      'sitzlift',
      'lift_type',
      'Sitzlift für gerade Treppen',
      'Der Sitzlift fährt auf einer Schiene entlang der Treppe. Sitz, Armlehnen und Fußraste ' +
        'sind klappbar, so bleibt die Treppe für andere frei.',
      false,
    ],
    [
      'kurvenlift',
      'lift_type',
      'Kurvenlift',
      'Die Fahrschiene wird nach Aufmaß gefertigt und folgt jeder Kurve und jedem Zwischenpodest.',
      false,
    ],
    [
      'plattformlift',
      'lift_type',
      'Plattformlift',
      'Der Plattformlift trägt Rollstuhl und Begleitperson bis 300 kg; Auffahrrampen klappen ' +
        'automatisch.',
      false,
    ],
    [
      'gewaehrleistung',
      'general',
      'Hinweis Gewährleistung',
      'Für Verschleißteile (Akkus, Gurte, Polster) gilt die gesetzliche Gewährleistung.',
      false,
    ],
    [
      'winteraktion',
      'general',
      'Winteraktion 2024',
      'Wartung zum Vorzugspreis bis 28.02.2025.',
      true,
    ],
  ];
  blocks.forEach(([key, category, title, body, archived], index) => {
    store.textBlocks.insert(
      {
        id: id(`text-block:${key}`),
        version: 1 + (index % 2),
        createdAt: '2025-11-03T09:00:00.000Z',
        updatedAt: '2026-01-10T09:00:00.000Z',
        category,
        key,
        title,
        body,
        archived,
      },
      store.nextSeq(),
    );
  });

  type Content = Omit<TemplateVersionRecord, 'templateId' | 'version' | 'createdAt'>;
  const templates: [string, readonly (Content & { readonly createdAt: string })[], boolean][] = [
    [
      t.angebot,
      [
        {
          target: 'document',
          purpose: 'offer',
          name: 'Angebot Treppenlift',
          subject: null,
          body:
            'Sehr geehrte Damen und Herren,\n\nvielen Dank für Ihre Anfrage. Für {{auftrag.titel}} ' +
            'bieten wir Ihnen an:\n{{positionen}}\nDas Angebot gilt vier Wochen.\n{{textbaustein.agb}}',
          createdAt: '2025-10-01T08:00:00.000Z',
        },
        {
          target: 'document',
          purpose: 'offer',
          name: 'Angebot Treppenlift',
          subject: null,
          body:
            'Sehr geehrte Damen und Herren,\n\nvielen Dank für Ihr Vertrauen. Für {{auftrag.titel}} ' +
            'bieten wir Ihnen an:\n{{positionen}}\nDas Angebot gilt sechs Wochen ab Datum.\n' +
            '{{textbaustein.agb}}\n\nMit freundlichen Grüßen\n{{firma.name}}',
          createdAt: '2026-01-10T08:00:00.000Z',
        },
      ],
      false,
    ],
    [
      t.rechnung,
      [
        {
          target: 'document',
          purpose: 'invoice',
          name: 'Rechnung Standard',
          subject: null,
          body:
            'Sehr geehrte Damen und Herren,\n\nwir berechnen Ihnen folgende Leistungen:\n' +
            '{{positionen}}\nBitte überweisen Sie {{rechnung.brutto}} bis {{rechnung.faellig}}.',
          createdAt: '2025-10-01T08:00:00.000Z',
        },
      ],
      false,
    ],
    [
      t.gutschrift,
      [
        {
          target: 'document',
          purpose: 'credit_note',
          name: 'Gutschrift',
          subject: null,
          body: 'Wir schreiben Ihnen gut:\n{{positionen}}\nDer Betrag wird verrechnet.',
          createdAt: '2025-10-01T08:00:00.000Z',
        },
      ],
      false,
    ],
    [
      t.rechnungsversand,
      [
        {
          target: 'mail',
          purpose: 'invoice_mail',
          name: 'Rechnungsversand',
          subject: 'Ihre Rechnung {{rechnung.nummer}}',
          body:
            'Guten Tag {{kontakt.name}},\n\nanbei erhalten Sie die Rechnung {{rechnung.nummer}} ' +
            'über {{rechnung.brutto}}, fällig am {{rechnung.faellig}}.\n\nFreundliche Grüße\n{{firma.name}}',
          createdAt: '2025-10-01T08:00:00.000Z',
        },
      ],
      false,
    ],
    [
      t.terminbestaetigung,
      [
        {
          target: 'mail',
          purpose: 'appointment_mail',
          name: 'Terminbestätigung',
          subject: 'Terminbestätigung: {{auftrag.titel}}',
          body:
            'Guten Tag {{kontakt.name}},\n\nwir bestätigen den Termin am {{termin.beginn}} ' +
            '(bis {{termin.ende}}).\nBitte sorgen Sie für einen freien Zugang zur Treppe.\n\n' +
            'Freundliche Grüße\n{{firma.name}}',
          createdAt: '2025-10-01T08:00:00.000Z',
        },
      ],
      false,
    ],
    [
      t.einbau,
      [
        {
          target: 'mail',
          purpose: 'installation_mail',
          name: 'Einbau-Information',
          subject: 'Ihr Treppenlift: Einbau {{auftrag.nummer}}',
          body:
            'Guten Tag {{kontakt.name}},\n\nder Einbau von {{auftrag.titel}} ist für ' +
            '{{termin.beginn}} geplant. Die Monteure brauchen einen Stromanschluss (230 V) in ' +
            'Treppennähe.\n\nFreundliche Grüße\n{{firma.name}}',
          createdAt: '2025-10-01T08:00:00.000Z',
        },
      ],
      false,
    ],
    [
      t.anschreiben,
      [
        {
          target: 'document',
          purpose: 'general',
          name: 'Allgemeines Anschreiben',
          subject: null,
          body: '{{firma.name}}\n{{firma.anschrift}}\n\nBetreff: {{dokument.titel}}\n\nGuten Tag {{kontakt.name}},\n',
          createdAt: '2025-10-01T08:00:00.000Z',
        },
      ],
      false,
    ],
    [
      t.angebotAlt,
      [
        {
          target: 'document',
          purpose: 'offer',
          name: 'Angebot 2024 (alt)',
          subject: null,
          body: 'Angebot:\n{{positionen}}',
          createdAt: '2024-02-01T08:00:00.000Z',
        },
      ],
      true,
    ],
  ];
  for (const [templateId, versions, archived] of templates) {
    const records = versions.map((version, index) => ({
      templateId,
      version: index + 1,
      ...version,
    }));
    const latest = records.at(-1);
    if (latest === undefined) continue;
    store.templateVersions.set(templateId, records);
    store.templates.insert(
      {
        id: templateId,
        version: latest.version,
        createdAt: records[0]?.createdAt ?? latest.createdAt,
        updatedAt: latest.createdAt,
        target: latest.target,
        purpose: latest.purpose,
        name: latest.name,
        subject: latest.subject,
        body: latest.body,
        archived,
      },
      store.nextSeq(),
    );
  }
}

function seedArticles(store: ErpStore): void {
  const rows: [
    string,
    string,
    string,
    StoredArticle['kind'],
    string,
    number,
    number | null,
    string,
    boolean,
    string | null,
    boolean,
  ][] = [
    [
      a.sitzlift,
      'TL-100',
      'Sitzlift für gerade Treppen',
      'lift',
      'Stück',
      890000,
      612000,
      'standard',
      true,
      'Tragkraft 130 kg, Schienenlänge bis 8 m, Sitz drehbar.',
      false,
    ],
    [
      a.kurvenlift,
      'TL-200',
      'Kurvenlift Innen, Doppelrohrschiene',
      'lift',
      'Stück',
      1590000,
      1124000,
      'standard',
      true,
      'Schiene nach Aufmaß, Parkposition frei wählbar.',
      false,
    ],
    [
      a.plattformlift,
      'PL-300',
      'Plattformlift für Rollstühle',
      'lift',
      'Stück',
      2240000,
      1610000,
      'standard',
      true,
      'Plattform 800 × 1000 mm, Tragkraft 300 kg.',
      false,
    ],
    [
      a.haengelift,
      'HL-400',
      'Hängelift Außentreppe, wetterfest',
      'lift',
      'Stück',
      1890000,
      1302000,
      'standard',
      true,
      null,
      false,
    ],
    [
      a.komfort2019,
      'TL-090',
      'Sitzlift Modell Komfort 2019 (ausgelaufen)',
      'lift',
      'Stück',
      790000,
      null,
      'standard',
      false,
      'Nicht mehr lieferbar; Ersatzteile bis 2029.',
      true,
    ],
    [
      a.schiene,
      'ER-220',
      'Laufschiene gerade, 2 m',
      'part',
      'Stück',
      45000,
      28500,
      'standard',
      true,
      null,
      false,
    ],
    [
      a.kurvensegment,
      'ER-230',
      'Kurvenschiene Segment 90°',
      'part',
      'Stück',
      78000,
      49000,
      'standard',
      true,
      null,
      false,
    ],
    [
      a.akku,
      'ER-310',
      'Akku-Satz 24 V (2 × 12 V)',
      'part',
      'Satz',
      18900,
      9800,
      'standard',
      true,
      'Wartungsfrei, Lebensdauer etwa 3 Jahre.',
      false,
    ],
    [
      a.ladestation,
      'ER-315',
      'Ladestation mit Ladekontakt',
      'part',
      'Stück',
      12400,
      7100,
      'standard',
      true,
      null,
      false,
    ],
    [
      a.gurt,
      'ER-410',
      'Sicherheitsgurt mit Schloss',
      'part',
      'Stück',
      4600,
      1900,
      'standard',
      true,
      null,
      false,
    ],
    [
      a.fernbedienung,
      'ZB-510',
      'Funkfernbedienung (2 Stück)',
      'accessory',
      'Satz',
      9800,
      5200,
      'standard',
      true,
      'Zum Rufen und Schicken des Lifts.',
      false,
    ],
    [
      a.fussraste,
      'ZB-520',
      'Klappbare Fußraste, elektrisch',
      'accessory',
      'Stück',
      21000,
      12600,
      'standard',
      true,
      null,
      false,
    ],
    [
      a.montage,
      'DL-900',
      'Montage je Stunde',
      'service',
      'Std.',
      8900,
      null,
      'standard',
      false,
      null,
      false,
    ],
    [
      a.wartung,
      'DL-910',
      'Wartung Sitzlift (Pauschale)',
      'service',
      'Pauschale',
      24000,
      null,
      'standard',
      false,
      'Sichtprüfung, Funktionstest, Akkumessung, Prüfbuch.',
      false,
    ],
    [
      a.anfahrt,
      'DL-920',
      'Anfahrt Großraum',
      'service',
      'Pauschale',
      4500,
      null,
      'standard',
      false,
      null,
      false,
    ],
  ];
  for (const [
    articleId,
    number,
    name,
    kind,
    unit,
    sale,
    purchase,
    taxKey,
    tracked,
    description,
    archived,
  ] of rows) {
    store.articles.insert(
      {
        id: articleId,
        version: 1,
        createdAt: '2025-09-01T07:00:00.000Z',
        updatedAt: '2025-09-01T07:00:00.000Z',
        number,
        name,
        kind,
        unit,
        salePriceCents: sale,
        purchasePriceCents: purchase,
        taxKey,
        stockTracked: tracked,
        description,
        archived,
        onHandMilli: tracked ? 0 : null,
      },
      store.nextSeq(),
    );
  }
  const receipts: [string, number][] = [
    [a.sitzlift, 3000],
    [a.kurvenlift, 2000],
    [a.plattformlift, 1000],
    [a.haengelift, 1000],
    [a.schiene, 16000],
    [a.kurvensegment, 12000],
    [a.akku, 10000],
    [a.ladestation, 3000],
    [a.gurt, 12000],
    [a.fernbedienung, 5000],
    [a.fussraste, 2000],
  ];
  for (const [articleId, quantity] of receipts) {
    book(
      store,
      articleId,
      'receipt',
      quantity,
      '2025-09-02T08:00:00.000Z',
      null,
      null,
      'Anfangsbestand',
    );
  }
  book(
    store,
    a.gurt,
    'adjustment',
    -1000,
    '2025-12-30T15:00:00.000Z',
    null,
    null,
    'Inventur: ein Gurt beschädigt',
  );
}

/** A stock booking as the server would have made it, with the stock after it. */
function book(
  store: ErpStore,
  articleId: string,
  kind: 'receipt' | 'issue' | 'return' | 'adjustment',
  delta: number,
  at: string,
  orderId: string | null,
  orderItemId: string | null,
  note: string | null,
): void {
  const article = store.articles.get(articleId);
  if (article === undefined) throw new Error(`no article ${articleId}`);
  const onHand = (article.onHandMilli ?? 0) + delta;
  store.movements.insert(
    {
      id: seedId(`erp:movement:${store.movements.size}`),
      articleId,
      articleNumber: article.number,
      articleName: article.name,
      kind,
      deltaMilli: delta,
      onHandAfterMilli: onHand,
      orderId,
      note,
      bookedAt: at,
      orderItemId,
    },
    store.nextSeq(),
  );
  store.articles.update({ ...article, onHandMilli: onHand });
}

function item(
  label: string,
  articleId: string | null,
  description: string,
  quantityMilli: number,
  unitPriceCents: number,
  issuedMilli = 0,
  returnableMilli = issuedMilli,
  legacyUnresolved = false,
): OrderItem {
  return {
    id: id(`item:${label}`),
    articleId,
    description,
    quantityMilli,
    unitPriceCents,
    taxKey: 'standard',
    issuedMilli,
    material: articleId === null ? null : { returnableMilli, legacyUnresolved },
  };
}

function appointment(
  label: string,
  startsAt: string,
  endsAt: string,
  note: string | null,
  confirmed: boolean,
): Appointment {
  return { id: id(`appointment:${label}`), startsAt, endsAt, note, confirmed };
}

const addr = (street: string | null, postalCode: string | null, city: string | null) => ({
  street,
  postalCode,
  city,
  countryCode: 'DE',
});

function seedOrders(store: ErpStore): void {
  const order = (
    fields: Omit<StoredOrder, 'updatedAt' | 'workOrderId' | 'quote'> & Partial<StoredOrder>,
  ) =>
    store.orders.insert(
      {
        updatedAt: fields.createdAt,
        workOrderId: null,
        quote: null,
        ...fields,
      },
      store.nextSeq(),
    );
  const profile = financeValue;
  const w = operationsSeedIds.workOrders;

  // An installation under way: accepted quote, material issued, a legacy booking.
  const nordfluegelItems = [
    item(
      'nordfluegel-lift',
      a.kurvenlift,
      'Kurvenlift Innen, Doppelrohrschiene',
      1000,
      1590000,
      1000,
    ),
    item(
      'nordfluegel-segment',
      a.kurvensegment,
      'Kurvenschiene Segment 90°',
      3000,
      78000,
      3000,
      1000,
      true,
    ),
    item('nordfluegel-fernbedienung', a.fernbedienung, 'Funkfernbedienung (2 Stück)', 1000, 9800),
    item('nordfluegel-montage', a.montage, 'Montage je Stunde', 16000, 8900),
  ];
  order({
    id: o.nordfluegel,
    version: 9,
    createdAt: '2025-12-01T09:00:00.000Z',
    updatedAt: '2026-11-20T14:10:00.000Z',
    kind: 'installation',
    title: 'Kurvenlift Treppenhaus Nordflügel',
    contactId: c.muehlbach,
    workOrderId: w.muehlbachTakenOver,
    siteAddress: addr('Mühlbachstraße 40, Nordflügel', '70565', 'Stuttgart'),
    number: 'AU-2025-00038',
    state: 'montage',
    assignee: 'Jörg Straßner',
    dueDate: '2026-12-22',
    notes:
      'Montage in zwei Abschnitten; Heimleitung informiert die Bewohner.\nHaustechnik hat Schlüssel.',
    items: nordfluegelItems,
    appointments: [
      appointment(
        'nordfluegel-1',
        '2026-12-16T07:00:00.000Z',
        '2026-12-16T15:00:00.000Z',
        'Schiene setzen',
        true,
      ),
      appointment(
        'nordfluegel-2',
        '2026-12-17T07:00:00.000Z',
        '2026-12-17T12:00:00.000Z',
        'Inbetriebnahme und Einweisung',
        true,
      ),
    ],
  });
  // Quote versions 1 and 2; version 2 accepted.
  quoteFor(
    store,
    o.nordfluegel,
    profile,
    ['2026-09-10T10:00:00.000Z', '2026-10-02T10:00:00.000Z'],
    '2026-10-05T08:30:00.000Z',
  );
  book(
    store,
    a.kurvensegment,
    'issue',
    -2000,
    '2025-12-10T08:00:00.000Z',
    o.nordfluegel,
    null,
    'Entnahme vor Positionsbindung',
  );
  book(
    store,
    a.kurvenlift,
    'issue',
    -1000,
    '2026-11-20T13:00:00.000Z',
    o.nordfluegel,
    nordfluegelItems[0]?.id ?? null,
    null,
  );
  book(
    store,
    a.kurvensegment,
    'issue',
    -1000,
    '2026-11-20T13:05:00.000Z',
    o.nordfluegel,
    nordfluegelItems[1]?.id ?? null,
    null,
  );

  order({
    id: o.grossmannAnfrage,
    version: 1,
    createdAt: '2026-12-01T10:15:00.000Z',
    kind: 'installation',
    title: 'Sitzlift gerade Treppe, Erdgeschoss bis 1. OG',
    contactId: c.grossmann,
    siteAddress: addr('Straße des 17. Juni 21', '01257', 'Dresden'),
    number: 'AU-2026-00051',
    state: 'anfrage',
    assignee: null,
    dueDate: null,
    notes: 'Herr Großmann wünscht einen Rückruf nach 16 Uhr.',
    items: [],
    appointments: [],
  });

  // A quote made, then the positions changed: the quote is outdated.
  order({
    id: o.klosterhof,
    version: 6,
    createdAt: '2026-08-19T09:30:00.000Z',
    updatedAt: '2026-11-02T11:00:00.000Z',
    kind: 'installation',
    title: 'Hängelift Außentreppe Klosterhof',
    contactId: c.schwesterAgnes,
    siteAddress: addr('Klosterhof 3', '87435', 'Kempten (Allgäu)'),
    number: 'AU-2026-00044',
    state: 'angebot',
    assignee: 'Mehmet Yıldız',
    dueDate: '2027-03-31',
    notes: null,
    items: [
      item('klosterhof-lift', a.haengelift, 'Hängelift Außentreppe, wetterfest', 1000, 1890000),
      item('klosterhof-montage', a.montage, 'Montage je Stunde', 20000, 8900),
    ],
    appointments: [
      appointment(
        'klosterhof-aufmass',
        '2026-09-02T08:00:00.000Z',
        '2026-09-02T09:30:00.000Z',
        'Aufmaß',
        true,
      ),
    ],
  });
  const klosterhofQuote = quoteFor(
    store,
    o.klosterhof,
    profile,
    ['2026-09-15T10:00:00.000Z'],
    null,
  );
  const klosterhof = store.orders.get(o.klosterhof);
  if (klosterhof !== undefined && klosterhofQuote !== null) {
    store.orders.update({
      ...klosterhof,
      items: [
        ...klosterhof.items,
        item('klosterhof-anfahrt', a.anfahrt, 'Anfahrt Großraum', 2000, 4500),
      ],
      quote: { ...klosterhofQuote, latest: { ...klosterhofQuote.latest, current: false } },
    });
  }

  // A current quote waiting for the customer's answer.
  order({
    id: o.suederelbe,
    version: 4,
    createdAt: '2026-10-06T13:00:00.000Z',
    updatedAt: '2026-11-28T09:00:00.000Z',
    kind: 'installation',
    title: 'Plattformlift Laubengang Block A',
    contactId: c.suederelbe,
    siteAddress: addr('Denickestraße 10', '21073', 'Hamburg'),
    number: 'AU-2026-00047',
    state: 'angebot',
    assignee: null,
    dueDate: '2027-05-15',
    notes: 'Abstimmung mit dem Denkmalschutz ist erfolgt.',
    items: [
      item('suederelbe-lift', a.plattformlift, 'Plattformlift für Rollstühle', 1000, 2240000),
      item('suederelbe-montage', a.montage, 'Montage je Stunde', 24000, 8900),
      item('suederelbe-anfahrt', a.anfahrt, 'Anfahrt Großraum', 3000, 4500),
    ],
    appointments: [],
  });
  quoteFor(store, o.suederelbe, profile, ['2026-11-28T09:00:00.000Z'], null);

  order({
    id: o.jaeger,
    version: 3,
    createdAt: '2025-10-02T08:00:00.000Z',
    updatedAt: '2025-12-01T10:05:00.000Z',
    kind: 'installation',
    title: 'Hängelift Außentreppe Familie Jäger',
    contactId: c.jaeger,
    siteAddress: addr('Am Anger 4', '99084', 'Erfurt'),
    number: 'AU-2025-00031',
    state: 'storniert',
    assignee: null,
    dueDate: null,
    notes: 'Kundin hat sich für einen Umzug entschieden.',
    items: [],
    appointments: [],
  });

  order({
    id: o.praxisKuehn,
    version: 11,
    createdAt: '2026-03-04T08:30:00.000Z',
    updatedAt: '2026-12-09T16:00:00.000Z',
    kind: 'installation',
    title: 'Sitzlift Praxiseingang Dr. Kühn',
    contactId: c.kuehn,
    siteAddress: null,
    number: 'AU-2026-00009',
    state: 'abnahme',
    assignee: 'Jörg Straßner',
    dueDate: '2026-12-18',
    notes: null,
    items: [
      item('kuehn-lift', a.sitzlift, 'Sitzlift für gerade Treppen', 1000, 890000, 1000),
      item('kuehn-gurt', a.gurt, 'Sicherheitsgurt mit Schloss', 1000, 4600, 1000),
      item('kuehn-montage', a.montage, 'Montage je Stunde', 8000, 8900),
    ],
    appointments: [
      appointment(
        'kuehn-montage',
        '2026-12-08T07:30:00.000Z',
        '2026-12-08T15:00:00.000Z',
        null,
        true,
      ),
    ],
  });
  book(
    store,
    a.sitzlift,
    'issue',
    -1000,
    '2026-12-08T07:00:00.000Z',
    o.praxisKuehn,
    id('item:kuehn-lift'),
    null,
  );
  book(
    store,
    a.gurt,
    'issue',
    -1000,
    '2026-12-08T07:01:00.000Z',
    o.praxisKuehn,
    id('item:kuehn-gurt'),
    null,
  );

  order({
    id: o.gartensaal,
    version: 14,
    createdAt: '2026-02-11T08:00:00.000Z',
    updatedAt: '2026-07-01T12:00:00.000Z',
    kind: 'installation',
    title: 'Plattformlift Gartensaal',
    contactId: c.schlosspark,
    siteAddress: addr(null, null, 'Halle (Saale)'),
    number: 'AU-2026-00012',
    state: 'abgerechnet',
    assignee: 'Uwe Krüger',
    dueDate: '2026-06-30',
    notes: null,
    items: [
      item('gartensaal-lift', a.plattformlift, 'Plattformlift für Rollstühle', 1000, 2240000, 1000),
      item('gartensaal-montage', a.montage, 'Montage je Stunde', 18000, 8900),
    ],
    appointments: [
      appointment(
        'gartensaal-montage',
        '2026-06-16T06:30:00.000Z',
        '2026-06-17T14:00:00.000Z',
        'Montage zwei Tage',
        true,
      ),
    ],
  });
  book(
    store,
    a.plattformlift,
    'receipt',
    1000,
    '2026-06-01T08:00:00.000Z',
    null,
    null,
    'Lieferung Hebetechnik Nord',
  );
  book(
    store,
    a.plattformlift,
    'issue',
    -1000,
    '2026-06-16T06:00:00.000Z',
    o.gartensaal,
    id('item:gartensaal-lift'),
    null,
  );

  order({
    id: o.wartungMuehlbach,
    version: 5,
    createdAt: '2026-11-02T07:00:00.000Z',
    updatedAt: '2026-12-03T08:00:00.000Z',
    kind: 'maintenance',
    title: 'Jahreswartung 2026: vier Sitzlifte',
    contactId: c.muehlbach,
    workOrderId: null,
    siteAddress: addr('Mühlbachstraße 40', '70565', 'Stuttgart'),
    number: 'AU-2026-00049',
    state: 'terminiert',
    assignee: null,
    dueDate: '2026-12-31',
    notes: 'Prüfbuch liegt in der Haustechnik.',
    items: [item('wartung-muehlbach', a.wartung, 'Wartung Sitzlift (Pauschale)', 4000, 24000)],
    appointments: [
      appointment(
        'wartung-muehlbach',
        '2026-12-21T07:00:00.000Z',
        '2026-12-21T13:00:00.000Z',
        'Haus A bis D',
        true,
      ),
    ],
  });

  order({
    id: o.wartungTiefgarage,
    version: 1,
    createdAt: '2026-12-02T08:00:00.000Z',
    kind: 'maintenance',
    title: 'Wartung Hublift Tiefgarage',
    contactId: c.weissenburger,
    siteAddress: addr('Belgradstraße 19', '80796', 'München'),
    number: 'AU-2026-00050',
    state: 'geplant',
    assignee: null,
    dueDate: '2027-01-31',
    notes: null,
    items: [item('tiefgarage-wartung', a.wartung, 'Wartung Sitzlift (Pauschale)', 1000, 24000)],
    appointments: [
      appointment(
        'tiefgarage',
        '2027-01-12T08:00:00.000Z',
        '2027-01-12T10:00:00.000Z',
        'Hausmeister öffnet',
        false,
      ),
    ],
  });

  order({
    id: o.wartungSchaefer,
    version: 4,
    createdAt: '2026-10-20T08:00:00.000Z',
    updatedAt: '2026-11-24T15:00:00.000Z',
    kind: 'maintenance',
    title: 'Wartung Sitzlift Birkenweg',
    contactId: c.schaefer,
    siteAddress: addr('Birkenweg 7', '34117', 'Kassel'),
    number: 'AU-2026-00046',
    state: 'durchgefuehrt',
    assignee: 'Uwe Krüger',
    dueDate: null,
    notes: 'Akkus schwach, Tausch beim nächsten Besuch empfohlen.',
    items: [
      item('schaefer-wartung', a.wartung, 'Wartung Sitzlift (Pauschale)', 1000, 24000),
      item('schaefer-anfahrt', a.anfahrt, 'Anfahrt Großraum', 1000, 4500),
    ],
    appointments: [
      appointment(
        'schaefer-wartung',
        '2026-11-24T09:00:00.000Z',
        '2026-11-24T11:00:00.000Z',
        null,
        true,
      ),
    ],
  });

  order({
    id: o.stoerungOezdemir,
    version: 1,
    createdAt: '2026-12-14T09:10:00.000Z',
    kind: 'service',
    title: 'Störung: Fernbedienung ohne Funktion',
    contactId: c.oezdemir,
    siteAddress: addr('Severinstraße 102', '50678', 'Köln'),
    number: 'AU-2026-00052',
    state: 'gemeldet',
    assignee: null,
    dueDate: '2026-12-17',
    notes: 'Anzeige blinkt rot.',
    items: [],
    appointments: [],
  });

  order({
    id: o.stoerungGrossmann,
    version: 3,
    createdAt: '2026-12-09T07:45:00.000Z',
    updatedAt: '2026-12-10T09:00:00.000Z',
    kind: 'service',
    title: 'Akku defekt, Lift fährt nicht an',
    contactId: c.grossmann,
    siteAddress: addr('Straße des 17. Juni 21', '01257', 'Dresden'),
    number: 'AU-2026-00048',
    state: 'disponiert',
    assignee: 'Mehmet Yıldız',
    dueDate: '2026-12-16',
    notes: null,
    items: [item('grossmann-akku', a.akku, 'Akku-Satz 24 V (2 × 12 V)', 1000, 18900, 1000)],
    appointments: [
      appointment(
        'grossmann-akku',
        '2026-12-16T12:00:00.000Z',
        '2026-12-16T13:30:00.000Z',
        'Akkutausch',
        true,
      ),
      // Starts together with the annual maintenance at Mühlbachstraße.
      appointment(
        'grossmann-kontrolle',
        '2026-12-21T07:00:00.000Z',
        '2026-12-21T08:00:00.000Z',
        'Nachkontrolle Ladegerät',
        false,
      ),
    ],
  });
  book(
    store,
    a.akku,
    'issue',
    -1000,
    '2026-12-10T08:30:00.000Z',
    o.stoerungGrossmann,
    id('item:grossmann-akku'),
    null,
  );

  order({
    id: o.stoerungAbgelehnt,
    version: 2,
    createdAt: '2026-05-05T10:00:00.000Z',
    updatedAt: '2026-05-06T08:00:00.000Z',
    kind: 'service',
    title: 'Störung an Fremdfabrikat',
    contactId: c.weissenburger,
    siteAddress: addr('Belgradstraße 19', '80796', 'München'),
    number: 'AU-2026-00021',
    state: 'abgelehnt',
    assignee: null,
    dueDate: null,
    notes: 'Anlage eines anderen Herstellers; Ersatzteile nicht verfügbar.',
    items: [],
    appointments: [],
  });
  // The returned battery of the old charger (a return after an issue).
  book(
    store,
    a.akku,
    'issue',
    -1000,
    '2026-05-05T11:00:00.000Z',
    o.stoerungAbgelehnt,
    null,
    'Vorab mitgenommen',
  );
  book(
    store,
    a.akku,
    'return',
    1000,
    '2026-05-06T08:00:00.000Z',
    o.stoerungAbgelehnt,
    null,
    'Unbenutzt zurück',
  );
}

/** Quote versions of an order, made at the given times; the last accepted at `acceptedAt`. */
function quoteFor(
  store: ErpStore,
  orderId: string,
  profile: FinanceProfile,
  madeAt: readonly string[],
  acceptedAt: string | null,
): StoredOrder['quote'] {
  const order = store.orders.get(orderId);
  const template = store.templateVersions.get(t.angebot);
  if (order === undefined || template === undefined) return null;
  const documentId = id(`document:quote:${orderId}`);
  const totals = totalsOf(profile, order.items);
  const versions = madeAt.map((createdAt, index) => {
    const record = template[Math.min(index, template.length - 1)] ?? template[0];
    if (record === undefined) throw new Error('no offer template');
    return {
      fileName: `Angebot ${order.number ?? order.title} Fassung ${index + 1}.pdf`,
      contentType: 'application/pdf' as const,
      bytes: quotePdf(store, order, profile, record, index + 1),
      createdAt,
      templateId: t.angebot,
    };
  });
  const document = insertDocument(
    store,
    documentId,
    {
      createdAt: madeAt[0] ?? order.createdAt,
      kind: 'offer',
      title: `Angebot ${order.title}`,
      ...references,
      contactId: order.contactId,
      orderId,
      locked: true,
      archived: false,
    },
    versions,
  );
  const last = document.versions.at(-1);
  if (last === undefined) return null;
  const latest = {
    documentId,
    version: last.version,
    sha256: last.sha256,
    netCents: totals.netCents,
    taxCents: totals.taxCents,
    grossCents: totals.grossCents,
  };
  const quote = {
    latest: { ...latest, current: true },
    accepted: acceptedAt === null ? null : { ...latest, acceptedAt },
  };
  store.orders.update({ ...order, quote });
  return quote;
}

function seedInvoices(store: ErpStore): void {
  const profile = financeValue;
  const base = (
    invoiceId: string,
    fields: Omit<Partial<StoredInvoice>, 'lines'> &
      Pick<StoredInvoice, 'kind' | 'state' | 'contactId' | 'createdAt'> & {
        readonly lines: Parameters<typeof pricedLines>[1];
      },
  ): StoredInvoice => ({
    id: invoiceId,
    version: 1,
    updatedAt: fields.createdAt,
    number: null,
    externalNumber: null,
    orderId: null,
    originalInvoiceId: null,
    issueDate: null,
    dueDate: null,
    paidCents: 0,
    creditedCents: 0,
    payments: [],
    notes: null,
    contentSha256: null,
    documentId: null,
    datevOutboxId: null,
    template: null,
    taxConfirmation: null,
    ...fields,
    ...pricedLines(profile, fields.lines),
  });
  const issue = (invoice: StoredInvoice, templateId: string | null): StoredInvoice => {
    const template =
      templateId === null ? null : (store.templateVersions.get(templateId)?.at(-1) ?? null);
    const bytes = invoicePdf(store, invoice, profile, {
      number: invoice.number,
      issueDate: invoice.issueDate ?? '',
      dueDate: invoice.dueDate ?? '',
      template,
    });
    const title = `${invoice.kind === 'credit_note' ? 'Gutschrift' : 'Rechnung'} ${invoice.number ?? ''}`;
    const document = insertDocument(
      store,
      id(`document:invoice:${invoice.id}`),
      {
        createdAt: invoice.updatedAt,
        kind: invoice.kind === 'credit_note' ? 'credit_note' : 'invoice',
        title,
        ...references,
        contactId: invoice.contactId,
        orderId: invoice.orderId,
        invoiceId: invoice.id,
        locked: true,
        archived: false,
      },
      [
        {
          fileName: `${title}.pdf`,
          contentType: 'application/pdf',
          bytes,
          createdAt: invoice.updatedAt,
          ...(templateId === null ? {} : { templateId }),
        },
      ],
    );
    return {
      ...invoice,
      contentSha256: document.versions[0]?.sha256 ?? null,
      documentId: document.id,
      template:
        template === null ? null : { templateId: template.templateId, version: template.version },
    };
  };
  const line = (
    articleId: string | null,
    description: string,
    quantityMilli: number,
    unitPriceCents: number,
  ) => ({
    articleId,
    description,
    quantityMilli,
    unitPriceCents,
    taxKey: 'standard',
  });
  const insert = (invoice: StoredInvoice) => store.invoices.insert(invoice, store.nextSeq());

  // Paid in full, with template and DATEV delivered.
  const paid = issue(
    base(inv.bezahlt, {
      kind: 'outgoing',
      state: 'paid',
      contactId: c.schlosspark,
      createdAt: '2026-06-18T09:00:00.000Z',
      updatedAt: '2026-07-01T12:00:00.000Z',
      version: 4,
      number: 'RE-2026-00061',
      orderId: o.gartensaal,
      issueDate: '2026-06-18',
      dueDate: '2026-07-02',
      lines: [
        line(a.plattformlift, 'Plattformlift für Rollstühle', 1000, 2240000),
        line(a.montage, 'Montage je Stunde', 18000, 8900),
      ],
      datevOutboxId: erpSeedIds.outbox.uebergeben,
    }),
    t.rechnung,
  );
  insert({
    ...paid,
    paidCents: paid.grossCents,
    payments: [
      {
        id: id('payment:gartensaal'),
        amountCents: paid.grossCents,
        paidOn: '2026-06-30',
        reference: 'RE-2026-00061',
        recordedAt: '2026-07-01T12:00:00.000Z',
      },
    ],
  });

  // Issued and overdue; a credit note lowers it; DATEV failed.
  const open = issue(
    base(inv.offen, {
      kind: 'outgoing',
      state: 'partially_paid',
      contactId: c.weissenburger,
      createdAt: '2026-10-14T08:00:00.000Z',
      updatedAt: '2026-11-02T10:00:00.000Z',
      version: 3,
      number: 'RE-2026-00109',
      issueDate: '2026-10-14',
      dueDate: '2026-10-28',
      notes: 'Zweite Mahnung vorbereitet.',
      lines: [
        line(a.wartung, 'Wartung Hublift Tiefgarage 2026', 1000, 24000),
        line(a.anfahrt, 'Anfahrt Großraum', 2000, 4500),
      ],
      datevOutboxId: erpSeedIds.outbox.fehler,
    }),
    null,
  );
  insert(open);

  // An advance invoice, half paid.
  const advance = issue(
    base(inv.anzahlung, {
      kind: 'outgoing',
      state: 'partially_paid',
      contactId: c.muehlbach,
      createdAt: '2026-10-06T08:00:00.000Z',
      updatedAt: '2026-11-03T09:00:00.000Z',
      version: 3,
      number: 'RE-2026-00101',
      orderId: o.nordfluegel,
      issueDate: '2026-10-06',
      dueDate: '2026-10-20',
      lines: [line(null, 'Anzahlung 30 % Kurvenlift Nordflügel', 1000, 544650)],
    }),
    t.rechnung,
  );
  insert({
    ...advance,
    paidCents: 300000,
    payments: [
      {
        id: id('payment:anzahlung'),
        amountCents: 300000,
        paidOn: '2026-11-02',
        reference: 'Anzahlung AU-2025-00038',
        recordedAt: '2026-11-03T09:00:00.000Z',
      },
    ],
  });

  // The credit note on the overdue invoice.
  const credit = issue(
    base(inv.gutschrift, {
      kind: 'credit_note',
      state: 'issued',
      contactId: c.weissenburger,
      createdAt: '2026-11-02T10:00:00.000Z',
      number: 'GS-2026-00004',
      originalInvoiceId: inv.offen,
      issueDate: '2026-11-02',
      dueDate: '2026-11-16',
      notes: 'Anfahrt wurde doppelt berechnet.',
      lines: [line(a.anfahrt, 'Anfahrt Großraum (doppelt berechnet)', 1000, 4500)],
    }),
    t.gutschrift,
  );
  insert(credit);
  const stored = store.invoices.get(inv.offen);
  if (stored !== undefined) store.invoices.update({ ...stored, creditedCents: credit.grossCents });

  insert(
    base(inv.entwurf, {
      kind: 'outgoing',
      state: 'draft',
      contactId: c.schaefer,
      createdAt: '2026-11-25T08:00:00.000Z',
      orderId: o.wartungSchaefer,
      notes: 'Bitte mit Auftragsnummer überweisen.',
      lines: [
        line(a.wartung, 'Wartung Sitzlift (Pauschale)', 1000, 24000),
        line(a.anfahrt, 'Anfahrt Großraum', 1000, 4500),
      ],
    }),
  );
  insert(
    base(inv.verworfen, {
      kind: 'outgoing',
      state: 'cancelled',
      version: 2,
      contactId: c.grossmann,
      createdAt: '2026-09-01T08:00:00.000Z',
      updatedAt: '2026-09-01T08:20:00.000Z',
      notes: 'Falscher Kunde gewählt.',
      lines: [line(a.akku, 'Akku-Satz 24 V (2 × 12 V)', 1000, 18900)],
    }),
  );
  insert(
    base(inv.gutschriftEntwurf, {
      kind: 'credit_note',
      state: 'draft',
      contactId: c.muehlbach,
      createdAt: '2026-12-11T14:00:00.000Z',
      originalInvoiceId: inv.anzahlung,
      orderId: o.nordfluegel,
      lines: [line(null, 'Nachlass Fernbedienung', 1000, 5000)],
    }),
  );
  // Issued and not yet due: the final invoice of the practice entrance.
  insert(
    issue(
      base(inv.schlussrechnung, {
        kind: 'outgoing',
        state: 'issued',
        version: 2,
        contactId: c.kuehn,
        createdAt: '2026-12-09T09:00:00.000Z',
        updatedAt: '2026-12-09T09:30:00.000Z',
        number: 'RE-2026-00114',
        orderId: o.praxisKuehn,
        issueDate: '2026-12-09',
        dueDate: '2026-12-23',
        lines: [
          line(a.sitzlift, 'Sitzlift Praxiseingang, Schlussrechnung', 1000, 612000),
          line(a.montage, 'Montage je Stunde', 6000, 8900),
        ],
      }),
      t.rechnung,
    ),
  );
  // Incoming, still to be paid: issued, partly paid, and one cancelled as entered twice.
  insert(
    base(inv.eingangOffen, {
      kind: 'incoming',
      state: 'issued',
      version: 2,
      contactId: c.hebetechnikNord,
      createdAt: '2026-12-03T08:00:00.000Z',
      updatedAt: '2026-12-03T08:15:00.000Z',
      externalNumber: 'HN-2026-733',
      issueDate: '2026-12-01',
      dueDate: '2026-12-31',
      lines: [line(a.kurvensegment, 'Kurvenschiene Segment 90° (Einkauf)', 4000, 41000)],
    }),
  );
  insert({
    ...base(inv.eingangTeilbezahlt, {
      kind: 'incoming',
      state: 'partially_paid',
      version: 3,
      contactId: c.elektroBuehler,
      createdAt: '2026-11-20T08:00:00.000Z',
      updatedAt: '2026-12-04T10:00:00.000Z',
      externalNumber: 'EB-26-0412',
      issueDate: '2026-11-19',
      dueDate: '2026-12-03',
      notes: 'Restbetrag nach Lieferung der Ladestationen.',
      lines: [
        line(a.ladestation, 'Ladestation Wandmontage (Einkauf)', 6000, 8400),
        line(null, 'Elektroanschluss Lager', 1000, 32000),
      ],
    }),
    paidCents: 40000,
    payments: [
      {
        id: id('payment:buehler'),
        amountCents: 40000,
        paidOn: '2026-12-03',
        reference: 'EB-26-0412 Teilzahlung',
        recordedAt: '2026-12-04T10:00:00.000Z',
      },
    ],
  });
  insert(
    base(inv.eingangStorniert, {
      kind: 'incoming',
      state: 'cancelled',
      version: 2,
      contactId: c.trento,
      createdAt: '2026-11-28T08:00:00.000Z',
      updatedAt: '2026-11-28T11:00:00.000Z',
      externalNumber: '88-2026',
      notes: 'Doppelt erfasst, siehe Eingangsbeleg.',
      lines: [line(a.gurt, 'Sicherheitsgurt (Einkauf)', 10000, 2900)],
    }),
  );
  // Incoming: one booked and paid, one drafted from an incoming e-invoice.
  insert(
    base(inv.eingangGebucht, {
      kind: 'incoming',
      state: 'paid',
      version: 3,
      contactId: c.liftwerkeSued,
      createdAt: '2026-11-04T08:00:00.000Z',
      updatedAt: '2026-11-18T08:00:00.000Z',
      externalNumber: 'TWS-2026-4471',
      issueDate: '2026-11-03',
      dueDate: '2026-11-17',
      documentId: d.lieferantenrechnung,
      lines: [line(a.sitzlift, 'Sitzlift für gerade Treppen (Einkauf)', 2000, 612000)],
      paidCents: 1456560,
      payments: [
        {
          id: id('payment:tws'),
          amountCents: 1456560,
          paidOn: '2026-11-17',
          reference: 'TWS-2026-4471',
          recordedAt: '2026-11-18T08:00:00.000Z',
        },
      ],
    }),
  );
}

const textFile = (text: string) => Buffer.from(text, 'utf8');

function seedDocuments(store: ErpStore): void {
  insertDocument(
    store,
    d.aufmass,
    {
      createdAt: '2025-11-20T10:00:00.000Z',
      kind: 'attachment',
      title: 'Aufmaßprotokoll Nordflügel',
      ...references,
      contactId: c.muehlbach,
      orderId: erpSeedIds.orders.nordfluegel,
      locked: false,
      archived: false,
    },
    [
      {
        fileName: 'Aufmaß Nordflügel.pdf',
        contentType: 'application/pdf',
        bytes: renderPdf('Aufmaßprotokoll Nordflügel', [
          'Treppe: 2 Läufe mit Zwischenpodest, 19 Stufen, Steigung 17,5 cm',
          'Innenkurve oben, Außenkurve am Podest; Laufbreite 1,10 m',
          'Parkposition: oben rechts neben der Brandschutztür',
          'Stromanschluss: Steckdose im Flur, 2 m von der Treppe',
        ]),
        createdAt: '2025-11-20T10:00:00.000Z',
      },
    ],
  );
  insertDocument(
    store,
    d.treppenfoto,
    {
      createdAt: '2026-10-21T09:00:00.000Z',
      kind: 'attachment',
      title: 'Foto Treppe Birkenweg',
      ...references,
      contactId: c.schaefer,
      orderId: erpSeedIds.orders.wartungSchaefer,
      locked: false,
      archived: false,
    },
    [
      {
        fileName: 'Treppe Birkenweg.png',
        contentType: 'image/png',
        bytes: staircasePng(),
        createdAt: '2026-10-21T09:00:00.000Z',
      },
    ],
  );
  insertDocument(
    store,
    d.montagehinweise,
    {
      createdAt: '2026-11-01T08:00:00.000Z',
      kind: 'other',
      title: 'Montagehinweise Kurvenlift',
      ...references,
      orderId: erpSeedIds.orders.nordfluegel,
      locked: false,
      archived: false,
    },
    [
      {
        fileName: 'Montagehinweise.txt',
        contentType: 'text/plain',
        bytes: textFile('Schiene von unten nach oben setzen.\nStützen alle 80 cm.\n'),
        createdAt: '2026-11-01T08:00:00.000Z',
      },
      {
        fileName: 'Montagehinweise (überarbeitet).txt',
        contentType: 'text/plain',
        bytes: textFile(
          'Schiene von unten nach oben setzen.\nStützen alle 80 cm, am Podest zusätzlich zwei.\n' +
            'Drehmoment der Schienenverbinder: 25 Nm.\nNach Montage Probefahrt mit 120 kg Gewicht.\n',
        ),
        createdAt: '2026-11-19T08:00:00.000Z',
      },
    ],
  );
  insertDocument(
    store,
    d.abnahme,
    {
      createdAt: '2026-12-09T15:30:00.000Z',
      kind: 'delivery_note',
      title: 'Abnahmeprotokoll Praxis Dr. Kühn',
      ...references,
      contactId: c.kuehn,
      orderId: erpSeedIds.orders.praxisKuehn,
      locked: true,
      archived: false,
    },
    [
      {
        fileName: 'Abnahmeprotokoll Kühn.pdf',
        contentType: 'application/pdf',
        bytes: renderPdf('Abnahmeprotokoll', [
          'Anlage: Sitzlift für gerade Treppen, Seriennummer TL100-26-0412',
          'Probefahrten: 3 × mit 120 kg, Notabschaltung geprüft',
          'Einweisung erfolgt an: Praxispersonal (2 Personen)',
          'Mängel: keine',
        ]),
        createdAt: '2026-12-09T15:30:00.000Z',
      },
    ],
  );
  insertDocument(
    store,
    d.altesAngebot,
    {
      createdAt: '2024-03-01T08:00:00.000Z',
      kind: 'offer',
      title: 'Angebot Sitzlift 2024 (ersetzt)',
      ...references,
      contactId: c.schaefer,
      locked: false,
      archived: true,
    },
    [
      {
        fileName: 'Angebot 2024.pdf',
        contentType: 'application/pdf',
        bytes: renderPdf('Angebot (ersetzt)', [
          'Dieses Angebot wurde durch eine neuere Fassung ersetzt.',
        ]),
        createdAt: '2024-03-01T08:00:00.000Z',
      },
    ],
  );
  insertDocument(
    store,
    d.leistungsverzeichnis,
    {
      createdAt: '2026-11-10T09:00:00.000Z',
      kind: 'tender',
      title: 'Leistungsverzeichnis Rathaus Süd',
      ...references,
      tenderId: erpSeedIds.tenders.rathaus,
      locked: false,
      archived: false,
    },
    [
      {
        fileName: 'Leistungsverzeichnis Rathaus Süd.pdf',
        contentType: 'application/pdf',
        bytes: renderPdf('Leistungsverzeichnis', [
          'Pos. 1: Plattformlift für Rollstühle, Förderhöhe 1,20 m, Außenbereich',
          'Pos. 2: Montage, Inbetriebnahme, Einweisung',
          'Pos. 3: Wartung für 4 Jahre (Option)',
        ]),
        createdAt: '2026-11-10T09:00:00.000Z',
      },
    ],
  );
}

function seedTenders(store: ErpStore): void {
  const tenderRecord = (
    tenderId: string,
    fields: Partial<StoredTender> & Pick<StoredTender, 'title' | 'state' | 'createdAt'>,
  ): StoredTender => ({
    id: tenderId,
    version: 1,
    updatedAt: fields.createdAt,
    reference: null,
    issuerContactId: null,
    questionsDue: null,
    submissionDue: null,
    bindingUntil: null,
    orderId: null,
    notes: null,
    archived: false,
    internalNumber: null,
    ...fields,
  });
  const tenders = [
    tenderRecord(erpSeedIds.tenders.rathaus, {
      title: 'Barrierefreier Zugang Rathaus Süd: Plattformlift',
      state: 'bearbeitung',
      version: 3,
      createdAt: '2026-11-08T08:00:00.000Z',
      updatedAt: '2026-11-12T10:00:00.000Z',
      reference: 'VG-2026/117',
      issuerContactId: c.suederelbe,
      questionsDue: '2026-12-18',
      submissionDue: '2027-01-15',
      bindingUntil: '2027-03-31',
      notes: 'Ortstermin am 04.12. wahrgenommen.\nFragen zur Förderhöhe gestellt.',
      internalNumber: 'AS-2026-007',
    }),
    tenderRecord(erpSeedIds.tenders.anger, {
      title: 'Treppenlifte Seniorenwohnanlage Am Anger',
      state: 'sichtung',
      createdAt: '2026-12-12T09:00:00.000Z',
      reference: 'ÖA 2026-4410',
      issuerContactId: c.jaeger,
      submissionDue: '2027-02-01',
    }),
    tenderRecord(erpSeedIds.tenders.schule, {
      title: 'Aufzugsnachrüstung Grundschule Lindenhof',
      state: 'abgegeben',
      version: 5,
      createdAt: '2026-08-01T08:00:00.000Z',
      updatedAt: '2026-10-30T11:00:00.000Z',
      reference: 'SCH-26-03',
      submissionDue: '2026-10-31',
      bindingUntil: '2027-01-31',
      internalNumber: 'AS-2026-004',
    }),
    tenderRecord(erpSeedIds.tenders.gewonnen, {
      title: 'Plattformlift Gartensaal Schloßpark',
      state: 'gewonnen',
      version: 6,
      createdAt: '2026-01-10T08:00:00.000Z',
      updatedAt: '2026-02-10T08:00:00.000Z',
      issuerContactId: c.schlosspark,
      orderId: erpSeedIds.orders.gartensaal,
      internalNumber: 'AS-2026-001',
    }),
    tenderRecord(erpSeedIds.tenders.verloren, {
      title: 'Treppenlifte Kreisverwaltung (2025)',
      state: 'verloren',
      version: 4,
      createdAt: '2025-04-02T08:00:00.000Z',
      updatedAt: '2025-07-01T08:00:00.000Z',
      reference: 'KV-2025-022',
      archived: true,
    }),
  ];
  for (const record of tenders) store.tenders.insert(record, store.nextSeq());
}

function seedIntake(store: ErpStore): void {
  const file = (
    intakeId: string,
    fileName: string,
    contentType: ContentType,
    bytes: Buffer,
    createdAt: string,
    decided: Partial<{ state: 'accepted' | 'rejected'; contactId: string; invoiceId: string }> = {},
  ) => {
    const documentId = id(`document:intake:${intakeId}`);
    const document = insertDocument(
      store,
      documentId,
      {
        createdAt,
        kind: 'invoice',
        title: `Eingangsrechnung ${fileName}`,
        ...references,
        locked: true,
        archived: false,
      },
      [{ fileName, contentType, bytes, createdAt }],
    );
    const extraction = extractIntake(contentType, bytes, store.integrations.ocr === 'configured');
    store.intake.insert(
      {
        id: intakeId,
        version: decided.state === undefined ? 1 : 2,
        createdAt,
        updatedAt: createdAt,
        documentId,
        fileName,
        contentType,
        byteLength: bytes.length,
        sha256: document.versions[0]?.sha256 ?? sha256Hex(bytes),
        format: extraction.format,
        extracted: extraction.extracted,
        warnings: [...extraction.warnings],
        state: decided.state ?? extraction.state,
        contactId: decided.contactId ?? null,
        invoiceId: decided.invoiceId ?? null,
      },
      store.nextSeq(),
    );
  };
  const i = erpSeedIds.intake;
  file(
    i.strukturiert,
    'Rechnung SO-26-1187.xml',
    'application/xml',
    xrechnungUbl({
      supplierName: 'Schienensysteme Oberlausitz GmbH',
      supplierVatId: 'DE812345678',
      invoiceNumber: 'SO-26-1187',
      issueDate: '2026-12-07',
      dueDate: '2027-01-06',
      currency: 'EUR',
      groups: [{ percent: 19, category: 'S', netCents: 392000, taxCents: 74480 }],
    }),
    '2026-12-08T07:30:00.000Z',
  );
  file(
    i.summenfehler,
    'Rechnung Hebetechnik 2026-733.xml',
    'application/xml',
    xrechnungCii({
      supplierName: 'Hebetechnik Nord AG',
      supplierVatId: 'DE276543210',
      invoiceNumber: '2026-733',
      issueDate: '2026-12-01',
      dueDate: null,
      currency: 'EUR',
      groups: [
        { percent: 19, category: 'S', netCents: 128000, taxCents: 24321 },
        { percent: 7, category: 'AA', netCents: 9900, taxCents: 693 },
      ],
      grossCents: 163000,
    }),
    '2026-12-02T09:00:00.000Z',
  );
  file(
    i.scan,
    'Scan Elektro Maßmann.pdf',
    'application/pdf',
    renderPdf('Rechnung 4417', [
      'Elektro Maßmann',
      'Zuleitung für Treppenlift gelegt',
      'Summe 612,85 €',
    ]),
    '2026-12-10T11:00:00.000Z',
  );
  file(
    i.uebernommen,
    'Rechnung SO-26-1101.xml',
    'application/xml',
    xrechnungUbl({
      supplierName: 'Schienensysteme Oberlausitz GmbH',
      supplierVatId: 'DE812345678',
      invoiceNumber: 'SO-26-1101',
      issueDate: '2026-11-20',
      dueDate: '2026-12-20',
      currency: 'EUR',
      groups: [{ percent: 19, category: 'S', netCents: 156000, taxCents: 29641 }],
    }),
    '2026-11-21T08:00:00.000Z',
    { state: 'accepted', contactId: c.schienenOberlausitz, invoiceId: inv.eingangEntwurf },
  );
  file(
    i.abgelehnt,
    'Werbung Lieferant.txt',
    'text/plain',
    textFile('Sonderangebot: Treppenlift-Polster zum halben Preis!\n'),
    '2026-11-25T08:00:00.000Z',
    { state: 'rejected' },
  );
  file(
    i.dollar,
    'Invoice Trento 88-2026.xml',
    'application/xml',
    xrechnungUbl({
      supplierName: 'Liftwerk Trento S.r.l.',
      supplierVatId: 'IT01234567890',
      invoiceNumber: '88/2026',
      issueDate: '2026-12-03',
      dueDate: '2027-01-02',
      currency: 'USD',
      groups: [{ percent: 0, category: 'K', netCents: 480000, taxCents: 0 }],
    }),
    '2026-12-04T08:00:00.000Z',
  );
  // The incoming invoice drafted from the accepted file, with a confirmed tax deviation.
  const accepted = store.intake.get(i.uebernommen);
  const lines = [
    {
      articleId: null,
      description: 'Schienensysteme Oberlausitz GmbH SO-26-1101',
      quantityMilli: 1000,
      unitPriceCents: 156000,
      taxKey: 'standard',
    },
  ];
  const priced = pricedLines(financeValue, lines);
  store.invoices.insert(
    {
      id: inv.eingangEntwurf,
      version: 1,
      createdAt: '2026-11-22T10:00:00.000Z',
      updatedAt: '2026-11-22T10:00:00.000Z',
      kind: 'incoming',
      state: 'draft',
      number: null,
      externalNumber: 'SO-26-1101',
      contactId: c.schienenOberlausitz,
      orderId: null,
      originalInvoiceId: null,
      issueDate: '2026-11-20',
      dueDate: '2026-12-20',
      lines: priced.lines.map((line) => ({ ...line, taxCents: 29641 })),
      taxGroups: [{ taxKey: 'standard', basisPoints: 1900, netCents: 156000, taxCents: 29641 }],
      netCents: 156000,
      taxCents: 29641,
      grossCents: 185641,
      paidCents: 0,
      creditedCents: 0,
      payments: [],
      notes: null,
      contentSha256: accepted?.sha256 ?? null,
      documentId: accepted?.documentId ?? null,
      datevOutboxId: null,
      template: null,
      taxConfirmation: {
        reason: 'Rundung beim Lieferanten (1 Cent)',
        confirmedAt: '2026-11-22T10:00:00.000Z',
        deviations: [{ taxKey: 'standard', statedTaxCents: 29641, computedTaxCents: 29640 }],
      },
    },
    store.nextSeq(),
  );
  insertDocument(
    store,
    d.lieferantenrechnung,
    {
      createdAt: '2026-11-04T08:00:00.000Z',
      kind: 'invoice',
      title: 'Lieferantenrechnung TWS-2026-4471',
      ...references,
      contactId: c.liftwerkeSued,
      invoiceId: inv.eingangGebucht,
      locked: true,
      archived: false,
    },
    [
      {
        fileName: 'TWS-2026-4471.xml',
        contentType: 'application/xml',
        bytes: xrechnungUbl({
          supplierName: 'Treppenlift-Werke Süd GmbH',
          supplierVatId: 'DE145678901',
          invoiceNumber: 'TWS-2026-4471',
          issueDate: '2026-11-03',
          dueDate: '2026-11-17',
          currency: 'EUR',
          groups: [{ percent: 19, category: 'S', netCents: 1224000, taxCents: 232560 }],
        }),
        createdAt: '2026-11-04T08:00:00.000Z',
      },
    ],
  );
}

function seedOutboxAndHero(store: ErpStore): void {
  const x = erpSeedIds.outbox;
  const entry = (record: StoredOutbox) => store.outbox.insert(record, store.nextSeq());
  const base = {
    attempts: 0,
    nextAttemptAt: null,
    lastErrorCode: null,
    externalReceipt: null,
    deliveredAt: null,
  };
  entry({
    ...base,
    id: x.uebergeben,
    kind: 'datev',
    state: 'delivered',
    subjectType: 'invoice',
    subjectId: inv.bezahlt,
    recipient: 'DATEV Rechnungswesen',
    attempts: 1,
    externalReceipt: 'DATEV-Stapel 2026-06-0412',
    createdAt: '2026-06-18T09:05:00.000Z',
    updatedAt: '2026-06-18T09:06:00.000Z',
    deliveredAt: '2026-06-18T09:06:00.000Z',
  });
  entry({
    ...base,
    id: x.fehler,
    kind: 'datev',
    state: 'failed',
    subjectType: 'invoice',
    subjectId: inv.offen,
    recipient: 'DATEV Rechnungswesen',
    attempts: 2,
    nextAttemptAt: '2026-12-15T18:00:00.000Z',
    lastErrorCode: 'DATEV_UNAVAILABLE',
    createdAt: '2026-10-14T08:05:00.000Z',
    updatedAt: '2026-12-15T06:00:00.000Z',
  });
  entry({
    ...base,
    id: x.wartet,
    kind: 'mail',
    state: 'pending',
    subjectType: 'order',
    subjectId: o.wartungMuehlbach,
    recipient: 'haustechnik@seniorenresidenz-muehlbach.example',
    nextAttemptAt: '2026-12-15T09:30:00.000Z',
    createdAt: '2026-12-15T08:59:00.000Z',
    updatedAt: '2026-12-15T08:59:00.000Z',
  });
  entry({
    ...base,
    id: x.inArbeit,
    kind: 'mail',
    state: 'sending',
    subjectType: 'invoice',
    subjectId: inv.anzahlung,
    recipient: 'buchhaltung@seniorenresidenz-muehlbach.example',
    attempts: 1,
    createdAt: '2026-12-15T08:40:00.000Z',
    updatedAt: '2026-12-15T08:41:00.000Z',
  });
  entry({
    ...base,
    id: x.endgueltig,
    kind: 'mail',
    state: 'dead',
    subjectType: 'invoice',
    subjectId: inv.offen,
    recipient: 'verwaltung@weissenburger.invalid',
    attempts: 5,
    lastErrorCode: 'MAILBOX_UNAVAILABLE',
    createdAt: '2026-10-14T08:10:00.000Z',
    updatedAt: '2026-10-16T08:10:00.000Z',
  });
  const runs = erpSeedIds.heroRuns;
  entry({
    ...base,
    id: x.heroAbruf,
    kind: 'hero',
    state: 'delivered',
    subjectType: 'hero_run',
    subjectId: runs.erster,
    recipient: 'HERO Software',
    attempts: 1,
    externalReceipt: 'HERO-Abruf 7F3A21',
    createdAt: '2026-11-30T06:00:00.000Z',
    updatedAt: '2026-11-30T06:01:00.000Z',
    deliveredAt: '2026-11-30T06:01:00.000Z',
  });

  const source = heroSource(0);
  store.heroRuns.insert(
    {
      id: runs.erster,
      state: 'succeeded',
      startedAt: '2026-11-30T06:00:00.000Z',
      finishedAt: '2026-11-30T06:01:12.000Z',
      fetched: source.length,
      created: source.length,
      changed: 0,
      unchanged: 0,
      errorCode: null,
    },
    store.nextSeq(),
  );
  store.heroRuns.insert(
    {
      id: runs.fehler,
      state: 'failed',
      startedAt: '2026-12-07T06:00:00.000Z',
      finishedAt: '2026-12-07T06:00:30.000Z',
      fetched: 0,
      created: 0,
      changed: 0,
      unchanged: 0,
      errorCode: 'HERO_TIMEOUT',
    },
    store.nextSeq(),
  );
  store.heroRuns.insert(
    {
      id: runs.laufend,
      state: 'running',
      startedAt: '2026-12-15T06:00:00.000Z',
      finishedAt: null,
      fetched: 4,
      created: 0,
      changed: 0,
      unchanged: 4,
      errorCode: null,
    },
    store.nextSeq(),
  );
  const mappings: Readonly<
    Record<string, { mapping: 'linked' | 'ignored'; contactId: string | null }>
  > = {
    'K-10437': { mapping: 'linked', contactId: c.koessler },
    'K-10418': { mapping: 'linked', contactId: c.muehlbach },
    'D-77821': { mapping: 'ignored', contactId: null },
  };
  for (const object of source) {
    const mapped = mappings[object.sourceId];
    store.heroObjects.insert(
      {
        id: heroObjectId(object.sourceId),
        version: mapped === undefined ? 1 : 2,
        createdAt: '2026-11-30T06:01:00.000Z',
        updatedAt: '2026-11-30T06:01:00.000Z',
        sourceType: object.sourceType,
        sourceId: object.sourceId,
        displayName: object.displayName,
        fetchedAt: '2026-11-30T06:01:00.000Z',
        payloadSha256: sha256Hex(JSON.stringify(object.payload)),
        mapping: mapped?.mapping ?? 'unmapped',
        contactId: mapped?.contactId ?? null,
      },
      store.nextSeq(),
    );
  }
}

function seedAssignments(store: ErpStore): void {
  const field = secondUser.id ?? '';
  const demo = demoUser.id ?? '';
  store
    .orderAssignments(o.nordfluegel)
    .set(field, { generationId: id('generation:nordfluegel'), state: 'started', version: 3 });
  const muehlbach = store.orderAssignments(o.wartungMuehlbach);
  muehlbach.set(field, {
    generationId: id('generation:wartung-field'),
    state: 'assigned',
    version: 1,
  });
  muehlbach.set(demo, {
    generationId: id('generation:wartung-demo'),
    state: 'accepted',
    version: 2,
  });
  store.orderAssignments(o.stoerungGrossmann).set(field, null);
  store
    .orderAssignments(o.gartensaal)
    .set(field, { generationId: id('generation:gartensaal'), state: 'completed', version: 4 });
  store
    .orderAssignments(o.praxisKuehn)
    .set(demo, { generationId: id('generation:kuehn'), state: 'started', version: 3 });
}

/** A store holding the demo data set, filled on first use. */
export function createSeededErpStore(operations: OperationsStore): ErpStore {
  return new ErpStore(operations, seedErpStore);
}
