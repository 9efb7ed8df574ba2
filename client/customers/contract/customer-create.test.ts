import { describe, expect, it } from 'vitest';
import { customerCreateKey, normalizeCustomerCreateRequest } from './customer-create';

const message = 'Invalid customer create request.';
const keyMessage = 'Invalid customer create idempotency key.';

const request = {
  displayName: 'Schäfer, Günter',
  party: { kind: 'person', givenName: 'Günter', familyName: 'Schäfer' },
  contact: { email: 'g.schaefer@t-online.de', phone: '+49 5661 73190' },
  address: { street: 'Schloßberg 4', postalCode: '34212', city: 'Melsungen', countryCode: 'DE' },
  notes: 'Gerader Treppenlift.\nSchlüssel bei den Nachbarn.',
};

describe('create request shapes', () => {
  it.each<[string, Record<string, unknown>]>([
    ['a person with both names', {}],
    [
      'a person with a given name only',
      { party: { kind: 'person', givenName: 'Günter', familyName: null } },
    ],
    [
      'a person with a family name only',
      { party: { kind: 'person', givenName: null, familyName: 'Schäfer' } },
    ],
    [
      'a company',
      {
        displayName: 'Seniorenresidenz Kassel',
        party: { kind: 'company', companyName: 'Seniorenresidenz Kassel' },
      },
    ],
    ['no address', { address: null }],
    [
      'an address with the city only',
      { address: { street: null, postalCode: null, city: 'Kassel', countryCode: null } },
    ],
    ['no e-mail, no phone, no notes', { contact: { email: null, phone: null }, notes: null }],
    ['notes with tabs and U+2028', { notes: 'Lift\tgerade\u2028Zeile' }],
  ])('accepts %s', (_name, changes) => {
    const checked = normalizeCustomerCreateRequest({ ...request, ...changes });
    expect(checked).toEqual({ ...request, ...changes });
  });

  it.each<[string, Record<string, unknown>]>([
    ['a person without any name', { party: { kind: 'person', givenName: null, familyName: null } }],
    ['a person missing its family name', { party: { kind: 'person', givenName: 'Günter' } }],
    [
      'a person with a company name',
      { party: { kind: 'person', givenName: 'G', familyName: null, companyName: 'X' } },
    ],
    [
      'a company with a given name',
      { party: { kind: 'company', companyName: 'X', givenName: 'G' } },
    ],
    ['a company without a name', { party: { kind: 'company', companyName: null } }],
    ['an unknown party', { party: { kind: 'unknown' } }],
    [
      'an address of four nulls',
      { address: { street: null, postalCode: null, city: null, countryCode: null } },
    ],
    [
      'an address missing a member',
      { address: { street: 'A 1', postalCode: '34117', city: 'Kassel' } },
    ],
    ['a lower-case country code', { address: { ...request.address, countryCode: 'de' } }],
    [
      'a postal code of 33 characters',
      { address: { ...request.address, postalCode: '3'.repeat(33) } },
    ],
    ['a display name of 201 characters', { displayName: 'ä'.repeat(201) }],
    ['a display name of blanks', { displayName: '   ' }],
    ['a display name with a tab', { displayName: 'Schäfer,\tGünter' }],
    ['a display name with U+0085', { displayName: 'Schäfer\u0085' }],
    ['a phone with a line break', { contact: { email: null, phone: '0561\n4711' } }],
    ['an e-mail address with an umlaut', { contact: { email: 'günter@web.de', phone: null } }],
    ['an e-mail address with two at signs', { contact: { email: 'a@b@web.de', phone: null } }],
    [
      'an e-mail address with a one-label domain',
      { contact: { email: 'a@localhost', phone: null } },
    ],
    ['an e-mail address with a double dot', { contact: { email: 'a..b@web.de', phone: null } }],
    ['an e-mail domain label ending in a hyphen', { contact: { email: 'a@web-.de', phone: null } }],
    ['a contact with an extra member', { contact: { email: null, phone: null, fax: null } }],
    ['notes with a vertical tab', { notes: 'a\u000bb' }],
    ['notes of 4001 characters', { notes: 'x'.repeat(4001) }],
    ['an extra member', { number: null }],
    ['a contact that is an array', { contact: [null, null] }],
  ])('refuses %s', (_name, changes) => {
    expect(() => normalizeCustomerCreateRequest({ ...request, ...changes })).toThrow(
      new TypeError(message),
    );
  });

  it.each<[string, unknown]>([
    ['a missing member', (({ notes: _notes, ...rest }) => rest)(request)],
    ['null', null],
    ['an array', [request]],
    ['a text', JSON.stringify(request)],
    [
      'a getter',
      Object.defineProperty({ ...request }, 'notes', { get: () => null, enumerable: true }),
    ],
    [
      'a getter in the party',
      {
        ...request,
        party: Object.defineProperty({ kind: 'company' }, 'companyName', {
          get: () => 'X',
          enumerable: true,
        }),
      },
    ],
    ['a symbol key', { ...request, [Symbol('x')]: 1 }],
    [
      'a hidden member',
      Object.defineProperty({ ...request }, 'hidden', { value: 1, enumerable: false }),
    ],
    [
      'a __proto__ member',
      JSON.parse(`{"__proto__": {"x": 1}, ${JSON.stringify(request).slice(1)}`),
    ],
    [
      'a throwing proxy',
      new Proxy(
        { ...request },
        {
          getOwnPropertyDescriptor: () => {
            throw new Error('trap');
          },
        },
      ),
    ],
  ])('refuses %s with the fixed message', (_name, value) => {
    expect(() => normalizeCustomerCreateRequest(value)).toThrow(new TypeError(message));
  });

  it('answers a deeply frozen copy in the wire order', () => {
    const shuffled = {
      notes: null,
      address: { countryCode: 'DE', city: 'Kassel', postalCode: '34117', street: null },
      contact: { phone: null, email: null },
      party: { familyName: 'Schäfer', givenName: null, kind: 'person' },
      displayName: 'Schäfer',
    };
    const checked = normalizeCustomerCreateRequest(shuffled);
    expect(JSON.stringify(checked)).toBe(
      '{"displayName":"Schäfer","party":{"kind":"person","givenName":null,"familyName":"Schäfer"},' +
        '"contact":{"email":null,"phone":null},' +
        '"address":{"street":null,"postalCode":"34117","city":"Kassel","countryCode":"DE"},"notes":null}',
    );
    expect(Object.isFrozen(checked.party) && Object.isFrozen(checked.address)).toBe(true);
    shuffled.party.familyName = 'Anders';
    expect(checked.party).toMatchObject({ familyName: 'Schäfer' });
  });
});

describe('create idempotency key', () => {
  const key = '3b6e2f4a-8c1d-4e7f-9a2b-5c8d1e4f7a30';

  it('takes the key of a holder with that single member', () => {
    expect(customerCreateKey({ idempotencyKey: key })).toBe(key);
    expect(customerCreateKey({ idempotencyKey: key.toUpperCase() })).toBe(key.toUpperCase());
  });

  it.each<[string, unknown]>([
    ['a bare text', key],
    ['a holder with another member', { idempotencyKey: key, retry: true }],
    ['an empty holder', {}],
    ['a key that is no UUID', { idempotencyKey: 'key-1' }],
    ['a key of version 0', { idempotencyKey: '3b6e2f4a-8c1d-0e7f-9a2b-5c8d1e4f7a30' }],
    ['a key with variant c', { idempotencyKey: '3b6e2f4a-8c1d-4e7f-ca2b-5c8d1e4f7a30' }],
    ['a getter', Object.defineProperty({}, 'idempotencyKey', { get: () => key, enumerable: true })],
    ['null', null],
  ])('refuses %s', (_name, holder) => {
    expect(() => customerCreateKey(holder)).toThrow(new TypeError(keyMessage));
  });
});
