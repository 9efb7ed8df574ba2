// The ERP API client, its error kinds and the building blocks feature
// modules use to declare their calls.
export {
  archiveDocumentMessages,
  erpDocumentMessages,
  erpDocumentTypes,
  maxArchiveDocumentBytes,
  maxErpDocumentBytes,
  normalizeArchiveDocumentRequest,
  type ArchiveDocumentRequest,
  type ErpDocumentContent,
  type ErpDocumentType,
} from './binary-calls';
export {
  binaryMessages,
  digestWithin,
  maxErrorBodyBytes,
  readVovazBody,
  throwVovazDocumentError,
} from './binary-body';
export { baseUrlMessages, defaultTimeoutMs, timeoutMessage } from './client-options';
export {
  accessTokenMessage,
  callClashMessage,
  ErpApiClient,
  extendErpApiClient,
  type ErpApiCallSet,
  type ErpApiClientOptions,
} from './erp-api-client';
export {
  envelopeMatchesHeaders,
  ErrorEnvelope,
  errorCodes,
  isErrorEnvelope,
  isSessionLossCode,
  sessionLossCodes,
  type ErrorCode,
  type SessionLossCode,
} from './error-envelope';
export {
  ErpApiContractError,
  ErpApiError,
  ErpApiNetworkError,
  isErpApiFailure,
  networkErrorMessage,
  type ErpApiErrorDetail,
  type ErpApiFailure,
} from './errors';
export {
  responseCorrelationId,
  type ErpApiExchange,
  type FetchFunction,
  type SendOptions,
} from './exchange';
export { failureReference } from './failure-reference';
export {
  checkIdempotencyKey,
  checkOperationsId,
  identifierMessage,
  idempotencyKeyOf,
  keyHolderMessage,
  keyMessage,
  randomUuid,
} from './identifiers';
export {
  contractError,
  contractMessages,
  readErrorEnvelope,
  throwApiError,
  unexpectedStatusMessage,
  type ResponseGuard,
} from './json-calls';
export { parseRetryAfter } from './retry-after';
