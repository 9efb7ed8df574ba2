import { describe, expect, it } from 'vitest';
import { contact, ids, workOrder } from '../contract/test-support/operations-fixtures';
import { contactDraftOf, workOrderDraftOf } from '../controller/operations-drafts';
import type { ContactDraftValue } from '../controller/operations-state';
import { contactDiff, workOrderDiff } from './draft-diff';

const stored = contact({
  contactPersons: [
    { id: ids.person, name: 'Jürgen Weiß', function: 'Hausmeister', email: null, phone: null },
    { id: ids.otherPerson, name: 'Carolin Maß', function: null, email: null, phone: '089 1' },
  ],
});
const draftOf = (change: Partial<ContactDraftValue> = {}): ContactDraftValue => ({
  ...contactDraftOf(stored),
  ...change,
});
const rows = (draft: ContactDraftValue, current = stored) =>
  contactDiff(draft, current).map(({ label, draft: mine, current: theirs }) => [
    label,
    mine,
    theirs,
  ]);

describe('contactDiff', () => {
  it('finds nothing when the draft is the stored state', () => {
    expect(contactDiff(contactDraftOf(stored), stored)).toEqual([]);
  });

  it('compares what a save would send: hidden party names and order of category choices do not count', () => {
    const person = contact({ party: { kind: 'person', givenName: 'Anna', familyName: null } });
    const draft = { ...contactDraftOf(person), companyName: 'noch getippt' };
    expect(contactDiff(draft, person)).toEqual([]);
  });

  it.each<[string, Partial<ContactDraftValue>, string[][]]>([
    ['a changed text', { phone: '+49 89 7' }, [['Telefon', '+49 89 7', '+49 89 123456-0']]],
    ['an emptied text', { email: '' }, [['E-Mail', '–', 'info@hausverwaltung-sued.example']]],
    [
      'a party switch',
      { partyKind: 'person', givenName: 'Käthe' },
      [
        ['Art', 'Person', 'Firma'],
        ['Firma', '–', 'Hausverwaltung Süd GmbH'],
        ['Vorname', 'Käthe', '–'],
      ],
    ],
    [
      'categories',
      { categories: ['partner', 'customer'] },
      [['Kategorien', 'Kunde, Partner', 'Kunde']],
    ],
    ['the archive flag', { archived: true }, [['Archiviert', 'Ja', 'Nein']]],
    ['notes', { notes: '' }, [['Notizen', '–', 'Treppenlift im Haus 3,\nZugang über den Hof.']]],
  ])('%s', (_name, change, expected) => {
    expect(rows(draftOf(change))).toEqual(expected);
  });

  it('matches persons by id and reports their order among the persons both hold', () => {
    const [weiss, mass] = draftOf().contactPersons;
    if (weiss === undefined || mass === undefined) throw new Error('fixture');
    const draft = draftOf({
      contactPersons: [
        { ...mass, phone: '089 2' },
        weiss,
        { id: null, name: 'Neu', function: 'Pflege', email: '', phone: '' },
      ],
    });
    expect(rows(draft)).toEqual([
      ['Ansprechpartner Carolin Maß', 'Carolin Maß · 089 2', 'Carolin Maß · 089 1'],
      ['Ansprechpartner (neu)', 'Neu · Pflege', '–'],
      ['Reihenfolge der Ansprechpartner', 'Carolin Maß, Jürgen Weiß', 'Jürgen Weiß, Carolin Maß'],
    ]);
  });

  it('shows persons removed on either side', () => {
    const [weiss] = draftOf().contactPersons;
    if (weiss === undefined) throw new Error('fixture');
    const current = contact({ contactPersons: [stored.contactPersons[1]] });
    expect(rows(draftOf({ contactPersons: [weiss] }), current)).toEqual([
      ['Ansprechpartner Carolin Maß', '–', 'Carolin Maß · 089 1'],
      ['Ansprechpartner Jürgen Weiß', 'Jürgen Weiß · Hausmeister', '–'],
    ]);
  });
});

describe('workOrderDiff', () => {
  const order = workOrder();
  it('finds nothing for the stored state', () => {
    expect(workOrderDiff(workOrderDraftOf(order), order, contact())).toEqual([]);
  });

  it('names persons from the loaded contact and shows a moved contact', () => {
    const current = workOrder({
      version: 4,
      kind: 'service',
      siteAddress: null,
      contact: {
        state: 'visible',
        id: ids.otherContact,
        displayName: 'Familie Schäfer',
        archived: false,
      },
      contactPerson: null,
    });
    const mapped = workOrderDiff(workOrderDraftOf(order), current, contact()).map((row) => [
      row.label,
      row.draft,
      row.current,
    ]);
    expect(mapped).toEqual([
      ['Kontakt', 'Hausverwaltung Süd GmbH', 'Familie Schäfer'],
      ['Art', 'Neue Liftanlage', 'Störung/Service'],
      ['Ansprechpartner', 'Jürgen Weiß', '–'],
      ['Straße', 'Maximilianstraße 12', '–'],
      ['PLZ', '80539', '–'],
      ['Ort', 'München', '–'],
      ['Land (2 Buchstaben)', 'DE', '–'],
    ]);
  });
});
