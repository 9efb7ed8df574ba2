// The one store of operational contacts and work-order drafts. The
// operations routes and the ERP store read and write the same records here
// (the ERP's contacts and work orders are these records), so every change
// goes through this API: it keeps versions, revision counters of both lists,
// contact-person ids and the list order consistent.
//
// The store enforces invariants only (ids, versions, the order). The rules
// that answer a refused write (references, versions, take-overs) are in
// operations-write-rules.ts, so that a caller can check before it writes.
import type {
  ContactCategory,
  ContactPerson,
  OperationalContact,
  OperationsPermission,
  PartyName,
  PostalAddress,
  RecordOrigin,
  WorkOrderKind,
} from '../../../client/operations';
import { maxVersion, operationsPermissions } from '../../../client/operations';
import { nameOrderingKey } from '../../../client/foundation/contract';
import { freshId } from './operations-ids';

/** A stored contact is exactly its full wire record. */
export type StoredContact = Readonly<OperationalContact>;

/** A contact person as a write gives it: id null for a new one. */
export interface ContactPersonFields {
  readonly id: string | null;
  readonly name: string;
  readonly function: string | null;
  readonly email: string | null;
  readonly phone: string | null;
}

/** What a create or replacement sets; the store adds id, version, origin and stamps. */
export interface ContactFields {
  readonly displayName: string;
  readonly party: PartyName;
  readonly categories: readonly ContactCategory[];
  readonly email: string | null;
  readonly phone: string | null;
  readonly address: PostalAddress;
  readonly notes: string | null;
  readonly contactPersons: readonly ContactPersonFields[];
  readonly archived: boolean;
}

export interface WorkOrderFields {
  readonly contactId: string;
  readonly contactPersonId: string | null;
  readonly kind: WorkOrderKind;
  readonly title: string;
  readonly description: string | null;
  readonly siteAddress: PostalAddress;
  readonly archived: boolean;
}

/** A work-order draft with its references by id; views resolve them per reader. */
export interface StoredWorkOrder extends WorkOrderFields {
  readonly id: string;
  readonly version: number;
  readonly origin: RecordOrigin;
  readonly createdAt: string;
  readonly updatedAt: string;
  /** When the draft was taken over into the ERP (then it can no longer change here), else null. */
  readonly takenOverAt: string | null;
  /** The ERP order it became, when the ERP store names one. */
  readonly erpOrderId: string | null;
}

export type OperationsList = 'contacts' | 'workOrders';

/** Creation data of a record, for seeding and for tests that need an old record. */
export interface RecordStamp {
  readonly id?: string;
  readonly version?: number;
  readonly origin?: RecordOrigin;
  readonly createdAt: string;
  readonly updatedAt?: string;
}

export class OperationsStoreError extends Error {
  override readonly name = 'OperationsStoreError';
}

const frozen = <T extends object>(value: T): Readonly<T> => Object.freeze(value);

function freezePersons(persons: readonly ContactPerson[]): readonly ContactPerson[] {
  return Object.freeze(persons.map((person) => frozen({ ...person })));
}

/** Display order of contacts: name ordering key, then id. */
function contactOrder(a: SortEntry, b: SortEntry): number {
  if (a.key !== b.key) return a.key < b.key ? -1 : 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/** Work orders: most recently changed first, then id. */
function workOrderOrder(a: StoredWorkOrder, b: StoredWorkOrder): number {
  if (a.updatedAt !== b.updatedAt) return a.updatedAt > b.updatedAt ? -1 : 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

interface SortEntry {
  readonly id: string;
  readonly key: string;
}

export class OperationsStore {
  /** Fills the store on first use, so a server that never serves operations pays nothing. */
  #seed: ((store: OperationsStore) => void) | null;
  readonly #contacts = new Map<string, StoredContact>();
  readonly #workOrders = new Map<string, StoredWorkOrder>();
  /** Person id → the contact that holds it. */
  readonly #personOwner = new Map<string, string>();
  readonly #sortKeys = new Map<string, string>();
  readonly #permissions = new Map<string, readonly OperationsPermission[]>();
  readonly #revisions = { contacts: 0, workOrders: 0 };
  #contactOrder: readonly StoredContact[] | null = null;
  #workOrderOrder: readonly StoredWorkOrder[] | null = null;
  #active = true;

  /** `seed` runs once, on the first call of any method. */
  constructor(seed: ((store: OperationsStore) => void) | null = null) {
    this.#seed = seed;
  }

  /** Fills the store now rather than on first use (the demo server, before it listens). */
  prepare(): void {
    this.#ready();
  }

  #ready(): void {
    const seed = this.#seed;
    if (seed === null) return;
    this.#seed = null;
    seed(this);
  }

  // Records

  contact(id: string): StoredContact | undefined {
    this.#ready();
    return this.#contacts.get(id);
  }

  workOrder(id: string): StoredWorkOrder | undefined {
    this.#ready();
    return this.#workOrders.get(id);
  }

  /** All contacts in list order (name, then id). */
  contacts(): readonly StoredContact[] {
    this.#ready();
    if (this.#contactOrder === null) {
      const entries = [...this.#contacts.values()].map((contact) => ({
        id: contact.id,
        key: this.#sortKeys.get(contact.id) ?? '',
        contact,
      }));
      entries.sort(contactOrder);
      this.#contactOrder = Object.freeze(entries.map((entry) => entry.contact));
    }
    return this.#contactOrder;
  }

  /** All work orders in list order (newest change first, then id). */
  workOrders(): readonly StoredWorkOrder[] {
    this.#ready();
    if (this.#workOrderOrder === null) {
      this.#workOrderOrder = Object.freeze([...this.#workOrders.values()].sort(workOrderOrder));
    }
    return this.#workOrderOrder;
  }

  /** The sort key of a contact (its name ordering key). */
  contactSortKey(id: string): string | undefined {
    this.#ready();
    return this.#sortKeys.get(id);
  }

  /** The contact holding a contact person, if any does. */
  contactOfPerson(personId: string): StoredContact | undefined {
    this.#ready();
    const owner = this.#personOwner.get(personId);
    return owner === undefined ? undefined : this.#contacts.get(owner);
  }

  /** Work orders that name this contact person. */
  workOrdersUsingPerson(personId: string): readonly StoredWorkOrder[] {
    this.#ready();
    return [...this.#workOrders.values()].filter((order) => order.contactPersonId === personId);
  }

  get size(): { readonly contacts: number; readonly workOrders: number } {
    this.#ready();
    return { contacts: this.#contacts.size, workOrders: this.#workOrders.size };
  }

  // Revisions: every change of a list raises its counter (cursors are bound to it).

  revision(list: OperationsList): number {
    this.#ready();
    return this.#revisions[list];
  }

  // Writes

  insertContact(fields: ContactFields, stamp: RecordStamp): StoredContact {
    this.#ready();
    const id = stamp.id ?? freshId();
    if (this.#contacts.has(id)) throw new OperationsStoreError(`contact ${id} exists already`);
    const contact = this.#contactRecord(id, fields, {
      version: stamp.version ?? 1,
      origin: stamp.origin ?? 'entered',
      createdAt: stamp.createdAt,
      updatedAt: stamp.updatedAt ?? stamp.createdAt,
    });
    this.#storeContact(contact, []);
    return contact;
  }

  /** A whole new state: version + 1; persons with id null get ids, left-out ones go. */
  replaceContact(id: string, fields: ContactFields, at: string): StoredContact {
    this.#ready();
    const stored = this.#contacts.get(id);
    if (stored === undefined) throw new OperationsStoreError(`no contact ${id}`);
    if (stored.version >= maxVersion)
      throw new OperationsStoreError(`contact ${id} is at its version limit`);
    for (const person of fields.contactPersons) {
      if (person.id !== null && this.#personOwner.get(person.id) !== id) {
        throw new OperationsStoreError(`person ${person.id} is not one of contact ${id}`);
      }
    }
    const contact = this.#contactRecord(id, fields, {
      version: stored.version + 1,
      origin: stored.origin,
      createdAt: stored.createdAt,
      updatedAt: at,
    });
    this.#storeContact(contact, stored.contactPersons);
    return contact;
  }

  insertWorkOrder(fields: WorkOrderFields, stamp: RecordStamp): StoredWorkOrder {
    this.#ready();
    const id = stamp.id ?? freshId();
    if (this.#workOrders.has(id)) throw new OperationsStoreError(`work order ${id} exists already`);
    this.#checkReferences(fields);
    const order: StoredWorkOrder = frozen({
      id,
      version: stamp.version ?? 1,
      origin: stamp.origin ?? 'entered',
      createdAt: stamp.createdAt,
      updatedAt: stamp.updatedAt ?? stamp.createdAt,
      ...workOrderFields(fields),
      takenOverAt: null,
      erpOrderId: null,
    });
    this.#storeWorkOrder(order);
    return order;
  }

  replaceWorkOrder(id: string, fields: WorkOrderFields, at: string): StoredWorkOrder {
    this.#ready();
    const stored = this.#workOrders.get(id);
    if (stored === undefined) throw new OperationsStoreError(`no work order ${id}`);
    if (stored.version >= maxVersion)
      throw new OperationsStoreError(`work order ${id} is at its version limit`);
    this.#checkReferences(fields);
    const order: StoredWorkOrder = frozen({
      ...stored,
      ...workOrderFields(fields),
      version: stored.version + 1,
      updatedAt: at,
    });
    this.#storeWorkOrder(order);
    return order;
  }

  /**
   * Marks a draft as taken over into the ERP: it stays readable here but
   * can no longer be replaced. The record itself does not change.
   */
  takeOver(id: string, at: string, erpOrderId: string | null = null): StoredWorkOrder {
    this.#ready();
    const stored = this.#workOrders.get(id);
    if (stored === undefined) throw new OperationsStoreError(`no work order ${id}`);
    const order: StoredWorkOrder = frozen({ ...stored, takenOverAt: at, erpOrderId });
    this.#workOrders.set(id, order);
    this.#workOrderOrder = null;
    return order;
  }

  // Per-user permissions and the module switch

  permissionsOf(userId: string): readonly OperationsPermission[] {
    this.#ready();
    return this.#permissions.get(userId) ?? [];
  }

  hasPermission(userId: string, permission: OperationsPermission): boolean {
    return this.permissionsOf(userId).includes(permission);
  }

  /** Stored in the canonical (ascending) order, without repeats. */
  setPermissions(userId: string, permissions: readonly OperationsPermission[]): void {
    this.#ready();
    for (const permission of permissions) {
      if (!operationsPermissions.includes(permission)) {
        throw new OperationsStoreError(`unknown operations permission ${String(permission)}`);
      }
    }
    this.#permissions.set(
      userId,
      Object.freeze(operationsPermissions.filter((permission) => permissions.includes(permission))),
    );
  }

  get active(): boolean {
    this.#ready();
    return this.#active;
  }

  /** Off: the module is not installed; every operations route answers 404. */
  setActive(active: boolean): void {
    this.#ready();
    this.#active = active;
  }

  // Internals

  #contactRecord(
    id: string,
    fields: ContactFields,
    meta: Pick<StoredContact, 'version' | 'origin' | 'createdAt' | 'updatedAt'>,
  ): StoredContact {
    const persons = fields.contactPersons.map((person) => ({
      id: person.id ?? freshId(),
      name: person.name,
      function: person.function,
      email: person.email,
      phone: person.phone,
    }));
    return frozen({
      id,
      version: meta.version,
      origin: meta.origin,
      createdAt: meta.createdAt,
      updatedAt: meta.updatedAt,
      displayName: fields.displayName,
      party: frozen({ ...fields.party }),
      // Frozen at run time; the wire type spells its arrays as mutable.
      categories: Object.freeze([...fields.categories]) as ContactCategory[],
      email: fields.email,
      phone: fields.phone,
      address: fields.address === null ? null : frozen({ ...fields.address }),
      notes: fields.notes,
      contactPersons: freezePersons(persons) as ContactPerson[],
      archived: fields.archived,
    });
  }

  #storeContact(contact: StoredContact, previousPersons: readonly ContactPerson[]): void {
    for (const person of previousPersons) this.#personOwner.delete(person.id);
    for (const person of contact.contactPersons) {
      const owner = this.#personOwner.get(person.id);
      if (owner !== undefined && owner !== contact.id) {
        throw new OperationsStoreError(`person ${person.id} belongs to contact ${owner}`);
      }
      this.#personOwner.set(person.id, contact.id);
    }
    this.#contacts.set(contact.id, contact);
    this.#sortKeys.set(contact.id, nameOrderingKey(contact.displayName));
    this.#contactOrder = null;
    this.#revisions.contacts += 1;
  }

  #storeWorkOrder(order: StoredWorkOrder): void {
    this.#workOrders.set(order.id, order);
    this.#workOrderOrder = null;
    this.#revisions.workOrders += 1;
  }

  #checkReferences(fields: WorkOrderFields): void {
    if (!this.#contacts.has(fields.contactId)) {
      throw new OperationsStoreError(`no contact ${fields.contactId}`);
    }
    if (
      fields.contactPersonId !== null &&
      this.#personOwner.get(fields.contactPersonId) !== fields.contactId
    ) {
      throw new OperationsStoreError(`person ${fields.contactPersonId} is not one of the contact`);
    }
  }
}

function workOrderFields(fields: WorkOrderFields): WorkOrderFields {
  return {
    contactId: fields.contactId,
    contactPersonId: fields.contactPersonId,
    kind: fields.kind,
    title: fields.title,
    description: fields.description,
    siteAddress: fields.siteAddress === null ? null : frozen({ ...fields.siteAddress }),
    archived: fields.archived,
  };
}
