// The scalar wire types of the ERP records and commands, built once on the
// shared toolkit's formats and wire types.
import { Type, type TLiteral, type TSchema, type TUnion } from '@sinclair/typebox';
import { OperationsId, PageCursor, SharedTimestamp } from '../../foundation/contract';
import { base64ContentFormat, maxBase64Length } from './base64-content';

export const maxVersion = 2147483647;
const maxCents = 9999999999999;
const maxMilli = 999999999;
export const maxDocumentBytes = 8388608;

/** A closed union of text literals, in the listed (canonical) order. */
export function enumeration<const T extends readonly string[]>(
  values: T,
): TUnion<TLiteral<T[number]>[]> {
  return Type.Union(values.map((value) => Type.Literal(value))) as TUnion<TLiteral<T[number]>[]>;
}

export function orNull<S extends TSchema>(schema: S) {
  return Type.Union([schema, Type.Null()]);
}

export const Identifier = OperationsId;
export const OptionalIdentifier = orNull(Identifier);
export const Timestamp = SharedTimestamp;
export const OptionalTimestamp = orNull(Timestamp);
export const ErpDate = Type.String({ minLength: 10, maxLength: 10, format: 'erp-date' });
export const OptionalDate = orNull(ErpDate);
export const Cursor = PageCursor;

/** A single-line text of 1 to n units. */
export function text(length: 20 | 32 | 50 | 100 | 200) {
  const format = length === 20 ? 'erp-text-20' : `erp-ops-text-${length}`;
  return Type.String({ minLength: 1, maxLength: length, format });
}
export function optionalText(length: 20 | 32 | 50 | 100 | 200) {
  return orNull(text(length));
}

export const Notes = orNull(
  Type.String({ minLength: 1, maxLength: 4000, format: 'erp-ops-notes' }),
);
export const Block = Type.String({ minLength: 1, maxLength: 20000, format: 'erp-block-20000' });
export const Email = Type.String({ minLength: 1, maxLength: 254, format: 'erp-ops-email' });
export const OptionalEmail = orNull(Email);

export const keyPattern = '^[a-z][a-z0-9_]{0,31}$';
export const Key = Type.String({ minLength: 1, maxLength: 32, pattern: keyPattern });

export const Version = Type.Integer({ minimum: 1, maximum: maxVersion });
export const OptionalVersion = orNull(Version);
export const SignedCents = Type.Integer({ minimum: -maxCents, maximum: maxCents });
export const PositiveCents = Type.Integer({ minimum: 1, maximum: maxCents });
export const NonNegativeCents = Type.Integer({ minimum: 0, maximum: maxCents });
export const SignedMilli = Type.Integer({ minimum: -maxMilli, maximum: maxMilli });
export const PositiveMilli = Type.Integer({ minimum: 1, maximum: maxMilli });
export const Count = Type.Integer({ minimum: 0, maximum: maxMilli });
export const BasisPoints = Type.Integer({ minimum: 0, maximum: 10000 });
export const Sha256 = Type.String({ minLength: 64, maxLength: 64, pattern: '^[0-9a-f]{64}$' });
export const DocumentVersion = Type.Integer({ minimum: 1, maximum: 1000 });
export const ByteLength = Type.Integer({ minimum: 1, maximum: maxDocumentBytes });
export const Base64Content = Type.String({
  minLength: 4,
  maxLength: maxBase64Length,
  format: base64ContentFormat,
});
export const ErrorCode = orNull(
  Type.String({ minLength: 1, maxLength: 64, pattern: '^[A-Z][A-Z0-9_]{0,63}$' }),
);
