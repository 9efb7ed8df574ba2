// @vitest-environment jsdom
import { act, cleanup, render, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import axe from 'axe-core';
import { afterEach, describe, expect, it } from 'vitest';
import { contact, ids, workOrder } from '../contract/test-support/operations-fixtures';
import {
  blankContactDraft,
  blankContactPerson,
  blankWorkOrderDraft,
} from '../controller/operations-drafts';
import type {
  ContactDraftValue,
  ContactPersonDraft,
  DraftState,
  DraftStatus,
  OperationsFailure,
  OperationsState,
} from '../controller/operations-state';
import { OperationsScreen } from './operations-screen';
import { createStubOperations } from './test-support/stub-operations';
import { contactDraft, with_, workOrderDraft } from './test-support/screen-states';

afterEach(cleanup);

function show(state: OperationsState) {
  const operations = createStubOperations(state);
  const view = render(<OperationsScreen controller={operations} />);
  const section = view.container.querySelector('section.erp-operations') as HTMLElement;
  return { operations, section, user: userEvent.setup() };
}

const field = (section: HTMLElement, name: string) =>
  section.querySelector(`[data-op-field="${name}"]`) as HTMLInputElement;
const action = (section: HTMLElement, name: string) =>
  section.querySelector(`[data-op-action="${name}"]`) as HTMLButtonElement | null;
const note = (section: HTMLElement, name: string) =>
  section.querySelector(`[data-op-note="${name}"]`);

const network: OperationsFailure = { kind: 'network', reference: null };
const person = (name: string, id: string | null = null): ContactPersonDraft => ({
  ...blankContactPerson,
  id,
  name,
});

function newContact(
  value: Partial<ContactDraftValue> = {},
  status: DraftStatus = { kind: 'editing' },
): DraftState {
  return {
    kind: 'contact',
    mode: { kind: 'create' },
    value: { ...blankContactDraft, ...value },
    status,
  };
}

const lastContactValue = (operations: ReturnType<typeof createStubOperations>) =>
  operations.changeContactDraft.mock.calls.at(-1)?.[0] as ContactDraftValue;

describe('the contact form', () => {
  it('is headed and labelled by its mode', () => {
    const created = show(with_({ draft: newContact() }));
    const form = created.section.querySelector('form[data-op-form="contact"]') as HTMLElement;
    const title = within(form).getByRole('heading', { level: 2 });
    expect(title.textContent).toBe('Neuen Kontakt anlegen');
    expect(title.getAttribute('data-op-focus')).toBe('form');
    expect(within(created.section).getByRole('form', { name: 'Neuen Kontakt anlegen' })).toBe(form);
    expect(field(created.section, 'archived')).toBeNull();
    cleanup();
    const edited = show(with_({ draft: contactDraft() }));
    expect(within(edited.section).getByRole('form', { name: 'Bearbeiten' })).not.toBeNull();
    expect(field(edited.section, 'archived')).not.toBeNull();
  });

  it('hands every change over as the whole draft value', async () => {
    const { section, operations, user } = show(with_({ draft: newContact() }));
    await user.type(field(section, 'displayName'), 'Groß');
    expect(lastContactValue(operations)).toEqual({ ...blankContactDraft, displayName: 'Groß' });
    expect(field(section, 'displayName').value).toBe('Groß');
  });

  it('keeps the hidden names when the party kind switches', async () => {
    const { section, operations, user } = show(
      with_({ draft: newContact({ companyName: 'Lift GmbH' }) }),
    );
    await user.selectOptions(field(section, 'partyKind'), 'Person');
    expect(field(section, 'companyName')).toBeNull();
    await user.type(field(section, 'givenName'), 'Jörg');
    await user.selectOptions(field(section, 'partyKind'), 'Firma');
    expect(field(section, 'companyName').value).toBe('Lift GmbH');
    expect(lastContactValue(operations)).toMatchObject({
      partyKind: 'company',
      givenName: 'Jörg',
      companyName: 'Lift GmbH',
    });
  });

  it('keeps the categories in canonical order', async () => {
    const { section, operations, user } = show(
      with_({ draft: newContact({ categories: ['partner'] }) }),
    );
    await user.click(field(section, 'category-customer'));
    expect(lastContactValue(operations).categories).toEqual(['customer', 'partner']);
    await user.click(field(section, 'category-partner'));
    expect(lastContactValue(operations).categories).toEqual(['customer']);
  });

  it('shows and stores a typed country code in upper case', async () => {
    const { section, operations, user } = show(with_({ draft: newContact() }));
    await user.type(field(section, 'countryCode'), 'de');
    expect(field(section, 'countryCode').value).toBe('DE');
    expect(lastContactValue(operations).countryCode).toBe('DE');
  });

  it.each<[string, string, string]>([
    ['displayName', 'displayName', 'Anzeigename'],
    ['countryCode', 'countryCode', 'Land (2 Buchstaben)'],
    ['contactPersons.1.name', 'person-1-name', 'Ansprechpartner 2: Name'],
    ['contactPersons.0.email', 'person-0-email', 'Ansprechpartner 1: E-Mail'],
    ['phone', 'phone', 'Telefon'],
  ])('marks the field %s and names it', (marked, name, label) => {
    const status: DraftStatus = {
      kind: 'failed',
      failure: { kind: 'client-input', reference: null },
      field: marked,
    };
    const { section } = show(
      with_({ draft: newContact({ contactPersons: [person('A'), person('')] }, status) }),
    );
    expect(note(section, 'failed')?.textContent).toBe(
      `Bitte die markierten Angaben prüfen.Betroffenes Feld: ${label}`,
    );
    expect(field(section, name).className).toBe('op-input op-input-invalid');
    expect(field(section, name).getAttribute('aria-invalid')).toBe('true');
    expect(section.querySelectorAll('[aria-invalid="true"]')).toHaveLength(1);
  });

  it('marks the categories as a group', () => {
    const status: DraftStatus = {
      kind: 'failed',
      failure: { kind: 'client-input', reference: null },
      field: 'categories',
    };
    const { section } = show(with_({ draft: newContact({ categories: [] }, status) }));
    expect(section.querySelector('.op-fieldset-invalid legend')?.textContent).toBe('Kategorien');
    expect(note(section, 'failed')?.textContent).toBe(
      'Bitte die markierten Angaben prüfen.Betroffenes Feld: Kategorien',
    );
  });

  it('moves, removes and adds persons; the ends cannot move further', async () => {
    const persons = [
      person('Erste', ids.person),
      person('Zweite'),
      person('Dritte', ids.otherPerson),
    ];
    const { section, operations, user } = show(
      with_({ draft: newContact({ contactPersons: persons }) }),
    );
    expect([
      action(section, 'person-up-0')?.disabled,
      action(section, 'person-down-0')?.disabled,
    ]).toEqual([true, false]);
    expect([
      action(section, 'person-up-2')?.disabled,
      action(section, 'person-down-2')?.disabled,
    ]).toEqual([false, true]);
    expect(within(section).getByRole('group', { name: 'Ansprechpartner 2' })).not.toBeNull();
    await user.click(action(section, 'person-down-0') as HTMLElement);
    expect(lastContactValue(operations).contactPersons.map((entry) => entry.name)).toEqual([
      'Zweite',
      'Erste',
      'Dritte',
    ]);
    expect(field(section, 'person-1-name').value).toBe('Erste');
    await user.click(action(section, 'person-remove-0') as HTMLElement);
    expect(lastContactValue(operations).contactPersons.map((entry) => entry.id)).toEqual([
      ids.person,
      ids.otherPerson,
    ]);
    await user.click(action(section, 'person-add') as HTMLElement);
    expect(lastContactValue(operations).contactPersons.at(-1)).toEqual(blankContactPerson);
  });

  it('with one person both moves are disabled; at 20 none can be added', () => {
    const one = show(with_({ draft: newContact({ contactPersons: [person('Einzige')] }) }));
    expect([
      action(one.section, 'person-up-0')?.disabled,
      action(one.section, 'person-down-0')?.disabled,
    ]).toEqual([true, true]);
    cleanup();
    const twenty = Array.from({ length: 20 }, (_, index) => person(`Person ${index + 1}`));
    const full = show(with_({ draft: newContact({ contactPersons: twenty }) }));
    expect(action(full.section, 'person-add')?.disabled).toBe(true);
    cleanup();
    const none = show(with_({ draft: newContact() }));
    expect(within(none.section).getByText('Noch kein Ansprechpartner.')).not.toBeNull();
  });

  it('saves and discards through the controller', async () => {
    const { section, operations, user } = show(with_({ draft: newContact({ displayName: 'X' }) }));
    await user.type(field(section, 'displayName'), '{Enter}');
    await user.click(action(section, 'save') as HTMLElement);
    await user.click(action(section, 'discard') as HTMLElement);
    expect(operations.calls.map(([name]) => name).filter((name) => name !== 'openArea')).toEqual([
      'submitDraft',
      'submitDraft',
      'discardDraft',
    ]);
  });
});

describe('the status of a draft', () => {
  const locked = (section: HTMLElement) =>
    [...section.querySelectorAll('form input, form select, form textarea, form fieldset')].every(
      (element) => (element as HTMLInputElement).disabled,
    );

  it('while saving: the note, everything locked, save and discard disabled', () => {
    const { section } = show(with_({ draft: contactDraft({ kind: 'saving' }) }));
    expect(
      within(section).getByText('Wird gespeichert …').closest('.op-note')?.getAttribute('role'),
    ).toBe('status');
    expect(locked(section)).toBe(true);
    expect(action(section, 'save')?.disabled).toBe(true);
    expect(action(section, 'discard')?.disabled).toBe(true);
    expect(action(section, 'person-up-0')?.closest('fieldset')?.disabled).toBe(true);
  });

  it('uncertain: resend instead of save, everything locked, discard allowed', async () => {
    const { section, operations, user } = show(
      with_({
        draft: contactDraft({
          kind: 'uncertain',
          failure: { kind: 'outcome-unknown', reference: '0f1e2d3c-0000-4000-8000-000000000009' },
        }),
      }),
    );
    const uncertain = note(section, 'uncertain') as HTMLElement;
    expect(uncertain.className).toBe('op-note op-note-warn');
    expect(uncertain.getAttribute('role')).toBe('alert');
    expect(uncertain.textContent).toBe(
      'Ergebnis unklar – möglicherweise bereits gespeichertLokal verwerfen nimmt einen bereits gespeicherten Stand nicht zurück. Er erscheint nach dem Neuladen.Referenz 0f1e2d3c-0000-4000-8000-000000000009',
    );
    expect(action(section, 'save')).toBeNull();
    expect(locked(section)).toBe(true);
    expect(action(section, 'discard')?.disabled).toBe(false);
    await user.click(action(section, 'resend') as HTMLElement);
    expect(operations.resendDraft).toHaveBeenCalledOnce();
  });

  it('while an update installs: its note instead of any other, form locked', () => {
    const { section } = show(
      with_({
        saveBlocked: true,
        draft: contactDraft({ kind: 'failed', failure: network, field: null }),
      }),
    );
    const blocked = within(section)
      .getByText('Während einer Programminstallation ist Speichern gesperrt.')
      .closest('.op-note');
    expect(blocked?.className).toBe('op-note op-note-warn');
    expect(note(section, 'failed')).toBeNull();
    expect(locked(section)).toBe(true);
    expect(action(section, 'save')?.disabled).toBe(true);
  });

  it('a failure without a field names none', () => {
    const { section } = show(
      with_({
        draft: contactDraft({
          kind: 'failed',
          failure: { kind: 'reference', detail: 'REFERENCE_IN_USE', reference: null },
          field: null,
        }),
      }),
    );
    expect(note(section, 'failed')?.textContent).toBe(
      'Der Ansprechpartner wird noch von einem Auftrag verwendet.',
    );
    expect(locked(section)).toBe(false);
  });
});

describe('the conflict block', () => {
  const failure: OperationsFailure = { kind: 'version-conflict', limit: false, reference: null };
  const conflict = (server: Extract<DraftStatus, { kind: 'conflict' }>['server']) =>
    contactDraft({ kind: 'conflict', failure, server });

  it('waits for the current state, save disabled', () => {
    const { section } = show(with_({ draft: conflict({ kind: 'loading' }) }));
    const block = note(section, 'conflict') as HTMLElement;
    expect(block.textContent).toBe(
      'Jemand anderes hat diesen Datensatz inzwischen geändertIhr Entwurf bleibt erhalten. Unten steht der aktuelle gespeicherte Stand. Übernehmen schreibt Ihren Entwurf auf diesen Stand; ohne Bestätigung wird nichts überschrieben.Wird geladen …',
    );
    expect(action(section, 'save')?.disabled).toBe(true);
    expect(action(section, 'resolve-conflict')).toBeNull();
  });

  it('shows a failed fetch, which cannot be confirmed', () => {
    const { section } = show(with_({ draft: conflict({ kind: 'failed', failure: network }) }));
    expect(section.querySelector('[data-op-conflict="failed"]')?.textContent).toBe(
      'Keine Verbindung zur lokalen API.',
    );
    expect(action(section, 'resolve-conflict')).toBeNull();
  });

  it('shows the current state, what saving would overwrite, and confirms the rebase', async () => {
    const current = contact({
      version: 5,
      phone: '+49 89 999',
      contactPersons: [
        { id: ids.otherPerson, name: 'Neue Kollegin', function: null, email: null, phone: null },
        {
          id: ids.person,
          name: 'Jürgen Weiß',
          function: 'Hausmeister',
          email: 'j.weiss@hausverwaltung-sued.example',
          phone: '+49 89 123456-7',
        },
      ],
    });
    const { section, operations, user } = show(
      with_({ draft: conflict({ kind: 'contact', contact: current }) }),
    );
    const facts = section.querySelector('[data-op-conflict="contact"]');
    expect(facts?.textContent).toBe('Aktueller NameHausverwaltung Süd GmbHAktuelle Version5');
    const table = within(section).getByRole('table', { name: 'Was Speichern überschreibt' });
    const rows = within(table)
      .getAllByRole('row')
      .map((row) => [...row.children].map((cell) => cell.textContent));
    expect(rows).toEqual([
      ['Feld', 'Ihr Entwurf', 'Aktueller Stand'],
      ['Telefon', '+49 89 123456-0', '+49 89 999'],
      ['Ansprechpartner Neue Kollegin', '–', 'Neue Kollegin'],
    ]);
    expect(action(section, 'save')?.disabled).toBe(true);
    await user.click(action(section, 'resolve-conflict') as HTMLElement);
    expect(operations.resolveConflict).toHaveBeenCalledOnce();
  });

  it('says so when the draft matches the current state', () => {
    const { section } = show(
      with_({ draft: conflict({ kind: 'contact', contact: contact({ version: 4 }) }) }),
    );
    expect(section.querySelector('[data-op-diff="none"]')?.textContent).toBe(
      'Ihr Entwurf stimmt mit dem aktuellen Stand überein.',
    );
  });

  it('a change of the draft re-enables saving', async () => {
    const { section, user } = show(
      with_({ draft: conflict({ kind: 'contact', contact: contact({ version: 4 }) }) }),
    );
    await user.type(field(section, 'phone'), '1');
    expect(note(section, 'conflict')).toBeNull();
    expect(action(section, 'save')?.disabled).toBe(false);
  });
});

describe('the work-order form', () => {
  const draftState = (draft: DraftState, extra: Partial<OperationsState> = {}) =>
    with_({ draft, draftContact: { kind: 'ready', contact: contact() }, ...extra });

  it('shows the contact, offers its persons and takes only the three kinds', async () => {
    const { section, operations, user } = show(draftState(workOrderDraft()));
    expect(
      within(section).getByRole('form', { name: 'Bearbeiten' }).querySelector('.op-hint')
        ?.textContent,
    ).toBe('Entwurf – ohne Nummer');
    expect(field(section, 'contactId').textContent).toBe('Hausverwaltung Süd GmbH');
    const options = [
      ...(field(section, 'contactPersonId') as unknown as HTMLSelectElement).options,
    ].map((option) => [option.value, option.text]);
    expect(options).toEqual([
      ['', 'Ohne'],
      [ids.person, 'Jürgen Weiß'],
    ]);
    await user.selectOptions(field(section, 'contactPersonId'), 'Ohne');
    await user.selectOptions(field(section, 'kind'), 'Wartung');
    await user.type(field(section, 'site-countryCode'), '{Backspace}{Backspace}at');
    const values = operations.changeWorkOrderDraft.mock.calls.map(
      ([value]) => value as Record<string, unknown>,
    );
    expect(values[0]).toMatchObject({ contactPersonId: null });
    expect(values.at(-1)).toMatchObject({ kind: 'maintenance', countryCode: 'AT' });
  });

  it.each<[string, Partial<OperationsState>, string]>([
    ['loading', { draftContact: { kind: 'loading', id: ids.contact } }, 'Wird geladen …'],
    [
      'failed',
      {
        draftContact: {
          kind: 'failed',
          id: ids.contact,
          failure: { kind: 'not-found', reference: null },
        },
      },
      'Der Datensatz existiert nicht mehr.',
    ],
    ['not loaded', { draftContact: { kind: 'none' } }, 'Nicht sichtbar'],
  ])('a draft contact %s', (_name, change, text) => {
    const { section } = show(
      draftState(
        {
          kind: 'workOrder',
          mode: { kind: 'create' },
          value: blankWorkOrderDraft(ids.contact),
          status: { kind: 'editing' },
        },
        change,
      ),
    );
    expect(field(section, 'contactId').textContent).toBe(text);
    expect((field(section, 'contactPersonId') as unknown as HTMLSelectElement).disabled).toBe(true);
    expect(
      within(section).getByRole('form', { name: 'Neuen Auftragsentwurf anlegen' }),
    ).not.toBeNull();
  });

  it.each<[string, string, string]>([
    ['title', 'title', 'Titel'],
    ['countryCode', 'site-countryCode', 'Land (2 Buchstaben)'],
  ])('marks %s', (marked, name, label) => {
    const status: DraftStatus = {
      kind: 'failed',
      failure: { kind: 'client-input', reference: null },
      field: marked,
    };
    const { section } = show(draftState(workOrderDraft(status)));
    expect(field(section, name).getAttribute('aria-invalid')).toBe('true');
    expect(note(section, 'failed')?.textContent).toBe(
      `Bitte die markierten Angaben prüfen.Betroffenes Feld: ${label}`,
    );
  });

  it('shows a taken-over draft’s refusal', () => {
    const status: DraftStatus = {
      kind: 'failed',
      failure: { kind: 'reference', detail: 'STATE_CONFLICT', reference: null },
      field: null,
    };
    const { section } = show(draftState(workOrderDraft(status)));
    expect(note(section, 'failed')?.textContent).toBe(
      'Der Auftrag ist ins ERP übernommen und wird unter „Auftragsabwicklung“ bearbeitet.',
    );
  });

  it('lists what differs from the current work order', () => {
    const current = workOrder({
      version: 2,
      title: 'Neuer Titel',
      contactPerson: null,
      archived: true,
    });
    const status: DraftStatus = {
      kind: 'conflict',
      failure: { kind: 'version-conflict', limit: false, reference: null },
      server: { kind: 'workOrder', workOrder: current },
    };
    const { section } = show(draftState(workOrderDraft(status)));
    expect(section.querySelector('[data-op-conflict="work-order"]')?.textContent).toBe(
      'Aktueller TitelNeuer TitelAktuelle Version2',
    );
    const rows = [...section.querySelectorAll('[data-op-diff-field]')].map((row) =>
      [...row.children].map((cell) => cell.textContent),
    );
    expect(rows).toEqual([
      ['Ansprechpartner', 'Jürgen Weiß', '–'],
      ['Titel', 'Sitzlift Außentreppe Haus 3', 'Neuer Titel'],
      ['Archiviert', 'Nein', 'Ja'],
    ]);
  });
});

describe('accessibility of the forms', () => {
  const conflictState = contactDraft({
    kind: 'conflict',
    failure: { kind: 'version-conflict', limit: false, reference: null },
    server: { kind: 'contact', contact: contact({ version: 4, phone: null }) },
  });
  it.each<[string, OperationsState]>([
    [
      'a new contact with persons',
      with_({ draft: newContact({ contactPersons: [person('A'), person('B')] }) }),
    ],
    [
      'a marked field',
      with_({
        draft: newContact(
          {},
          {
            kind: 'failed',
            failure: { kind: 'client-input', reference: null },
            field: 'displayName',
          },
        ),
      }),
    ],
    ['saving', with_({ draft: contactDraft({ kind: 'saving' }) })],
    ['uncertain', with_({ draft: contactDraft({ kind: 'uncertain', failure: network }) })],
    ['blocked saving', with_({ saveBlocked: true, draft: contactDraft() })],
    ['a conflict with its differences', with_({ draft: conflictState })],
    [
      'a work-order draft',
      with_({ draft: workOrderDraft(), draftContact: { kind: 'loading', id: ids.contact } }),
    ],
  ])('%s has no violation', async (_name, state) => {
    const { section } = show(state);
    const result = await axe.run(section, { resultTypes: ['violations'] });
    expect(result.violations.map((violation) => violation.id)).toEqual([]);
  });

  it('the screen never moves the focus itself', () => {
    const { operations } = show(with_({ draft: newContact() }));
    act(() =>
      operations.set({
        draft: newContact({}, { kind: 'failed', failure: network, field: 'displayName' }),
      }),
    );
    act(() =>
      operations.set({
        draft: { kind: 'none' },
        lastSaved: { operation: 'contact.create', id: ids.contact },
      }),
    );
    expect(document.activeElement).toBe(document.body);
  });
});
