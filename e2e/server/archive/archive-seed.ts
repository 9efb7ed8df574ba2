// The demo archive: what the pilot import of an earlier system's export of a
// stairlift business looks like, hard cases included. Values are kept as the
// source delivered them: raw dates, amounts with their source text, empty and
// missing names, stray control and direction characters.
import type { VovazRecordKind } from '../../../client/archive/contract';

export type SeedReference =
  | { readonly state: 'absent' }
  | { readonly state: 'unresolved'; readonly sourceValue: string }
  | { readonly state: 'ambiguous'; readonly sourceValue: string }
  | { readonly state: 'restricted' }
  | { readonly state: 'resolved'; readonly to: string };

export type SeedContent =
  | { readonly state: 'available'; readonly title: string; readonly lines: readonly string[] }
  | { readonly state: 'missing' }
  | { readonly state: 'unlinked' }
  | { readonly state: 'unsupported' };

export interface SeedRecord {
  /** Stable key; the record's id derives from it. */
  readonly key: string;
  readonly kind: VovazRecordKind;
  readonly displayName: string | null;
  readonly sourceId: string | null;
  /** The kind's data; references as SeedReference, a document's content as SeedContent. */
  readonly data: Readonly<Record<string, unknown>>;
}

const none: SeedReference = { state: 'absent' };
const restricted: SeedReference = { state: 'restricted' };
const to = (key: string): SeedReference => ({ state: 'resolved', to: key });
const unresolved = (sourceValue: string): SeedReference => ({ state: 'unresolved', sourceValue });
const ambiguous = (sourceValue: string): SeedReference => ({ state: 'ambiguous', sourceValue });
const amount = (raw: string | null, decimal: string | null, currency: string | null) => ({
  raw,
  decimal,
  currency,
});
const eur = (raw: string, decimal: string) => amount(raw, decimal, 'EUR');
const noAmount = amount(null, null, null);

/** The category whose name carries a zero-width space, as the source wrote it. */
export const zeroWidthCategory = 'Wartungs\u200Bkunde';

interface ContactInit {
  readonly name: string | null;
  readonly sourceId?: string | null;
  readonly party?: 'person' | 'company' | 'unknown';
  readonly categories?: readonly string[];
  readonly state?: 'active' | 'archived' | 'unknown';
  readonly number?: string | null;
  readonly company?: string | null;
  readonly first?: string | null;
  readonly last?: string | null;
  readonly email?: string | null;
  readonly phone?: string | null;
  readonly postalCode?: string | null;
  readonly city?: string | null;
  readonly address?: string | null;
  readonly parent?: SeedReference;
}

function contact(key: string, init: ContactInit): SeedRecord {
  return {
    key: `contact:${key}`,
    kind: 'contact',
    displayName: init.name,
    sourceId: init.sourceId === undefined ? `ADR-${key.toUpperCase()}` : init.sourceId,
    data: {
      partyKind: init.party ?? 'company',
      sourceCategories: init.categories ?? ['Kunde'],
      archiveState: init.state ?? 'active',
      number: init.number ?? null,
      companyName: init.company ?? null,
      firstName: init.first ?? null,
      lastName: init.last ?? null,
      email: init.email ?? null,
      phone: init.phone ?? null,
      postalCode: init.postalCode ?? null,
      city: init.city ?? null,
      addressText: init.address ?? null,
      parentContact: init.parent ?? none,
    },
  };
}

const contacts: readonly SeedRecord[] = [
  contact('meissner', {
    name: 'Gertrud Meißner',
    party: 'person',
    categories: ['Kunde', zeroWidthCategory],
    number: 'K-10017',
    first: 'Gertrud',
    last: 'Meißner',
    email: 'g.meissner@example.de',
    phone: '0351 4412 873',
    postalCode: '01309',
    city: 'Dresden',
    address: 'Schandauer Straße 12\r\n01309 Dresden\r\n2. OG, Klingel „Meißner/Wolf“',
  }),
  contact('lindenhof', {
    name: 'Wohnungsbaugenossenschaft Lindenhof eG',
    categories: ['Hausverwaltung', 'Kunde'],
    number: 'K-10002',
    company: 'Wohnungsbaugenossenschaft Lindenhof eG',
    email: 'technik@lindenhof-eg.example',
    phone: '0341 99 27 10',
    postalCode: '04177',
    city: 'Leipzig',
    address: 'Lützner Straße 88\n04177 Leipzig',
  }),
  contact('lindenhof-hausmeister', {
    name: 'Olaf Schütte (Hausmeister Lindenhof)',
    party: 'person',
    categories: ['Ansprechpartner'],
    number: 'K-10003',
    first: 'Olaf',
    last: 'Schütte',
    phone: '0172 5550 184',
    city: 'Leipzig',
    parent: to('contact:lindenhof'),
  }),
  contact('brueckner', {
    name: 'Sanitätshaus Brückner GmbH',
    categories: ['Händler'],
    number: 'K-10021',
    company: 'Sanitätshaus Brückner GmbH',
    email: 'einkauf@brueckner-sanitaet.example',
    postalCode: '09111',
    city: 'Chemnitz',
    address: 'Straße der Nationen 4\n09111 Chemnitz',
  }),
  contact('lehner', {
    name: 'Lehner Lifttechnik GmbH',
    categories: ['Lieferant'],
    number: 'L-20001',
    company: 'Lehner Lifttechnik GmbH',
    email: 'vertrieb@lehner-lift.example',
    phone: '0711 38 44 90',
    postalCode: '70565',
    city: 'Stuttgart',
  }),
  contact('woerle', {
    name: 'Schienenbau Wörle KG',
    categories: ['Lieferant'],
    number: 'L-20004',
    company: 'Schienenbau Wörle KG',
    postalCode: '86150',
    city: 'Augsburg',
    address: 'Gewerbepark Süd 7\r86150 Augsburg\rTor 3',
  }),
  contact('sonnenschein', {
    name: 'Pflegedienst Sonnenschein Kögel & Partner',
    categories: ['Kunde', 'Pflegeeinrichtung'],
    number: 'K-10045',
    company: 'Pflegedienst Sonnenschein Kögel & Partner',
    phone: '0365 7120 33',
    postalCode: '07545',
    city: 'Gera',
  }),
  contact('oesswald', {
    name: 'Heinz-Jürgen Ößwald',
    party: 'person',
    categories: ['Kunde'],
    state: 'archived',
    number: 'K-09871',
    first: 'Heinz-Jürgen',
    last: 'Ößwald',
    postalCode: '08056',
    city: 'Zwickau',
  }),
  contact('weiss', {
    name: 'Dr. Anneliese Weiß',
    party: 'person',
    categories: ['Interessent'],
    number: 'K-10101',
    first: 'Anneliese',
    last: 'Weiß',
    email: 'a.weiss@example.org',
    postalCode: '99084',
    city: 'Erfurt',
  }),
  contact('krueger', {
    name: 'Familie Krüger',
    party: 'unknown',
    categories: ['Kunde', zeroWidthCategory],
    state: 'unknown',
    number: 'K-10055',
    last: 'Krüger',
    postalCode: '06108',
    city: 'Halle (Saale)',
    parent: unresolved('K-10999'),
  }),
  contact('mueller-ambiguous', {
    name: 'Müller, Sohn',
    party: 'person',
    categories: ['Kunde'],
    number: 'K-10060',
    last: 'Müller',
    city: 'Plauen',
    parent: ambiguous('Müller'),
  }),
  contact('spoofed', {
    // The source holds a right-to-left override inside the name.
    name: 'Treppenlifte Nord \u202Ekcab-llaC',
    categories: ['Interessent'],
    number: 'K-10071',
    company: 'Treppenlifte Nord',
    phone: '040 \u202E123 456',
    postalCode: '20095',
    city: 'Hamburg',
  }),
  contact('zero-width', {
    name: 'Bäckerei\u200BSchwarz',
    categories: ['Kunde'],
    number: 'K-10072',
    company: 'Bäckerei Schwarz',
    email: 'info@baeckerei-schwarz.example\u200B',
    postalCode: '39104',
    city: 'Magdeburg',
    parent: restricted,
  }),
  contact('empty-name', {
    name: '',
    party: 'unknown',
    categories: ['Interessent'],
    state: 'unknown',
    number: '',
    city: '',
  }),
  contact('unnamed', {
    name: null,
    sourceId: null,
    party: 'unknown',
    categories: [],
    state: 'archived',
    number: 'K-00000',
  }),
  contact('tab-name', {
    name: 'Haus Abendrot\tSeniorenwohnen',
    categories: ['Pflegeeinrichtung'],
    number: 'K-10080',
    company: 'Haus Abendrot Seniorenwohnen gGmbH',
    postalCode: '02826',
    city: 'Görlitz',
  }),
  contact('straub', {
    name: 'Straub, Elfriede',
    party: 'person',
    categories: ['Kunde'],
    state: 'archived',
    number: 'K-08812',
    first: 'Elfriede',
    last: 'Straub',
    city: 'Bautzen',
    address: 'Löbauer Str. 3\u0085Hinterhaus',
  }),
  contact('rehazentrum', {
    name: 'Rehazentrum Elbaue',
    categories: ['Kunde', 'Pflegeeinrichtung'],
    number: 'K-10090',
    company: 'Rehazentrum Elbaue GmbH',
    email: 'haustechnik@rehazentrum-elbaue.example',
    postalCode: '01067',
    city: 'Dresden',
  }),
];

interface ProjectInit {
  readonly name: string | null;
  readonly number: string | null;
  readonly type: [string | null, string | null];
  readonly phase: [string | null, string | null];
  readonly status: [string | null, string | null];
  readonly le?: string | null;
  readonly state?: 'active' | 'archived' | 'unknown';
  readonly contact?: SeedReference;
}

function project(key: string, init: ProjectInit): SeedRecord {
  return {
    key: `project:${key}`,
    kind: 'project',
    displayName: init.name,
    sourceId: `PRJ-${key.toUpperCase()}`,
    data: {
      number: init.number,
      sourceTypeId: init.type[0],
      sourceTypeLabel: init.type[1],
      sourcePhaseId: init.phase[0],
      sourcePhaseLabel: init.phase[1],
      sourceBaseStatusCode: init.status[0],
      sourceBaseStatusLabel: init.status[1],
      leNumber: init.le ?? null,
      archiveState: init.state ?? 'active',
      contact: init.contact ?? none,
    },
  };
}

const neu: [string, string] = ['1', 'Neuanlage'];
const wartung: [string, string] = ['2', 'Wartung'];
const reparatur: [string, string] = ['3', 'Reparatur'];

const projects: readonly SeedRecord[] = [
  project('meissner-kurve', {
    name: 'Kurvenlift Meißner, Schandauer Str. 12',
    number: 'P-2023-0147',
    type: neu,
    phase: ['5', 'Abgeschlossen'],
    status: ['DONE', 'erledigt'],
    le: 'LE-2023-0147',
    contact: to('contact:meissner'),
  }),
  project('lindenhof-haus3', {
    name: 'Plattformlift Lindenhof Haus 3',
    number: 'P-2023-0212',
    type: neu,
    phase: ['4', 'Montage'],
    status: ['RUN', 'in Arbeit'],
    le: 'LE-2023-0212',
    contact: to('contact:lindenhof'),
  }),
  project('lindenhof-wartung', {
    name: 'Wartung 2023 Lindenhof (7 Anlagen)',
    number: 'P-2023-0031',
    type: wartung,
    phase: ['5', 'Abgeschlossen'],
    status: ['DONE', 'erledigt'],
    contact: to('contact:lindenhof'),
  }),
  project('sonnenschein-gerade', {
    name: 'Geradlift G120 Sonnenschein, Treppenhaus B',
    number: 'P-2024-0008',
    type: neu,
    phase: ['2', 'Angebot'],
    status: ['OPEN', 'offen'],
    contact: to('contact:sonnenschein'),
  }),
  project('oesswald-reparatur', {
    name: 'Reparatur Ladekontakt Ößwald',
    number: 'P-2022-0388',
    type: reparatur,
    phase: ['5', 'Abgeschlossen'],
    status: ['DONE', 'erledigt'],
    state: 'archived',
    contact: to('contact:oesswald'),
  }),
  project('krueger-aufmass', {
    name: 'Aufmaß Krüger – Treppe mit Wendel',
    number: 'P-2024-0019',
    type: neu,
    phase: ['1', 'Anfrage'],
    status: [null, null],
    state: 'unknown',
    contact: unresolved('Krueger, Halle'),
  }),
  project('rehazentrum', {
    name: 'Plattformlift Rehazentrum Elbaue',
    number: 'P-2023-0260',
    type: neu,
    phase: ['3', 'Auftrag'],
    status: ['RUN', 'in Arbeit'],
    le: '',
    contact: to('contact:rehazentrum'),
  }),
  project('ohne-name', {
    name: null,
    number: 'P-2021-0001',
    type: [null, null],
    phase: [null, null],
    status: [null, null],
    state: 'archived',
    contact: ambiguous('Schulze'),
  }),
  project('weiss-angebot', {
    name: 'Angebot Sitzlift Weiß',
    number: 'P-2024-0033',
    type: neu,
    phase: ['2', 'Angebot'],
    status: ['OPEN', 'offen'],
    contact: to('contact:weiss'),
  }),
];

interface InvoiceInit {
  readonly name: string | null;
  readonly number: string | null;
  readonly type?: [string | null, string | null];
  readonly payment: string | null;
  readonly status?: string | null;
  readonly issued: string | null;
  readonly due?: string | null;
  readonly paid?: string | null;
  readonly net: ReturnType<typeof amount>;
  readonly gross: ReturnType<typeof amount>;
  readonly open?: ReturnType<typeof amount>;
  readonly contact?: SeedReference;
  readonly project?: SeedReference;
  readonly original?: SeedReference;
}

function invoice(key: string, init: InvoiceInit): SeedRecord {
  const type = init.type ?? ['10', 'Rechnung'];
  return {
    key: `invoice:${key}`,
    kind: 'invoice',
    displayName: init.name,
    sourceId: `BEL-${key.toUpperCase()}`,
    data: {
      number: init.number,
      sourceDocumentTypeId: type[0],
      sourceDocumentType: type[1],
      sourcePaymentStatus: init.payment,
      sourceDocumentStatus: init.status ?? 'gebucht',
      issueDateRaw: init.issued,
      dueDateRaw: init.due ?? null,
      paidAtRaw: init.paid ?? null,
      net: init.net,
      gross: init.gross,
      openGross: init.open ?? noAmount,
      contact: init.contact ?? none,
      project: init.project ?? none,
      originalDocument: init.original ?? none,
    },
  };
}

const invoices: readonly SeedRecord[] = [
  invoice('re-0042', {
    name: 'Rechnung RE-2023-0042 Meißner',
    number: 'RE-2023-0042',
    payment: 'bezahlt',
    issued: '03.02.2023',
    due: '17.02.2023',
    paid: '15.02.2023',
    net: eur('1.037,39 EUR', '1037.39'),
    gross: eur('1.234,50 EUR', '1234.5'),
    open: eur('0,00 EUR', '0'),
    contact: to('contact:meissner'),
    project: to('project:meissner-kurve'),
    original: to('document:re-0042'),
  }),
  invoice('re-0107', {
    name: 'Abschlagsrechnung Lindenhof Haus 3',
    number: 'RE-2023-0107',
    type: ['11', 'Abschlagsrechnung'],
    payment: 'teilbezahlt',
    issued: '2023-09-14',
    due: '2023-10-14',
    net: eur('12.605,04', '12605.04'),
    gross: eur('15.000,00 €', '15000'),
    open: eur('5.000,00 €', '5000'),
    contact: to('contact:lindenhof'),
    project: to('project:lindenhof-haus3'),
    original: to('document:re-0107'),
  }),
  invoice('gs-0003', {
    name: 'Gutschrift GS-2023-0003 Meißner',
    number: 'GS-2023-0003',
    type: ['20', 'Gutschrift'],
    payment: 'verrechnet',
    issued: '28.02.2023',
    net: eur('-1.037,39', '-1037.39'),
    gross: eur('-1.234,50 EUR', '-1234.5'),
    contact: to('contact:meissner'),
    project: to('project:meissner-kurve'),
    original: unresolved('GS-2023-0003.pdf'),
  }),
  invoice('re-0155', {
    name: 'Wartungsrechnung Lindenhof 2023',
    number: 'RE-2023-0155',
    payment: 'offen',
    issued: 'Nov. 23',
    due: 'sofort',
    net: amount('ca. 500', null, null),
    gross: amount('595,- inkl. MwSt', null, 'EUR'),
    open: amount('595,-', null, null),
    contact: to('contact:lindenhof'),
    project: to('project:lindenhof-wartung'),
    original: to('document:re-0155'),
  }),
  invoice('re-0201', {
    name: 'Rechnung Reparatur Ößwald',
    number: 'RE-2022-0201',
    payment: 'Mahnstufe 2',
    status: 'storniert?',
    issued: '12.12.2022',
    due: '26.12.2022',
    net: eur('251,26', '251.26'),
    gross: eur('299,00', '299'),
    open: eur('299,00', '299'),
    contact: to('contact:oesswald'),
    project: to('project:oesswald-reparatur'),
    original: to('document:re-0201-scan'),
  }),
  invoice('re-0300', {
    name: 'Schlussrechnung Rehazentrum Elbaue',
    number: 'RE-2024-0300',
    type: ['12', 'Schlussrechnung'],
    payment: 'offen',
    issued: '05.03.2024',
    due: '19.03.2024',
    net: eur('1.000.000,50', '1000000.5'),
    gross: eur('1.190.000,60', '1190000.6'),
    open: eur('1.190.000,60', '1190000.6'),
    contact: to('contact:rehazentrum'),
    project: to('project:rehazentrum'),
    original: ambiguous('RE-2024-0300'),
  }),
  invoice('re-unbekannt', {
    name: null,
    number: null,
    type: [null, null],
    payment: null,
    status: null,
    issued: null,
    net: noAmount,
    gross: amount(null, '49.9', null),
    contact: restricted,
    project: none,
  }),
  invoice('re-0099', {
    name: 'Rechnung Ersatzteile Sonnenschein',
    number: 'RE-2023-0099',
    payment: 'bezahlt',
    issued: '21.06.2023',
    paid: '30.06.2023 (Bar)',
    net: eur('84,03', '84.03'),
    gross: eur('100,00', '100'),
    contact: to('contact:sonnenschein'),
    project: to('project:sonnenschein-gerade'),
    original: to('document:re-0099'),
  }),
];

interface DocumentInit {
  readonly name: string | null;
  readonly number: string | null;
  readonly type: [string | null, string | null];
  readonly status?: string | null;
  readonly created: string | null;
  readonly file: string | null;
  readonly content: SeedContent;
  readonly contact?: SeedReference;
  readonly project?: SeedReference;
  readonly invoice?: SeedReference;
}

function document(key: string, init: DocumentInit): SeedRecord {
  return {
    key: `document:${key}`,
    kind: 'document',
    displayName: init.name,
    sourceId: `DOK-${key.toUpperCase()}`,
    data: {
      number: init.number,
      sourceDocumentTypeId: init.type[0],
      sourceDocumentType: init.type[1],
      sourceDocumentStatus: init.status ?? 'archiviert',
      createdAtRaw: init.created,
      fileName: init.file,
      contact: init.contact ?? none,
      project: init.project ?? none,
      invoice: init.invoice ?? none,
      content: init.content,
    },
  };
}

const rechnung: [string, string] = ['10', 'Rechnung'];

const documents: readonly SeedRecord[] = [
  document('re-0042', {
    name: 'RE-2023-0042 Meißner.pdf',
    number: 'D-2023-0311',
    type: rechnung,
    created: '03.02.2023 10:14',
    file: 'RE-2023-0042.pdf',
    contact: to('contact:meissner'),
    project: to('project:meissner-kurve'),
    invoice: to('invoice:re-0042'),
    content: {
      state: 'available',
      title: 'Rechnung RE-2023-0042',
      lines: [
        'Hallwerk Treppenlifte GmbH, Dresden',
        'An: Gertrud Meißner, Schandauer Straße 12, 01309 Dresden',
        'Kurvenlift K300, Montage und Inbetriebnahme',
        'Netto 1.037,39 EUR, USt. 19 % 197,11 EUR',
        'Gesamtbetrag 1.234,50 EUR',
      ],
    },
  }),
  document('re-0107', {
    name: 'Abschlag Lindenhof Haus 3',
    number: 'D-2023-0502',
    type: ['11', 'Abschlagsrechnung'],
    created: '14.09.2023',
    file: 'RE-2023-0107.pdf',
    contact: to('contact:lindenhof'),
    project: to('project:lindenhof-haus3'),
    invoice: to('invoice:re-0107'),
    content: {
      state: 'available',
      title: 'Abschlagsrechnung RE-2023-0107',
      lines: [
        'Wohnungsbaugenossenschaft Lindenhof eG, Lützner Straße 88, 04177 Leipzig',
        'Plattformlift Haus 3, 1. Abschlag gemäß Auftrag vom 02.08.2023',
        'Gesamtbetrag 15.000,00 EUR',
      ],
    },
  }),
  document('re-0155', {
    name: 'Wartungsrechnung Lindenhof 2023',
    number: 'D-2023-0618',
    type: rechnung,
    created: 'Nov. 2023',
    file: 'RE-2023-0155.pdf',
    contact: to('contact:lindenhof'),
    project: to('project:lindenhof-wartung'),
    invoice: to('invoice:re-0155'),
    content: {
      state: 'available',
      title: 'Wartungsrechnung RE-2023-0155',
      lines: ['Jahreswartung 7 Anlagen nach Wartungsvertrag WV-0007', 'Pauschal ca. 500 EUR netto'],
    },
  }),
  document('re-0099', {
    name: 'Rechnung Ersatzteile Sonnenschein',
    number: 'D-2023-0401',
    type: rechnung,
    created: '21.06.2023',
    file: 'RE-2023-0099.pdf',
    contact: to('contact:sonnenschein'),
    project: to('project:sonnenschein-gerade'),
    invoice: to('invoice:re-0099'),
    content: {
      state: 'available',
      title: 'Rechnung RE-2023-0099',
      lines: ['1 x Sitzgurt mit Gurtschloss', '1 x Fernbedienung Funk 433 MHz'],
    },
  }),
  document('aufmass-meissner', {
    name: 'Aufmaß Treppe Meißner',
    number: 'D-2022-1190',
    type: ['30', 'Aufmaßprotokoll'],
    created: '14.11.2022',
    file: 'Aufmaß Treppe Meißner.pdf',
    contact: to('contact:meissner'),
    project: to('project:meissner-kurve'),
    content: {
      state: 'available',
      title: 'Aufmaßprotokoll Treppe Meißner',
      lines: [
        'Treppe: viertelgewendelt links, 16 Stufen, Steigung 18,5 cm',
        'Laufbreite 92 cm, Kurvenradius innen ca. 300 mm',
        'Schiene: Fahrschiene Alu, 2 Kurven, Parkposition oben',
      ],
    },
  }),
  document('re-0201-scan', {
    name: 'Scan Rechnung Ößwald',
    number: 'D-2022-1301',
    type: rechnung,
    status: 'gescannt',
    created: '12/2022',
    file: 'Scan_0007.tif',
    contact: to('contact:oesswald'),
    invoice: to('invoice:re-0201'),
    content: { state: 'unsupported' },
  }),
  document('lieferschein-woerle', {
    name: 'Lieferschein Wörle 2023-118',
    number: 'D-2023-0877',
    type: ['40', 'Lieferschein'],
    created: '02.10.2023',
    file: 'LS-2023-118.pdf',
    project: to('project:lindenhof-haus3'),
    content: { state: 'missing' },
  }),
  document('foto-krueger', {
    name: 'Fotos Treppe Krüger',
    number: null,
    type: ['90', 'Sonstiges'],
    status: null,
    created: null,
    file: null,
    contact: unresolved('K-10055 / Krüger'),
    content: { state: 'unlinked' },
  }),
  document('ohne-name', {
    name: '',
    number: 'D-0000-0000',
    type: [null, null],
    created: '',
    file: '',
    contact: restricted,
    project: ambiguous('P-2023'),
    content: { state: 'missing' },
  }),
];

const longLiftDescription =
  'Kurvenlift für innen liegende Treppen mit Wendeln und Zwischenpodesten. Sitz mit ' +
  'Armlehnen und Fußstütze, elektrisch drehbar an der oberen Haltestelle, Sicherheitsgurt, ' +
  'Schlüsselschalter. Fahrschiene aus eloxiertem Aluminium, Doppelrohr, eng an der Wand ' +
  'geführt; Akkubetrieb mit Ladekontakten an beiden Haltestellen, damit der Lift auch bei ' +
  'Stromausfall fährt. Tragkraft 125 kg, Geschwindigkeit bis 0,15 m/s.\r\n' +
  'Hinweis aus dem Altsystem: Preis gilt nur mit Montage durch eigenes Personal.';

const longPlatformDescription =
  'Plattformlift für Rollstuhlfahrer an geraden und gewendelten Treppen, ' +
  'Plattform 800 × 1000 mm, Auffahrrampen und Schranken automatisch. Für Innen- und ' +
  'Außenbereiche (IP 54). Steuerung über Funk und Ruftaster an jeder Haltestelle; ' +
  'Notabsenkung von Hand. Tragkraft 300 kg.\n\nAus dem Datenblatt übernommen, Stand 2019.';

interface ArticleInit {
  readonly name: string | null;
  readonly number: string | null;
  readonly category: string | null;
  readonly manufacturer?: string | null;
  readonly manufacturerNumber?: string | null;
  readonly unit?: string | null;
  readonly description?: string | null;
  readonly purchase?: ReturnType<typeof amount>;
  readonly list?: ReturnType<typeof amount>;
  readonly supplier?: SeedReference;
  readonly group: 'lift' | 'parts-and-accessories' | 'unclassified';
}

function article(key: string, init: ArticleInit): SeedRecord {
  return {
    key: `article:${key}`,
    kind: 'article',
    displayName: init.name,
    sourceId: `ART-${key.toUpperCase()}`,
    data: {
      number: init.number,
      category: init.category,
      manufacturer: init.manufacturer ?? null,
      manufacturerNumber: init.manufacturerNumber ?? null,
      unit: init.unit ?? 'Stk',
      description: init.description ?? null,
      purchasePrice: init.purchase ?? noAmount,
      listPrice: init.list ?? noAmount,
      supplier: init.supplier ?? none,
      targetGroup: init.group,
    },
  };
}

const articles: readonly SeedRecord[] = [
  article('k300', {
    name: 'Kurvenlift K300',
    number: 'LIFT-K300',
    category: 'Treppenlift',
    manufacturer: 'Lehner Lifttechnik',
    manufacturerNumber: 'K300-STD',
    description: longLiftDescription,
    purchase: eur('6.480,00', '6480'),
    list: eur('9.890,00 EUR', '9890'),
    supplier: to('contact:lehner'),
    group: 'lift',
  }),
  article('g120', {
    name: 'Geradlift G120',
    number: 'LIFT-G120',
    category: 'Treppenlift',
    manufacturer: 'Lehner Lifttechnik',
    manufacturerNumber: 'G120',
    description: 'Sitzlift für gerade Treppen bis 6 m Fahrweg. Tragkraft 120 kg.',
    purchase: eur('2.950,00', '2950'),
    list: eur('4.690,00', '4690'),
    supplier: to('contact:lehner'),
    group: 'lift',
  }),
  article('pl900', {
    name: 'Plattformlift PL-900',
    number: 'LIFT-PL900',
    category: 'Plattformlift',
    manufacturer: 'Lehner Lifttechnik',
    description: longPlatformDescription,
    purchase: amount('auf Anfrage', null, null),
    list: amount('ab 14.900', '14900', null),
    supplier: to('contact:lehner'),
    group: 'lift',
  }),
  article('schiene-1m', {
    name: 'Fahrschiene Alu 1 m',
    number: 'SCH-ALU-1000',
    category: 'Schiene',
    manufacturer: 'Schienenbau Wörle',
    manufacturerNumber: 'WÖ-1000-E6',
    unit: 'lfm',
    purchase: eur('118,40', '118.4'),
    list: eur('189,00', '189'),
    supplier: to('contact:woerle'),
    group: 'parts-and-accessories',
  }),
  article('schiene-kurve', {
    name: 'Kurvenstück 90° Innenradius 300 mm',
    number: 'SCH-KRV-300',
    category: 'Schiene',
    manufacturer: 'Schienenbau Wörle',
    purchase: eur('312,00', '312'),
    list: eur('498,00', '498'),
    supplier: ambiguous('Wörle'),
    group: 'parts-and-accessories',
  }),
  article('akku', {
    name: 'Akku-Satz 24 V 7 Ah',
    number: 'ET-AKKU-24-7',
    category: 'Ersatzteil',
    manufacturer: 'Lehner Lifttechnik',
    purchase: eur('64,90', '64.9'),
    list: eur('119,00', '119'),
    supplier: to('contact:lehner'),
    group: 'parts-and-accessories',
  }),
  article('ladekontakt', {
    name: 'Ladekontakt oben/unten (Paar)',
    number: 'ET-LADE-02',
    category: 'Ersatzteil',
    purchase: eur('21,50', '21.5'),
    list: amount('ca. 40', null, 'EUR'),
    supplier: unresolved('L-20099'),
    group: 'parts-and-accessories',
  }),
  article('gurt', {
    name: 'Sitzgurt mit Gurtschloss',
    number: 'ZUB-GURT',
    category: 'Zubehör',
    purchase: eur('18,20', '18.2'),
    list: eur('39,90', '39.9'),
    group: 'parts-and-accessories',
  }),
  article('funk', {
    name: 'Fernbedienung Funk 433 MHz',
    number: 'ZUB-FB-433',
    category: 'Zubehör',
    manufacturer: 'Lehner Lifttechnik',
    purchase: eur('32,00', '32'),
    list: eur('59,00', '59'),
    supplier: restricted,
    group: 'parts-and-accessories',
  }),
  article('altbestand', {
    name: null,
    number: 'ALT-0815',
    category: null,
    unit: null,
    purchase: noAmount,
    list: amount('-', null, null),
    group: 'unclassified',
  }),
  article('spezial', {
    name: 'Sonderanfertigung\u200B Armlehne',
    number: 'SO-ARM',
    category: 'Zubehör',
    description: 'Zeile 1\rZeile 2 (einzelnes CR aus dem Altsystem)',
    group: 'unclassified',
  }),
];

function service(
  key: string,
  name: string | null,
  number: string | null,
  unit: string | null,
  price: ReturnType<typeof amount>,
  description: string | null = null,
): SeedRecord {
  return {
    key: `service:${key}`,
    kind: 'service',
    displayName: name,
    sourceId: `LST-${key.toUpperCase()}`,
    data: { number, unit, description, price },
  };
}

const services: readonly SeedRecord[] = [
  service(
    'montage-gerade',
    'Montage Geradlift, pauschal',
    'LST-100',
    'pauschal',
    eur('890,00', '890'),
  ),
  service(
    'montage-kurve',
    'Montage Kurvenlift inkl. Einweisung',
    'LST-110',
    'pauschal',
    eur('1.450,00', '1450'),
    'Montage durch zwei Monteure, Anschluss an vorhandene Steckdose (bauseits), Probefahrt, ' +
      'Einweisung der Nutzerin oder des Nutzers und der Angehörigen, Übergabeprotokoll. ' +
      'Nicht enthalten: Maurer- und Elektroarbeiten, Entsorgung eines Altlifts, Anfahrt außerhalb ' +
      'der Zone 1. Termine nach Absprache; Wartezeiten über 30 Minuten werden nach Aufwand berechnet.',
  ),
  service(
    'wartung',
    'Wartung jährlich nach Herstellervorgabe',
    'LST-200',
    'Stk',
    eur('189,00 €', '189'),
  ),
  service('stunde', 'Techniker-Stunde', 'LST-300', 'Std', amount('89,00 € / Std.', '89', 'EUR')),
  service('anfahrt', 'Anfahrt Zone 2', 'LST-310', 'pauschal', amount('ca. 45', null, null)),
  service(
    'notdienst',
    'Notdienst Wochenende',
    'LST-320',
    '',
    amount('+ 50 % Zuschlag', null, null),
  ),
];

function maintenance(
  key: string,
  name: string | null,
  init: {
    readonly number: string | null;
    readonly status: string | null;
    readonly description?: string | null;
    readonly next: string | null;
    readonly interval: string | null;
    readonly term: string | null;
    readonly contact?: SeedReference;
    readonly project?: SeedReference;
  },
): SeedRecord {
  return {
    key: `maintenanceContract:${key}`,
    kind: 'maintenanceContract',
    displayName: name,
    sourceId: `WV-${key.toUpperCase()}`,
    data: {
      number: init.number,
      sourceStatus: init.status,
      description: init.description ?? null,
      nextDateRaw: init.next,
      intervalRaw: init.interval,
      termRaw: init.term,
      contact: init.contact ?? none,
      project: init.project ?? none,
    },
  };
}

const maintenanceContracts: readonly SeedRecord[] = [
  maintenance('meissner', 'Wartungsvertrag Meißner Kurvenlift', {
    number: 'WV-0012',
    status: 'aktiv',
    next: '15.04.2024',
    interval: '12 Monate',
    term: 'bis auf Widerruf',
    contact: to('contact:meissner'),
    project: to('project:meissner-kurve'),
  }),
  maintenance('lindenhof', 'Rahmenvertrag Wartung Lindenhof', {
    number: 'WV-0007',
    status: 'aktiv',
    description:
      'Jährliche Wartung aller sieben Anlagen der Genossenschaft (Haus 1 bis 7), einschließlich ' +
      'Sichtprüfung der Schienen, Prüfung der Sicherheitseinrichtungen, Akkutest und ' +
      'Protokoll. Störungsbeseitigung innerhalb von 48 Stunden an Werktagen; Ersatzteile werden ' +
      'gesondert berechnet. Kündigung mit drei Monaten Frist zum Jahresende.\r\n' +
      'Ansprechpartner vor Ort: Hausmeister Herr Schütte.',
    next: 'KW 11/2024',
    interval: 'jährlich',
    term: '2022–2025',
    contact: to('contact:lindenhof'),
    project: to('project:lindenhof-wartung'),
  }),
  maintenance('oesswald', 'Wartung Ößwald (gekündigt)', {
    number: 'WV-0003',
    status: 'gekündigt',
    next: '',
    interval: '12 Monate',
    term: 'bis 31.12.2022',
    contact: to('contact:oesswald'),
    project: restricted,
  }),
  maintenance('sonnenschein', 'Wartung Pflegedienst Sonnenschein', {
    number: 'WV-0019',
    status: 'ruhend?',
    next: null,
    interval: '6 Mon.',
    term: null,
    contact: to('contact:sonnenschein'),
    project: unresolved('P-2021-0115'),
  }),
  maintenance('ohne', null, {
    number: null,
    status: null,
    next: null,
    interval: null,
    term: null,
  }),
];

/** The hand-written part of the import, in source file order per kind. */
export const seedRecords: readonly SeedRecord[] = [
  ...contacts,
  ...projects,
  ...invoices,
  ...documents,
  ...articles,
  ...services,
  ...maintenanceContracts,
];

const partNames = [
  'Laufrolle',
  'Führungsrolle',
  'Zahnrad',
  'Motorbremse',
  'Endschalter',
  'Steuerplatine',
  'Sitzpolster',
  'Fußplatte',
  'Armlehne',
  'Sicherheitsleiste',
  'Ladegerät',
  'Getriebemotor',
  'Kabelschlepp',
  'Schienenstütze',
  'Abdeckkappe',
  'Drehsitz-Mechanik',
  'Not-Halt-Taster',
  'Ruftaster',
  'Schlüsselschalter',
  'Übergangsstück',
];
const partVariants = [
  'Typ A',
  'Typ B',
  'für K300',
  'für G120',
  'für PL-900',
  'universal',
  'verstärkt',
];
const partMakers = ['Lehner Lifttechnik', 'Schienenbau Wörle', 'Kögel Antriebe', null];

/** Spare parts of the catalogue, enough of them to page deeply. */
export function generatedArticles(count: number): SeedRecord[] {
  const records: SeedRecord[] = [];
  for (let index = 0; index < count; index += 1) {
    const part = partNames[index % partNames.length] as string;
    const variant = partVariants[
      Math.floor(index / partNames.length) % partVariants.length
    ] as string;
    const series = Math.floor(index / (partNames.length * partVariants.length));
    const number = `ET-${String(10000 + index)}`;
    const cents = 450 + ((index * 7919) % 45000);
    const euros = Math.floor(cents / 100);
    const rest = cents % 100;
    const decimal =
      rest === 0 ? String(euros) : `${euros}.${String(rest).padStart(2, '0').replace(/0$/, '')}`;
    const raw = `${euros.toLocaleString('de-DE')},${String(rest).padStart(2, '0')}`;
    records.push({
      key: `article:generated-${index}`,
      kind: 'article',
      displayName: `${part} ${variant}, Serie ${series + 1}`,
      sourceId: number,
      data: {
        number,
        category: 'Ersatzteil',
        manufacturer: partMakers[index % partMakers.length] ?? null,
        manufacturerNumber: index % 3 === 0 ? null : `M-${(index * 31) % 99991}`,
        unit: 'Stk',
        description: null,
        purchasePrice: noAmount,
        listPrice: amount(raw, decimal, 'EUR'),
        supplier: index % 5 === 0 ? to('contact:lehner') : none,
        targetGroup: 'parts-and-accessories',
      },
    });
  }
  return records;
}
