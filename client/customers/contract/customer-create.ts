// The create request of a customer and its idempotency key holder. Every
// object is rebuilt from plain data with exactly its members, checked and
// frozen, so what is sent is what was checked.
import { Type, type Static } from '@sinclair/typebox';
import {
  closedObject,
  exactKeys,
  frozenCopy,
  plainRecord,
  requireSchema,
  SharedIdentifier,
  type PlainRecord,
} from '../../foundation/contract';
import { createKeyMessage, createMessage } from './customer-messages';

const text = (length: 32 | 50 | 100 | 200) => Type.String({ format: `erp-create-text-${length}` });
const nullable = <T extends ReturnType<typeof text>>(schema: T) =>
  Type.Union([schema, Type.Null()]);
const CountryCode = Type.String({ minLength: 2, maxLength: 2, pattern: '^[A-Z]{2}$' });

export const CreatePersonWithGivenName = Type.Object(
  { kind: Type.Literal('person'), givenName: text(100), familyName: nullable(text(100)) },
  closedObject,
);
export const CreatePersonWithFamilyName = Type.Object(
  { kind: Type.Literal('person'), givenName: Type.Null(), familyName: text(100) },
  closedObject,
);
export const CreateCompany = Type.Object(
  { kind: Type.Literal('company'), companyName: text(200) },
  closedObject,
);

export const CustomerCreateRequest = Type.Object(
  {
    displayName: text(200),
    party: Type.Union([CreatePersonWithGivenName, CreatePersonWithFamilyName, CreateCompany]),
    contact: Type.Object(
      {
        email: Type.Union([Type.String({ format: 'erp-create-email' }), Type.Null()]),
        phone: nullable(text(50)),
      },
      closedObject,
    ),
    address: Type.Union([
      Type.Object(
        {
          street: nullable(text(200)),
          postalCode: nullable(text(32)),
          city: nullable(text(100)),
          countryCode: Type.Union([CountryCode, Type.Null()]),
        },
        { ...closedObject, description: 'Not all four members may be null.' },
      ),
      Type.Null(),
    ]),
    notes: Type.Union([Type.String({ format: 'erp-create-notes' }), Type.Null()]),
  },
  closedObject,
);
export type CustomerCreateRequest = Static<typeof CustomerCreateRequest>;

const requestKeys = ['displayName', 'party', 'contact', 'address', 'notes'];
const personKeys = ['kind', 'givenName', 'familyName'];
const companyKeys = ['kind', 'companyName'];
const contactKeys = ['email', 'phone'];
const addressKeys = ['street', 'postalCode', 'city', 'countryCode'];

function member(value: unknown, keys: readonly string[]): PlainRecord {
  return exactKeys(plainRecord(value, createMessage), keys, createMessage);
}

function party(value: unknown): PlainRecord {
  const record = plainRecord(value, createMessage);
  const keys = record.kind === 'company' ? companyKeys : personKeys;
  return exactKeys(record, keys, createMessage);
}

function address(value: unknown): PlainRecord | null {
  if (value === null) return null;
  const record = member(value, addressKeys);
  if (addressKeys.every((key) => record[key] === null)) throw new TypeError(createMessage);
  return record;
}

/**
 * A fresh, deeply frozen create request with its members in the wire order,
 * or the fixed message: no other value, prototype trick or accessor passes.
 */
export function normalizeCustomerCreateRequest(value: unknown): Readonly<CustomerCreateRequest> {
  const top = member(value, requestKeys);
  const record = {
    displayName: top.displayName,
    party: party(top.party),
    contact: member(top.contact, contactKeys),
    address: address(top.address),
    notes: top.notes,
  };
  return requireSchema(CustomerCreateRequest, frozenCopy(record, createMessage), createMessage);
}

const KeyHolder = Type.Object({ idempotencyKey: SharedIdentifier }, closedObject);

/** The key of a create: an object whose only member is a UUID `idempotencyKey`. */
export function customerCreateKey(holder: unknown): string {
  const record = exactKeys(
    plainRecord(holder, createKeyMessage),
    ['idempotencyKey'],
    createKeyMessage,
  );
  return requireSchema(KeyHolder, record, createKeyMessage).idempotencyKey;
}
