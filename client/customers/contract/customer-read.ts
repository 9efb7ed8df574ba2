// Read forms of the customer contract: customers, their detail, and the
// name-ordered directory with the rules a schema cannot express.
import { Type, type Static, type TSchema } from '@sinclair/typebox';
import {
  closedObject,
  compareByName,
  contractGuard,
  CustomerCursor,
  CustomerId,
  multiLinePattern,
  SharedTimestamp,
  singleLinePattern,
} from '../../foundation/contract';

/** One line of 1 to N units with something visible and no control character. */
function line(maxLength: number) {
  return Type.String({
    minLength: 1,
    maxLength,
    pattern: singleLinePattern,
    format: 'erp-read-text',
  });
}

function optional<T extends TSchema>(schema: T) {
  return Type.Union([schema, Type.Null()]);
}

/** Several lines of 1 to N units; tab and line breaks allowed. */
function block(maxLength: number) {
  return Type.String({
    minLength: 1,
    maxLength,
    pattern: multiLinePattern,
    format: 'erp-read-text',
  });
}

export const maxDirectoryLimit = 100;
export const directoryOrder = 'name_asc';

export const DirectoryLimit = Type.Integer({ minimum: 1, maximum: maxDirectoryLimit });
export const DisplayName = line(200);
export const CustomerNumber = optional(line(64));
export const Phone = optional(line(50));
export const PostalCode = optional(line(32));
export const City = optional(line(100));
export const CountryCode = optional(
  Type.String({ minLength: 2, maxLength: 2, pattern: '^[A-Z]{2}$' }),
);

export const PersonParty = Type.Object(
  {
    kind: Type.Literal('person'),
    givenName: optional(line(100)),
    familyName: optional(line(100)),
  },
  closedObject,
);

export const CompanyParty = Type.Object(
  { kind: Type.Literal('company'), companyName: line(200) },
  closedObject,
);

export const UnknownParty = Type.Object({ kind: Type.Literal('unknown') }, closedObject);

export const Party = Type.Union([PersonParty, CompanyParty, UnknownParty]);
export type Party = Static<typeof Party>;

const summaryMembers = {
  id: CustomerId,
  number: CustomerNumber,
  displayName: DisplayName,
  party: Party,
  updatedAt: optional(SharedTimestamp),
};

export const CustomerSummary = Type.Object(summaryMembers, closedObject);
export type CustomerSummary = Static<typeof CustomerSummary>;

/** A login-style address that is also two meaningful texts around one at sign. */
export const ReadEmail = Type.Intersect([
  Type.String({ minLength: 1, maxLength: 254, pattern: singleLinePattern, format: 'email' }),
  Type.String({ format: 'erp-read-email-text' }),
]);

export const CustomerContact = Type.Object(
  { email: optional(ReadEmail), phone: Phone },
  closedObject,
);

export const CustomerAddress = Type.Object(
  {
    street: optional(line(200)),
    postalCode: PostalCode,
    city: City,
    countryCode: CountryCode,
  },
  closedObject,
);

export const CustomerDetail = Type.Object(
  {
    ...summaryMembers,
    contact: CustomerContact,
    address: optional(CustomerAddress),
    notes: optional(block(4000)),
  },
  closedObject,
);
export type CustomerDetail = Static<typeof CustomerDetail>;

export const CustomerResponse = Type.Object({ customer: CustomerDetail }, closedObject);
export type CustomerResponse = Static<typeof CustomerResponse>;

export const CustomerDirectoryItem = Type.Object(
  { ...summaryMembers, phone: Phone, postalCode: PostalCode, city: City },
  closedObject,
);
export type CustomerDirectoryItem = Static<typeof CustomerDirectoryItem>;

export const CustomerDirectoryResponse = Type.Object(
  {
    items: Type.Array(CustomerDirectoryItem, { maxItems: maxDirectoryLimit }),
    page: Type.Object(
      {
        limit: DirectoryLimit,
        order: Type.Literal(directoryOrder),
        nextCursor: CustomerCursor,
      },
      closedObject,
    ),
  },
  {
    ...closedObject,
    description:
      'Apply isCustomerDirectoryResponse too: item count must not exceed page.limit, ' +
      'an empty page cannot have a next cursor, IDs must be unique, and items must be ' +
      'strictly ascending by NFC lower-case display name (code point order), then by ID.',
  },
);
export type CustomerDirectoryResponse = Static<typeof CustomerDirectoryResponse>;

/** Directory order of two entries: display name by its ordering key, then id. */
export function compareDirectoryOrder(
  left: { readonly displayName: string; readonly id: string },
  right: { readonly displayName: string; readonly id: string },
): number {
  return compareByName(
    { name: left.displayName, id: left.id },
    { name: right.displayName, id: right.id },
  );
}

function keepsDirectoryRules(response: CustomerDirectoryResponse): boolean {
  const { items, page } = response;
  if (items.length > page.limit) return false;
  if (items.length === 0 && page.nextCursor !== null) return false;
  const ids = new Set<string>();
  for (const [index, item] of items.entries()) {
    if (ids.has(item.id)) return false;
    ids.add(item.id);
    const previous = index > 0 ? items[index - 1] : undefined;
    if (previous !== undefined && compareDirectoryOrder(previous, item) >= 0) return false;
  }
  return true;
}

export const isCustomerSummary = contractGuard(CustomerSummary);
export const isCustomerDetail = contractGuard(CustomerDetail);
export const isCustomerResponse = contractGuard(CustomerResponse);
export const isCustomerDirectoryItem = contractGuard(CustomerDirectoryItem);
export const isCustomerDirectoryResponse = contractGuard(
  CustomerDirectoryResponse,
  keepsDirectoryRules,
);
