// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ErpDocumentContent } from '../../foundation/api';
import type { ErpCollection, ErpRecord, TemplateVersionRecord } from '../contract';
import { ids, recordFixture } from '../contract/test-support/erp-fixtures';
import { axeViolations } from '../screens/test-support/screen-harness';
import type { CardLoader } from './card-loader';
import {
  clarificationGroups,
  clarificationSummary,
  groupHeading,
  positionList,
} from './clarification';
import { DocumentViewer, documentFailureText, sizeText } from './document-viewer';
import { RecordCards } from './record-cards';

afterEach(cleanup);

// jsdom has no object URLs: count what is made and released.
let made: { url: string; blob: Blob }[];
let released: string[];
beforeEach(() => {
  made = [];
  released = [];
  URL.createObjectURL = vi.fn((blob: Blob) => {
    const url = `blob:test/${made.length + 1}`;
    made.push({ url, blob });
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => {
    released.push(url);
  });
});

const encoder = new TextEncoder();
const content = (
  contentType: ErpDocumentContent['contentType'],
  text: string,
  fileName = 'Beleg.pdf',
): ErpDocumentContent => ({
  bytes: encoder.encode(text) as Uint8Array<ArrayBuffer>,
  contentType,
  sha256: 'a'.repeat(64),
  fileName,
});

function loader(overrides: Partial<CardLoader> = {}): CardLoader {
  return {
    documentContent: vi.fn(() => Promise.resolve(content('application/pdf', '%PDF-1.7\n'))),
    templateVersion: vi.fn(() => Promise.reject(new Error('unused'))),
    ...overrides,
  };
}

const record = (collection: ErpCollection, overrides: Record<string, unknown> = {}) =>
  ({ ...recordFixture(collection), ...overrides }) as unknown as ErpRecord;

const item = (n: number, overrides: Record<string, unknown> = {}) => ({
  id: `2d8b5e30-4f6c-4071-8c1d-${String(n).padStart(12, '0')}`,
  articleId: ids.d,
  description: `Position ${n}`,
  quantityMilli: 5000,
  unitPriceCents: 1000,
  taxKey: 'standard',
  issuedMilli: 3000,
  material: { returnableMilli: 1000, legacyUnresolved: false },
  ...overrides,
});
const legacy = { returnableMilli: 500, legacyUnresolved: true };

describe('tender numbers', () => {
  it('show a missing internal number and why none is given', () => {
    render(
      <RecordCards
        collection="tenders"
        record={record('tenders', { internalNumber: null, reference: null })}
        loader={loader()}
      />,
    );
    const card = screen.getByRole('region', { name: 'Nummern der Ausschreibung' });
    const internal = card.querySelector('.erp-number.internal');
    expect(internal?.className).toBe('erp-number internal missing');
    expect(internal?.textContent).toBe('Interne Nr.Keine interne Nr.');
    expect(card.querySelector('.erp-number.external')?.textContent).toBe(
      'Vergabenummer (extern)Nicht angegeben',
    );
    expect(card.querySelector('.erp-card-line')?.textContent).toMatch(
      /^Keine interne Nummer vergeben: .* Nummern werden nicht nachträglich vergeben\.$/,
    );
  });
});

describe('the quote', () => {
  const latest = {
    documentId: ids.b,
    version: 2,
    sha256: 'a'.repeat(64),
    netCents: 100000,
    taxCents: 19000,
    grossCents: 119000,
    current: true,
  };

  const acceptedOf = (version: typeof latest) => ({
    documentId: version.documentId,
    version: version.version,
    sha256: version.sha256,
    netCents: version.netCents,
    taxCents: version.taxCents,
    grossCents: version.grossCents,
    acceptedAt: '2025-05-02T12:00:00.000Z',
  });

  it('shows only the accepted line and one viewer when the latest version was accepted', () => {
    const acceptedVersion = acceptedOf(latest);
    render(
      <RecordCards
        collection="orders"
        record={record('orders', { quote: { latest, accepted: acceptedVersion } })}
        loader={loader()}
      />,
    );
    const card = screen.getByRole('region', { name: 'Angebot' });
    expect(card.querySelector('.erp-chip')?.className).toBe('erp-chip done');
    expect([...card.querySelectorAll('.erp-card-line')].map((line) => line.textContent)).toEqual([
      'Angenommen: Fassung 2 · 1.190,00 € brutto · 02.05.2025, 14:00',
    ]);
    expect(within(card).getAllByRole('button', { name: 'Anzeigen' })).toHaveLength(1);
    expect(card.textContent).toContain('Version 2: Angenommenes Angebot (Fassung 2, PDF)');
  });

  it('adds the newer version after acceptance as "Jüngste Fassung"', () => {
    const acceptedVersion = acceptedOf({ ...latest, version: 1 });
    render(
      <RecordCards
        collection="orders"
        record={record('orders', {
          quote: { latest: { ...latest, current: false }, accepted: acceptedVersion },
        })}
        loader={loader()}
      />,
    );
    const card = screen.getByRole('region', { name: 'Angebot' });
    const lines = [...card.querySelectorAll('.erp-card-line')].map((line) => line.textContent);
    expect(lines[1]).toBe('Jüngste Fassung 2 · 1.190,00 € brutto · 1.000,00 € netto');
    expect(card.textContent).toContain('Version 2: Angebot Fassung 2 (PDF)');
    expect(within(card).getAllByRole('button', { name: 'Anzeigen' })).toHaveLength(2);
  });

  it.each([
    [true, 'erp-chip ok', 'Aktuell'],
    [false, 'erp-chip warn', 'Veraltet – Positionen geändert'],
  ])('marks a latest version current=%s', (current, className, text) => {
    render(
      <RecordCards
        collection="orders"
        record={record('orders', { quote: { latest: { ...latest, current }, accepted: null } })}
        loader={loader()}
      />,
    );
    const chip = screen.getByRole('region', { name: 'Angebot' }).querySelector('.erp-chip');
    expect([chip?.className, chip?.textContent]).toEqual([className, text]);
    expect(screen.getByText('Fassung 2 · 1.190,00 € brutto · 1.000,00 € netto')).toBeTruthy();
  });
});

describe('positions and the material clarification', () => {
  const items = [
    item(1, { articleId: null, material: null, description: 'Montage' }),
    item(2, { material: legacy }),
    item(3, { articleId: ids.c }),
    item(4, { articleId: ids.a, material: legacy, description: '   ' }),
    item(5, { material: legacy }),
  ];

  it('show "–" for an item without article and a note on legacy items', () => {
    render(
      <RecordCards collection="orders" record={record('orders', { items })} loader={loader()} />,
    );
    const table = screen.getByRole('table', { name: 'Material und Positionen' });
    expect(table.className).toBe('erp-table compact');
    const rows = within(table)
      .getAllByRole('row')
      .map((row) =>
        within(row)
          .queryAllByRole('cell')
          .map((cell) => cell.textContent),
      );
    expect(rows[1]).toEqual(['Montage', '5', '10,00 €', '–']);
    expect(rows[2]).toEqual([
      'Position 2',
      '5',
      '10,00 €',
      '3Altbuchung ungeklärt · rückgabefähig 0,5',
    ]);
    expect(rows[3]).toEqual(['Position 3', '5', '10,00 €', '3']);
    expect(screen.getByText(/^Für markierte Positionen gibt es Lagerbuchungen/).className).toBe(
      'erp-note',
    );
  });

  it('group legacy items by article in the order of their first position', () => {
    const groups = clarificationGroups(items as never);
    expect(groups.map((group) => group.positions.map((entry) => entry.position))).toEqual([
      [2, 5],
      [4],
    ]);
    expect(groups[1]?.positions[0]?.description).toBe('Ohne Bezeichnung');
    expect(groupHeading(groups[0] as never, 0)).toBe(
      'Artikelgruppe 1 · Positionen 2 und 5 gemeinsam prüfen',
    );
    expect(groupHeading(groups[1] as never, 1)).toBe('Artikelgruppe 2 · Position 4');
    expect(clarificationSummary(groups)).toBe('Prüfliste: 3 Positionen in 2 Artikelgruppen');
    expect(
      clarificationSummary(clarificationGroups([item(7, { material: legacy })] as never)),
    ).toBe('Prüfliste: 1 Position in 1 Artikelgruppe');
    expect(positionList([1, 2, 3])).toBe('1, 2 und 3');
  });

  it('renders the checklist closed at first, and nothing without legacy items', async () => {
    const twoOfOne = [
      item(1),
      item(2, { material: legacy }),
      item(3),
      item(4),
      item(5, { material: legacy }),
    ];
    const view = render(
      <RecordCards
        collection="orders"
        record={record('orders', { items: twoOfOne })}
        loader={loader()}
      />,
    );
    const card = screen.getByRole('region', { name: 'Materialklärung' });
    expect(card.className).toBe('erp-card erp-clarify');
    const details = card.querySelector('details.erp-clarify-details') as HTMLDetailsElement;
    expect(details.open).toBe(false);
    expect(details.querySelector('summary')?.textContent).toBe(
      'Prüfliste: 2 Positionen in 1 Artikelgruppe',
    );
    expect(card.querySelector('.erp-clarify-hint')).not.toBeNull();
    expect(card.querySelectorAll('.erp-clarify-steps li')).toHaveLength(4);
    details.open = true;
    expect(await axeViolations(view.container)).toEqual([]);
    cleanup();
    render(<RecordCards collection="orders" record={record('orders')} loader={loader()} />);
    expect(screen.queryByRole('region', { name: 'Materialklärung' })).toBeNull();
  });

  it('show an invoice’s lines with their net amounts, its tax groups and payments', () => {
    render(<RecordCards collection="invoices" record={record('invoices')} loader={loader()} />);
    const table = screen.getByRole('table', { name: 'Positionen' });
    expect(within(table).getAllByRole('columnheader').at(-1)?.textContent).toBe('Netto');
    expect(screen.getByText('Umsatzsteuer 19,00 % auf 240,00 €: 45,60 €')).toBeTruthy();
    expect(
      within(screen.getByRole('list', { name: 'Zahlungen' })).getByRole('listitem').textContent,
    ).toBe('2025-03-10: 100,00 € (RE-2025-00042)');
    expect(screen.getByText('Version 1: Beleg (PDF)')).toBeTruthy();
  });

  it('sum an order and list its appointments', () => {
    render(<RecordCards collection="orders" record={record('orders')} loader={loader()} />);
    const totals = document.querySelector('.erp-totals') as HTMLElement;
    expect(totals.getAttribute('aria-label')).toBe('Summen');
    expect([...totals.querySelectorAll('dt')].map((term) => term.textContent)).toEqual([
      'Netto',
      'USt. 19,00 % auf 8.900,00 €',
      'Brutto',
    ]);
    expect(totals.lastElementChild?.className).toBe('erp-totals-sum');
    expect(
      within(screen.getByRole('list', { name: 'Termine' })).getByRole('listitem').textContent,
    ).toBe('14.03.2025, 10:30 – 14.03.2025, 12:00 (bestätigt): Aufmaß');
  });
});

describe('the document viewer', () => {
  function viewer(load: CardLoader, byteLength = 1025) {
    return render(
      <DocumentViewer
        loader={load}
        documentId={ids.a}
        entries={[
          { version: 1, fileName: 'Aufmaß Treppe.pdf', byteLength },
          { version: 2, fileName: 'Aufmaß Treppe.pdf' },
        ]}
      />,
    );
  }
  const show = (index = 0) =>
    act(() =>
      userEvent.click(screen.getAllByRole('button', { name: 'Anzeigen' })[index] as HTMLElement),
    );

  it('rounds sizes up to whole KB', () => {
    expect(sizeText(1025)).toBe(' (2 KB)');
    expect(sizeText(1024)).toBe(' (1 KB)');
    viewer(loader());
    expect(screen.getByText('Version 1: Aufmaß Treppe.pdf (2 KB)')).toBeTruthy();
    expect(screen.getByText('Version 2: Aufmaß Treppe.pdf')).toBeTruthy();
  });

  it('frames a real PDF from a PDF blob and saves the bytes under the server’s name', async () => {
    const load = loader({
      documentContent: vi.fn(() =>
        Promise.resolve(content('application/pdf', '%PDF-1.7\n', 'Aufmaß Küche.pdf')),
      ),
    });
    const view = viewer(load);
    await show();
    expect(load.documentContent).toHaveBeenCalledWith(ids.a, 1);
    const frame = screen.getByTitle('Vorschau Aufmaß Küche.pdf') as HTMLIFrameElement;
    expect(frame.tagName).toBe('IFRAME');
    expect(frame.hasAttribute('sandbox')).toBe(false);
    const framed = made.find((entry) => entry.url === frame.getAttribute('src'));
    expect(framed?.blob.type).toBe('application/pdf');
    const save = screen.getByRole('link', { name: 'Aufmaß Küche.pdf speichern' });
    expect(save.getAttribute('download')).toBe('Aufmaß Küche.pdf');
    const saved = made.find((entry) => entry.url === save.getAttribute('href'));
    expect(saved?.blob.type).toBe('application/octet-stream');
    const bytes = new Uint8Array(await (saved as { blob: Blob }).blob.arrayBuffer());
    expect(Array.from(bytes)).toEqual(Array.from(encoder.encode('%PDF-1.7\n')));
    expect(await axeViolations(view.container)).toEqual([]);
  });

  it('shows the warning, not a frame, for "PDF" bytes that are no PDF', async () => {
    viewer(
      loader({
        documentContent: () =>
          Promise.resolve(content('application/pdf', '<html><script>alert(1)</script>')),
      }),
    );
    await show();
    expect(document.querySelector('iframe')).toBeNull();
    expect(screen.getByRole('alert').textContent).toBe(documentFailureText);
  });

  it.each([
    ['text/plain', 'Aufmaß: 3,20 m\n<script>alert(1)</script>', 'Notiz.txt'],
    [
      'application/xml',
      '<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml"><script>alert(1)</script></html>',
      'Rechnung.xml',
    ],
  ] as const)('shows %s as escaped text, never framed', async (type, text, fileName) => {
    const view = viewer(
      loader({ documentContent: () => Promise.resolve(content(type, text, fileName)) }),
    );
    await show();
    expect(view.container.querySelector('iframe, script')).toBeNull();
    const region = screen.getByRole('region', { name: `Vorschau ${fileName}` });
    expect(region.querySelector('pre')?.textContent).toBe(text);
    expect(made.every((entry) => entry.blob.type === 'application/octet-stream')).toBe(true);
    expect(await axeViolations(view.container)).toEqual([]);
  });

  it('shows an image from an image blob', async () => {
    viewer(
      loader({
        documentContent: () => Promise.resolve(content('image/png', '\u0089PNG', 'Foto.png')),
      }),
    );
    await show();
    const image = screen.getByRole('img', { name: 'Vorschau Foto.png' });
    expect(made.find((entry) => entry.url === image.getAttribute('src'))?.blob.type).toBe(
      'image/png',
    );
  });

  it('releases the bytes when the preview is closed, replaced or the viewer goes away', async () => {
    const view = viewer(loader());
    await show();
    expect(released).toEqual([]);
    await act(() => userEvent.click(screen.getByRole('button', { name: 'Vorschau schließen' })));
    expect(released.sort()).toEqual(['blob:test/1', 'blob:test/2']);
    await show(0);
    await show(1);
    expect(released.sort()).toEqual(['blob:test/1', 'blob:test/2', 'blob:test/3', 'blob:test/4']);
    view.unmount();
    expect(released).toHaveLength(6);
    expect(new Set(released).size).toBe(made.length);
  });

  it('says so when a download fails its check, and can try again', async () => {
    const documentContent = vi
      .fn<CardLoader['documentContent']>()
      .mockRejectedValueOnce(new Error('ERP API document integrity check failed.'))
      .mockResolvedValueOnce(content('application/pdf', '%PDF-1.4'));
    viewer(loader({ documentContent }));
    await show();
    expect(screen.getByRole('alert').textContent).toBe(documentFailureText);
    await show();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(document.querySelector('iframe')).not.toBeNull();
  });
});

describe('the template version viewer', () => {
  const version: TemplateVersionRecord = {
    templateId: ids.a,
    version: 2,
    target: 'mail',
    purpose: 'invoice_mail',
    name: 'Rechnungsversand Standard',
    subject: 'Ihre Rechnung',
    body: 'Guten Tag,\n\nanbei Ihre Rechnung.',
    createdAt: '2025-03-14T09:30:00.000Z',
  };

  it.each(['0', '4', '1.5', ''])('refuses %j without a request', async (typed) => {
    const load = loader({ templateVersion: vi.fn(() => Promise.resolve(version)) });
    render(<RecordCards collection="templates" record={record('templates')} loader={load} />);
    const input = screen.getByLabelText('Fassung (1–3)') as HTMLInputElement;
    expect(input.value).toBe('3');
    await userEvent.clear(input);
    if (typed !== '') await userEvent.type(input, typed);
    await userEvent.click(screen.getByRole('button', { name: 'Fassung anzeigen' }));
    expect(screen.getByRole('alert').textContent).toBe('Die Fassung konnte nicht geladen werden.');
    expect(load.templateVersion).not.toHaveBeenCalled();
  });

  it('shows a stored version, and clears it when a later read fails', async () => {
    const templateVersion = vi
      .fn<CardLoader['templateVersion']>()
      .mockResolvedValueOnce(version)
      .mockRejectedValueOnce(new Error('gone'));
    const view = render(
      <RecordCards
        collection="templates"
        record={record('templates')}
        loader={loader({ templateVersion })}
      />,
    );
    const input = screen.getByLabelText('Fassung (1–3)');
    await userEvent.clear(input);
    await userEvent.type(input, '2');
    await act(() => userEvent.click(screen.getByRole('button', { name: 'Fassung anzeigen' })));
    expect(templateVersion).toHaveBeenCalledWith(ids.a, 2);
    const preview = screen.getByRole('region', { name: 'Fassung 2' });
    expect(preview.textContent).toContain('Rechnungsversand Standard · 14.03.2025, 10:30');
    expect(preview.textContent).toContain('Betreff: Ihre Rechnung');
    expect(preview.querySelector('pre')?.textContent).toBe(version.body);
    expect(await axeViolations(view.container)).toEqual([]);
    await act(() => userEvent.click(screen.getByRole('button', { name: 'Fassung anzeigen' })));
    expect(screen.queryByRole('region', { name: 'Fassung 2' })).toBeNull();
    expect(screen.getByRole('alert').textContent).toBe('Die Fassung konnte nicht geladen werden.');
  });
});

describe('documents and intake items', () => {
  it('list every version of a document and the intake file with its size', () => {
    render(<RecordCards collection="documents" record={record('documents')} loader={loader()} />);
    expect(screen.getByText('Version 1: Angebot Weiß.pdf (20 KB)')).toBeTruthy();
    cleanup();
    render(<RecordCards collection="intake" record={record('intake')} loader={loader()} />);
    expect(screen.getByText('Version 1: Rechnung Schienenbau Köhler.xml (5 KB)')).toBeTruthy();
  });
});
