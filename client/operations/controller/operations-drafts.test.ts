import { describe, expect, it } from 'vitest';
import { contact, ids, key, workOrder } from '../contract/test-support/operations-fixtures';
import {
  blankContactDraft,
  blankContactPerson,
  blankWorkOrderDraft,
  buildPending,
  contactDraftOf,
  readContactDraftValue,
  readWorkOrderDraftValue,
  workOrderDraftOf,
} from './operations-drafts';
import type {
  ContactDraftValue,
  DraftMode,
  OpenDraft,
  WorkOrderDraftValue,
} from './operations-state';

const create: DraftMode = { kind: 'create' };
const replace: DraftMode = { kind: 'replace', id: ids.contact, expectedVersion: 7 };

const person = (overrides: Partial<ContactDraftValue['contactPersons'][number]> = {}) => ({
  ...blankContactPerson,
  name: 'Jürgen Weiß',
  ...overrides,
});

/** A valid new company contact. */
const company: ContactDraftValue = {
  ...blankContactDraft,
  displayName: 'Treppenlifte Groß & Söhne',
  companyName: 'Groß & Söhne KG',
  email: 'info@gross-soehne.example',
};

const contactDraft = (value: ContactDraftValue, mode: DraftMode = create): OpenDraft => ({
  kind: 'contact',
  mode,
  value,
  status: { kind: 'editing' },
});

const orderValue: WorkOrderDraftValue = {
  ...blankWorkOrderDraft(ids.contact),
  title: 'Wartung Sitzlift',
};
const orderDraft = (value: WorkOrderDraftValue, mode: DraftMode = create): OpenDraft => ({
  kind: 'workOrder',
  mode,
  value,
  status: { kind: 'editing' },
});

function built(draft: OpenDraft) {
  const result = buildPending(draft, key);
  if (result.kind !== 'pending') throw new Error(`refused at ${String(result.field)}`);
  return result.pending;
}

describe('buildPending', () => {
  it('turns empty texts into null, drops an empty address and orders the categories', () => {
    const pending = built(
      contactDraft({
        ...company,
        categories: ['partner', 'customer'],
        phone: '',
        notes: '',
        contactPersons: [person({ function: 'Hausmeister' })],
      }),
    );
    expect(pending).toEqual({
      idempotencyKey: key,
      operation: 'contact.create',
      targetId: null,
      payload: {
        displayName: 'Treppenlifte Groß & Söhne',
        party: { kind: 'company', companyName: 'Groß & Söhne KG' },
        categories: ['customer', 'partner'],
        email: 'info@gross-soehne.example',
        phone: null,
        address: null,
        notes: null,
        contactPersons: [
          { id: null, name: 'Jürgen Weiß', function: 'Hausmeister', email: null, phone: null },
        ],
      },
    });
    expect(Object.isFrozen(pending.payload)).toBe(true);
  });

  it('sends a person party with the name given, an address of only a country, texts untrimmed', () => {
    const pending = built(
      contactDraft(
        {
          ...company,
          partyKind: 'person',
          givenName: '',
          familyName: 'Weiß ',
          companyName: 'kept but not sent',
          countryCode: 'AT',
          archived: true,
          contactPersons: [person({ id: ids.person }), person({ name: 'Neu' })],
        },
        replace,
      ),
    );
    expect(pending).toMatchObject({
      operation: 'contact.replace',
      targetId: ids.contact,
      payload: {
        expectedVersion: 7,
        contact: {
          party: { kind: 'person', givenName: null, familyName: 'Weiß ' },
          address: { street: null, postalCode: null, city: null, countryCode: 'AT' },
          archived: true,
          contactPersons: [{ id: ids.person }, { id: null, name: 'Neu' }],
        },
      },
    });
  });

  it('builds both work-order writes', () => {
    expect(built(orderDraft({ ...orderValue, city: 'Köln' }))).toEqual({
      idempotencyKey: key,
      operation: 'workOrder.create',
      targetId: null,
      payload: {
        contactId: ids.contact,
        contactPersonId: null,
        kind: 'installation',
        title: 'Wartung Sitzlift',
        description: null,
        siteAddress: { street: null, postalCode: null, city: 'Köln', countryCode: null },
      },
    });
    const mode: DraftMode = { kind: 'replace', id: ids.workOrder, expectedVersion: 2 };
    expect(built(orderDraft({ ...orderValue, archived: true }, mode))).toMatchObject({
      operation: 'workOrder.replace',
      targetId: ids.workOrder,
      payload: { expectedVersion: 2, workOrder: { archived: true, siteAddress: null } },
    });
  });
});

describe('the field marked when a contact draft cannot be sent', () => {
  const persons = (count: number) =>
    Array.from({ length: count }, (_, index) => person({ name: `Person ${index + 1}` }));
  it.each<[string, Partial<ContactDraftValue>, DraftMode, string | null]>([
    ['an empty display name', { displayName: '' }, create, 'displayName'],
    // Each field by its own rule: a display name of spaces is its own fault, not the e-mail's.
    [
      'a display name of spaces beside a valid e-mail',
      { displayName: '   ' },
      create,
      'displayName',
    ],
    ['a company without a name', { companyName: '' }, create, 'companyName'],
    [
      'a person with neither name',
      { partyKind: 'person', givenName: '', familyName: '' },
      create,
      'givenName',
    ],
    [
      'a given name of spaces',
      { partyKind: 'person', givenName: '  ', familyName: 'Weiß' },
      create,
      'givenName',
    ],
    [
      'a family name with a tab',
      { partyKind: 'person', givenName: 'Jörg', familyName: 'We\tiß' },
      create,
      'familyName',
    ],
    ['no category', { categories: [] }, create, 'categories'],
    ['a bad e-mail', { email: 'info@localhost' }, create, 'email'],
    ['a phone of spaces', { phone: '   ' }, create, 'phone'],
    ['a street with U+202E', { street: 'Hauptstr.\u202E 1' }, create, 'street'],
    ['a postal code of 33 characters', { postalCode: '1'.repeat(33) }, create, 'postalCode'],
    ['a single-letter country code', { countryCode: 'D' }, create, 'countryCode'],
    ['a lower-case country code', { countryCode: 'de' }, create, 'countryCode'],
    ['notes of only line breaks', { notes: '\n\n' }, create, 'notes'],
    ['21 persons', { contactPersons: persons(21) }, create, 'contactPersons'],
    [
      'a stored person in a create',
      { contactPersons: [person({ id: ids.person })] },
      create,
      'contactPersons',
    ],
    [
      'two persons with one id in a replacement',
      { contactPersons: [person({ id: ids.person }), person({ id: ids.person })] },
      replace,
      'contactPersons',
    ],
    [
      'the second person without a name',
      { contactPersons: [person(), person({ name: '' })] },
      create,
      'contactPersons.1.name',
    ],
    // The old guess marked "Anzeigename" or "E-Mail" for these.
    [
      'a person’s bad e-mail',
      { contactPersons: [person({ email: 'weiss@' })] },
      create,
      'contactPersons.0.email',
    ],
    [
      'a person’s phone of spaces',
      { contactPersons: [person({ phone: ' ' })] },
      create,
      'contactPersons.0.phone',
    ],
    [
      'a person’s function of 101 characters',
      { contactPersons: [person({ function: 'x'.repeat(101) })] },
      create,
      'contactPersons.0.function',
    ],
    [
      'the first failing field in form order wins',
      { email: 'bad', countryCode: 'x', displayName: '' },
      create,
      'displayName',
    ],
  ])('%s', (_name, change, mode, field) => {
    expect(buildPending(contactDraft({ ...company, ...change }, mode), key)).toEqual({
      kind: 'invalid',
      field,
    });
  });

  it.each<[string, Partial<WorkOrderDraftValue>, string]>([
    ['no contact', { contactId: '' }, 'contactId'],
    ['an empty title', { title: '' }, 'title'],
    ['a title of spaces', { title: '   ' }, 'title'],
    ['a description of spaces', { description: '  ' }, 'description'],
    ['a site city with a zero-width space only', { city: '\u200B' }, 'city'],
    ['a three-letter country code', { countryCode: 'DEU' }, 'countryCode'],
  ])('work order: %s', (_name, change, field) => {
    expect(buildPending(orderDraft({ ...orderValue, ...change }), key)).toEqual({
      kind: 'invalid',
      field,
    });
  });
});

describe('derived drafts', () => {
  it('copies a stored company contact, null shown as empty text, persons in order', () => {
    const stored = contact({
      email: null,
      address: { street: null, postalCode: null, city: null, countryCode: 'CH' },
    });
    expect(contactDraftOf(stored)).toEqual({
      displayName: 'Hausverwaltung Süd GmbH',
      partyKind: 'company',
      givenName: '',
      familyName: '',
      companyName: 'Hausverwaltung Süd GmbH',
      categories: ['customer'],
      email: '',
      phone: '+49 89 123456-0',
      street: '',
      postalCode: '',
      city: '',
      countryCode: 'CH',
      notes: 'Treppenlift im Haus 3,\nZugang über den Hof.',
      archived: false,
      contactPersons: [
        {
          id: ids.person,
          name: 'Jürgen Weiß',
          function: 'Hausmeister',
          email: 'j.weiss@hausverwaltung-sued.example',
          phone: '+49 89 123456-7',
        },
      ],
    });
  });

  it('leaves a hidden contact and person of a work order empty', () => {
    const value = workOrderDraftOf(
      workOrder({ contact: { state: 'restricted' }, contactPerson: { state: 'restricted' } }),
    );
    expect(value).toMatchObject({
      contactId: '',
      contactPersonId: null,
      street: 'Maximilianstraße 12',
    });
  });

  it('a stored draft builds the replacement of what is stored', () => {
    const stored = contact();
    const pending = built(
      contactDraft(contactDraftOf(stored), {
        kind: 'replace',
        id: stored.id,
        expectedVersion: stored.version,
      }),
    );
    const members = Object.fromEntries(
      Object.entries(stored).filter(
        ([name]) => !['id', 'version', 'origin', 'createdAt', 'updatedAt'].includes(name),
      ),
    );
    expect(pending.payload).toEqual({ expectedVersion: 3, contact: members });
  });
});

describe('values handed in by a screen', () => {
  it('copies a valid value', () => {
    const value = { ...company, contactPersons: [person()] };
    const copy = readContactDraftValue(value);
    expect(copy).toEqual(value);
    expect(copy).not.toBe(value);
    expect(copy?.contactPersons[0]).not.toBe(value.contactPersons[0]);
  });

  it.each<[string, unknown]>([
    ['null', null],
    ['a missing member', { ...company, notes: undefined }],
    ['a number for a text', { ...company, phone: 49 }],
    ['an unknown party kind', { ...company, partyKind: 'verein' }],
    ['an unknown category', { ...company, categories: ['customer', 'competitor'] }],
    ['a repeated category', { ...company, categories: ['customer', 'customer'] }],
    ['a person with a malformed id', { ...company, contactPersons: [person({ id: 'P-1' })] }],
    [
      'a getter',
      Object.defineProperty({ ...company }, 'email', {
        get: () => 'x@y.example',
        enumerable: true,
      }),
    ],
    [
      'a proxy that throws',
      new Proxy(company, {
        getOwnPropertyDescriptor() {
          throw new Error('no');
        },
      }),
    ],
  ])('refuses %s', (_name, value) => {
    expect(readContactDraftValue(value)).toBeNull();
  });

  it('checks a work-order value', () => {
    expect(readWorkOrderDraftValue(orderValue)).toEqual(orderValue);
    expect(readWorkOrderDraftValue({ ...orderValue, kind: 'repair' })).toBeNull();
    expect(readWorkOrderDraftValue({ ...orderValue, contactPersonId: 'P-1' })).toBeNull();
    expect(readWorkOrderDraftValue({ ...orderValue, archived: 'no' })).toBeNull();
  });
});
