// @vitest-environment jsdom
import { act, cleanup, render, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import axe from 'axe-core';
import { afterEach, describe, expect, it } from 'vitest';
import {
  contactSummary,
  ids,
  itemsOf,
  workOrderListItem,
} from '../contract/test-support/operations-fixtures';
import { emptyList, type OperationsState } from '../controller/operations-state';
import { OperationsScreen } from './operations-screen';
import { createStubOperations } from './test-support/stub-operations';
import {
  browsing,
  contactDraft,
  contactRecordState,
  granted,
  with_,
  workOrderDraft,
  workOrderRecordState,
} from './test-support/screen-states';

afterEach(cleanup);

function show(state: OperationsState) {
  const operations = createStubOperations(state);
  const view = render(<OperationsScreen controller={operations} />);
  const section = view.container.querySelector('section.erp-operations') as HTMLElement;
  return { operations, section, view, user: userEvent.setup() };
}

const q = (section: HTMLElement, selector: string) => section.querySelector<HTMLElement>(selector);
const action = (section: HTMLElement, name: string) =>
  q(section, `[data-op-action="${name}"]`) as HTMLButtonElement | null;
const note = (section: HTMLElement, name: string) => q(section, `[data-op-note="${name}"]`);

async function noViolations(section: HTMLElement) {
  const result = await axe.run(section, { resultTypes: ['violations'] });
  expect(result.violations.map((violation) => violation.id)).toEqual([]);
}

describe('the frame', () => {
  it('opens the area once when it appears and closes it when it goes', () => {
    const { operations, view } = show(browsing);
    expect(operations.calls.filter(([name]) => name === 'openArea')).toHaveLength(1);
    view.unmount();
    expect(operations.calls.map(([name]) => name)).toEqual(['openArea', 'closeArea']);
  });

  it('has its heading, eyebrow and intro, and the heading takes focus only by script', () => {
    const { section } = show(browsing);
    const heading = within(section).getByRole('heading', { level: 1, name: 'Kontakte & Aufträge' });
    expect(heading.id).toBe('op-heading');
    expect(heading.getAttribute('data-op-focus')).toBe('heading');
    expect(heading.tabIndex).toBe(-1);
    expect(section.getAttribute('aria-labelledby')).toBe('op-heading');
    expect(q(section, '.op-eyebrow')?.textContent).toBe('OPERATIVER BESTAND');
    expect(document.activeElement).toBe(document.body);
  });

  it.each<[string, Partial<OperationsState>, string]>([
    ['idle', { context: { kind: 'idle' } }, 'loading'],
    ['loading', { context: { kind: 'loading' } }, 'loading'],
    ['inactive', { context: { kind: 'inactive' } }, 'inactive'],
    [
      'failed',
      { context: { kind: 'failed', failure: { kind: 'network', reference: 'abc' } } },
      'context-failed',
    ],
    ['no permission', granted(), 'forbidden'],
  ])('a context %s shows its body and no tabs', (_name, change, shown) => {
    const { section } = show(with_(change));
    expect(q(section, '.op-tabs')).toBeNull();
    if (shown === 'loading')
      expect(within(section).getByRole('status').textContent).toBe('Wird geladen …');
    else expect(note(section, shown)).not.toBeNull();
  });

  it('offers a retry for a failed context, with the reference', async () => {
    const { section, operations, user } = show(
      with_({
        context: {
          kind: 'failed',
          failure: {
            kind: 'unavailable',
            status: 502,
            reference: '0f1e2d3c-0000-4000-8000-000000000001',
          },
        },
      }),
    );
    const block = note(section, 'context-failed') as HTMLElement;
    expect(block.getAttribute('role')).toBe('alert');
    expect(block.textContent).toBe(
      'Die Datenquelle ist zurzeit nicht erreichbar.Referenz 0f1e2d3c-0000-4000-8000-000000000001Erneut versuchen',
    );
    await user.click(action(section, 'context-retry') as HTMLElement);
    expect(operations.retryContext).toHaveBeenCalledOnce();
  });

  it('shows the inactive and forbidden notes in full', () => {
    expect(
      note(show(with_({ context: { kind: 'inactive' } })).section, 'inactive')?.textContent,
    ).toBe(
      'Der operative Bestand ist in dieser Installation nicht aktiv.Es werden keine Daten geladen und keine Zahlen geschätzt.',
    );
    cleanup();
    expect(note(show(with_(granted())).section, 'forbidden')?.textContent).toBe(
      'Für diesen Bereich fehlt die Berechtigung.Berechtigungen vergibt die Betreuung getrennt; eine Anmeldung allein genügt nicht.',
    );
  });

  it('shows the draft note while a draft is open, the saved note after a save', () => {
    const { section, operations } = show(with_({ draft: contactDraft() }));
    expect(note(section, 'draft-open')?.textContent).toBe(
      'Ungespeicherter Entwurf Solange ein Entwurf offen ist, sind Abmelden und Programmneustart gesperrt.',
    );
    expect(q(section, '.op-tabs')).toBeNull();
    act(() =>
      operations.set({
        draft: { kind: 'none' },
        lastSaved: { operation: 'contact.replace', id: ids.contact },
      }),
    );
    expect(note(section, 'draft-open')).toBeNull();
    expect(note(section, 'saved')?.textContent).toBe('Gespeichert.');
  });

  // A draft kept behind these notes blocks signing out and updates: it stays reachable.
  it.each<[string, Partial<OperationsState>, string]>([
    ['inactive', { context: { kind: 'inactive' } }, 'inactive'],
    [
      'failed',
      { context: { kind: 'failed', failure: { kind: 'forbidden', reference: null } } },
      'context-failed',
    ],
    ['without any permission', granted(), 'forbidden'],
  ])('shows a kept draft’s form under the %s note', (_name, change, shown) => {
    const { section } = show(
      with_({
        ...change,
        draft: workOrderDraft({ kind: 'uncertain', failure: { kind: 'network', reference: null } }),
      }),
    );
    const body = [...section.children].map(
      (child) =>
        child.getAttribute('data-op-note') ?? child.getAttribute('data-op-form') ?? child.className,
    );
    expect(body).toEqual(['op-head', 'draft-open', shown, 'work-order']);
    expect(action(section, 'resend')?.disabled).toBe(false);
    expect(action(section, 'discard')?.disabled).toBe(false);
  });
});

describe('tabs', () => {
  it('selects an area on press, also the selected one', async () => {
    const { section, operations, user } = show(browsing);
    const tabs = within(section).getByRole('navigation', { name: 'Kontakte & Aufträge' });
    const [contacts, orders] = within(tabs).getAllByRole('button');
    expect(contacts?.getAttribute('aria-current')).toBe('page');
    expect(contacts?.className).toBe('op-tab op-tab-active');
    await user.click(orders as HTMLElement);
    await user.click(contacts as HTMLElement);
    expect(operations.selectArea.mock.calls).toEqual([['workOrders'], ['contacts']]);
  });

  it('with work orders only: contacts disabled, work-order rows show “Nicht sichtbar”', () => {
    const items = [
      workOrderListItem(),
      workOrderListItem({
        id: ids.otherWorkOrder,
        archived: true,
        contact: { state: 'restricted' },
      }),
    ];
    const { section } = show(
      with_({
        ...granted('workOrders.read'),
        area: 'workOrders',
        contacts: emptyList,
        workOrders: { ...emptyList, status: 'ready', items },
      }),
    );
    expect(action(section, 'new-contact')).toBeNull();
    expect((q(section, '[data-op-area="contacts"]') as HTMLButtonElement).disabled).toBe(true);
    expect(q(section, '[data-op-area="workOrders"]')?.getAttribute('aria-current')).toBe('page');
    const metas = [...section.querySelectorAll('[data-op-list="work-orders"] .op-row-meta')].map(
      (meta) => meta.textContent,
    );
    expect(metas).toEqual([
      'Wartung · Entwurf – ohne Nummer · Nicht sichtbar',
      'Wartung · Entwurf – ohne Nummer · Nicht sichtbar · Archiviert',
    ]);
  });

  it('shows the area note when the selected area cannot be read', () => {
    const { section } = show(with_(granted('contacts.write')));
    expect(note(section, 'area-forbidden')?.textContent).toContain(
      'Für diesen Bereich fehlt die Berechtigung.',
    );
  });
});

describe('the contact list', () => {
  it('shows rows with category labels, city and archive mark, and opens one', async () => {
    const items = [
      contactSummary({ categories: ['customer', 'partner'], city: 'München' }),
      contactSummary({
        id: ids.otherContact,
        displayName: 'Weiß & Söhne',
        categories: ['supplier'],
        city: null,
        archived: true,
      }),
    ];
    const { section, operations, user } = show(
      with_({ contacts: { ...emptyList, status: 'ready', items, nextCursor: null } }),
    );
    const rows = [...section.querySelectorAll('[data-op-list="contacts"] .op-row')];
    expect(rows.map((row) => [row.getAttribute('data-op-row'), row.textContent])).toEqual([
      [ids.contact, 'Hausverwaltung Süd GmbHKunde, Partner · München'],
      [ids.otherContact, 'Weiß & SöhneLieferant · Archiviert'],
    ]);
    await user.click(rows[1] as HTMLElement);
    expect(operations.openRecord).toHaveBeenCalledWith({ kind: 'contact', id: ids.otherContact });
  });

  it('applies its filters on submit only, as typed', async () => {
    const { section, operations, user } = show(browsing);
    await user.type(within(section).getByLabelText('Suche'), ' Müller Aufzug');
    await user.selectOptions(within(section).getByLabelText('Kategorie'), 'Lieferant');
    await user.selectOptions(within(section).getByLabelText('Archiv'), 'Aktive und archivierte');
    expect(operations.applyContactFilters).not.toHaveBeenCalled();
    await user.click(action(section, 'contact-filter') as HTMLElement);
    expect(operations.applyContactFilters).toHaveBeenCalledWith({
      search: ' Müller Aufzug',
      category: 'supplier',
      archived: 'all',
    });
  });

  it('rebuilds its fields when the applied filters change', async () => {
    const { section, operations, user } = show(browsing);
    await user.type(within(section).getByLabelText('Suche'), 'nicht angewendet');
    act(() =>
      operations.set({ contactFilters: { search: 'Lift', category: 'partner', archived: 'true' } }),
    );
    expect((within(section).getByLabelText('Suche') as HTMLInputElement).value).toBe('Lift');
    expect((within(section).getByLabelText('Kategorie') as HTMLSelectElement).value).toBe(
      'partner',
    );
    expect((within(section).getByLabelText('Archiv') as HTMLSelectElement).value).toBe('true');
  });

  it.each<[string, Partial<OperationsState>, string]>([
    ['without filters', {}, 'Noch kein Kontakt angelegt.'],
    [
      'with a search',
      { contactFilters: { search: 'x', category: null, archived: 'false' } },
      'Kein Treffer für diese Suche oder diesen Filter.',
    ],
    [
      'with the archive filter',
      { contactFilters: { search: '', category: null, archived: 'all' } },
      'Kein Treffer für diese Suche oder diesen Filter.',
    ],
  ])('an empty list %s', (_name, change, text) => {
    const { section } = show(with_({ contacts: { ...emptyList, status: 'ready' }, ...change }));
    expect(q(section, '.op-panel .op-idle')?.textContent).toBe(text);
  });

  it('keeps the rows while reloading, with the loading line and a disabled pager', () => {
    const { section } = show(
      with_({ contacts: { ...browsing.contacts, status: 'loading', history: ['c2'] } }),
    );
    expect(within(section).getByRole('status').textContent).toBe('Wird geladen …');
    expect(section.querySelectorAll('[data-op-list="contacts"] .op-row')).toHaveLength(1);
    expect(action(section, 'contact-first')?.disabled).toBe(true);
    expect(action(section, 'contact-next')?.disabled).toBe(true);
    expect(q(section, '.op-pager .op-hint')?.textContent).toBe('Seite 2');
  });

  it('pages and shows the cursor-reset note', async () => {
    const { section, operations, user } = show(
      with_({ contacts: { ...browsing.contacts, notice: 'cursor-reset', history: ['c2', 'c3'] } }),
    );
    expect(
      within(section)
        .getByText('Die Liste hat sich geändert. Es wird wieder Seite 1 angezeigt.')
        .getAttribute('role'),
    ).toBe('status');
    expect(q(section, '.op-pager .op-hint')?.textContent).toBe('Seite 3');
    await user.click(action(section, 'contact-next') as HTMLElement);
    await user.click(action(section, 'contact-first') as HTMLElement);
    await user.click(action(section, 'new-contact') as HTMLElement);
    expect(operations.calls.slice(1)).toEqual([
      ['nextPage', 'contacts'],
      ['firstPage', 'contacts'],
      ['startContactDraft'],
    ]);
  });

  it('shows a list failure with its retry', async () => {
    const { section, operations, user } = show(
      with_({
        contacts: {
          ...browsing.contacts,
          status: 'failed',
          failure: { kind: 'client-input', reference: null },
        },
      }),
    );
    expect(within(section).getByRole('alert').textContent).toBe(
      'Bitte die markierten Angaben prüfen.Erneut versuchen',
    );
    await user.click(action(section, 'contact-retry') as HTMLElement);
    expect(operations.loadList).toHaveBeenCalledWith('contacts');
  });
});

describe('the work-order list', () => {
  it('keeps the contact filter on submit and can lift it', async () => {
    const { section, operations, user } = show(
      with_({
        area: 'workOrders',
        workOrderFilters: { search: '', contactId: ids.contact, kind: null, archived: 'false' },
      }),
    );
    expect(q(section, '.op-hint')?.textContent).toBe('Sucht in Titel und Einsatzort.');
    await user.selectOptions(within(section).getByLabelText('Art'), 'Störung/Service');
    await user.click(action(section, 'order-filter') as HTMLElement);
    await user.click(action(section, 'order-clear-contact') as HTMLElement);
    expect(operations.applyWorkOrderFilters.mock.calls).toEqual([
      [{ search: '', contactId: ids.contact, kind: 'service', archived: 'false' }],
      [{ search: '', contactId: null, kind: null, archived: 'false' }],
    ]);
  });

  it('shows the contact’s name when contacts are readable', () => {
    const item = workOrderListItem({
      contact: {
        state: 'visible',
        id: ids.contact,
        displayName: 'Familie Schäfer',
        archived: false,
      },
    });
    const { section } = show(
      with_({ area: 'workOrders', workOrders: { ...emptyList, status: 'ready', items: [item] } }),
    );
    expect(q(section, '.op-row-meta')?.textContent).toBe(
      'Wartung · Entwurf – ohne Nummer · Familie Schäfer',
    );
    expect(action(section, 'new-contact')).toBeNull();
  });
});

describe('the contact record', () => {
  it('shows its facts, persons and work orders', () => {
    const { section } = show(with_(contactRecordState()));
    const record = q(section, '[data-op-record="contact"]') as HTMLElement;
    expect(within(record).getByRole('heading', { level: 2 }).textContent).toBe(
      'Hausverwaltung Süd GmbH',
    );
    expect(record.getAttribute('aria-labelledby')).toBe(
      within(record).getByRole('heading', { level: 2 }).id,
    );
    const facts = [...record.querySelectorAll('.op-facts > div')].map((fact) => [
      fact.children[0]?.textContent,
      fact.children[1]?.textContent,
    ]);
    expect(facts).toEqual([
      ['Art', 'Firma'],
      ['Firma', 'Hausverwaltung Süd GmbH'],
      ['Kategorien', 'Kunde'],
      ['E-Mail', 'info@hausverwaltung-sued.example'],
      ['Telefon', '+49 89 123456-0'],
      ['Adresse', 'Maximilianstraße 12, 80539 München, DE'],
      ['Notizen', 'Treppenlift im Haus 3,\nZugang über den Hof.'],
      ['Stand', 'Version 3'],
    ]);
    expect(record.querySelector('.op-facts dd.op-multiline')?.textContent).toContain('\n');
    const person = record.querySelector(`[data-op-person="${ids.person}"]`);
    expect(person?.textContent).toBe(
      'Jürgen WeißHausmeister · j.weiss@hausverwaltung-sued.example · +49 89 123456-7',
    );
    expect(
      record.querySelector('[data-op-list="contact-work-orders"] .op-row-meta')?.textContent,
    ).toBe('Wartung · Entwurf – ohne Nummer');
  });

  it.each<[string, object, string, string]>([
    [
      'a person with a family name only',
      { party: { kind: 'person', givenName: null, familyName: 'Özdemir' } },
      'Name',
      'Özdemir',
    ],
    [
      'a person with a given name only',
      { party: { kind: 'person', givenName: 'Agnes', familyName: null } },
      'Name',
      'Agnes',
    ],
    [
      'an archived contact without address',
      { archived: true, address: null, email: null },
      'Stand',
      'Version 3 · Archiviert',
    ],
  ])('%s', (_name, overrides, term, value) => {
    const { section } = show(with_(contactRecordState(overrides)));
    const fact = [...section.querySelectorAll('.op-facts > div')].find(
      (entry) => entry.children[0]?.textContent === term,
    );
    expect(fact?.children[1]?.textContent).toBe(value);
    if ('address' in overrides) {
      expect(within(section).getByText('Adresse').nextElementSibling?.textContent).toBe('–');
      expect(within(section).getByText('E-Mail').nextElementSibling?.textContent).toBe('–');
    }
  });

  it('shows “Kein Ansprechpartner hinterlegt.”, and “–” for a person without details', () => {
    const { section } = show(with_(contactRecordState({ contactPersons: [] })));
    expect(within(section).getByText('Kein Ansprechpartner hinterlegt.')).not.toBeNull();
    cleanup();
    const bare = { id: ids.person, name: 'Sören', function: null, email: null, phone: null };
    const again = show(with_(contactRecordState({ contactPersons: [bare] })));
    expect(again.section.querySelector('[data-op-person] .op-row-meta')?.textContent).toBe('–');
  });

  it('offers editing and new work orders only with the write permissions', () => {
    const full = show(with_(contactRecordState()));
    expect(action(full.section, 'edit')).not.toBeNull();
    expect(action(full.section, 'new-work-order')).not.toBeNull();
    cleanup();
    const reading = show(with_({ ...contactRecordState(), ...granted('contacts.read') }));
    expect(action(reading.section, 'edit')).toBeNull();
    expect(reading.section.querySelector('[data-op-filters]')).toBeNull();
    expect(
      within(reading.section).getByText('Für diesen Bereich fehlt die Berechtigung.'),
    ).not.toBeNull();
  });

  it('filters, pages and retries its work orders', async () => {
    const state = contactRecordState();
    const record = state.record as Extract<OperationsState['record'], { kind: 'contact' }>;
    const { section, operations, user } = show(
      with_({
        record: {
          ...record,
          workOrders: {
            ...record.workOrders,
            status: 'failed',
            failure: { kind: 'busy', reference: null },
          },
        },
      }),
    );
    expect((within(section).getByLabelText('Archiv') as HTMLSelectElement).value).toBe('all');
    await user.selectOptions(within(section).getByLabelText('Art'), 'Wartung');
    await user.click(action(section, 'contact-order-filter') as HTMLElement);
    await user.click(action(section, 'contact-order-retry') as HTMLElement);
    await user.click(action(section, 'contact-order-next') as HTMLElement);
    await user.click(action(section, 'new-work-order') as HTMLElement);
    expect(operations.calls.slice(1)).toEqual([
      ['applyContactOrderFilters', { kind: 'maintenance', archived: 'all' }],
      ['firstContactOrders'],
      ['nextContactOrders'],
      ['startWorkOrderDraft', ids.contact],
    ]);
  });

  it('shows “Noch kein Auftragsentwurf angelegt.” without work orders', () => {
    const state = contactRecordState();
    const record = state.record as Extract<OperationsState['record'], { kind: 'contact' }>;
    const { section } = show(with_({ record: { ...record, workOrders: emptyList } }));
    expect(within(section).getByText('Noch kein Auftragsentwurf angelegt.')).not.toBeNull();
  });
});

describe('the work-order record', () => {
  it('shows the badge and facts with the contact as a link', async () => {
    const { section, operations, user } = show(
      with_(
        workOrderRecordState({
          contact: {
            state: 'visible',
            id: ids.contact,
            displayName: 'Familie Schäfer',
            archived: true,
          },
        }),
      ),
    );
    const record = q(section, '[data-op-record="work-order"]') as HTMLElement;
    expect(record.querySelector('.op-badge[data-op-state="draft"]')?.textContent).toBe(
      'Entwurf – ohne Nummer',
    );
    const facts = [...record.querySelectorAll('.op-facts > div')].map((fact) => [
      fact.children[0]?.textContent,
      fact.children[1]?.textContent,
    ]);
    expect(facts).toEqual([
      ['Art', 'Neue Liftanlage'],
      ['Kontakt', 'Familie Schäfer (Archiviert)'],
      ['Ansprechpartner', 'Jürgen Weiß'],
      ['Beschreibung', 'Kurvenschiene, 14 Stufen.\nStromanschluss vorhanden.'],
      ['Einsatzort', 'Maximilianstraße 12, 80539 München, DE'],
      ['Stand', 'Version 1'],
    ]);
    await user.click(action(section, 'open-contact') as HTMLElement);
    await user.click(action(section, 'edit') as HTMLElement);
    expect(operations.calls.slice(1)).toEqual([
      ['openRecord', { kind: 'contact', id: ids.contact }],
      ['editOpenWorkOrder'],
    ]);
  });

  it('marks what the reader may not see and offers no editing', () => {
    const { section } = show(
      with_({
        ...workOrderRecordState({
          contact: { state: 'restricted' },
          contactPerson: { state: 'restricted' },
          description: null,
          siteAddress: null,
        }),
        ...granted('workOrders.read', 'workOrders.write'),
      }),
    );
    expect(q(section, '[data-op-restricted="contact"]')?.textContent).toBe('Nicht sichtbar');
    expect(q(section, '[data-op-restricted="contact-person"]')?.textContent).toBe('Nicht sichtbar');
    expect(
      within(section).getByText('Für diesen Bezug fehlt die Leseberechtigung.'),
    ).not.toBeNull();
    expect(within(section).getByText('Beschreibung').nextElementSibling?.textContent).toBe('–');
    expect(within(section).getByText('Einsatzort').nextElementSibling?.textContent).toBe('–');
    expect(action(section, 'edit')).toBeNull();
  });

  it('shows “–” without a contact person', () => {
    const { section } = show(with_(workOrderRecordState({ contactPerson: null })));
    expect(within(section).getByText('Ansprechpartner').nextElementSibling?.textContent).toBe('–');
  });

  it('shows a record failure without reference, with the way back', async () => {
    const { section, operations, user } = show(
      with_({
        record: {
          kind: 'failed',
          target: { kind: 'contact', id: ids.contact },
          failure: { kind: 'not-found', reference: '0f1e2d3c-0000-4000-8000-000000000001' },
        },
      }),
    );
    expect(note(section, 'record-failed')?.textContent).toBe(
      'Der Datensatz existiert nicht mehr.Zurück zur Liste',
    );
    await user.click(action(section, 'back') as HTMLElement);
    expect(operations.closeRecord).toHaveBeenCalledOnce();
  });
});

describe('accessibility', () => {
  const manyContacts = itemsOf(25, contactSummary);
  it.each<[string, OperationsState]>([
    [
      'the contact list',
      with_({ contacts: { ...emptyList, status: 'ready', items: manyContacts, nextCursor: 'c' } }),
    ],
    [
      'a reloading list with the notice',
      with_({ contacts: { ...browsing.contacts, status: 'loading', notice: 'cursor-reset' } }),
    ],
    ['an empty list', with_({ contacts: { ...emptyList, status: 'ready' } })],
    [
      'a failed list',
      with_({
        contacts: { ...emptyList, status: 'failed', failure: { kind: 'network', reference: null } },
      }),
    ],
    ['the work-order list', with_({ area: 'workOrders' })],
    ['a contact record', with_(contactRecordState())],
    [
      'a restricted work order',
      with_(
        workOrderRecordState({
          contact: { state: 'restricted' },
          contactPerson: { state: 'restricted' },
        }),
      ),
    ],
    ['the inactive note', with_({ context: { kind: 'inactive' } })],
    [
      'a failed record',
      with_({
        record: {
          kind: 'failed',
          target: { kind: 'contact', id: ids.contact },
          failure: { kind: 'forbidden', reference: null },
        },
      }),
    ],
    ['a kept draft under the forbidden note', with_({ ...granted(), draft: contactDraft() })],
  ])('%s has no violation', async (_name, state) => {
    const { section } = show(state);
    await noViolations(section);
  });
});
