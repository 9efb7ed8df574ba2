// Wire schemas of the operations interface: scalars, the shapes of contacts
// and work-order drafts, their list items and pages, the context and the
// four request bodies. Every object is closed; "or null" members must be
// present. Rules a schema cannot say (canonical categories, distinct ids,
// the page rule, ascending permissions) live in operations-rules.ts and are
// named in the descriptions.
import { Type, type Static, type TSchema } from '@sinclair/typebox';
import { closedObject, OperationsId, PageCursor, SharedTimestamp } from '../../foundation/contract';
import {
  archivedFilters,
  contactCategories,
  maxCategories,
  maxContactPersons,
  maxPageLimit,
  maxVersion,
  operationsPermissions,
  recordOrigins,
  workOrderKinds,
} from './operations-vocabulary';

const literals = <T extends string>(values: readonly T[]) =>
  Type.Union(values.map((value) => Type.Literal(value)));
const orNull = <S extends TSchema>(schema: S) => Type.Union([schema, Type.Null()]);

/** A single-line text of 1 to N units in the registered `erp-ops-text-N` format. */
const text = (length: 32 | 50 | 100 | 200) =>
  Type.String({ minLength: 1, maxLength: length, format: `erp-ops-text-${length}` });

export const Text32 = text(32);
export const Text50 = text(50);
export const Text100 = text(100);
export const Text200 = text(200);
export const SearchText = Type.String({ minLength: 1, maxLength: 100, format: 'erp-ops-search' });
export const Notes = Type.String({ minLength: 1, maxLength: 4000, format: 'erp-ops-notes' });
export const Email = Type.String({ minLength: 1, maxLength: 254, format: 'erp-ops-email' });

export { OperationsId, PageCursor };
export const PageLimit = Type.Integer({ minimum: 1, maximum: maxPageLimit });
export const Version = Type.Integer({ minimum: 1, maximum: maxVersion });
export const OperationsPermissionSchema = literals(operationsPermissions);
export const ContactCategorySchema = literals(contactCategories);
export const WorkOrderKindSchema = literals(workOrderKinds);
export const RecordOriginSchema = literals(recordOrigins);
export const ArchivedFilterSchema = literals(archivedFilters);
export const CountryCode = Type.String({ minLength: 2, maxLength: 2, pattern: '^[A-Z]{2}$' });

const canonicalCategories = 'categories in canonical order, none repeated';

/** 1 to 3 categories; their canonical order is a rule of the guard or normaliser. */
export const Categories = Type.Array(ContactCategorySchema, {
  minItems: 1,
  maxItems: maxCategories,
  description: canonicalCategories,
});

export const PersonWithGivenName = Type.Object(
  { kind: Type.Literal('person'), givenName: Text100, familyName: orNull(Text100) },
  closedObject,
);
export const PersonWithFamilyName = Type.Object(
  { kind: Type.Literal('person'), givenName: Type.Null(), familyName: Text100 },
  closedObject,
);
export const CompanyName = Type.Object(
  { kind: Type.Literal('company'), companyName: Text200 },
  closedObject,
);
export const PartyName = Type.Union([PersonWithGivenName, PersonWithFamilyName, CompanyName]);
export type PartyName = Static<typeof PartyName>;

const street = orNull(Text200);
const postalCode = orNull(Text32);
const city = orNull(Text100);
const countryCode = orNull(CountryCode);

/**
 * An address is null or names at least one of its parts: each alternative
 * requires one part, so four nulls match none of them.
 */
export const PostalAddress = Type.Union([
  Type.Null(),
  Type.Object({ street: Text200, postalCode, city, countryCode }, closedObject),
  Type.Object({ street, postalCode: Text32, city, countryCode }, closedObject),
  Type.Object({ street, postalCode, city: Text100, countryCode }, closedObject),
  Type.Object({ street, postalCode, city, countryCode: CountryCode }, closedObject),
]);
export type PostalAddress = Static<typeof PostalAddress>;

export const ContactPerson = Type.Object(
  {
    id: OperationsId,
    name: Text200,
    function: orNull(Text100),
    email: orNull(Email),
    phone: orNull(Text50),
  },
  closedObject,
);
export type ContactPerson = Static<typeof ContactPerson>;

/** A person as a request carries it: id null for one the server has not stored yet. */
export const ContactPersonInput = Type.Object(
  {
    id: orNull(OperationsId),
    name: Text200,
    function: orNull(Text100),
    email: orNull(Email),
    phone: orNull(Text50),
  },
  closedObject,
);
export type ContactPersonInput = Static<typeof ContactPersonInput>;

export const OperationalContact = Type.Object(
  {
    id: OperationsId,
    version: Version,
    origin: RecordOriginSchema,
    createdAt: SharedTimestamp,
    updatedAt: SharedTimestamp,
    displayName: Text200,
    party: PartyName,
    categories: Categories,
    email: orNull(Email),
    phone: orNull(Text50),
    address: PostalAddress,
    notes: orNull(Notes),
    contactPersons: Type.Array(ContactPerson, { maxItems: maxContactPersons }),
    archived: Type.Boolean(),
  },
  {
    ...closedObject,
    description: `Apply isOperationalContact too: ${canonicalCategories}; contact-person ids pairwise distinct.`,
  },
);
export type OperationalContact = Static<typeof OperationalContact>;

export const OperationalContactSummary = Type.Object(
  {
    id: OperationsId,
    version: Version,
    displayName: Text200,
    partyKind: Type.Union([Type.Literal('person'), Type.Literal('company')]),
    categories: Categories,
    email: orNull(Email),
    phone: orNull(Text50),
    city: orNull(Text100),
    archived: Type.Boolean(),
    updatedAt: SharedTimestamp,
  },
  closedObject,
);
export type OperationalContactSummary = Static<typeof OperationalContactSummary>;

/** A work order's contact as the reader may see it. */
export const ContactReference = Type.Union([
  Type.Object(
    {
      state: Type.Literal('visible'),
      id: OperationsId,
      displayName: Text200,
      archived: Type.Boolean(),
    },
    closedObject,
  ),
  Type.Object({ state: Type.Literal('restricted') }, closedObject),
]);
export type ContactReference = Static<typeof ContactReference>;

export const ContactPersonReference = Type.Union([
  Type.Null(),
  Type.Object({ state: Type.Literal('visible'), id: OperationsId, name: Text200 }, closedObject),
  Type.Object({ state: Type.Literal('restricted') }, closedObject),
]);
export type ContactPersonReference = Static<typeof ContactPersonReference>;

export const OperationalWorkOrder = Type.Object(
  {
    id: OperationsId,
    version: Version,
    origin: RecordOriginSchema,
    createdAt: SharedTimestamp,
    updatedAt: SharedTimestamp,
    state: Type.Literal('draft'),
    number: Type.Null(),
    kind: WorkOrderKindSchema,
    title: Text200,
    description: orNull(Notes),
    siteAddress: PostalAddress,
    archived: Type.Boolean(),
    contact: ContactReference,
    contactPerson: ContactPersonReference,
  },
  closedObject,
);
export type OperationalWorkOrder = Static<typeof OperationalWorkOrder>;

const workOrderSummaryMembers = {
  id: OperationsId,
  version: Version,
  kind: WorkOrderKindSchema,
  title: Text200,
  state: Type.Literal('draft'),
  archived: Type.Boolean(),
  updatedAt: SharedTimestamp,
};

export const WorkOrderSummary = Type.Object(workOrderSummaryMembers, closedObject);
export type WorkOrderSummary = Static<typeof WorkOrderSummary>;

export const WorkOrderListItem = Type.Object(
  { ...workOrderSummaryMembers, contact: ContactReference },
  closedObject,
);
export type WorkOrderListItem = Static<typeof WorkOrderListItem>;

export const OperationsPage = Type.Object(
  { limit: PageLimit, nextCursor: PageCursor },
  closedObject,
);
export type OperationsPage = Static<typeof OperationsPage>;

const pageRule =
  'no more items than page.limit, ids unique within the page, an empty page has no next cursor';

const listOf = <S extends TSchema>(item: S, guard: string, extra = '') =>
  Type.Object(
    { items: Type.Array(item, { maxItems: maxPageLimit }), page: OperationsPage },
    { ...closedObject, description: `Apply ${guard} too: ${pageRule}${extra}.` },
  );

export const ContactPage = listOf(
  OperationalContactSummary,
  'isContactPage',
  `; every item with ${canonicalCategories}`,
);
export type ContactPage = Static<typeof ContactPage>;

export const ContactWorkOrderPage = listOf(WorkOrderSummary, 'isContactWorkOrderPage');
export type ContactWorkOrderPage = Static<typeof ContactWorkOrderPage>;

export const WorkOrderPage = listOf(WorkOrderListItem, 'isWorkOrderPage');
export type WorkOrderPage = Static<typeof WorkOrderPage>;

export const OperationsContext = Type.Object(
  { permissions: Type.Array(OperationsPermissionSchema, { maxItems: 4 }) },
  {
    ...closedObject,
    description:
      'Apply isOperationsContext too: permissions in ascending character-code order, none repeated.',
  },
);
export type OperationsContext = Static<typeof OperationsContext>;

export const ContactEnvelope = Type.Object({ contact: OperationalContact }, closedObject);
export type ContactEnvelope = Static<typeof ContactEnvelope>;

export const WorkOrderEnvelope = Type.Object({ workOrder: OperationalWorkOrder }, closedObject);
export type WorkOrderEnvelope = Static<typeof WorkOrderEnvelope>;

// Request bodies. Member order here is the order of the serialised body.

const contactMembers = <P extends TSchema>(persons: P) => ({
  displayName: Text200,
  party: PartyName,
  categories: Categories,
  email: orNull(Email),
  phone: orNull(Text50),
  address: PostalAddress,
  notes: orNull(Notes),
  contactPersons: Type.Array(persons, { maxItems: maxContactPersons }),
});

/** A new person has no id yet. */
const NewContactPerson = Type.Object(
  {
    id: Type.Null(),
    name: Text200,
    function: orNull(Text100),
    email: orNull(Email),
    phone: orNull(Text50),
  },
  closedObject,
);

export const ContactCreateRequest = Type.Object(contactMembers(NewContactPerson), {
  ...closedObject,
  description: `Apply normalizeContactCreate too: ${canonicalCategories}.`,
});
export type ContactCreateRequest = Static<typeof ContactCreateRequest>;

export const ContactReplacement = Type.Object(
  { ...contactMembers(ContactPersonInput), archived: Type.Boolean() },
  closedObject,
);
export const ContactReplaceRequest = Type.Object(
  { expectedVersion: Version, contact: ContactReplacement },
  {
    ...closedObject,
    description: `Apply normalizeContactReplace too: ${canonicalCategories}; non-null person ids distinct.`,
  },
);
export type ContactReplaceRequest = Static<typeof ContactReplaceRequest>;

const workOrderMembers = {
  contactId: OperationsId,
  contactPersonId: orNull(OperationsId),
  kind: WorkOrderKindSchema,
  title: Text200,
  description: orNull(Notes),
  siteAddress: PostalAddress,
};

export const WorkOrderCreateRequest = Type.Object(workOrderMembers, closedObject);
export type WorkOrderCreateRequest = Static<typeof WorkOrderCreateRequest>;

export const WorkOrderReplacement = Type.Object(
  { ...workOrderMembers, archived: Type.Boolean() },
  closedObject,
);
export const WorkOrderReplaceRequest = Type.Object(
  { expectedVersion: Version, workOrder: WorkOrderReplacement },
  closedObject,
);
export type WorkOrderReplaceRequest = Static<typeof WorkOrderReplaceRequest>;

// List queries: each with exactly these members.

export const ContactListQuery = Type.Object(
  {
    limit: PageLimit,
    cursor: PageCursor,
    search: orNull(SearchText),
    category: orNull(ContactCategorySchema),
    archived: ArchivedFilterSchema,
  },
  closedObject,
);
export type ContactListQuery = Static<typeof ContactListQuery>;

export const ContactWorkOrderListQuery = Type.Object(
  {
    limit: PageLimit,
    cursor: PageCursor,
    kind: orNull(WorkOrderKindSchema),
    archived: ArchivedFilterSchema,
  },
  closedObject,
);
export type ContactWorkOrderListQuery = Static<typeof ContactWorkOrderListQuery>;

export const WorkOrderListQuery = Type.Object(
  {
    limit: PageLimit,
    cursor: PageCursor,
    search: orNull(SearchText),
    contactId: orNull(OperationsId),
    kind: orNull(WorkOrderKindSchema),
    archived: ArchivedFilterSchema,
  },
  closedObject,
);
export type WorkOrderListQuery = Static<typeof WorkOrderListQuery>;
