// Scalars of the archive's wire bodies. Imported texts are raw: they may be
// empty or carry control characters, and are never trimmed or repaired.
import { Type, type Static, type TLiteral, type TUnion } from '@sinclair/typebox';
import { closedObject } from '../../foundation/contract';

export const archiveIdPattern =
  '^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$';

/** Lower-case UUID of version 1 to 8: snapshots, records and references. */
export const ArchiveId = Type.String({ minLength: 36, maxLength: 36, pattern: archiveIdPattern });

export const Sha256Text = Type.String({ minLength: 64, maxLength: 64, pattern: '^[0-9a-f]{64}$' });

export const RawText500 = Type.String({ maxLength: 500, format: 'erp-quendal-pilot-text-500' });
export const RawText4000 = Type.String({ maxLength: 4000, format: 'erp-quendal-pilot-text-4000' });
export const RawText20000 = Type.String({
  maxLength: 20000,
  format: 'erp-quendal-pilot-text-20000',
});

export const TextOrNull = Type.Union([RawText500, Type.Null()]);
export const LongTextOrNull = Type.Union([RawText20000, Type.Null()]);
export const AddressTextOrNull = Type.Union([RawText4000, Type.Null()]);

export const Category = Type.String({
  minLength: 1,
  maxLength: 500,
  format: 'erp-quendal-pilot-category',
});

export const SearchText = Type.String({
  minLength: 1,
  maxLength: 200,
  format: 'erp-quendal-pilot-search',
});

/** Opaque base64url; the look-ahead refuses a trailing line break that `$` would let through. */
export const VovazPageCursor = Type.Union([
  Type.String({ minLength: 1, maxLength: 1024, pattern: '^[A-Za-z0-9_-]+$(?![\\s\\S])' }),
  Type.Null(),
]);

export const maxVovazByteLength = 26214400;
export const ByteLength = Type.Integer({ minimum: 1, maximum: maxVovazByteLength });

export const SharedTimestampOrNull = Type.Union([
  Type.String({ format: 'date-time' }),
  Type.Null(),
]);

/** A union of text literals, listed in the canonical order that screens reuse. */
function literals<T extends string>(values: readonly T[]): TUnion<TLiteral<T>[]> {
  return Type.Union(values.map((value) => Type.Literal(value))) as TUnion<TLiteral<T>[]>;
}

/** The canonical kind order, which screens reuse. */
export const vovazRecordKinds = [
  'contact',
  'project',
  'invoice',
  'document',
  'article',
  'service',
  'maintenanceContract',
] as const;
export type VovazRecordKind = (typeof vovazRecordKinds)[number];
export const VovazRecordKind = literals(vovazRecordKinds);

export const vovazScopes = [
  'vovaz.contacts.read',
  'vovaz.projects.read',
  'vovaz.finance.read',
  'vovaz.documents.read',
  'vovaz.documents.download',
  'vovaz.catalog.read',
  'vovaz.maintenance.read',
] as const;
export type VovazScope = (typeof vovazScopes)[number];
export const VovazScope = literals(vovazScopes);

export const vovazListOrders = ['id_asc', 'display_asc'] as const;
export type VovazListOrder = (typeof vovazListOrders)[number];
export const VovazListOrder = literals(vovazListOrders);

export const vovazArchiveStates = ['active', 'archived', 'unknown'] as const;
export type VovazArchiveState = (typeof vovazArchiveStates)[number];
export const VovazArchiveState = literals(vovazArchiveStates);

export const vovazArchiveFilters = ['all', 'active', 'archived', 'unknown'] as const;
export type VovazArchiveFilter = (typeof vovazArchiveFilters)[number];
export const VovazArchiveFilter = literals(vovazArchiveFilters);

export const vovazPartyKinds = ['person', 'company', 'unknown'] as const;
export type VovazPartyKind = (typeof vovazPartyKinds)[number];
export const VovazPartyKind = literals(vovazPartyKinds);

export const vovazTargetGroups = ['lift', 'parts-and-accessories', 'unclassified'] as const;
export type VovazTargetGroup = (typeof vovazTargetGroups)[number];
export const VovazTargetGroup = literals(vovazTargetGroups);

/** The scope under which a kind can be read. */
export const readScopeOf: Readonly<Record<VovazRecordKind, VovazScope>> = {
  contact: 'vovaz.contacts.read',
  project: 'vovaz.projects.read',
  invoice: 'vovaz.finance.read',
  document: 'vovaz.documents.read',
  article: 'vovaz.catalog.read',
  service: 'vovaz.catalog.read',
  maintenanceContract: 'vovaz.maintenance.read',
};

export function isVovazRecordKind(value: unknown): value is VovazRecordKind {
  return (vovazRecordKinds as readonly unknown[]).includes(value);
}

export function isVovazArchiveFilter(value: unknown): value is VovazArchiveFilter {
  return (vovazArchiveFilters as readonly unknown[]).includes(value);
}

/** The kinds readable under these scopes, in canonical order. */
export function readableKinds(scopes: readonly VovazScope[]): readonly VovazRecordKind[] {
  return vovazRecordKinds.filter((kind) => scopes.includes(readScopeOf[kind]));
}

const decimalPattern = '^(?!-0$)-?(?:0|[1-9][0-9]{0,29})(?:\\.[0-9]{0,5}[1-9])?$(?![\\s\\S])';

export const VovazAmount = Type.Object(
  {
    raw: TextOrNull,
    decimal: Type.Union([
      Type.String({ minLength: 1, maxLength: 38, pattern: decimalPattern }),
      Type.Null(),
    ]),
    currency: Type.Union([
      Type.String({ minLength: 3, maxLength: 3, pattern: '^[A-Z]{3}$' }),
      Type.Null(),
    ]),
  },
  closedObject,
);
export type VovazAmount = Static<typeof VovazAmount>;

/** The kinds a reference can point to; each is also a reference-filter target. */
export const vovazTargetKinds = ['contact', 'project', 'invoice', 'document'] as const;
export type VovazTargetKind = (typeof vovazTargetKinds)[number];

function referenceTo<K extends VovazTargetKind>(kind: K) {
  return Type.Union([
    Type.Object({ state: Type.Literal('absent') }, closedObject),
    Type.Object({ state: Type.Literal('unresolved'), sourceValue: RawText500 }, closedObject),
    Type.Object({ state: Type.Literal('ambiguous'), sourceValue: RawText500 }, closedObject),
    Type.Object({ state: Type.Literal('restricted') }, closedObject),
    Type.Object(
      {
        state: Type.Literal('resolved'),
        kind: Type.Literal(kind),
        id: ArchiveId,
        displayName: TextOrNull,
      },
      closedObject,
    ),
  ]);
}

export const ContactReference = referenceTo('contact');
export const ProjectReference = referenceTo('project');
export const InvoiceReference = referenceTo('invoice');
export const DocumentReference = referenceTo('document');

export type VovazReference<K extends VovazTargetKind = VovazTargetKind> =
  | { readonly state: 'absent' }
  | { readonly state: 'unresolved'; readonly sourceValue: string }
  | { readonly state: 'ambiguous'; readonly sourceValue: string }
  | { readonly state: 'restricted' }
  | {
      readonly state: 'resolved';
      readonly kind: K;
      readonly id: string;
      readonly displayName: string | null;
    };

export const VovazSource = Type.Object(
  {
    snapshotId: ArchiveId,
    fileSha256: Sha256Text,
    recordNumber: Type.Integer({ minimum: 1, maximum: 2147483647 }),
    sourceId: TextOrNull,
  },
  closedObject,
);
export type VovazSource = Static<typeof VovazSource>;

export const VovazContent = Type.Union([
  Type.Object(
    {
      state: Type.Literal('available'),
      sha256: Sha256Text,
      byteLength: ByteLength,
      mediaType: Type.Literal('application/pdf'),
    },
    closedObject,
  ),
  Type.Object({ state: Type.Literal('missing') }, closedObject),
  Type.Object({ state: Type.Literal('unlinked') }, closedObject),
  Type.Object({ state: Type.Literal('unsupported') }, closedObject),
]);
export type VovazContent = Static<typeof VovazContent>;
