// The contract toolkit: schema checks, the format registry, shared rules and
// wire types, request normalisation and defensive reading.
export { AccessToken, isAccessTokenForm } from './access-token';
export {
  isObjectValue,
  readNonEmptyText,
  readOwnData,
  readOwnMember,
  type OwnMember,
  type OwnRead,
} from './defensive-read';
export { isRegisteredFormat, registerFormat, type FormatPredicate } from './format-registry';
export { isCanonicalDateTime, isErpDate, isUuidText, registeredFormatNames } from './formats';
export { compareByName, compareCodePoints, nameOrderingKey, type Named } from './name-order';
export {
  exactKeys,
  frozenCopy,
  normalizeRecord,
  plainRecord,
  requireSchema,
  type PlainRecord,
} from './request-normalisation';
export { check, contractGuard, type ContractGuard } from './schema-check';
export {
  hasMultiLineCharacters,
  hasSingleLineCharacters,
  isBlockText,
  isCleanText,
  isEmailAddress,
  isLineText,
  isMeaningfulText,
  isRawText,
  isWellFormedText,
} from './text-rules';
export {
  closedObject,
  CustomerCursor,
  CustomerId,
  multiLinePattern,
  OperationsId,
  operationsIdPattern,
  PageCursor,
  SharedIdentifier,
  SharedTimestamp,
  singleLinePattern,
} from './wire-types';
