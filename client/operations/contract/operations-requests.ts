// The request normalisers of the operations writes, their predicates and the
// request envelope. A normaliser answers a fresh, deeply frozen copy with the
// members in wire order, or fails with its one fixed message before anything
// is sent; the message never carries the offending value.
import type { Static, TSchema } from '@sinclair/typebox';
import { frozenCopy, requireSchema, type PlainRecord } from '../../foundation/contract';
import { hasDistinctIds, isCanonicalCategoryList } from './operations-rules';
import {
  ContactCreateRequest,
  ContactReplaceRequest,
  WorkOrderCreateRequest,
  WorkOrderReplaceRequest,
} from './operations-schemas';
import { addressShape, partyShape, plainArray, plainShape } from './operations-shape-steps';
import {
  maxCategories,
  maxContactPersons,
  operationNames,
  operationsMessages,
  type OperationName,
} from './operations-vocabulary';

export const contactRequestKeys = [
  'displayName',
  'party',
  'categories',
  'email',
  'phone',
  'address',
  'notes',
  'contactPersons',
] as const;
export const contactReplacementKeys = [...contactRequestKeys, 'archived'] as const;
export const contactPersonKeys = ['id', 'name', 'function', 'email', 'phone'] as const;
export const workOrderRequestKeys = [
  'contactId',
  'contactPersonId',
  'kind',
  'title',
  'description',
  'siteAddress',
] as const;
export const workOrderReplacementKeys = [...workOrderRequestKeys, 'archived'] as const;

function contactShape(value: unknown, keys: readonly string[], message: string): PlainRecord {
  const record = plainShape(value, keys, message);
  record.party = partyShape(record.party, message);
  record.categories = plainArray(record.categories, maxCategories, message);
  record.address = addressShape(record.address, message);
  record.contactPersons = plainArray(record.contactPersons, maxContactPersons, message).map(
    (person) => plainShape(person, contactPersonKeys, message),
  );
  return record;
}

function workOrderShape(value: unknown, keys: readonly string[], message: string): PlainRecord {
  const record = plainShape(value, keys, message);
  record.siteAddress = addressShape(record.siteAddress, message);
  return record;
}

/** Frozen copy, schema, then the body's own rule. */
function finish<S extends TSchema>(
  shaped: PlainRecord,
  schema: S,
  rule: (value: Static<S>) => boolean,
  message: string,
): Readonly<Static<S>> {
  const checked = requireSchema(schema, frozenCopy(shaped, message), message);
  if (!rule(checked)) throw new TypeError(message);
  return checked;
}

export function normalizeContactCreate(value: unknown): Readonly<ContactCreateRequest> {
  const message = operationsMessages.contactCreate;
  // The schema already requires every person id to be null.
  return finish(
    contactShape(value, contactRequestKeys, message),
    ContactCreateRequest,
    (body) => isCanonicalCategoryList(body.categories),
    message,
  );
}

export function normalizeContactReplace(value: unknown): Readonly<ContactReplaceRequest> {
  const message = operationsMessages.contactReplace;
  const record = plainShape(value, ['expectedVersion', 'contact'], message);
  record.contact = contactShape(record.contact, contactReplacementKeys, message);
  return finish(
    record,
    ContactReplaceRequest,
    ({ contact }) =>
      isCanonicalCategoryList(contact.categories) && hasDistinctIds(contact.contactPersons),
    message,
  );
}

export function normalizeWorkOrderCreate(value: unknown): Readonly<WorkOrderCreateRequest> {
  const message = operationsMessages.workOrderCreate;
  return finish(
    workOrderShape(value, workOrderRequestKeys, message),
    WorkOrderCreateRequest,
    () => true,
    message,
  );
}

export function normalizeWorkOrderReplace(value: unknown): Readonly<WorkOrderReplaceRequest> {
  const message = operationsMessages.workOrderReplace;
  const record = plainShape(value, ['expectedVersion', 'workOrder'], message);
  record.workOrder = workOrderShape(record.workOrder, workOrderReplacementKeys, message);
  return finish(record, WorkOrderReplaceRequest, () => true, message);
}

const accepts =
  <T>(normalize: (value: unknown) => T) =>
  (value: unknown): boolean => {
    try {
      normalize(value);
      return true;
    } catch {
      return false;
    }
  };

/** Whether the matching normaliser accepts the value; never throws. */
export const isContactCreateRequest = accepts(normalizeContactCreate);
export const isContactReplaceRequest = accepts(normalizeContactReplace);
export const isWorkOrderCreateRequest = accepts(normalizeWorkOrderCreate);
export const isWorkOrderReplaceRequest = accepts(normalizeWorkOrderReplace);

export type OperationsRequestBody =
  | Readonly<ContactCreateRequest>
  | Readonly<ContactReplaceRequest>
  | Readonly<WorkOrderCreateRequest>
  | Readonly<WorkOrderReplaceRequest>;

export interface OperationsEnvelope {
  readonly method: 'POST' | 'PUT';
  readonly path: string;
  readonly body: OperationsRequestBody;
}

export interface NormalizedOperationsEnvelope {
  /** The normalised envelope, members `method`, `path`, `body` in that order. */
  readonly envelope: OperationsEnvelope;
  readonly operation: OperationName;
  /** The path's record id for a replacement, else null. */
  readonly targetId: string | null;
  /** Compact JSON of the normalised envelope. */
  readonly canonical: string;
}

const envelopePath =
  /^\/api\/v1\/operations\/(contacts|work-orders)(?:\/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}))?$/;

const envelopeRows = {
  'POST contacts': [normalizeContactCreate, operationNames.contactCreated],
  'PUT contacts': [normalizeContactReplace, operationNames.contactReplaced],
  'POST work-orders': [normalizeWorkOrderCreate, operationNames.workOrderCreated],
  'PUT work-orders': [normalizeWorkOrderReplace, operationNames.workOrderReplaced],
} as const;

/**
 * Checks a write as a whole: method, path (an id exactly with PUT) and the
 * body by the normaliser the pair selects. Any failure, inside the body
 * included, is reported with the envelope's message.
 */
export function normalizeOperationsEnvelope(value: unknown): NormalizedOperationsEnvelope {
  const message = operationsMessages.envelope;
  const record = plainShape(value, ['method', 'path', 'body'], message);
  const { method, path } = record;
  if ((method !== 'POST' && method !== 'PUT') || typeof path !== 'string') {
    throw new TypeError(message);
  }
  const match = envelopePath.exec(path);
  const resource = match?.[1];
  const targetId = match?.[2] ?? null;
  if (resource === undefined || (targetId !== null) !== (method === 'PUT')) {
    throw new TypeError(message);
  }
  const [normalize, operation] = envelopeRows[`${method} ${resource}` as keyof typeof envelopeRows];
  let body: OperationsRequestBody;
  try {
    body = normalize(record.body);
  } catch {
    throw new TypeError(message);
  }
  const envelope: OperationsEnvelope = Object.freeze({ method, path, body });
  return Object.freeze({
    envelope,
    operation,
    targetId,
    canonical: JSON.stringify(envelope),
  });
}
