import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  isContactCreateRequest,
  isContactReplaceRequest,
  isWorkOrderCreateRequest,
  isWorkOrderReplaceRequest,
  normalizeContactCreate,
  normalizeContactReplace,
  normalizeOperationsEnvelope,
  normalizeWorkOrderCreate,
  normalizeWorkOrderReplace,
} from './operations-requests';
import { operationsMessages } from './operations-vocabulary';
import {
  contactCreate,
  contactReplace,
  ids,
  workOrderCreate,
  workOrderReplace,
} from './test-support/operations-fixtures';

const person = (id: string | null, name = 'Sören Brückner') => ({
  id,
  name,
  function: null,
  email: null,
  phone: null,
});
const persons = (count: number, id: (index: number) => string | null = () => null) =>
  Array.from({ length: count }, (_, index) => person(id(index)));
const sequentialId = (index: number) =>
  `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;

describe('normalizeContactCreate', () => {
  it('answers a deeply frozen copy without prototypes, members in wire order', () => {
    const request = contactCreate();
    const shuffled = {
      contactPersons: request.contactPersons.map((p) => ({
        phone: p.phone,
        email: p.email,
        function: p.function,
        name: p.name,
        id: p.id,
      })),
      notes: null,
      address: {
        countryCode: 'DE',
        city: 'Dresden',
        postalCode: '01069',
        street: 'Lindenstraße 4',
      },
      phone: null,
      email: request.email,
      categories: ['customer'],
      party: { familyName: 'Brückner', givenName: 'Käthe', kind: 'person' },
      displayName: request.displayName,
    };
    const result = normalizeContactCreate(shuffled);
    expect(JSON.stringify(result)).toBe(JSON.stringify(request));
    expect(Object.getPrototypeOf(result)).toBeNull();
    expect(Object.isFrozen(result)).toBe(true);
    expect(Object.isFrozen(result.party) && Object.isFrozen(result.address)).toBe(true);
    expect(Object.isFrozen(result.categories) && Object.isFrozen(result.contactPersons)).toBe(true);
    expect(Object.isFrozen(result.contactPersons[0])).toBe(true);
    shuffled.categories.push('partner');
    shuffled.party.givenName = 'Anders';
    expect(result.categories).toEqual(['customer']);
    expect(result.party).toEqual({ kind: 'person', givenName: 'Käthe', familyName: 'Brückner' });
  });

  const cases: [string, object, boolean][] = [
    ['the fixture', {}, true],
    ['customer and partner', { categories: ['customer', 'partner'] }, true],
    ['partner and customer', { categories: ['partner', 'customer'] }, false],
    ['a repeated category', { categories: ['customer', 'customer'] }, false],
    ['no category', { categories: [] }, false],
    [
      'a person with a given name only',
      { party: { kind: 'person', givenName: 'Käthe', familyName: null } },
      true,
    ],
    [
      'a person with a family name only',
      { party: { kind: 'person', givenName: null, familyName: 'Brückner' } },
      true,
    ],
    [
      'a person with neither name',
      { party: { kind: 'person', givenName: null, familyName: null } },
      false,
    ],
    ['a company', { party: { kind: 'company', companyName: 'Treppenlift Nord GmbH' } }, true],
    [
      'a company with givenName',
      { party: { kind: 'company', companyName: 'Lift AG', givenName: null } },
      false,
    ],
    [
      'a person with companyName',
      { party: { kind: 'person', givenName: 'K', familyName: null, companyName: 'X' } },
      false,
    ],
    ['no address', { address: null }, true],
    [
      'only a country code',
      { address: { street: null, postalCode: null, city: null, countryCode: 'CH' } },
      true,
    ],
    [
      'four nulls',
      { address: { street: null, postalCode: null, city: null, countryCode: null } },
      false,
    ],
    [
      'a lower-case country code',
      { address: { street: null, postalCode: null, city: null, countryCode: 'ch' } },
      false,
    ],
    ['no persons', { contactPersons: [] }, true],
    ['20 persons', { contactPersons: persons(20) }, true],
    ['21 persons', { contactPersons: persons(21) }, false],
    ['a person with an id', { contactPersons: [person(ids.person)] }, false],
    ['a person with an empty name', { contactPersons: [person(null, '')] }, false],
    ['notes of 4000 units with line breaks', { notes: `${'Treppe\r\n'.repeat(500)}` }, true],
    ['notes of 4001 units', { notes: `${'Treppe\r\n'.repeat(500)}x` }, false],
    ['notes of only spaces and line breaks', { notes: ' \n \n ' }, false],
    ['a display name of a zero-width space', { displayName: '\u200b' }, false],
    ['a display name with U+202E at the end', { displayName: 'Brückner\u202e' }, false],
    ['a display name with a tab', { displayName: 'Familie\tBrückner' }, false],
    ['a phone with U+2028', { phone: '0351\u2028998877' }, false],
    ['an e-mail with a single-label domain', { email: 'kaethe@brueckner' }, false],
    ['an empty e-mail', { email: '' }, false],
    ['notes undefined', { notes: undefined }, false],
    ['archived on a create', { archived: false }, false],
  ];
  it.each(cases)('%s', (_name, overrides, valid) => {
    const request = { ...contactCreate(), ...overrides };
    expect(isContactCreateRequest(request)).toBe(valid);
    if (!valid) {
      expect(() => normalizeContactCreate(request)).toThrow(
        new TypeError(operationsMessages.contactCreate),
      );
    }
  });
});

describe('normalizeContactReplace', () => {
  const cases: [string, unknown, boolean][] = [
    ['the fixture', contactReplace(), true],
    ['two new persons', contactReplace({ contactPersons: [person(null), person(null)] }), true],
    [
      'two persons of one id',
      contactReplace({ contactPersons: [person(ids.person), person(ids.person)] }),
      false,
    ],
    ['20 stored persons', contactReplace({ contactPersons: persons(20, sequentialId) }), true],
    ['21 persons', contactReplace({ contactPersons: persons(21) }), false],
    ['categories out of order', contactReplace({ categories: ['supplier', 'customer'] }), false],
    ['without archived', { expectedVersion: 3, contact: contactCreate() }, false],
    ['expected version 2147483647', contactReplace({}, 2147483647), true],
    ['expected version 0', contactReplace({}, 0), false],
    ['an extra outer member', { ...contactReplace(), id: ids.contact }, false],
  ];
  it.each(cases)('%s', (_name, request, valid) => {
    expect(isContactReplaceRequest(request)).toBe(valid);
    if (!valid) {
      expect(() => normalizeContactReplace(request)).toThrow(
        new TypeError(operationsMessages.contactReplace),
      );
    }
  });

  it('keeps the outer and inner member order', () => {
    const { expectedVersion, contact } = contactReplace();
    const result = normalizeContactReplace({
      contact: Object.fromEntries(Object.entries(contact).reverse()),
      expectedVersion,
    });
    expect(Object.keys(result)).toEqual(['expectedVersion', 'contact']);
    expect(Object.keys(result.contact)).toEqual([
      'displayName',
      'party',
      'categories',
      'email',
      'phone',
      'address',
      'notes',
      'contactPersons',
      'archived',
    ]);
  });
});

describe('work-order normalisers', () => {
  const creates: [string, object, boolean][] = [
    ['the fixture', {}, true],
    ['no person and no site', { contactPersonId: null, siteAddress: null }, true],
    [
      'a site of only a city',
      { siteAddress: { street: null, postalCode: null, city: 'Görlitz', countryCode: null } },
      true,
    ],
    [
      'a site of four nulls',
      { siteAddress: { street: null, postalCode: null, city: null, countryCode: null } },
      false,
    ],
    ['an upper-case contact id', { contactId: ids.contact.toUpperCase() }, false],
    ['no contact', { contactId: null }, false],
    ['an unknown kind', { kind: 'repair' }, false],
    ['a title of 201 units', { title: 'ß'.repeat(201) }, false],
    ['a title with a line break', { title: 'Wartung\nHaus 2' }, false],
    [
      'a description with a tab and line breaks',
      { description: 'Etage 1:\tSchiene\nEtage 2: Lift' },
      true,
    ],
  ];
  it.each(creates)('create: %s', (_name, overrides, valid) => {
    const request = workOrderCreate(overrides);
    expect(isWorkOrderCreateRequest(request)).toBe(valid);
    if (!valid) {
      expect(() => normalizeWorkOrderCreate(request)).toThrow(
        new TypeError(operationsMessages.workOrderCreate),
      );
    }
  });

  const replaces: [string, unknown, boolean][] = [
    ['the fixture', workOrderReplace(), true],
    ['archived', workOrderReplace({ archived: true }), true],
    ['archived missing', { expectedVersion: 1, workOrder: workOrderCreate() }, false],
    ['a version as text', workOrderReplace({}, '1' as never), false],
    ['a create body', workOrderCreate(), false],
  ];
  it.each(replaces)('replace: %s', (_name, request, valid) => {
    expect(isWorkOrderReplaceRequest(request)).toBe(valid);
    if (!valid) {
      expect(() => normalizeWorkOrderReplace(request)).toThrow(
        new TypeError(operationsMessages.workOrderReplace),
      );
    }
  });
});

describe('hostile input', () => {
  const withProto = JSON.parse(
    JSON.stringify(contactCreate()).replace('{', '{"__proto__":{"archived":true},'),
  ) as unknown;
  const getter = Object.defineProperty({ ...contactCreate() }, 'displayName', {
    get: () => 'Familie Brückner',
    enumerable: true,
  });
  const hidden = Object.defineProperty({ ...contactCreate() }, 'notes', {
    value: null,
    enumerable: false,
  });
  const symbolKey = { ...contactCreate(), [Symbol('extra')]: 1 };
  const sparse = { ...contactCreate(), categories: new Array(1) };
  const arrayWithExtra = Object.assign(['customer'], { note: 'x' });
  const arrayGetter = Object.defineProperty(['customer'], 0, { get: () => 'customer' });
  const throwingProxy = new Proxy(contactCreate(), {
    ownKeys: () => {
      throw new Error('trap');
    },
  });
  const throwingArray = new Proxy(['customer'], {
    get: () => {
      throw new Error('trap');
    },
  });
  const inherited = Object.create(contactCreate()) as object;
  const cases: [string, unknown][] = [
    ['a __proto__ member', withProto],
    ['a getter', getter],
    ['a hidden member', hidden],
    ['a symbol key', symbolKey],
    ['a sparse array', sparse],
    ['an array with an extra member', { ...contactCreate(), categories: arrayWithExtra }],
    ['an array element behind a getter', { ...contactCreate(), categories: arrayGetter }],
    ['a proxy that throws', throwingProxy],
    ['an array proxy that throws', { ...contactCreate(), categories: throwingArray }],
    ['inherited members', inherited],
    [
      'a getter on the party',
      {
        ...contactCreate(),
        party: Object.defineProperty({ kind: 'company' }, 'companyName', {
          get: () => 'X',
          enumerable: true,
        }),
      },
    ],
    ['a person proxy that throws', { ...contactCreate(), contactPersons: [throwingProxy] }],
    ['null', null],
    ['an array', [contactCreate()]],
    ['a text', JSON.stringify(contactCreate())],
    ['a number', 1],
  ];
  it.each(cases)('%s fails with the fixed message only', (_name, value) => {
    expect(() => normalizeContactCreate(value)).toThrow(
      new TypeError(operationsMessages.contactCreate),
    );
    expect(isContactCreateRequest(value)).toBe(false);
    expect(isContactReplaceRequest(value)).toBe(false);
    expect(isWorkOrderCreateRequest(value)).toBe(false);
    expect(isWorkOrderReplaceRequest(value)).toBe(false);
    expect(() =>
      normalizeOperationsEnvelope({
        method: 'POST',
        path: '/api/v1/operations/contacts',
        body: value,
      }),
    ).toThrow(new TypeError(operationsMessages.envelope));
  });

  it('never names the offending value in its message', () => {
    const secret = 'Geheimnis-ÄÖÜ';
    try {
      normalizeContactCreate({ ...contactCreate(), displayName: `${secret}\n` });
      expect.unreachable();
    } catch (error) {
      expect(String(error)).not.toContain(secret);
    }
  });
});

describe('normalizeOperationsEnvelope', () => {
  const contactPath = '/api/v1/operations/contacts';
  const orderPath = '/api/v1/operations/work-orders';
  const valid: [string, string, string, unknown, string, string | null][] = [
    ['a contact create', 'POST', contactPath, contactCreate(), 'operations.contact.created', null],
    [
      'a contact replacement',
      'PUT',
      `${contactPath}/${ids.contact}`,
      contactReplace(),
      'operations.contact.replaced',
      ids.contact,
    ],
    [
      'a work-order create',
      'POST',
      orderPath,
      workOrderCreate(),
      'operations.workOrder.created',
      null,
    ],
    [
      'a work-order replacement',
      'PUT',
      `${orderPath}/${ids.workOrder}`,
      workOrderReplace(),
      'operations.workOrder.replaced',
      ids.workOrder,
    ],
  ];
  it.each(valid)('%s', (_name, method, path, body, operation, targetId) => {
    const result = normalizeOperationsEnvelope({ body, path, method });
    expect(result.operation).toBe(operation);
    expect(result.targetId).toBe(targetId);
    expect(result.canonical).toBe(JSON.stringify({ method, path, body }));
    expect(Object.keys(result.envelope)).toEqual(['method', 'path', 'body']);
    expect(Object.isFrozen(result) && Object.isFrozen(result.envelope)).toBe(true);
  });

  const invalid: [string, unknown][] = [
    ['PUT without an id', { method: 'PUT', path: contactPath, body: contactReplace() }],
    [
      'POST with an id',
      { method: 'POST', path: `${contactPath}/${ids.contact}`, body: contactCreate() },
    ],
    [
      'an upper-case id',
      {
        method: 'PUT',
        path: `${contactPath}/${ids.contact.toUpperCase()}`,
        body: contactReplace(),
      },
    ],
    ['PATCH', { method: 'PATCH', path: `${contactPath}/${ids.contact}`, body: contactReplace() }],
    ['DELETE', { method: 'DELETE', path: `${contactPath}/${ids.contact}`, body: contactReplace() }],
    ['GET', { method: 'GET', path: contactPath, body: contactCreate() }],
    ['lower-case post', { method: 'post', path: contactPath, body: contactCreate() }],
    ['a trailing slash', { method: 'POST', path: `${contactPath}/`, body: contactCreate() }],
    ['a query', { method: 'POST', path: `${contactPath}?x=1`, body: contactCreate() }],
    [
      'another resource',
      { method: 'POST', path: '/api/v1/operations/orders', body: contactCreate() },
    ],
    [
      'a full URL',
      { method: 'POST', path: `https://erp.example${contactPath}`, body: contactCreate() },
    ],
    [
      'a path that is no text',
      { method: 'POST', path: ['/api/v1/operations/contacts'], body: contactCreate() },
    ],
    [
      'a create body on PUT',
      { method: 'PUT', path: `${contactPath}/${ids.contact}`, body: contactCreate() },
    ],
    ['a contact body on work orders', { method: 'POST', path: orderPath, body: contactCreate() }],
    [
      'a bad body',
      { method: 'POST', path: contactPath, body: { ...contactCreate(), categories: [] } },
    ],
    ['no body', { method: 'POST', path: contactPath }],
    ['an extra member', { method: 'POST', path: contactPath, body: contactCreate(), key: 'x' }],
    ['null', null],
  ];
  it.each(invalid)('refuses %s', (_name, value) => {
    expect(() => normalizeOperationsEnvelope(value)).toThrow(
      new TypeError(operationsMessages.envelope),
    );
  });
});

/** Valid single-line texts of 1 to max units, with umlauts and ß. */
const lineText = (max: number) =>
  fc
    .string({
      unit: fc.constantFrom('a', 'Ä', 'ö', 'ß', ' ', '-', '1', 'é'),
      minLength: 1,
      maxLength: max,
    })
    .filter((text) => text.trim() !== '');
const nullable = <T>(arbitrary: fc.Arbitrary<T>) => fc.option(arbitrary, { nil: null });
const arbitraryAddress = fc.oneof(
  fc.constant(null),
  fc.record({
    street: lineText(200),
    postalCode: nullable(fc.stringMatching(/^[0-9]{5}$/)),
    city: nullable(lineText(100)),
    countryCode: nullable(fc.constantFrom('DE', 'AT', 'CH')),
  }),
);
const arbitraryContactCreate = fc.record({
  displayName: lineText(200),
  party: fc.oneof(
    fc.record({ kind: fc.constant('company'), companyName: lineText(200) }),
    fc.record({
      kind: fc.constant('person'),
      givenName: lineText(100),
      familyName: nullable(lineText(100)),
    }),
  ),
  categories: fc.constantFrom(
    ['customer'],
    ['supplier', 'partner'],
    ['customer', 'supplier', 'partner'],
  ),
  email: nullable(fc.constantFrom('info@lift.example', 'a.b@c-d.de')),
  phone: nullable(lineText(50)),
  address: arbitraryAddress,
  notes: nullable(lineText(4000)),
  contactPersons: fc.array(
    fc.record({
      id: fc.constant(null),
      name: lineText(200),
      function: nullable(lineText(100)),
      email: fc.constant(null),
      phone: fc.constant(null),
    }),
    { maxLength: 20 },
  ),
});

/** The same members, in a random order at every level. */
function shuffledDeep(value: unknown, random: () => number): unknown {
  if (Array.isArray(value)) return value.map((item) => shuffledDeep(item, random));
  if (typeof value !== 'object' || value === null) return value;
  const entries = Object.entries(value).sort(() => random() - 0.5);
  return Object.fromEntries(entries.map(([name, item]) => [name, shuffledDeep(item, random)]));
}

describe('body bytes', () => {
  it('do not depend on the order in which the caller wrote the members', () => {
    fc.assert(
      fc.property(arbitraryContactCreate, fc.integer(), (request, seed) => {
        let state = seed;
        const random = () => {
          state = (state * 1103515245 + 12345) % 2147483648;
          return Math.abs(state) / 2147483648;
        };
        const expected = JSON.stringify(normalizeContactCreate(request));
        const reordered = shuffledDeep(request, random);
        expect(JSON.stringify(normalizeContactCreate(reordered))).toBe(expected);
        const envelope = normalizeOperationsEnvelope({
          body: reordered,
          method: 'POST',
          path: '/api/v1/operations/contacts',
        });
        expect(JSON.stringify(envelope.envelope.body)).toBe(expected);
      }),
      { numRuns: 200 },
    );
  });
});

describe('predicates', () => {
  it('never throw, whatever they get', () => {
    fc.assert(
      fc.property(fc.anything(), (value) => {
        for (const predicate of [
          isContactCreateRequest,
          isContactReplaceRequest,
          isWorkOrderCreateRequest,
          isWorkOrderReplaceRequest,
        ]) {
          expect(typeof predicate(value)).toBe('boolean');
        }
      }),
      { numRuns: 300 },
    );
  });
});
