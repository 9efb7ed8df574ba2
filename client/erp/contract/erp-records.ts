// The records of the fourteen ERP collections (erp.v3 shapes). Field groups
// that commands reuse (article, company, tender fields…) are exported so the
// command table builds on the very same members.
import { Type, type Static } from '@sinclair/typebox';
import { closedObject } from '../../foundation/contract';
import {
  ArticleKind,
  ContentType,
  DocumentKind,
  HeroMapping,
  HeroRunState,
  HeroSourceType,
  IntakeFormat,
  IntakeState,
  IntakeWarning,
  InvoiceKind,
  InvoiceState,
  MovementKind,
  OrderKind,
  OutboxKind,
  OutboxState,
  OutboxSubjectType,
  SettingsKey,
  TemplatePurpose,
  TemplateTarget,
  TextBlockCategory,
} from './erp-enums';
import {
  BasisPoints,
  Block,
  ByteLength,
  Count,
  DocumentVersion,
  ErrorCode,
  Identifier,
  Key,
  NonNegativeCents,
  Notes,
  OptionalDate,
  OptionalEmail,
  OptionalIdentifier,
  OptionalTimestamp,
  PositiveCents,
  PositiveMilli,
  Sha256,
  SignedCents,
  SignedMilli,
  Timestamp,
  Version,
  ErpDate,
  optionalText,
  orNull,
  text,
} from './erp-scalars';
import {
  OrderTransition,
  PartyReference,
  SettingValue,
  TaxGroup,
  TenderTransition,
} from './record-parts';

const commonHeader = {
  id: Identifier,
  version: Version,
  createdAt: Timestamp,
  updatedAt: Timestamp,
};

export const articleFields = {
  number: text(32),
  name: text(200),
  kind: ArticleKind,
  unit: text(20),
  salePriceCents: NonNegativeCents,
  purchasePriceCents: orNull(NonNegativeCents),
  taxKey: Key,
  stockTracked: Type.Boolean(),
  description: Notes,
};

export const Article = Type.Object(
  {
    ...commonHeader,
    ...articleFields,
    archived: Type.Boolean(),
    onHandMilli: orNull(SignedMilli),
  },
  closedObject,
);
export type Article = Static<typeof Article>;

export const StockMovement = Type.Object(
  {
    id: Identifier,
    articleId: Identifier,
    articleNumber: text(32),
    articleName: text(200),
    kind: MovementKind,
    deltaMilli: SignedMilli,
    onHandAfterMilli: SignedMilli,
    orderId: OptionalIdentifier,
    note: Notes,
    bookedAt: Timestamp,
    orderItemId: OptionalIdentifier,
  },
  closedObject,
);
export type StockMovement = Static<typeof StockMovement>;

export const OrderItem = Type.Object(
  {
    id: Identifier,
    articleId: OptionalIdentifier,
    description: text(200),
    quantityMilli: PositiveMilli,
    unitPriceCents: NonNegativeCents,
    taxKey: Key,
    issuedMilli: Count,
    material: orNull(
      Type.Object({ returnableMilli: Count, legacyUnresolved: Type.Boolean() }, closedObject),
    ),
  },
  closedObject,
);
export type OrderItem = Static<typeof OrderItem>;

export const Appointment = Type.Object(
  {
    id: Identifier,
    startsAt: Timestamp,
    endsAt: Timestamp,
    note: optionalText(200),
    confirmed: Type.Boolean(),
  },
  closedObject,
);
export type Appointment = Static<typeof Appointment>;

const quoteVersionMembers = {
  documentId: Identifier,
  version: DocumentVersion,
  sha256: Sha256,
  netCents: SignedCents,
  taxCents: SignedCents,
  grossCents: SignedCents,
};

export const Quote = Type.Object(
  {
    latest: Type.Object({ ...quoteVersionMembers, current: Type.Boolean() }, closedObject),
    accepted: orNull(Type.Object({ ...quoteVersionMembers, acceptedAt: Timestamp }, closedObject)),
  },
  closedObject,
);
export type Quote = Static<typeof Quote>;

export const Totals = Type.Object(
  {
    netCents: SignedCents,
    taxCents: SignedCents,
    grossCents: SignedCents,
    taxGroups: Type.Array(TaxGroup, { maxItems: 10 }),
  },
  closedObject,
);

export const Order = Type.Object(
  {
    ...commonHeader,
    kind: OrderKind,
    title: text(200),
    contact: PartyReference,
    number: optionalText(32),
    state: Key,
    stateLabel: text(100),
    workflowConfirmed: Type.Boolean(),
    assignee: optionalText(100),
    dueDate: OptionalDate,
    notes: Notes,
    items: Type.Array(OrderItem, { maxItems: 200 }),
    appointments: Type.Array(Appointment, { maxItems: 50 }),
    allowedTransitions: Type.Array(OrderTransition, { maxItems: 20 }),
    quote: orNull(Quote),
    totals: orNull(Totals),
  },
  closedObject,
);
export type Order = Static<typeof Order>;

export const InvoiceLine = Type.Object(
  {
    articleId: OptionalIdentifier,
    description: text(200),
    quantityMilli: PositiveMilli,
    unitPriceCents: NonNegativeCents,
    taxKey: Key,
    netCents: SignedCents,
    taxCents: SignedCents,
    taxBasisPoints: BasisPoints,
  },
  closedObject,
);

export const Payment = Type.Object(
  {
    id: Identifier,
    amountCents: PositiveCents,
    paidOn: ErpDate,
    reference: optionalText(100),
    recordedAt: Timestamp,
  },
  closedObject,
);

export const TaxDeviation = Type.Object(
  { taxKey: Key, statedTaxCents: SignedCents, computedTaxCents: SignedCents },
  closedObject,
);

export const Invoice = Type.Object(
  {
    ...commonHeader,
    kind: InvoiceKind,
    state: InvoiceState,
    number: optionalText(32),
    externalNumber: optionalText(50),
    contact: PartyReference,
    orderId: OptionalIdentifier,
    originalInvoiceId: OptionalIdentifier,
    issueDate: OptionalDate,
    dueDate: OptionalDate,
    lines: Type.Array(InvoiceLine, { maxItems: 200 }),
    taxGroups: Type.Array(TaxGroup, { maxItems: 10 }),
    netCents: SignedCents,
    taxCents: SignedCents,
    grossCents: SignedCents,
    paidCents: SignedCents,
    creditedCents: SignedCents,
    payments: Type.Array(Payment, { maxItems: 100 }),
    notes: Notes,
    contentSha256: orNull(Sha256),
    documentId: OptionalIdentifier,
    datev: orNull(Type.Object({ outboxId: Identifier, state: OutboxState }, closedObject)),
    template: orNull(Type.Object({ templateId: Identifier, version: Version }, closedObject)),
    taxConfirmation: orNull(
      Type.Object(
        {
          reason: text(200),
          confirmedAt: Timestamp,
          deviations: Type.Array(TaxDeviation, { minItems: 1, maxItems: 10 }),
        },
        closedObject,
      ),
    ),
  },
  closedObject,
);
export type Invoice = Static<typeof Invoice>;

export const referenceFields = {
  contactId: OptionalIdentifier,
  orderId: OptionalIdentifier,
  tenderId: OptionalIdentifier,
  invoiceId: OptionalIdentifier,
};

export const DocumentVersionEntry = Type.Object(
  {
    version: DocumentVersion,
    fileName: text(200),
    contentType: ContentType,
    byteLength: ByteLength,
    sha256: Sha256,
    createdAt: Timestamp,
    templateId: OptionalIdentifier,
  },
  closedObject,
);

export const ErpDocument = Type.Object(
  {
    ...commonHeader,
    kind: DocumentKind,
    title: text(200),
    ...referenceFields,
    locked: Type.Boolean(),
    archived: Type.Boolean(),
    versions: Type.Array(DocumentVersionEntry, { minItems: 1, maxItems: 100 }),
  },
  closedObject,
);
export type ErpDocument = Static<typeof ErpDocument>;

export const templateContent = {
  target: TemplateTarget,
  purpose: TemplatePurpose,
  name: text(200),
  subject: optionalText(200),
  body: Block,
};

export const Template = Type.Object(
  { ...commonHeader, ...templateContent, archived: Type.Boolean() },
  closedObject,
);
export type Template = Static<typeof Template>;

export const textBlockContent = {
  category: TextBlockCategory,
  key: Key,
  title: text(200),
  body: Block,
};

export const TextBlock = Type.Object(
  { ...commonHeader, ...textBlockContent, archived: Type.Boolean() },
  closedObject,
);
export type TextBlock = Static<typeof TextBlock>;

export const tenderFields = {
  title: text(200),
  reference: optionalText(100),
  issuerContactId: OptionalIdentifier,
  questionsDue: OptionalDate,
  submissionDue: OptionalDate,
  bindingUntil: OptionalDate,
  orderId: OptionalIdentifier,
  notes: Notes,
};

export const Tender = Type.Object(
  {
    ...commonHeader,
    ...tenderFields,
    issuer: PartyReference,
    state: Key,
    stateLabel: text(100),
    workflowConfirmed: Type.Boolean(),
    archived: Type.Boolean(),
    allowedTransitions: Type.Array(TenderTransition, { maxItems: 20 }),
    internalNumber: orNull(
      Type.String({ minLength: 1, maxLength: 32, pattern: '^[A-Z0-9][A-Z0-9-]{0,31}$' }),
    ),
  },
  closedObject,
);
export type Tender = Static<typeof Tender>;

export const companyFields = {
  name: text(200),
  street: optionalText(200),
  postalCode: optionalText(32),
  city: optionalText(100),
  countryCode: orNull(Type.String({ minLength: 2, maxLength: 2, pattern: '^[A-Z]{2}$' })),
  email: OptionalEmail,
  phone: optionalText(50),
  website: optionalText(200),
  taxNumber: optionalText(50),
  vatId: optionalText(50),
  iban: orNull(
    Type.String({ minLength: 15, maxLength: 34, pattern: '^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$' }),
  ),
  bic: optionalText(20),
  bankName: optionalText(100),
  register: optionalText(200),
  managingDirector: optionalText(200),
};

export const Company = Type.Object(
  { id: Identifier, version: Version, updatedAt: Timestamp, ...companyFields },
  closedObject,
);
export type Company = Static<typeof Company>;

export const Setting = Type.Object(
  {
    id: Identifier,
    key: SettingsKey,
    version: Version,
    updatedAt: Timestamp,
    confirmed: Type.Boolean(),
    confirmedAt: OptionalTimestamp,
    value: SettingValue,
  },
  closedObject,
);
export type Setting = Static<typeof Setting>;

export const intakeFields = {
  supplierName: optionalText(200),
  supplierVatId: optionalText(50),
  invoiceNumber: optionalText(50),
  issueDate: OptionalDate,
  dueDate: OptionalDate,
  netCents: orNull(SignedCents),
  taxCents: orNull(SignedCents),
  grossCents: orNull(SignedCents),
};

export const ExtractedTaxGroup = Type.Object(
  {
    basisPoints: orNull(BasisPoints),
    categoryCode: orNull(Type.String({ minLength: 1, maxLength: 3, pattern: '^[A-Z]{1,3}$' })),
    netCents: SignedCents,
    taxCents: SignedCents,
  },
  closedObject,
);

export const IntakeItem = Type.Object(
  {
    ...commonHeader,
    documentId: Identifier,
    fileName: text(200),
    contentType: ContentType,
    byteLength: ByteLength,
    sha256: Sha256,
    state: IntakeState,
    format: IntakeFormat,
    extracted: Type.Object(
      { ...intakeFields, taxGroups: Type.Array(ExtractedTaxGroup, { maxItems: 10 }) },
      closedObject,
    ),
    warnings: Type.Array(IntakeWarning, { maxItems: 10 }),
    contactId: OptionalIdentifier,
    invoiceId: OptionalIdentifier,
  },
  closedObject,
);
export type IntakeItem = Static<typeof IntakeItem>;

export const OutboxEntry = Type.Object(
  {
    id: Identifier,
    kind: OutboxKind,
    state: OutboxState,
    subjectType: OutboxSubjectType,
    subjectId: Identifier,
    recipient: optionalText(200),
    attempts: Type.Integer({ minimum: 0, maximum: 50 }),
    nextAttemptAt: OptionalTimestamp,
    lastErrorCode: ErrorCode,
    externalReceipt: optionalText(200),
    createdAt: Timestamp,
    updatedAt: Timestamp,
    deliveredAt: OptionalTimestamp,
  },
  closedObject,
);
export type OutboxEntry = Static<typeof OutboxEntry>;

export const HeroRun = Type.Object(
  {
    id: Identifier,
    state: HeroRunState,
    startedAt: Timestamp,
    finishedAt: OptionalTimestamp,
    fetched: Count,
    created: Count,
    changed: Count,
    unchanged: Count,
    errorCode: ErrorCode,
  },
  closedObject,
);
export type HeroRun = Static<typeof HeroRun>;

export const HeroObject = Type.Object(
  {
    ...commonHeader,
    sourceType: HeroSourceType,
    sourceId: text(100),
    displayName: text(200),
    fetchedAt: Timestamp,
    payloadSha256: Sha256,
    mapping: HeroMapping,
    contactId: OptionalIdentifier,
  },
  closedObject,
);
export type HeroObject = Static<typeof HeroObject>;
