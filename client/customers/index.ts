// Public entry of the customer directory: its wire contract, the call set
// for the ERP API client and the directory controller. This version has no
// customer screen.
export {
  customerCreateKey,
  CustomerCreateRequest,
  normalizeCustomerCreateRequest,
} from './contract/customer-create';
export {
  createKeyMessage,
  createMessage,
  customerIdMessage,
  queryMessage,
} from './contract/customer-messages';
export {
  buildCustomerDirectoryQueryString,
  CustomerDirectoryQuery,
  defaultDirectoryLimit,
  maxQueryStringLength,
  normalizeCustomerDirectoryQuery,
  readCustomerDirectoryQueryString,
} from './contract/customer-query';
export {
  compareDirectoryOrder,
  CustomerDetail,
  CustomerDirectoryItem,
  CustomerDirectoryResponse,
  CustomerResponse,
  CustomerSummary,
  directoryOrder,
  isCustomerDetail,
  isCustomerDirectoryItem,
  isCustomerDirectoryResponse,
  isCustomerResponse,
  isCustomerSummary,
  maxDirectoryLimit,
  Party,
} from './contract/customer-read';
export { customerCalls, customersPath, type CustomerCalls } from './customer-calls';
export {
  createCustomerDirectory,
  customerPageLimit,
  type CustomerAuthenticationReport,
  type CustomerDirectoryClient,
  type CustomerDirectoryController,
  type CustomerDirectoryHost,
  type CustomerDirectoryOptions,
  type CustomerScheduler,
} from './controller/customer-controller';
export {
  classifyCustomerFailure,
  type CustomerAuthenticationCode,
  type CustomerFailure,
  type CustomerFailureKind,
} from './controller/customer-failure';
export {
  initialCustomerDirectoryState,
  isThrottledAt,
  isUsable,
  maxVisitedPages,
  type CustomerDetailView,
  type CustomerDirectoryEvent,
  type CustomerDirectoryState,
  type CustomerFocus,
  type CustomerFocusTarget,
  type CustomerLifecycle,
  type CustomerList,
  type CustomerLock,
  type CustomerPages,
  type CustomerThrottle,
} from './controller/customer-state';
export { transitionCustomerDirectory } from './controller/customer-transition';
