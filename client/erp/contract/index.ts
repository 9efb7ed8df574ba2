// The ERP record contract: scalars, enumerations, permissions, the context,
// records, pages, results, previews, canonical JSON, the command table and
// its check, list queries and the ERP calls of the API client.
export { base64ByteLength, isPaddedBase64, maxBase64Length } from './base64-content';
export {
  canonicalize,
  canonicalJson,
  canonicalMessages,
  canonicalText,
  maxCanonicalDepth,
  type CanonicalValue,
} from './canonical-json';
export {
  collectionMessage,
  erpAccept,
  erpCalls,
  templateVersionMessage,
  type ErpCalls,
  type IdempotencyKeyHolder,
} from './erp-calls';
export {
  checkErpCommand,
  erpInvoicePreviewRequest,
  erpMailPreviewRequest,
  invalidCommandMessage,
  isValidErpCommand,
  serializeErpCommand,
  type ErpPreviewRequest,
} from './erp-command-check';
export {
  erpCommandNames,
  erpCommandRow,
  isErpCommandName,
  type ErpCommand,
  type ErpCommandName,
  type ErpCommandPayload,
  type ErpCommandRow,
} from './erp-commands';
export {
  collectionFilters,
  erpCollections,
  isErpCollection,
  recordHeader,
  referenceFilters,
  type ErpCollection,
  type ErpRecord,
  type ErpRecordMap,
  type ListFilter,
  type ReferenceFilter,
} from './erp-collections';
export { isValidErpContext, type ErpContext } from './erp-context';
export * from './erp-enums';
export {
  isValidErpPage,
  isValidErpRecord,
  isValidErpRecordAnswer,
  isValidErpResult,
  type ErpPage,
  type ErpRecordAnswer,
  type ErpResult,
} from './erp-guards';
export {
  buildErpListQuery,
  invalidQueryMessage,
  parseErpListQuery,
  type ArchivedFilter,
  type ErpListQuery,
} from './erp-list-query';
export {
  erpOnlyPermissions,
  erpPermissions,
  hasPermissions,
  operationalPermissions,
  type ErpPermission,
} from './erp-permissions';
export {
  isValidInvoicePreview,
  isValidMailPreview,
  isValidTemplateVersion,
  type InvoicePreview,
  type MailPreview,
  type TemplateVersionAnswer,
  type TemplateVersionRecord,
} from './erp-previews';
export type {
  Appointment,
  Article,
  Company,
  ErpDocument,
  HeroObject,
  HeroRun,
  IntakeItem,
  Invoice,
  Order,
  OrderItem,
  OutboxEntry,
  Quote,
  Setting,
  StockMovement,
  Template,
  Tender,
  TextBlock,
} from './erp-records';
export { maxDocumentBytes, maxVersion } from './erp-scalars';
export {
  settingValueKind,
  type AllowedTransition,
  type FinanceProfile,
  type NumberRange,
  type PartyReference,
  type SettingValue,
  type TaxGroup,
  type Workflow,
} from './record-parts';
export { diffErpRecords } from './record-diff';
