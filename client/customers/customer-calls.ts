// The customer calls of the ERP API client. The composition root adds them to
// the one client with extendErpApiClient(client, customerCalls).
import type { ErpApiClient } from '../foundation/api';
import { checkIdempotencyKey } from '../foundation/api';
import { CustomerId, check } from '../foundation/contract';
import { customerCreateKey, normalizeCustomerCreateRequest } from './contract/customer-create';
import { customerIdMessage, queryMessage } from './contract/customer-messages';
import {
  buildCustomerDirectoryQueryString,
  normalizeCustomerDirectoryQuery,
  readCustomerDirectoryQueryString,
  type CustomerDirectoryQuery,
} from './contract/customer-query';
import {
  isCustomerDirectoryResponse,
  isCustomerResponse,
  type CustomerDirectoryResponse,
  type CustomerResponse,
} from './contract/customer-read';

export const customersPath = '/api/v1/customers';

export interface CustomerCalls {
  /** One name-ordered page of the directory; the answer echoes the query's limit and order. */
  listCustomers(query: CustomerDirectoryQuery): Promise<CustomerDirectoryResponse>;
  /** One customer's detail; the answer echoes the id. */
  getCustomer(id: string): Promise<CustomerResponse>;
  /** Creates a customer; a repeated submission must carry the same key and request. */
  createCustomer(
    request: unknown,
    keyHolder: { readonly idempotencyKey: string },
  ): Promise<CustomerResponse>;
}

/** The query string, read back and compared with the query it was built from. */
function directoryQueryString(query: CustomerDirectoryQuery): string {
  const text = buildCustomerDirectoryQueryString(query);
  const read = readCustomerDirectoryQueryString(text);
  if (
    read.search !== query.search ||
    read.cursor !== query.cursor ||
    read.limit !== query.limit ||
    read.order !== query.order
  ) {
    throw new TypeError(queryMessage);
  }
  return text;
}

function checkCustomerId(id: unknown): string {
  if (!check(CustomerId, id)) throw new TypeError(customerIdMessage);
  return id;
}

export function customerCalls(client: ErpApiClient): CustomerCalls {
  return {
    listCustomers(query) {
      const checked = normalizeCustomerDirectoryQuery(query);
      const path = `${customersPath}?${directoryQueryString(checked)}`;
      const echoes = (value: unknown): value is CustomerDirectoryResponse =>
        isCustomerDirectoryResponse(value) &&
        value.page.limit === checked.limit &&
        value.page.order === checked.order;
      return client.requestJson(path, echoes, { authenticated: true });
    },
    getCustomer(id) {
      const checked = checkCustomerId(id);
      const echoes = (value: unknown): value is CustomerResponse =>
        isCustomerResponse(value) && value.customer.id === checked;
      return client.requestJson(`${customersPath}/${checked}`, echoes, { authenticated: true });
    },
    createCustomer(request, keyHolder) {
      const body = JSON.stringify(normalizeCustomerCreateRequest(request));
      const idempotencyKey = checkIdempotencyKey(customerCreateKey(keyHolder));
      const created = (value: unknown, response: Response): value is CustomerResponse =>
        isCustomerResponse(value) &&
        value.customer.number === null &&
        response.headers.get('location') === `${customersPath}/${value.customer.id}`;
      return client.requestJson(
        customersPath,
        created,
        { method: 'POST', authenticated: true, body, idempotencyKey },
        201,
      );
    },
  };
}
