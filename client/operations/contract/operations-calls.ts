// The operations calls of the ERP API client. The composition root adds them
// to the one client with extendErpApiClient(client, operationsCalls).
//
// Every argument is checked before anything is sent, and a bad one fails at
// once (synchronously) with its fixed message: ids, the key holder, then the
// body or query. Writes send the compact JSON of the normalised envelope's
// body, so the bytes follow the wire member order whatever order the caller
// used.
import type { ErpApiClient, ResponseGuard } from '../../foundation/api';
import {
  checkOperationsId,
  identifierMessage,
  idempotencyKeyOf,
  keyHolderMessage,
  keyMessage,
} from '../../foundation/api';
import {
  isContactEnvelope,
  isContactPage,
  isContactWorkOrderPage,
  isOperationsContext,
  isWorkOrderEnvelope,
  isWorkOrderPage,
} from './operations-guards';
import {
  encodeContactListQuery,
  encodeContactWorkOrderQuery,
  encodeWorkOrderListQuery,
  normalizeContactListQuery,
  normalizeContactWorkOrderQuery,
  normalizeWorkOrderListQuery,
} from './operations-queries';
import {
  normalizeContactCreate,
  normalizeContactReplace,
  normalizeOperationsEnvelope,
  normalizeWorkOrderCreate,
  normalizeWorkOrderReplace,
} from './operations-requests';
import type {
  ContactCreateRequest,
  ContactEnvelope,
  ContactListQuery,
  ContactPage,
  ContactReplaceRequest,
  ContactWorkOrderListQuery,
  ContactWorkOrderPage,
  OperationsContext,
  WorkOrderCreateRequest,
  WorkOrderEnvelope,
  WorkOrderListQuery,
  WorkOrderPage,
  WorkOrderReplaceRequest,
} from './operations-schemas';
import { operationsMessages } from './operations-vocabulary';

/** What a write takes besides its body: the own data member `idempotencyKey`. */
export interface OperationsWriteOptions {
  readonly idempotencyKey: string;
}

/**
 * The argument types say what a caller should pass; every argument is
 * checked at run time all the same, whatever its static type.
 */
export interface OperationsCalls {
  getOperationsContext(): Promise<OperationsContext>;
  listOperationalContacts(query: ContactListQuery): Promise<ContactPage>;
  getOperationalContact(id: string): Promise<ContactEnvelope>;
  createOperationalContact(
    request: ContactCreateRequest,
    options: OperationsWriteOptions,
  ): Promise<ContactEnvelope>;
  replaceOperationalContact(
    id: string,
    request: ContactReplaceRequest,
    options: OperationsWriteOptions,
  ): Promise<ContactEnvelope>;
  listContactWorkOrders(
    contactId: string,
    query: ContactWorkOrderListQuery,
  ): Promise<ContactWorkOrderPage>;
  listOperationalWorkOrders(query: WorkOrderListQuery): Promise<WorkOrderPage>;
  getOperationalWorkOrder(id: string): Promise<WorkOrderEnvelope>;
  createOperationalWorkOrder(
    request: WorkOrderCreateRequest,
    options: OperationsWriteOptions,
  ): Promise<WorkOrderEnvelope>;
  replaceOperationalWorkOrder(
    id: string,
    request: WorkOrderReplaceRequest,
    options: OperationsWriteOptions,
  ): Promise<WorkOrderEnvelope>;
}

export const contactsPath = '/api/v1/operations/contacts';
export const workOrdersPath = '/api/v1/operations/work-orders';
export const contextPath = '/api/v1/operations/context';

/** Every message with which a call refuses its arguments before sending. */
export const operationsArgumentMessages: readonly string[] = Object.freeze([
  identifierMessage,
  keyHolderMessage,
  keyMessage,
  ...Object.values(operationsMessages),
]);

/** Whether an error is one of those refusals: nothing was sent. */
export function isOperationsArgumentError(error: unknown): boolean {
  return error instanceof TypeError && operationsArgumentMessages.includes(error.message);
}

const read = { authenticated: true } as const;

/** A guard with the call's echo condition; both decide together. */
function echoing<T>(
  guard: (value: unknown) => value is T,
  echo: (value: T, response: Response) => boolean,
): ResponseGuard<T> {
  return (value, response): value is T => guard(value) && echo(value, response);
}

const limitEchoed =
  (limit: number) =>
  (page: { readonly page: { readonly limit: number } }): boolean =>
    page.page.limit === limit;

/** The body bytes of a write: the compact JSON of the normalised envelope's body. */
function writeBody(method: 'POST' | 'PUT', path: string, body: unknown): string {
  return JSON.stringify(normalizeOperationsEnvelope({ method, path, body }).envelope.body);
}

export function operationsCalls(client: ErpApiClient): OperationsCalls {
  const write = <T>(
    method: 'POST' | 'PUT',
    path: string,
    body: string,
    idempotencyKey: string,
    guard: ResponseGuard<T>,
  ) =>
    client.requestJson(
      path,
      guard,
      { method, body, idempotencyKey, authenticated: true },
      method === 'POST' ? 201 : 200,
    );

  return {
    getOperationsContext: () => client.requestJson(contextPath, isOperationsContext, read),

    listOperationalContacts(query) {
      const checked = normalizeContactListQuery(query);
      const encoded = encodeContactListQuery(checked);
      return client.requestJson(
        `${contactsPath}?${encoded}`,
        echoing(isContactPage, limitEchoed(checked.limit)),
        read,
      );
    },

    getOperationalContact(id) {
      const checked = checkOperationsId(id);
      return client.requestJson(
        `${contactsPath}/${checked}`,
        echoing(isContactEnvelope, (answer) => answer.contact.id === checked),
        read,
      );
    },

    createOperationalContact(request, options) {
      const key = idempotencyKeyOf(options);
      const body = writeBody('POST', contactsPath, normalizeContactCreate(request));
      return write(
        'POST',
        contactsPath,
        body,
        key,
        echoing(
          isContactEnvelope,
          (answer, response) =>
            response.headers.get('location') === `${contactsPath}/${answer.contact.id}`,
        ),
      );
    },

    replaceOperationalContact(id, request, options) {
      const checked = checkOperationsId(id);
      const key = idempotencyKeyOf(options);
      const path = `${contactsPath}/${checked}`;
      const body = writeBody('PUT', path, normalizeContactReplace(request));
      return write(
        'PUT',
        path,
        body,
        key,
        echoing(isContactEnvelope, (answer) => answer.contact.id === checked),
      );
    },

    listContactWorkOrders(contactId, query) {
      const id = checkOperationsId(contactId);
      const checked = normalizeContactWorkOrderQuery(query);
      const encoded = encodeContactWorkOrderQuery(checked);
      return client.requestJson(
        `${contactsPath}/${id}/work-orders?${encoded}`,
        echoing(isContactWorkOrderPage, limitEchoed(checked.limit)),
        read,
      );
    },

    listOperationalWorkOrders(query) {
      const checked = normalizeWorkOrderListQuery(query);
      const encoded = encodeWorkOrderListQuery(checked);
      return client.requestJson(
        `${workOrdersPath}?${encoded}`,
        echoing(isWorkOrderPage, limitEchoed(checked.limit)),
        read,
      );
    },

    getOperationalWorkOrder(id) {
      const checked = checkOperationsId(id);
      return client.requestJson(
        `${workOrdersPath}/${checked}`,
        echoing(isWorkOrderEnvelope, (answer) => answer.workOrder.id === checked),
        read,
      );
    },

    createOperationalWorkOrder(request, options) {
      const key = idempotencyKeyOf(options);
      const body = writeBody('POST', workOrdersPath, normalizeWorkOrderCreate(request));
      return write(
        'POST',
        workOrdersPath,
        body,
        key,
        echoing(
          isWorkOrderEnvelope,
          (answer, response) =>
            response.headers.get('location') === `${workOrdersPath}/${answer.workOrder.id}`,
        ),
      );
    },

    replaceOperationalWorkOrder(id, request, options) {
      const checked = checkOperationsId(id);
      const key = idempotencyKeyOf(options);
      const path = `${workOrdersPath}/${checked}`;
      const body = writeBody('PUT', path, normalizeWorkOrderReplace(request));
      return write(
        'PUT',
        path,
        body,
        key,
        echoing(isWorkOrderEnvelope, (answer) => answer.workOrder.id === checked),
      );
    },
  };
}
