// What tests do to the operations data behind the client's back, as a
// library (TestServer.operations) and as JSON under /__control/operations/:
// permissions, the module switch, another user's changes, archiving, taking
// a draft over into the ERP, inserting while someone pages, and "apply the
// next write, then answer 503 OUTCOME_UNKNOWN".
import {
  normalizeContactReplace,
  normalizeWorkOrderReplace,
  type OperationsPermission,
} from '../../../client/operations';
import { isoTime } from '../clock';
import type { Reply } from '../replies';
import type { OperationsService } from './operations-service';
import type {
  ContactFields,
  OperationsStore,
  StoredContact,
  StoredWorkOrder,
  WorkOrderFields,
} from './operations-store';

export interface OperationsControls {
  /** The store itself, for reading records in assertions. */
  readonly store: OperationsStore;
  /** Permissions of a user, by e-mail address; stored in canonical order. */
  setPermissions(email: string, permissions: readonly OperationsPermission[]): void;
  /** Off: every operations route answers 404 as if the module were not installed. */
  setModuleActive(active: boolean): void;
  /** Another user saves a new state (default: a changed phone number or description). */
  replaceContactAsOtherUser(id: string, changes?: Partial<ContactFields>): StoredContact;
  replaceWorkOrderAsOtherUser(id: string, changes?: Partial<WorkOrderFields>): StoredWorkOrder;
  archiveContact(id: string): StoredContact;
  /** The draft is taken over into the ERP; later replacements get STATE_CONFLICT. */
  takeOverWorkOrder(id: string): StoredWorkOrder;
  /** A new contact (default: one that sorts first), as if entered elsewhere while paging. */
  insertContact(fields?: Partial<ContactFields>): StoredContact;
  /** The next writes are carried out, then answered 503 with detail OUTCOME_UNKNOWN. */
  answerNextWritesOutcomeUnknown(times?: number): void;
}

function contactFieldsOf(contact: StoredContact): ContactFields {
  return {
    displayName: contact.displayName,
    party: contact.party,
    categories: contact.categories,
    email: contact.email,
    phone: contact.phone,
    address: contact.address,
    notes: contact.notes,
    contactPersons: contact.contactPersons,
    archived: contact.archived,
  };
}

function workOrderFieldsOf(order: StoredWorkOrder): WorkOrderFields {
  return {
    contactId: order.contactId,
    contactPersonId: order.contactPersonId,
    kind: order.kind,
    title: order.title,
    description: order.description,
    siteAddress: order.siteAddress,
    archived: order.archived,
  };
}

function found<T>(record: T | undefined, what: string, id: string): T {
  if (record === undefined) throw new RangeError(`no ${what} ${id}`);
  return record;
}

export function createOperationsControls(
  service: OperationsService,
  userIdOf: (email: string) => string | undefined,
): OperationsControls {
  const { store } = service;
  const now = () => isoTime(service.clock.now());

  /** Changes by others pass the same checks as the client's replacements. */
  const replaceContact = (id: string, changes: Partial<ContactFields>) => {
    const stored = found(store.contact(id), 'contact', id);
    const fields = { ...contactFieldsOf(stored), ...changes };
    normalizeContactReplace({ expectedVersion: stored.version, contact: fields });
    return store.replaceContact(id, fields, now());
  };

  return {
    store,
    setPermissions(email, permissions) {
      const userId = userIdOf(email);
      if (userId === undefined) throw new RangeError(`no user ${email}`);
      store.setPermissions(userId, permissions);
    },
    setModuleActive: (active) => store.setActive(active),
    replaceContactAsOtherUser(id, changes) {
      const stored = found(store.contact(id), 'contact', id);
      return replaceContact(
        id,
        changes ?? { phone: `+49 30 555 ${String(stored.version + 1).padStart(4, '0')}` },
      );
    },
    replaceWorkOrderAsOtherUser(id, changes) {
      const stored = found(store.workOrder(id), 'work order', id);
      const fields = {
        ...workOrderFieldsOf(stored),
        ...(changes ?? {
          description: `Von der Disposition geändert (Stand ${stored.version + 1}).`,
        }),
      };
      normalizeWorkOrderReplace({ expectedVersion: stored.version, workOrder: fields });
      return store.replaceWorkOrder(id, fields, now());
    },
    archiveContact: (id) => replaceContact(id, { archived: true }),
    takeOverWorkOrder: (id) => {
      found(store.workOrder(id), 'work order', id);
      return store.takeOver(id, now());
    },
    insertContact(fields) {
      const at = now();
      return store.insertContact(
        {
          displayName: 'Aachener Treppenlift-Service (neu)',
          party: { kind: 'company', companyName: 'Aachener Treppenlift-Service GmbH' },
          categories: ['partner'],
          email: null,
          phone: null,
          address: { street: null, postalCode: '52062', city: 'Aachen', countryCode: 'DE' },
          notes: null,
          contactPersons: [],
          archived: false,
          ...fields,
        },
        { createdAt: at, origin: 'entered' },
      );
    },
    answerNextWritesOutcomeUnknown: (times = 1) => service.answerOutcomeUnknown(times),
  };
}

// The same over HTTP, for tests in another process.

const anyBody = () => true;
const ok = (body: unknown): Reply => ({ kind: 'json', status: 200, body, guard: anyBody });
const done = (): Reply => ({ kind: 'empty', status: 204 });

type Json = Record<string, unknown>;

function object(body: string): Json {
  const value: unknown = body === '' ? {} : JSON.parse(body);
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new TypeError('the body must be a JSON object');
  }
  return value as Json;
}

const summary = (record: { readonly id: string; readonly version: number }) =>
  ok({ id: record.id, version: record.version });

/**
 * `route` is the method and the path below /__control/operations, e.g.
 * "POST /contacts/<id>/archive". Answers null for a route it does not know.
 */
export function operationsControlRoute(
  controls: OperationsControls,
  method: string,
  path: string,
  body: string,
): Reply | null {
  const [, resource = '', id = '', action = ''] = path.split('/');
  const json = () => object(body);
  switch (`${method} ${resource}${id === '' ? '' : '/:id'}${action === '' ? '' : `/${action}`}`) {
    case 'PUT permissions/:id':
      // The e-mail address is the path's last segment.
      controls.setPermissions(
        decodeURIComponent(id),
        (json().permissions ?? []) as OperationsPermission[],
      );
      return done();
    case 'PUT module': {
      const active = json().active;
      if (typeof active !== 'boolean') throw new TypeError('active must be true or false');
      controls.setModuleActive(active);
      return done();
    }
    case 'POST contacts':
      return summary(controls.insertContact(json().fields as Partial<ContactFields> | undefined));
    case 'GET contacts/:id':
      return ok(found(controls.store.contact(id), 'contact', id));
    case 'POST contacts/:id/replace':
      return summary(
        controls.replaceContactAsOtherUser(
          id,
          json().changes as Partial<ContactFields> | undefined,
        ),
      );
    case 'POST contacts/:id/archive':
      return summary(controls.archiveContact(id));
    case 'GET work-orders/:id':
      return ok(found(controls.store.workOrder(id), 'work order', id));
    case 'POST work-orders/:id/replace':
      return summary(
        controls.replaceWorkOrderAsOtherUser(
          id,
          json().changes as Partial<WorkOrderFields> | undefined,
        ),
      );
    case 'POST work-orders/:id/take-over':
      return summary(controls.takeOverWorkOrder(id));
    case 'POST outcome-unknown': {
      const times = json().times ?? 1;
      if (typeof times !== 'number') throw new TypeError('times must be a number');
      controls.answerNextWritesOutcomeUnknown(times);
      return done();
    }
    case 'GET counts':
      return ok({
        ...controls.store.size,
        contactsRevision: controls.store.revision('contacts'),
        workOrdersRevision: controls.store.revision('workOrders'),
      });
    default:
      return null;
  }
}
