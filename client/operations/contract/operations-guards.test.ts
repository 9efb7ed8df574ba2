import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  isContactEnvelope,
  isContactPage,
  isContactWorkOrderPage,
  isOperationalContact,
  isOperationalWorkOrder,
  isOperationsContext,
  isWorkOrderEnvelope,
  isWorkOrderPage,
} from './operations-guards';
import {
  contact,
  contactPage,
  contactPerson,
  contactSummary,
  contactWorkOrderPage,
  cursor,
  ids,
  itemsOf,
  workOrder,
  workOrderListItem,
  workOrderPage,
  workOrderSummary,
} from './test-support/operations-fixtures';

const guards = {
  isOperationsContext,
  isOperationalContact,
  isContactEnvelope,
  isOperationalWorkOrder,
  isWorkOrderEnvelope,
  isContactPage,
  isContactWorkOrderPage,
  isWorkOrderPage,
};

const persons = (count: number) =>
  Array.from({ length: count }, (_, index) =>
    contactPerson({ id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}` }),
  );
const notes = (length: number) => `${'Zeile mit Text\n'.repeat(length)}`.slice(0, length);
const address = (overrides: object) => ({
  address: { street: null, postalCode: null, city: null, countryCode: null, ...overrides },
});

describe('isOperationalContact', () => {
  const cases: [string, object, boolean][] = [
    ['the fixture', {}, true],
    // categories
    ['customer and partner', { categories: ['customer', 'partner'] }, true],
    ['all three in order', { categories: ['customer', 'supplier', 'partner'] }, true],
    ['partner before customer', { categories: ['partner', 'customer'] }, false],
    ['a repeated category', { categories: ['customer', 'customer'] }, false],
    ['no category', { categories: [] }, false],
    ['an unknown category', { categories: ['lead'] }, false],
    ['four categories', { categories: ['customer', 'supplier', 'partner', 'partner'] }, false],
    // party shapes
    [
      'a person with both names',
      { party: { kind: 'person', givenName: 'Ida', familyName: 'Groß' } },
      true,
    ],
    [
      'a person with a given name only',
      { party: { kind: 'person', givenName: 'Ida', familyName: null } },
      true,
    ],
    [
      'a person with a family name only',
      { party: { kind: 'person', givenName: null, familyName: 'Groß' } },
      true,
    ],
    [
      'a person with neither name',
      { party: { kind: 'person', givenName: null, familyName: null } },
      false,
    ],
    ['a person without familyName member', { party: { kind: 'person', givenName: 'Ida' } }, false],
    [
      'a company with givenName',
      { party: { kind: 'company', companyName: 'Lift AG', givenName: null } },
      false,
    ],
    ['a company named null', { party: { kind: 'company', companyName: null } }, false],
    ['a person with companyName', { party: { kind: 'person', companyName: 'Lift AG' } }, false],
    ['an unknown party kind', { party: { kind: 'office', companyName: 'Lift AG' } }, false],
    // addresses
    ['no address', { address: null }, true],
    ['an address of only a country code', address({ countryCode: 'AT' }), true],
    ['an address of only a street', address({ street: 'Hauptstraße 1' }), true],
    ['an address of four nulls', address({}), false],
    ['a lower-case country code', address({ countryCode: 'de' }), false],
    ['a three-letter country code', address({ countryCode: 'DEU' }), false],
    [
      'an address missing a member',
      { address: { city: 'Köln', street: null, postalCode: null } },
      false,
    ],
    ['a postal code of 33 units', address({ postalCode: '1'.repeat(33) }), false],
    // contact persons
    ['20 persons', { contactPersons: persons(20) }, true],
    ['21 persons', { contactPersons: persons(21) }, false],
    ['two persons with one id', { contactPersons: [contactPerson(), contactPerson()] }, false],
    ['a person without id', { contactPersons: [contactPerson({ id: null })] }, false],
    [
      'a person with an upper-case id',
      { contactPersons: [contactPerson({ id: ids.person.toUpperCase() })] },
      false,
    ],
    ['a person with an extra member', { contactPersons: [contactPerson({ role: null })] }, false],
    // texts
    ['notes of 4000 units with line breaks', { notes: notes(4000) }, true],
    ['notes of 4001 units', { notes: notes(4001) }, false],
    ['notes of spaces and line breaks', { notes: '  \n \r\n ' }, false],
    ['notes with a tab', { notes: 'Erdgeschoss\tlinks' }, true],
    ['a name of a zero-width space', { displayName: '\u200b' }, false],
    ['a name containing U+202E', { displayName: 'Lift \u202eGmbH' }, false],
    ['a name with a tab', { displayName: 'Lift\tGmbH' }, false],
    ['a name with a line break', { displayName: 'Lift\nGmbH' }, false],
    ['a name of 200 units', { displayName: 'ä'.repeat(200) }, true],
    ['a name of 201 units', { displayName: 'ä'.repeat(201) }, false],
    ['a name with a paired emoji', { displayName: 'Lift 🛗 GmbH' }, true],
    ['a name with a lone surrogate', { displayName: 'Lift \ud83d GmbH' }, false],
    ['a phone of 51 units', { phone: '0'.repeat(51) }, false],
    // versions and stamps
    ['version 2147483647', { version: 2147483647 }, true],
    ['version 2147483648', { version: 2147483648 }, false],
    ['version 0', { version: 0 }, false],
    ['version 1.5', { version: 1.5 }, false],
    ['a stamp without milliseconds', { updatedAt: '2026-03-02T08:15:00Z' }, false],
    ['an unknown origin', { origin: 'imported' }, false],
    ['archived as text', { archived: 'false' }, false],
    ['an extra member', { number: null }, false],
  ];
  it.each(cases)('%s', (_name, overrides, valid) => {
    const value = contact(overrides);
    expect(isOperationalContact(value)).toBe(valid);
    expect(isContactEnvelope({ contact: value })).toBe(valid);
  });

  const mails: [string, string, boolean][] = [
    ['an ordinary address', 'anna.schmidt@lift-service.example', true],
    ['the allowed special characters', "a!#$%&'*+/=?^_`{|}~-b@x.de", true],
    ['a single-label domain', 'anna@localhost', false],
    ['a label starting with a hyphen', 'anna@-lift.de', false],
    ['a label ending with a hyphen', 'anna@lift-.de', false],
    ['a local part of 64 characters', `${'a'.repeat(64)}@lift.de`, true],
    ['a local part of 65 characters', `${'a'.repeat(65)}@lift.de`, false],
    ['two consecutive dots', 'anna..schmidt@lift.de', false],
    ['a leading dot', '.anna@lift.de', false],
    ['a space', 'anna schmidt@lift.de', false],
    ['a non-ASCII letter', 'jürgen@lift.de', false],
    ['two @', 'anna@b@lift.de', false],
    [
      '255 characters',
      `a@${'b'.repeat(63)}.${'c'.repeat(63)}.${'d'.repeat(63)}.${'e'.repeat(61)}`,
      false,
    ],
  ];
  it.each(mails)('e-mail: %s', (_name, email, valid) => {
    expect(isOperationalContact(contact({ email }))).toBe(valid);
    expect(isOperationalContact(contact({ contactPersons: [contactPerson({ email })] }))).toBe(
      valid,
    );
  });

  it('refuses an envelope with more than the contact', () => {
    expect(isContactEnvelope({ contact: contact(), etag: null })).toBe(false);
    expect(isContactEnvelope(contact())).toBe(false);
  });
});

describe('isOperationalWorkOrder', () => {
  const cases: [string, object, boolean][] = [
    ['the fixture', {}, true],
    ['state other than draft', { state: 'open' }, false],
    ['a number', { number: 'A-2026-001' }, false],
    ['no number member', { number: undefined }, false],
    ['no site address', { siteAddress: null }, true],
    [
      'a site address of four nulls',
      { siteAddress: { street: null, postalCode: null, city: null, countryCode: null } },
      false,
    ],
    ['a restricted contact', { contact: { state: 'restricted' } }, true],
    [
      'a restricted contact with an id',
      { contact: { state: 'restricted', id: ids.contact } },
      false,
    ],
    [
      'a visible contact without name',
      { contact: { state: 'visible', id: ids.contact, archived: false } },
      false,
    ],
    ['no contact person', { contactPerson: null }, true],
    ['a restricted contact person', { contactPerson: { state: 'restricted' } }, true],
    [
      'a visible person without name',
      { contactPerson: { state: 'visible', id: ids.person } },
      false,
    ],
    ['an unknown kind', { kind: 'repair' }, false],
    ['description of spaces only', { description: '   ' }, false],
    ['no description', { description: null }, true],
  ];
  it.each(cases)('%s', (_name, overrides, valid) => {
    const value = workOrder(overrides);
    expect(isOperationalWorkOrder(value)).toBe(valid);
    expect(isWorkOrderEnvelope({ workOrder: value })).toBe(valid);
  });
});

describe('page guards', () => {
  const cases: [string, unknown, boolean][] = [
    ['one contact', contactPage(), true],
    ['an empty last page', contactPage([], 25, null), true],
    ['an empty page pointing onward', contactPage([], 25, cursor), false],
    ['25 items at limit 25', contactPage(itemsOf(25, contactSummary), 25, cursor), true],
    ['26 items at limit 25', contactPage(itemsOf(26, contactSummary), 25), false],
    ['50 items at limit 50', contactPage(itemsOf(50, contactSummary), 50), true],
    ['51 items at limit 51', contactPage(itemsOf(51, contactSummary), 51), false],
    ['two items with one id', contactPage([contactSummary(), contactSummary()]), false],
    [
      'an item out of category order',
      contactPage([contactSummary({ categories: ['partner', 'supplier'] })]),
      false,
    ],
    ['a cursor of 42 characters', contactPage([contactSummary()], 25, cursor.slice(1)), false],
    ['a cursor with padding', contactPage([contactSummary()], 25, `${cursor.slice(1)}=`), false],
    ['limit 0', contactPage([], 0), false],
    ['a page without nextCursor', { items: [], page: { limit: 25 } }, false],
    ['a summary with a party member', contactPage([contactSummary({ party: null })]), false],
  ];
  it.each(cases)('contacts: %s', (_name, value, valid) => {
    expect(isContactPage(value)).toBe(valid);
  });

  it('applies the page rule to the work-order lists', () => {
    expect(isContactWorkOrderPage(contactWorkOrderPage())).toBe(true);
    expect(isContactWorkOrderPage(contactWorkOrderPage([], 25, cursor))).toBe(false);
    expect(isContactWorkOrderPage(contactWorkOrderPage(itemsOf(3, workOrderSummary), 2))).toBe(
      false,
    );
    expect(
      isContactWorkOrderPage(contactWorkOrderPage([workOrderSummary(), workOrderSummary()])),
    ).toBe(false);
    expect(isContactWorkOrderPage(contactWorkOrderPage([workOrderListItem()]))).toBe(false);
    expect(isWorkOrderPage(workOrderPage())).toBe(true);
    expect(isWorkOrderPage(workOrderPage([], 25, cursor))).toBe(false);
    expect(isWorkOrderPage(workOrderPage([workOrderListItem(), workOrderListItem()]))).toBe(false);
    expect(isWorkOrderPage(workOrderPage([workOrderSummary() as never]))).toBe(false);
  });
});

describe('isOperationsContext', () => {
  const cases: [string, unknown[], boolean][] = [
    [
      'a full grant',
      ['contacts.read', 'contacts.write', 'workOrders.read', 'workOrders.write'],
      true,
    ],
    ['contacts.read alone', ['contacts.read'], true],
    ['no permission', [], true],
    ['work orders before contacts', ['workOrders.read', 'contacts.read'], false],
    ['write before read', ['contacts.write', 'contacts.read'], false],
    ['a repeated permission', ['contacts.read', 'contacts.read'], false],
    [
      'five entries',
      [
        'contacts.read',
        'contacts.write',
        'workOrders.read',
        'workOrders.write',
        'workOrders.write',
      ],
      false,
    ],
    ['an unknown permission', ['orders.read'], false],
  ];
  it.each(cases)('%s', (_name, permissions, valid) => {
    expect(isOperationsContext({ permissions })).toBe(valid);
  });
});

describe('every guard', () => {
  it('answers without throwing, whatever JSON it gets', () => {
    fc.assert(
      fc.property(fc.jsonValue(), (value) => {
        for (const guard of Object.values(guards)) expect(typeof guard(value)).toBe('boolean');
      }),
      { numRuns: 300 },
    );
  });

  it('answers no to hostile values', () => {
    const throwing = new Proxy(
      {},
      {
        get: () => {
          throw new Error('trap');
        },
        ownKeys: () => {
          throw new Error('trap');
        },
        getOwnPropertyDescriptor: () => {
          throw new Error('trap');
        },
      },
    );
    const getter = Object.defineProperty({ ...contact() }, 'archived', {
      get: () => {
        throw new Error('getter');
      },
      enumerable: true,
    });
    for (const value of [throwing, getter, { contact: getter }, undefined, Symbol('x'), 1n]) {
      for (const guard of Object.values(guards)) expect(guard(value)).toBe(false);
    }
  });
});
