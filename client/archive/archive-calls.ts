// The archive's calls of the ERP API client. The composition root adds them
// to the one client with extendErpApiClient(client, vovazCalls); the document
// bytes are the client core's own call (getVovazDocumentBytes).
import type { ErpApiClient, ResponseGuard } from '../foundation/api';
import {
  isQuendalVovazContextResponse,
  isQuendalVovazListResponse,
  isQuendalVovazRecordResponse,
  type VovazContext,
  type VovazListResponse,
  type VovazRecordResponse,
} from './contract/archive-bodies';
import {
  encodeVovazListQuery,
  normalizeVovazListQuery,
  normalizeVovazRecordRequest,
  type VovazListQuery,
  type VovazRecordRequest,
} from './contract/archive-requests';

export interface VovazCalls {
  getVovazContext(): Promise<VovazContext>;
  /** Fails at once, sending nothing, when the query is not valid. */
  listVovazRecords(query: VovazListQuery): Promise<VovazListResponse>;
  /** Fails at once, sending nothing, when the request is not valid. */
  getVovazRecord(request: VovazRecordRequest): Promise<VovazRecordResponse>;
}

const prefix = '/api/v1/quendal-vovaz';

export function vovazCalls(client: ErpApiClient): VovazCalls {
  return {
    getVovazContext: () =>
      client.requestJson(`${prefix}/context`, isQuendalVovazContextResponse, {
        authenticated: true,
      }),
    listVovazRecords(query) {
      const checked = normalizeVovazListQuery(query);
      const path = `${prefix}/records?${encodeVovazListQuery(checked)}`;
      // The answer must be the list that was asked for, not merely a valid list.
      const echoes: ResponseGuard<VovazListResponse> = (value): value is VovazListResponse =>
        isQuendalVovazListResponse(value) &&
        value.snapshotId === checked.snapshotId &&
        value.kind === checked.kind &&
        value.page.limit === checked.limit &&
        value.page.order === checked.order;
      return client.requestJson(path, echoes, { authenticated: true });
    },
    getVovazRecord(request) {
      const checked = normalizeVovazRecordRequest(request);
      const path = `${prefix}/records/${checked.kind}/${checked.id}?snapshotId=${checked.snapshotId}`;
      const echoes: ResponseGuard<VovazRecordResponse> = (value): value is VovazRecordResponse =>
        isQuendalVovazRecordResponse(value) &&
        value.snapshotId === checked.snapshotId &&
        value.record.kind === checked.kind &&
        value.record.id === checked.id;
      return client.requestJson(path, echoes, { authenticated: true });
    },
  };
}
