// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { VovazContext } from '../contract';
import {
  archiveId,
  contactRecord,
  documentRecord,
  invoiceRecord,
  projectRecord,
  readyContext,
} from '../contract/test-support/archive-fixtures';
import {
  defaultFilters,
  initialArchiveState,
  type ArchiveState,
  type FocusTarget,
  type VovazFailure,
} from '../controller/archive-state';
import { ArchiveScreen } from './archive-screen';
import { statusText } from './archive-texts';
import { browsingState, readyEntry, StubArchive, withState } from './test-support/stub-archive';

afterEach(cleanup);

function show(state: ArchiveState) {
  const archive = new StubArchive(state);
  const view = render(<ArchiveScreen controller={archive} />);
  return { archive, view, user: userEvent.setup() };
}

/** A button by its text, hidden additions included (as a screen reader reads it). */
function button(name: string): HTMLButtonElement {
  const found = screen.getAllByRole('button').filter((entry) => entry.textContent === name);
  if (found.length !== 1) throw new Error(`${found.length} buttons read "${name}"`);
  return found[0] as HTMLButtonElement;
}

/** Visible text, not the status line that repeats it. */
function shownText(text: string): HTMLElement {
  const found = screen
    .getAllByText(text)
    .filter((entry) => !entry.classList.contains('pp-sr-only'));
  if (found.length !== 1) throw new Error(`${found.length} elements show "${text}"`);
  return found[0] as HTMLElement;
}
const network: VovazFailure = {
  kind: 'network',
  reference: '6a5b4c3d-2e1f-4a0b-9c8d-7e6f5a4b3c2d',
};

describe('frame', () => {
  it('opens the area on appearing and closes it on going', () => {
    const { archive, view } = show(browsingState);
    expect(archive.calls).toEqual(['openArea']);
    view.unmount();
    expect(archive.calls).toEqual(['openArea', 'closeArea']);
  });

  it('labels the section by its heading and shows the notes', () => {
    show(browsingState);
    const section = screen.getByRole('region', { name: 'Importierter Bestand · nur lesen' });
    expect(section.className).toBe('erp-quendal-vovaz');
    expect(section.querySelector('.pp-eyebrow')?.textContent).toBe('QUENDAL-VOVAZ');
    expect(section.querySelector('.pp-data-note')?.textContent).toBe(
      'Nur lesen Gespeicherter Datenstand (Snapshot): keine Live-Daten und keine Zusage, dass der Bestand vollständig ist.',
    );
    expect(screen.getByRole('status').textContent).toBe('Kontakte: 2 auf Seite 1');
  });
});

describe('body states', () => {
  const cases: [string, Partial<ArchiveState>, string, string | null][] = [
    [
      'update disposed',
      { update: 'disposed' },
      'Die Programmaktualisierung wurde beendet. Der Bestand steht in dieser Sitzung nicht mehr zur Verfügung.',
      null,
    ],
    [
      'controller disposed',
      { lifecycle: 'disposed' },
      'Die Programmaktualisierung wurde beendet. Der Bestand steht in dieser Sitzung nicht mehr zur Verfügung.',
      null,
    ],
    [
      'restarting',
      { update: 'restarting' },
      'Der Bestand wurde geschlossen, weil das Programm gerade neu startet.',
      null,
    ],
    [
      'interrupted with a session',
      { update: 'interrupted' },
      'Das Programm wurde nicht neu gestartet. Der Bestand bleibt geschlossen, bis Sie ihn bewusst neu laden.',
      'Bestand neu laden',
    ],
    [
      'no session',
      { activation: 0 },
      'Der Bestand wird geladen, sobald die Sitzung freigegeben ist.',
      null,
    ],
    [
      'context loading',
      { context: { kind: 'loading' } },
      'Freigegebener Bestand wird geladen …',
      null,
    ],
    [
      'no released snapshot',
      { context: { kind: 'empty' } },
      'Zurzeit ist kein Datenstand für den Piloten freigegeben.',
      'Bestand neu laden',
    ],
    [
      'snapshot changed',
      { context: { kind: 'snapshot-changed', reference: null } },
      'Die bisherige Navigation gehört zu einem anderen Datenstand und wurde verworfen. Es wurde nichts automatisch neu geladen.',
      'Navigation neu starten',
    ],
    [
      'context forbidden',
      {
        context: { kind: 'failed', failure: { kind: 'forbidden', filter: false, reference: null } },
      },
      'Ihre Anmeldung bleibt bestehen, aber für den Quendal-Bestand fehlt die Berechtigung.',
      'Erneut versuchen',
    ],
    [
      'context not found',
      { context: { kind: 'failed', failure: { kind: 'not-found', reference: null } } },
      'Der Quendal-Bestand ist auf dem Server derzeit nicht verfügbar. Das bedeutet nicht, dass keine Daten vorhanden sind.',
      'Erneut versuchen',
    ],
  ];
  it.each(cases)('%s', (_name, overrides, text, action) => {
    show(withState(overrides));
    expect(shownText(text)).toBeTruthy();
    if (action !== null) expect(button(action)).toBeTruthy();
    expect(document.querySelector('.pp-kinds')).toBeNull();
  });

  it('offers no reload after an interrupted restart until a session is bound', () => {
    show(withState({ update: 'interrupted', activation: 0 }));
    expect(screen.queryByRole('button')).toBeNull();
    expect(
      shownText('Der Bestand wird geladen, sobald die Sitzung freigegeben ist.').className,
    ).toBe('pp-notice-text');
  });

  it('marks the loading states busy', () => {
    show(withState({ context: { kind: 'loading' } }));
    expect(shownText('Freigegebener Bestand wird geladen …').getAttribute('aria-busy')).toBe(
      'true',
    );
    cleanup();
    show(withState({ list: { kind: 'loading' } }));
    expect(shownText('Liste wird geladen …').getAttribute('aria-busy')).toBe('true');
  });

  it('shows the support reference of a failure', () => {
    show(withState({ context: { kind: 'failed', failure: network } }));
    expect(document.querySelector('.pp-reference')?.textContent).toBe(
      `Referenz: ${network.reference}`,
    );
  });
});

describe('workspace', () => {
  it('shows the provenance with its sources closed, and the kinds in canonical order', () => {
    show(browsingState);
    const summary = document.querySelector('.pp-provenance-summary');
    expect(summary?.textContent).toContain('Importiert01.03.2024, 06:30:00 UTC');
    const sources = document.querySelector('details.pp-sources') as HTMLDetailsElement;
    expect(sources.open).toBe(false);
    expect(sources.querySelector('summary')?.textContent).toBe('Quelldateien (2)');
    expect(sources.querySelector('li:last-child')?.textContent).toContain(
      'Erhebungszeitpunkt unbekannt',
    );
    const kinds = within(screen.getByRole('navigation', { name: 'Bereiche des Bestands' }));
    expect(kinds.getAllByRole('button').map((entry) => entry.textContent)).toEqual([
      'Kontakte',
      'Projekte',
      'Rechnungen',
      'Dokumente',
      'Artikel',
      'Leistungen',
      'Wartungsverträge',
    ]);
    expect(kinds.getByRole('button', { name: 'Kontakte' }).getAttribute('aria-current')).toBe(
      'true',
    );
  });

  it('opens a record from its row with the row as origin', async () => {
    const { archive, user } = show(browsingState);
    await user.click(button('Gertrud Meißner – Kontakt öffnen'));
    expect(archive.calls.at(-1)).toBe(
      `openRecord("contact", "${archiveId(1)}", "row-${archiveId(1)}")`,
    );
    expect(button('Ohne Bezeichnung – Kontakt öffnen')).toBeTruthy();
  });

  it('shows the row facts of the kind', () => {
    show(
      withState({
        selectedKind: 'invoice',
        list: {
          kind: 'ready',
          items: [
            invoiceRecord(4, 'RE 4', {
              contact: { state: 'restricted' },
              project: { state: 'ambiguous', sourceValue: 'P-2023' },
            }),
          ],
          nextCursor: null,
        },
      }),
    );
    const facts = [...document.querySelectorAll('.pp-row-fact')].map((fact) => fact.textContent);
    expect(facts).toEqual([
      'NummerRE4',
      'Brutto1.234,5 EURQuelltext: 1.234,50 EUR',
      'Zahlungsstatusbezahlt',
      'KontaktKein Zugriff auf den Bezug',
      'ProjektMehrdeutig: P-2023',
    ]);
  });

  it.each([
    [1, 'Keine Einträge gefunden.'],
    [2, 'Auf dieser Seite gibt es keine weiteren Einträge.'],
  ])('says so for an empty page %i', (page, text) => {
    const pages = page === 1 ? [null] : [null, 'c2'];
    show(withState({ pages, list: { kind: 'ready', items: [], nextCursor: null } }));
    expect(shownText(text)).toBeTruthy();
  });
});

describe('search', () => {
  it('submits the field as typed and clears it', async () => {
    const { archive, user } = show(browsingState);
    const field = screen.getByLabelText('Suche in Kontakte');
    expect(button('Suche aufheben')).toHaveProperty('disabled', true);
    await user.type(field, '  Meißner ');
    await user.click(button('Suchen'));
    expect(archive.calls.at(-1)).toBe('submitSearch("  Meißner ")');
    await user.click(button('Suche aufheben'));
    expect(field).toHaveProperty('value', '');
    expect(archive.calls.at(-1)).toBe('clearSearch');
  });

  it('flags the search error and resets the field to the active search', async () => {
    const { archive, user } = show(withState({ searchError: true }));
    const field = screen.getByLabelText('Suche in Kontakte');
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByRole('alert').textContent).toBe(
      'Dieser Suchtext ist nicht zulässig. Bitte sichtbare Zeichen verwenden (höchstens 200) oder das Feld leeren.',
    );
    await user.type(field, 'Lift');
    act(() => archive.set(withState({ query: { ...defaultFilters, search: 'Treppe' } })));
    expect(field).toHaveProperty('value', 'Treppe');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('filters and chips', () => {
  it('offers the categories by their plain labels and applies the choice', async () => {
    const context = readyContext({ contactCategories: ['Kunde', 'Wartungs\u200Bkunde'] });
    const { archive, user } = show(
      withState({ context: { kind: 'ready', context, kinds: ['contact'] } }),
    );
    const category = screen.getByLabelText('Kategorie');
    expect([...category.querySelectorAll('option')].map((option) => option.textContent)).toEqual([
      'Alle Kategorien',
      'Kunde',
      'Wartungs[Unsichtbares Zeichen U+200B]kunde',
    ]);
    await user.selectOptions(screen.getByLabelText('Archivstand'), 'Archivstand unbekannt');
    await user.selectOptions(category, 'Wartungs[Unsichtbares Zeichen U+200B]kunde');
    await user.click(button('Filter anwenden'));
    expect(archive.calls.at(-1)).toBe('applyFilters("unknown", "Wartungs\u200Bkunde")');
  });

  it('shows no filter form for invoices, and a chip per set reference filter', async () => {
    const relations = {
      contact: { id: archiveId(9), label: null },
      project: { id: archiveId(8), label: 'Lift Süd' },
      invoice: { id: archiveId(7), label: 'x' },
    };
    const { archive, user } = show(
      withState({ selectedKind: 'invoice', query: { ...defaultFilters, relations } }),
    );
    expect(document.querySelector('.pp-filters')).toBeNull();
    const chips = [...document.querySelectorAll('.pp-chip')].map((chip) => chip.textContent);
    expect(chips).toEqual([
      'Gefiltert nach Kontakt: Ohne Bezeichnung Filter entfernen (Kontakt)',
      'Gefiltert nach Projekt: Lift Süd Filter entfernen (Projekt)',
    ]);
    await user.click(button('Filter entfernen (Projekt)'));
    expect(archive.calls.at(-1)).toBe('removeRelationFilter("project")');
  });
});

describe('list states', () => {
  it.each([
    [
      'running',
      'Die Berechtigungen werden einmal neu abgefragt. Es wird keine ungefilterte Liste geladen.',
      true,
    ],
    [
      'done',
      'Nicht mehr zulässige Bezüge wurden entfernt. Die Liste wird erst auf Ihren Wunsch neu geladen.',
      false,
    ],
    [
      'failed',
      'Die Berechtigungen konnten nicht neu abgefragt werden. Alle Bezugsfilter wurden entfernt; die Liste wird erst auf Ihren Wunsch neu geladen.',
      false,
    ],
  ] as const)('a forbidden reference filter with the refresh %s', (refresh, text, disabled) => {
    show(withState({ list: { kind: 'filter-forbidden', refresh, removed: [] } }));
    expect(screen.getByRole('group', { name: 'Bezugsfilter nicht mehr zulässig' })).toBeTruthy();
    expect(screen.getByText(text)).toBeTruthy();
    expect(button('Liste laden')).toHaveProperty('disabled', disabled);
  });

  it('offers a restart for a validation failure and a retry otherwise', async () => {
    const { archive, user } = show(
      withState({ list: { kind: 'failed', failure: { kind: 'validation', reference: null } } }),
    );
    expect(
      screen.getByText('Die Navigation ist nicht mehr gültig. Bitte starten Sie sie neu.'),
    ).toBeTruthy();
    await user.click(button('Navigation neu starten'));
    expect(archive.calls.at(-1)).toBe('restart');
    act(() => archive.set(withState({ list: { kind: 'failed', failure: network } })));
    await user.click(button('Erneut versuchen'));
    expect(archive.calls.at(-1)).toBe('retry');
  });
});

describe('throttle', () => {
  const throttled = withState({
    throttleUntil: 123_000,
    list: {
      kind: 'failed',
      failure: { kind: 'rate-limited', retryAfterSeconds: 5, reference: null },
    },
  });

  it('disables every navigation control and the retry button, and says why', () => {
    show(throttled);
    for (const name of ['Kontakte', 'Projekte', 'Suchen', 'Filter anwenden', 'Erneut versuchen']) {
      expect(button(name)).toHaveProperty('disabled', true);
    }
    expect(screen.getByText('Bitte kurz warten, bevor Sie es erneut versuchen.')).toBeTruthy();
    expect(
      screen.getByText(
        'Der Server hat die Anfrage vorübergehend abgelehnt. Erneut versuchen ist in 5 Sekunden möglich; es wird nichts automatisch wiederholt.',
      ),
    ).toBeTruthy();
  });

  it('disables the pager and rows, but keeps related-list buttons pressable', () => {
    show(withState({ throttleUntil: 1 }));
    for (const name of [
      'Erste Seite',
      'Vorherige Seite',
      'Nächste Seite',
      'Gertrud Meißner – Kontakt öffnen',
    ]) {
      expect(button(name)).toHaveProperty('disabled', true);
    }
    cleanup();
    show(
      withState({ throttleUntil: 1, records: [readyEntry(contactRecord(1, 'Gertrud Meißner'))] }),
    );
    expect(button('Projekte zu diesem Kontakt')).toHaveProperty('disabled', false);
  });
});

describe('pager', () => {
  it.each([
    ['page 1', [null], 0, { first: true, previous: true, next: false }],
    ['page 2', [null, 'c2'], 0, { first: false, previous: false, next: false }],
    ['the oldest kept page', [null, 'c9'], 7, { first: false, previous: true, next: false }],
  ] as const)('on %s', (_name, pages, pagesDropped, disabled) => {
    show(withState({ pages: [...pages], pagesDropped }));
    expect(button('Erste Seite')).toHaveProperty('disabled', disabled.first);
    expect(button('Vorherige Seite')).toHaveProperty('disabled', disabled.previous);
    expect(button('Nächste Seite')).toHaveProperty('disabled', disabled.next);
  });

  it('names the page in its navigation', () => {
    show(withState({ pages: [null, 'c9'], pagesDropped: 7 }));
    expect(
      within(screen.getByRole('navigation', { name: 'Seiten' })).getByText('Seite 9'),
    ).toBeTruthy();
  });
});

describe('record panel', () => {
  const meissner = contactRecord(1, 'Gertrud Meißner', {
    parentContact: {
      state: 'resolved',
      kind: 'contact',
      id: archiveId(3),
      displayName: 'Lindenhof eG',
    },
  });

  it.each([
    [1, ['Zurück zur Liste']],
    [2, ['Zurück', 'Zur Liste']],
  ])('with %i records open the toolbar shows %j', (count, names) => {
    const records = Array.from({ length: count }, (_, index) =>
      readyEntry(contactRecord(index + 1)),
    );
    show(withState({ records }));
    const toolbar = document.querySelector('.pp-toolbar') as HTMLElement;
    expect(
      within(toolbar)
        .getAllByRole('button')
        .map((entry) => entry.textContent),
    ).toEqual(names);
  });

  it('shows the fields in order, the related lists and the provenance', async () => {
    const { archive, user } = show(withState({ records: [readyEntry(meissner)] }));
    const panel = screen.getByRole('region', { name: 'Gertrud Meißner' });
    const terms = [...panel.querySelectorAll('.pp-fields:not(.pp-provenance-fields) dt')].map(
      (term) => term.textContent,
    );
    expect(terms).toEqual([
      'Bezeichnung',
      'Nummer',
      'Art',
      'Archivstand',
      'Kategorien',
      'Firma',
      'Vorname',
      'Nachname',
      'E-Mail',
      'Telefon',
      'PLZ',
      'Ort',
      'Adresse',
      'Übergeordneter Kontakt',
    ]);
    const provenance = [...panel.querySelectorAll('.pp-provenance-fields dt')].map(
      (term) => term.textContent,
    );
    expect(provenance).toEqual(['Datenstand', 'Datei (SHA-256)', 'Datensatz', 'Quellkennung']);
    expect(
      within(panel)
        .getAllByRole('button')
        .map((entry) => entry.textContent),
    ).toContain('Wartungsverträge zu diesem Kontakt');
    await user.click(button('Lindenhof eG'));
    expect(archive.calls.at(-1)).toBe(
      `openRecord("contact", "${archiveId(3)}", "relation-parentContact")`,
    );
    await user.click(button('Rechnungen zu diesem Kontakt'));
    expect(archive.calls.at(-1)).toBe(
      `showRelated("invoice", "contact", "${archiveId(1)}", "Gertrud Meißner")`,
    );
  });

  it('shows a resolved reference to an unreadable kind as plain text, and only allowed related lists', () => {
    const context = {
      ...readyContext(),
      scopes: ['vovaz.contacts.read', 'vovaz.finance.read'],
    } as VovazContext;
    const invoice = invoiceRecord(5, 'RE 5', {
      project: { state: 'resolved', kind: 'project', id: archiveId(6), displayName: 'Lift Süd' },
    });
    show(
      withState({
        context: { kind: 'ready', context, kinds: ['contact', 'invoice'] },
        records: [readyEntry(invoice)],
      }),
    );
    expect(screen.queryByRole('button', { name: 'Lift Süd' })).toBeNull();
    expect(screen.getByText('Lift Süd')).toBeTruthy();
    expect(document.querySelector('.pp-related')).toBeNull();
    cleanup();
    show(
      withState({
        context: { kind: 'ready', context, kinds: ['contact', 'invoice'] },
        records: [readyEntry(contactRecord(1))],
      }),
    );
    expect(
      [...document.querySelectorAll('.pp-related button')].map((entry) => entry.textContent),
    ).toEqual(['Rechnungen zu diesem Kontakt']);
  });

  it('shows an available original with its facts', () => {
    show(withState({ records: [readyEntry(documentRecord(2))] }));
    const original = document.querySelector('.pp-content') as HTMLElement;
    expect(original.className).toBe('pp-content pp-content-available');
    expect(original.textContent).toBe('Original vorhanden (PDF, 1.234 Byte)');
    expect(document.querySelector('.pp-content-facts')?.textContent).toBe(
      ` Medientyp application/pdf, SHA-256 ${'b'.repeat(64)}Kopieren (SHA-256 des Originals)`,
    );
  });

  it('shows the loading and failed views', () => {
    show(
      withState({
        records: [{ kind: 'project', id: archiveId(2), origin: null, view: { kind: 'loading' } }],
      }),
    );
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Akte wird geladen …');
    expect(document.querySelector('.pp-record-panel')?.getAttribute('aria-busy')).toBe('true');
    cleanup();
    const failure: VovazFailure = { kind: 'not-found', reference: null };
    show(
      withState({
        records: [
          { kind: 'project', id: archiveId(2), origin: null, view: { kind: 'failed', failure } },
        ],
      }),
    );
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe(
      'Akte nicht gefunden oder nicht verfügbar',
    );
    expect(button('Erneut versuchen')).toHaveProperty('disabled', false);
  });
});

describe('focus', () => {
  const focusOn = (target: FocusTarget, sequence: number, overrides: Partial<ArchiveState> = {}) =>
    withState({ ...overrides, focusSequence: sequence, focus: { target, sequence } });

  const cases: [string, ArchiveState, string][] = [
    ['the main heading', focusOn({ kind: 'heading' }, 1), 'Importierter Bestand · nur lesen'],
    ['the list heading', focusOn({ kind: 'list-heading' }, 1), 'Kontakte'],
    [
      'the record heading',
      focusOn({ kind: 'record-heading' }, 1, {
        records: [readyEntry(projectRecord(4, 'Lift Süd'))],
      }),
      'Lift Süd',
    ],
    [
      'the first notice',
      focusOn({ kind: 'notice' }, 1, { context: { kind: 'snapshot-changed', reference: null } }),
      'Freigegebener Stand wurde gewechselt',
    ],
    [
      'a row origin',
      focusOn({ kind: 'origin', origin: `row-${archiveId(1)}` }, 1),
      'Gertrud Meißner – Kontakt öffnen',
    ],
    [
      'an origin not on screen falls back to the list heading',
      focusOn({ kind: 'origin', origin: 'row-gone' }, 1),
      'Kontakte',
    ],
    [
      'a malformed origin falls back to the main heading',
      focusOn({ kind: 'origin', origin: 'row-"]x' }, 1),
      'Importierter Bestand · nur lesen',
    ],
    [
      'a list heading that is not shown falls back to the main heading',
      focusOn({ kind: 'list-heading' }, 1, { context: { kind: 'loading' } }),
      'Importierter Bestand · nur lesen',
    ],
  ];
  it.each(cases)('moves to %s', (_name, state, name) => {
    show(state);
    const focused = document.activeElement as HTMLElement;
    const accessible = focused.getAttribute('aria-labelledby');
    const label =
      accessible === null ? focused.textContent : document.getElementById(accessible)?.textContent;
    expect(label).toBe(name);
  });

  it('carries out each request once per controller, also across a remount', () => {
    const state = focusOn({ kind: 'list-heading' }, 1);
    const archive = new StubArchive(state);
    const first = render(<ArchiveScreen controller={archive} />);
    expect(document.activeElement?.textContent).toBe('Kontakte');
    (document.activeElement as HTMLElement).blur();
    first.unmount();
    render(<ArchiveScreen controller={archive} />);
    expect(document.activeElement).toBe(document.body);
    act(() => archive.set(focusOn({ kind: 'heading' }, 2)));
    expect(document.activeElement?.textContent).toBe('Importierter Bestand · nur lesen');
  });
});

describe('copying provenance', () => {
  it('copies the snapshot id and says so politely', async () => {
    const { user } = show(browsingState);
    // After user-event's setup, which brings a clipboard of its own.
    const writeText = vi.fn(() => Promise.resolve());
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const copy = screen
      .getAllByRole('button')
      .find((entry) => entry.textContent === 'Kopieren (Datenstand)') as HTMLElement;
    await user.click(copy);
    expect(writeText).toHaveBeenCalledWith(readyContext().snapshot?.id);
    const status = copy.nextElementSibling as HTMLElement;
    expect(status.getAttribute('aria-live')).toBe('polite');
    expect(status.textContent).toBe('Kopiert');
  });

  it('says so when the clipboard refuses', async () => {
    const { user } = show(browsingState);
    // After user-event's setup, which brings a clipboard of its own.
    const writeText = vi.fn(() => Promise.reject(new Error('denied')));
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const copy = screen
      .getAllByRole('button')
      .find((entry) => entry.textContent === 'Kopieren (Datenstand)') as HTMLElement;
    await user.click(copy);
    expect(copy.nextElementSibling?.textContent).toBe('Kopieren nicht möglich');
  });
});

describe('status line', () => {
  const cases: [string, ArchiveState, string][] = [
    ['restart', withState({ update: 'restarting' }), 'Programm wird neu gestartet'],
    ['interrupted', withState({ update: 'interrupted' }), 'Neustart wurde nicht ausgeführt'],
    [
      'no session',
      { ...initialArchiveState, area: 'open' },
      'Der Bestand wird geladen, sobald die Sitzung freigegeben ist.',
    ],
    [
      'context loading',
      withState({ context: { kind: 'idle' } }),
      'Freigegebener Bestand wird geladen …',
    ],
    ['empty', withState({ context: { kind: 'empty' } }), 'Kein freigegebener Bestand'],
    [
      'context failed',
      withState({ context: { kind: 'failed', failure: network } }),
      'Keine Verbindung',
    ],
    [
      'record loading',
      withState({
        records: [{ kind: 'invoice', id: archiveId(1), origin: null, view: { kind: 'loading' } }],
      }),
      'Akte wird geladen …',
    ],
    ['record ready', withState({ records: [readyEntry(invoiceRecord(1))] }), 'Rechnung geöffnet'],
    [
      'list failed',
      withState({
        list: { kind: 'failed', failure: { kind: 'forbidden', filter: false, reference: null } },
      }),
      'Keine Berechtigung für diesen Bereich',
    ],
    [
      'filter forbidden',
      withState({ list: { kind: 'filter-forbidden', refresh: 'done', removed: [] } }),
      'Bezugsfilter nicht mehr zulässig',
    ],
    [
      'an empty list',
      withState({ list: { kind: 'ready', items: [], nextCursor: null } }),
      'Keine Einträge gefunden.',
    ],
    ['a list on page 3', withState({ pages: [null, 'b', 'c'] }), 'Kontakte: 2 auf Seite 3'],
    ['an idle list', withState({ list: { kind: 'idle' } }), ''],
  ];
  it.each(cases)('%s', (_name, state, text) => {
    expect(statusText(state)).toBe(text);
  });
});
