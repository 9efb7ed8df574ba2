// Drafts: the blank and derived form values, the shape check of a value a
// screen hands in, the request body a draft becomes (`buildPending`) and the
// field to mark when it cannot become one.
import type { TSchema } from '@sinclair/typebox';
import { check, readOwnData } from '../../foundation/contract';
import {
  contactCategories,
  CountryCode,
  Email,
  isContactCreateRequest,
  isContactReplaceRequest,
  isWorkOrderCreateRequest,
  isWorkOrderReplaceRequest,
  maxContactPersons,
  normalizeContactCreate,
  normalizeContactReplace,
  normalizeWorkOrderCreate,
  normalizeWorkOrderReplace,
  Notes,
  OperationsId,
  Text100,
  Text200,
  Text32,
  Text50,
  workOrderKinds,
  type ContactCategory,
  type OperationalContact,
  type OperationalWorkOrder,
  type OperationsRequestBody,
  type PostalAddress,
  type WorkOrderKind,
} from '../contract';
import {
  isOperationsIdText,
  type ContactDraftValue,
  type ContactPersonDraft,
  type DraftMode,
  type OpenDraft,
  type PendingWrite,
  type WorkOrderDraftValue,
} from './operations-state';

// --- blank and derived values ---------------------------------------------------

export const blankContactDraft: ContactDraftValue = Object.freeze({
  displayName: '',
  partyKind: 'company',
  givenName: '',
  familyName: '',
  companyName: '',
  categories: Object.freeze(['customer'] as const),
  email: '',
  phone: '',
  street: '',
  postalCode: '',
  city: '',
  countryCode: '',
  notes: '',
  archived: false,
  contactPersons: Object.freeze([]),
});

export const blankContactPerson: ContactPersonDraft = Object.freeze({
  id: null,
  name: '',
  function: '',
  email: '',
  phone: '',
});

export function blankWorkOrderDraft(contactId: string): WorkOrderDraftValue {
  return {
    contactId,
    contactPersonId: null,
    kind: 'installation',
    title: '',
    description: '',
    street: '',
    postalCode: '',
    city: '',
    countryCode: '',
    archived: false,
  };
}

const text = (value: string | null): string => value ?? '';

function addressParts(address: PostalAddress) {
  return {
    street: text(address?.street ?? null),
    postalCode: text(address?.postalCode ?? null),
    city: text(address?.city ?? null),
    countryCode: text(address?.countryCode ?? null),
  };
}

/** The form values of a stored contact: null shown as empty text, persons in order. */
export function contactDraftOf(contact: OperationalContact): ContactDraftValue {
  const { party } = contact;
  return {
    displayName: contact.displayName,
    partyKind: party.kind,
    givenName: party.kind === 'person' ? text(party.givenName) : '',
    familyName: party.kind === 'person' ? text(party.familyName) : '',
    companyName: party.kind === 'company' ? party.companyName : '',
    categories: [...contact.categories],
    email: text(contact.email),
    phone: text(contact.phone),
    ...addressParts(contact.address),
    notes: text(contact.notes),
    archived: contact.archived,
    contactPersons: contact.contactPersons.map((person) => ({
      id: person.id,
      name: person.name,
      function: text(person.function),
      email: text(person.email),
      phone: text(person.phone),
    })),
  };
}

/** The form values of a stored work order; a hidden contact or person is left empty. */
export function workOrderDraftOf(workOrder: OperationalWorkOrder): WorkOrderDraftValue {
  return {
    contactId: workOrder.contact.state === 'visible' ? workOrder.contact.id : '',
    contactPersonId:
      workOrder.contactPerson?.state === 'visible' ? workOrder.contactPerson.id : null,
    kind: workOrder.kind,
    title: workOrder.title,
    description: text(workOrder.description),
    ...addressParts(workOrder.siteAddress),
    archived: workOrder.archived,
  };
}

// --- values handed in by a screen ------------------------------------------------

/** Own data members only; anything else (a getter, a throwing proxy) refuses the value. */
function reader(source: unknown) {
  let ok = true;
  const read = (key: string): unknown => {
    const member = readOwnData(source, key);
    if (!member.ok) ok = false;
    return member.ok ? member.value : undefined;
  };
  const textOf = (key: string): string => {
    const value = read(key);
    if (typeof value !== 'string') ok = false;
    return typeof value === 'string' ? value : '';
  };
  const flagOf = (key: string): boolean => {
    const value = read(key);
    if (typeof value !== 'boolean') ok = false;
    return value === true;
  };
  const listOf = (key: string, limit: number): readonly unknown[] => {
    const value = read(key);
    if (!Array.isArray(value) || value.length > limit) {
      ok = false;
      return [];
    }
    return Array.from({ length: value.length }, (_, index) => {
      const item = readOwnData(value, String(index));
      if (!item.ok) ok = false;
      return item.ok ? item.value : undefined;
    });
  };
  return { read, textOf, flagOf, listOf, valid: () => ok };
}

const isCategory = (value: unknown): value is ContactCategory =>
  (contactCategories as readonly unknown[]).includes(value);
const isKind = (value: unknown): value is WorkOrderKind =>
  (workOrderKinds as readonly unknown[]).includes(value);

/**
 * A draft may hold more persons than a body allows (saving then marks the
 * list); this only bounds what a value handed in can make us copy.
 */
const personCopyLimit = 10 * maxContactPersons;

function personOf(source: unknown): ContactPersonDraft | null {
  const r = reader(source);
  const id = r.read('id');
  const person: ContactPersonDraft = {
    id: isOperationsIdText(id) ? id : null,
    name: r.textOf('name'),
    function: r.textOf('function'),
    email: r.textOf('email'),
    phone: r.textOf('phone'),
  };
  return r.valid() && (id === null || isOperationsIdText(id)) ? person : null;
}

/** A fresh copy of a contact draft value, or null when the value is not one. */
export function readContactDraftValue(source: unknown): ContactDraftValue | null {
  try {
    return contactValueOf(source);
  } catch {
    return null;
  }
}

function contactValueOf(source: unknown): ContactDraftValue | null {
  const r = reader(source);
  const partyKind = r.read('partyKind');
  const categories = r.listOf('categories', contactCategories.length);
  const persons = r.listOf('contactPersons', personCopyLimit).map(personOf);
  const value = {
    displayName: r.textOf('displayName'),
    partyKind: partyKind === 'person' ? ('person' as const) : ('company' as const),
    givenName: r.textOf('givenName'),
    familyName: r.textOf('familyName'),
    companyName: r.textOf('companyName'),
    categories: categories.filter(isCategory),
    email: r.textOf('email'),
    phone: r.textOf('phone'),
    street: r.textOf('street'),
    postalCode: r.textOf('postalCode'),
    city: r.textOf('city'),
    countryCode: r.textOf('countryCode'),
    notes: r.textOf('notes'),
    archived: r.flagOf('archived'),
    contactPersons: persons.filter((person) => person !== null),
  };
  const whole =
    r.valid() &&
    (partyKind === 'person' || partyKind === 'company') &&
    value.categories.length === categories.length &&
    new Set(value.categories).size === categories.length &&
    value.contactPersons.length === persons.length;
  return whole ? value : null;
}

/** A fresh copy of a work-order draft value, or null when the value is not one. */
export function readWorkOrderDraftValue(source: unknown): WorkOrderDraftValue | null {
  try {
    return workOrderValueOf(source);
  } catch {
    return null;
  }
}

function workOrderValueOf(source: unknown): WorkOrderDraftValue | null {
  const r = reader(source);
  const kind = r.read('kind');
  const personId = r.read('contactPersonId');
  const value = {
    contactId: r.textOf('contactId'),
    contactPersonId: isOperationsIdText(personId) ? personId : null,
    kind: isKind(kind) ? kind : ('installation' as const),
    title: r.textOf('title'),
    description: r.textOf('description'),
    street: r.textOf('street'),
    postalCode: r.textOf('postalCode'),
    city: r.textOf('city'),
    countryCode: r.textOf('countryCode'),
    archived: r.flagOf('archived'),
  };
  const whole = r.valid() && isKind(kind) && (personId === null || isOperationsIdText(personId));
  return whole ? value : null;
}

// --- draft to request body -----------------------------------------------------------

const orNull = (value: string): string | null => (value === '' ? null : value);

function addressOf(value: {
  readonly street: string;
  readonly postalCode: string;
  readonly city: string;
  readonly countryCode: string;
}): PostalAddress {
  const address = {
    street: orNull(value.street),
    postalCode: orNull(value.postalCode),
    city: orNull(value.city),
    countryCode: orNull(value.countryCode),
  };
  // An address names at least one part; none at all is written as null.
  return Object.values(address).every((part) => part === null) ? null : (address as PostalAddress);
}

/** The contact body a draft stands for (no trimming; empty optional text becomes null). */
export function contactBodyOf(value: ContactDraftValue) {
  return {
    displayName: value.displayName,
    party:
      value.partyKind === 'person'
        ? {
            kind: 'person' as const,
            givenName: orNull(value.givenName),
            familyName: orNull(value.familyName),
          }
        : { kind: 'company' as const, companyName: value.companyName },
    categories: contactCategories.filter((category) => value.categories.includes(category)),
    email: orNull(value.email),
    phone: orNull(value.phone),
    address: addressOf(value),
    notes: orNull(value.notes),
    contactPersons: value.contactPersons.map((person) => ({
      id: person.id,
      name: person.name,
      function: orNull(person.function),
      email: orNull(person.email),
      phone: orNull(person.phone),
    })),
  };
}

export function workOrderBodyOf(value: WorkOrderDraftValue) {
  return {
    contactId: value.contactId,
    contactPersonId: value.contactPersonId,
    kind: value.kind,
    title: value.title,
    description: orNull(value.description),
    siteAddress: addressOf(value),
  };
}

export type BuildResult =
  | { readonly kind: 'pending'; readonly pending: PendingWrite }
  | { readonly kind: 'invalid'; readonly field: string | null };

/** The body and operation of a draft, or the field that keeps it from being sent. */
export function buildPending(draft: OpenDraft, idempotencyKey: string): BuildResult {
  const { mode } = draft;
  const targetId = mode.kind === 'replace' ? mode.id : null;
  let operation: PendingWrite['operation'];
  let body: unknown;
  let payload: OperationsRequestBody | null = null;
  if (draft.kind === 'contact') {
    const contact = contactBodyOf(draft.value);
    if (mode.kind === 'create') {
      operation = 'contact.create';
      body = contact;
      if (isContactCreateRequest(body)) payload = normalizeContactCreate(body);
    } else {
      operation = 'contact.replace';
      body = {
        expectedVersion: mode.expectedVersion,
        contact: { ...contact, archived: draft.value.archived },
      };
      if (isContactReplaceRequest(body)) payload = normalizeContactReplace(body);
    }
  } else {
    const workOrder = workOrderBodyOf(draft.value);
    if (mode.kind === 'create') {
      operation = 'workOrder.create';
      body = workOrder;
      if (isWorkOrderCreateRequest(body)) payload = normalizeWorkOrderCreate(body);
    } else {
      operation = 'workOrder.replace';
      body = {
        expectedVersion: mode.expectedVersion,
        workOrder: { ...workOrder, archived: draft.value.archived },
      };
      if (isWorkOrderReplaceRequest(body)) payload = normalizeWorkOrderReplace(body);
    }
  }
  if (payload === null) {
    const field =
      draft.kind === 'contact'
        ? contactFailingField(draft.value, mode)
        : workOrderFailingField(draft.value);
    return { kind: 'invalid', field };
  }
  return { kind: 'pending', pending: { idempotencyKey, operation, payload, targetId } };
}

// --- the field to mark -----------------------------------------------------------------

const fits = (schema: TSchema, value: string): boolean => check(schema, value);
/** An optional text: empty means not given, anything else must fit. */
const optionalFits = (schema: TSchema, value: string): boolean =>
  value === '' || fits(schema, value);

/**
 * The first field of a contact draft, in form order, that breaks its own
 * rule; null if none does (the body then failed on something no field shows).
 */
export function contactFailingField(value: ContactDraftValue, mode: DraftMode): string | null {
  if (!fits(Text200, value.displayName)) return 'displayName';
  if (value.partyKind === 'person') {
    if (value.givenName === '' && value.familyName === '') return 'givenName';
    if (!optionalFits(Text100, value.givenName)) return 'givenName';
    if (!optionalFits(Text100, value.familyName)) return 'familyName';
  } else if (!fits(Text200, value.companyName)) {
    return 'companyName';
  }
  if (!contactCategories.some((category) => value.categories.includes(category))) {
    return 'categories';
  }
  const optional: readonly (readonly [keyof ContactDraftValue & string, TSchema])[] = [
    ['email', Email],
    ['phone', Text50],
    ['street', Text200],
    ['postalCode', Text32],
    ['city', Text100],
    ['countryCode', CountryCode],
    ['notes', Notes],
  ];
  for (const [field, schema] of optional) {
    if (!optionalFits(schema, value[field] as string)) return field;
  }
  const persons = value.contactPersons;
  if (persons.length > maxContactPersons) return 'contactPersons';
  const ids = persons.map((person) => person.id).filter((id) => id !== null);
  if (mode.kind === 'create' ? ids.length > 0 : new Set(ids).size !== ids.length) {
    return 'contactPersons';
  }
  for (const [index, person] of persons.entries()) {
    const at = `contactPersons.${index}.`;
    if (!fits(Text200, person.name)) return `${at}name`;
    if (!optionalFits(Text100, person.function)) return `${at}function`;
    if (!optionalFits(Email, person.email)) return `${at}email`;
    if (!optionalFits(Text50, person.phone)) return `${at}phone`;
  }
  return null;
}

/** The same for a work-order draft, in the order of its form. */
export function workOrderFailingField(value: WorkOrderDraftValue): string | null {
  if (!fits(OperationsId, value.contactId)) return 'contactId';
  if (!isKind(value.kind)) return 'kind';
  if (value.contactPersonId !== null && !fits(OperationsId, value.contactPersonId)) {
    return 'contactPersonId';
  }
  if (!fits(Text200, value.title)) return 'title';
  const optional: readonly (readonly [keyof WorkOrderDraftValue & string, TSchema])[] = [
    ['description', Notes],
    ['street', Text200],
    ['postalCode', Text32],
    ['city', Text100],
    ['countryCode', CountryCode],
  ];
  for (const [field, schema] of optional) {
    if (!optionalFits(schema, value[field] as string)) return field;
  }
  return null;
}
