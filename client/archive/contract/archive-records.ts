// The imported records: common members, and per kind a closed `data` object.
import { Type, type Static, type TObject, type TProperties } from '@sinclair/typebox';
import { closedObject } from '../../foundation/contract';
import {
  AddressTextOrNull,
  ArchiveId,
  Category,
  ContactReference,
  DocumentReference,
  InvoiceReference,
  LongTextOrNull,
  ProjectReference,
  TextOrNull,
  VovazAmount,
  VovazArchiveState,
  VovazContent,
  VovazPartyKind,
  VovazSource,
  VovazTargetGroup,
  type VovazRecordKind,
} from './archive-scalars';

export const ContactData = Type.Object(
  {
    partyKind: VovazPartyKind,
    sourceCategories: Type.Array(Category, { maxItems: 20 }),
    archiveState: VovazArchiveState,
    number: TextOrNull,
    companyName: TextOrNull,
    firstName: TextOrNull,
    lastName: TextOrNull,
    email: TextOrNull,
    phone: TextOrNull,
    postalCode: TextOrNull,
    city: TextOrNull,
    addressText: AddressTextOrNull,
    parentContact: ContactReference,
  },
  closedObject,
);

export const ProjectData = Type.Object(
  {
    number: TextOrNull,
    sourceTypeId: TextOrNull,
    sourceTypeLabel: TextOrNull,
    sourcePhaseId: TextOrNull,
    sourcePhaseLabel: TextOrNull,
    sourceBaseStatusCode: TextOrNull,
    sourceBaseStatusLabel: TextOrNull,
    leNumber: TextOrNull,
    archiveState: VovazArchiveState,
    contact: ContactReference,
  },
  closedObject,
);

export const InvoiceData = Type.Object(
  {
    number: TextOrNull,
    sourceDocumentTypeId: TextOrNull,
    sourceDocumentType: TextOrNull,
    sourcePaymentStatus: TextOrNull,
    sourceDocumentStatus: TextOrNull,
    issueDateRaw: TextOrNull,
    dueDateRaw: TextOrNull,
    paidAtRaw: TextOrNull,
    net: VovazAmount,
    gross: VovazAmount,
    openGross: VovazAmount,
    contact: ContactReference,
    project: ProjectReference,
    originalDocument: DocumentReference,
  },
  closedObject,
);

export const DocumentData = Type.Object(
  {
    number: TextOrNull,
    sourceDocumentTypeId: TextOrNull,
    sourceDocumentType: TextOrNull,
    sourceDocumentStatus: TextOrNull,
    createdAtRaw: TextOrNull,
    fileName: TextOrNull,
    contact: ContactReference,
    project: ProjectReference,
    invoice: InvoiceReference,
    content: VovazContent,
  },
  closedObject,
);

export const ArticleData = Type.Object(
  {
    number: TextOrNull,
    category: TextOrNull,
    manufacturer: TextOrNull,
    manufacturerNumber: TextOrNull,
    unit: TextOrNull,
    description: LongTextOrNull,
    purchasePrice: VovazAmount,
    listPrice: VovazAmount,
    supplier: ContactReference,
    targetGroup: VovazTargetGroup,
  },
  closedObject,
);

export const ServiceData = Type.Object(
  {
    number: TextOrNull,
    unit: TextOrNull,
    description: LongTextOrNull,
    price: VovazAmount,
  },
  closedObject,
);

export const MaintenanceContractData = Type.Object(
  {
    number: TextOrNull,
    sourceStatus: TextOrNull,
    description: LongTextOrNull,
    nextDateRaw: TextOrNull,
    intervalRaw: TextOrNull,
    termRaw: TextOrNull,
    contact: ContactReference,
    project: ProjectReference,
  },
  closedObject,
);

function recordOf<K extends VovazRecordKind, D extends TProperties>(kind: K, data: TObject<D>) {
  return Type.Object(
    {
      id: ArchiveId,
      source: VovazSource,
      displayName: TextOrNull,
      kind: Type.Literal(kind),
      data,
    },
    closedObject,
  );
}

export const ContactRecord = recordOf('contact', ContactData);
export const ProjectRecord = recordOf('project', ProjectData);
export const InvoiceRecord = recordOf('invoice', InvoiceData);
export const DocumentRecord = recordOf('document', DocumentData);
export const ArticleRecord = recordOf('article', ArticleData);
export const ServiceRecord = recordOf('service', ServiceData);
export const MaintenanceContractRecord = recordOf('maintenanceContract', MaintenanceContractData);

export const VovazRecord = Type.Union([
  ContactRecord,
  ProjectRecord,
  InvoiceRecord,
  DocumentRecord,
  ArticleRecord,
  ServiceRecord,
  MaintenanceContractRecord,
]);

export type ContactRecord = Static<typeof ContactRecord>;
export type ProjectRecord = Static<typeof ProjectRecord>;
export type InvoiceRecord = Static<typeof InvoiceRecord>;
export type DocumentRecord = Static<typeof DocumentRecord>;
export type ArticleRecord = Static<typeof ArticleRecord>;
export type ServiceRecord = Static<typeof ServiceRecord>;
export type MaintenanceContractRecord = Static<typeof MaintenanceContractRecord>;
export type VovazRecord = Static<typeof VovazRecord>;

/** The record of one kind, for code that has narrowed the kind. */
export type VovazRecordOf<K extends VovazRecordKind> = Extract<VovazRecord, { kind: K }>;
