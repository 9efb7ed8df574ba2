import { describe, expect, it } from 'vitest';
import { erpCollections, type ErpCollection, type ErpRecord } from '../contract';
import { recordFixture } from '../contract/test-support/erp-fixtures';
import { areaCollections, erpAreas } from '../controller/erp-areas';
import { areaLabels } from './area-labels';
import { collectionView, quoteSummary, recordHeading } from './collection-views';

type Fixture = Record<string, unknown>;
const record = (collection: ErpCollection, overrides: Fixture = {}) =>
  ({ ...recordFixture(collection), ...overrides }) as unknown as ErpRecord;

function facts(collection: ErpCollection, value: ErpRecord): Record<string, string> {
  return Object.fromEntries(
    collectionView(collection)
      .facts.filter((fact) => fact.when === undefined || fact.when(value))
      .map((fact) => [fact.label, fact.text(value)]),
  );
}
function cells(collection: ErpCollection, value: ErpRecord): string[] {
  return collectionView(collection).columns.map((column) => column.cell(value));
}

describe('areas', () => {
  it('label every area and show each collection in exactly one area', () => {
    expect(erpAreas.map((area) => areaLabels[area].label)).toEqual([
      'Auftragsabwicklung',
      'Artikel & Lager',
      'Rechnungen & Zahlungen',
      'Dokumente & Vorlagen',
      'Ausschreibungen',
      'Eingangsrechnungen',
      'HERO-Übernahme',
      'Versand & Schnittstellen',
      'Firma & Einstellungen',
    ]);
    expect(erpAreas.flatMap((area) => areaCollections(area)).sort()).toEqual(
      [...erpCollections].sort(),
    );
  });

  it('offer search only where the list query takes it', () => {
    const searchable = erpCollections.filter((name) => collectionView(name).search);
    expect(searchable).toEqual([
      'articles',
      'orders',
      'invoices',
      'documents',
      'templates',
      'text-blocks',
      'tenders',
      'hero-objects',
    ]);
  });
});

describe('columns', () => {
  it.each<[ErpCollection, Fixture, string[]]>([
    [
      'articles',
      {},
      ['TL-100', 'Sitzlift Gerade Ausführung', 'Liftanlage', '8.900,00 €', '3 Stück'],
    ],
    [
      'articles',
      { onHandMilli: null },
      ['TL-100', 'Sitzlift Gerade Ausführung', 'Liftanlage', '8.900,00 €', '–'],
    ],
    [
      'stock-movements',
      {},
      ['14.03.2025, 10:30', 'ER-220 · Laufschiene 2 m', 'Entnahme', '−2', '14', 'Auftragsposition'],
    ],
    [
      'orders',
      { number: null },
      ['–', 'Treppenlift Einbau Familie Weiß', 'Neue Liftanlage', 'Familie Weiß', 'Eingeplant'],
    ],
    [
      'invoices',
      {},
      ['RE-2025-00042', 'Ausgangsrechnung', '(kein Leserecht)', '285,60 €', 'Teilbezahlt'],
    ],
    [
      'invoices',
      { number: null, externalNumber: 'K-77' },
      ['K-77', 'Ausgangsrechnung', '(kein Leserecht)', '285,60 €', 'Teilbezahlt'],
    ],
    [
      'invoices',
      { number: null },
      ['Entwurf', 'Ausgangsrechnung', '(kein Leserecht)', '285,60 €', 'Teilbezahlt'],
    ],
    [
      'tenders',
      { internalNumber: null, reference: null },
      [
        'Aufzugsmodernisierung Rathaus Süd',
        'Keine interne Nr.',
        '–',
        '15.04.2025',
        '–',
        'In Vorbereitung',
      ],
    ],
    ['company', { city: null }, ['Hallwerk Treppenlifte GmbH', '–', 'DE123456789']],
  ])('%s %j', (collection, overrides, expected) => {
    expect(cells(collection, record(collection, overrides))).toEqual(expected);
  });

  it('head the record panel with the first column', () => {
    expect(recordHeading('outbox', record('outbox'))).toBe('E-Mail');
  });
});

describe('facts', () => {
  it('of an order: released state, sum and quote', () => {
    expect(facts('orders', record('orders', { workflowConfirmed: false, totals: null }))).toEqual({
      Status: 'Eingeplant (Ablauf nicht fachlich freigegeben)',
      Verantwortlich: 'Jörg Straßner',
      Fällig: '30.04.2025',
      Summe: 'Nach Freigabe des Finanzprofils',
      Angebot: 'Fassung 2 · 10.591,00 € brutto · aktuell',
      Notizen: 'Zugang über den Hof.',
    });
    expect(facts('orders', record('orders')).Summe).toBe('10.591,00 € brutto · 8.900,00 € netto');
  });

  it('of a quote in each of its standings', () => {
    const latest = {
      documentId: '0b6f3c1e-2d4a-4e5f-8a9b-1c2d3e4f5a6b',
      version: 3,
      sha256: 'a'.repeat(64),
      netCents: 100000,
      taxCents: 19000,
      grossCents: 119000,
      current: false,
    };
    expect(quoteSummary(null)).toBe('Noch kein Angebot');
    expect(quoteSummary({ latest, accepted: null })).toBe(
      'Fassung 3 · 1.190,00 € brutto · veraltet – Positionen geändert, neue Fassung erstellen',
    );
    const accepted = { ...latest, version: 2, acceptedAt: '2025-05-02T12:00:00.000Z' };
    expect(quoteSummary({ latest, accepted })).toBe(
      'Fassung 2 über 1.190,00 € brutto angenommen 02.05.2025, 14:00',
    );
  });

  it('of an invoice: the template line except for incoming ones, the deviation only when confirmed', () => {
    const issued = facts('invoices', record('invoices'));
    expect(issued).toMatchObject({
      DATEV: 'Übergeben',
      Vorlage: 'Fassung 4',
      Steuerabweichung: 'Bestätigt 14.03.2025, 10:30: Rundung beim Lieferanten',
      Notizen: '–',
    });
    const draft = facts(
      'invoices',
      record('invoices', { state: 'draft', template: null, taxConfirmation: null, datev: null }),
    );
    expect(draft).toMatchObject({ DATEV: 'Nicht übergeben', Vorlage: 'Wahl beim Ausstellen' });
    expect(draft).not.toHaveProperty('Steuerabweichung');
    expect(facts('invoices', record('invoices', { state: 'paid', template: null })).Vorlage).toBe(
      'Standardlayout',
    );
    expect(facts('invoices', record('invoices', { kind: 'incoming' }))).not.toHaveProperty(
      'Vorlage',
    );
  });

  it('of an intake item: warnings and the document’s tax groups', () => {
    const item = record('intake', {
      extracted: {
        ...(recordFixture('intake').extracted as Fixture),
        taxGroups: [
          { basisPoints: 1900, categoryCode: 'S', netCents: 100000, taxCents: 19000 },
          { basisPoints: null, categoryCode: null, netCents: 5000, taxCents: 350 },
        ],
      },
    });
    expect(facts('intake', item)).toMatchObject({
      Hinweise: 'Angaben fehlen',
      Rechnungsnummer: 'SK-8812',
      'Steuergruppen laut Beleg':
        '19,00 %: 1.000,00 € netto, 190,00 € Steuer · Satz ?: 50,00 € netto, 3,50 € Steuer',
    });
    const bare = record('intake', {
      warnings: [],
      extracted: { ...(recordFixture('intake').extracted as Fixture), taxGroups: [] },
    });
    expect(facts('intake', bare)).toMatchObject({
      Hinweise: 'Keine',
      'Steuergruppen laut Beleg': 'Nicht ausgelesen',
    });
  });

  it('of a company: the address from its present parts', () => {
    expect(facts('company', record('company')).Anschrift).toBe(
      'Mühlenstraße 12, 44135 Dortmund, DE',
    );
    const partial = record('company', { street: null, postalCode: null, countryCode: null });
    expect(facts('company', partial).Anschrift).toBe('Dortmund');
    const none = record('company', {
      street: null,
      postalCode: null,
      city: null,
      countryCode: null,
    });
    expect(facts('company', none).Anschrift).toBe('–');
  });

  it('of a HERO object and a stock movement', () => {
    expect(facts('hero-objects', record('hero-objects'))['Inhalts-Prüfsumme']).toMatch(/^.{16}…$/);
    expect(facts('hero-objects', record('hero-objects')).Herkunft).toMatch(
      /^HERO (Kunden|Projekte|Dokumente) \S/,
    );
    expect(facts('stock-movements', record('stock-movements', { orderItemId: null })).Bezug).toBe(
      'Auftrag (vor Positionsbindung)',
    );
    expect(
      facts('stock-movements', record('stock-movements', { orderItemId: null, orderId: null }))
        .Bezug,
    ).toBe('Lager');
  });

  it('name record members that exist, so change marks can find them', () => {
    for (const collection of erpCollections) {
      const members = Object.keys(recordFixture(collection));
      for (const fact of collectionView(collection).facts) {
        expect({
          collection,
          fact: fact.label,
          unknown: fact.members.filter((name) => !members.includes(name)),
        }).toEqual({
          collection,
          fact: fact.label,
          unknown: [],
        });
      }
    }
  });
});
