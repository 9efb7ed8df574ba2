// The fields of an opened record, per kind, in their fixed order.
import type { ReactNode } from 'react';
import type { VovazRecord, VovazReference, VovazRecordKind } from '../contract';
import { Amount, DisplayName, ImportedText, LongText, Missing } from './archive-renderings';
import { CopyButton } from './copy-button';
import {
  archiveStateLabels,
  fieldLabels,
  originalText,
  partyKindLabels,
  referenceTexts,
  targetGroupLabels,
} from './archive-texts';

export type Field = readonly [label: string, value: ReactNode];

export interface ReferenceLinkOptions {
  /** Whether records of a kind can be opened by the user. */
  readonly readable: (kind: VovazRecordKind) => boolean;
  readonly enabled: boolean;
  onOpen(kind: VovazRecordKind, id: string, origin: string): void;
}

/** A record reference: muted, unresolved, a link to a readable record, or its name alone. */
export function RecordReference({
  reference,
  member,
  links,
}: {
  readonly reference: VovazReference;
  readonly member: string;
  readonly links: ReferenceLinkOptions;
}) {
  switch (reference.state) {
    case 'absent':
      return <Missing>{referenceTexts.absent}</Missing>;
    case 'restricted':
      return <span className="pp-restricted">{referenceTexts.restricted}</span>;
    case 'unresolved':
    case 'ambiguous':
      return (
        <span className="pp-unresolved">
          {`${referenceTexts[reference.state]}: `}
          <ImportedText text={reference.sourceValue} />
        </span>
      );
    case 'resolved': {
      if (!links.readable(reference.kind)) return <DisplayName name={reference.displayName} />;
      const origin = `relation-${member}`;
      return (
        <button
          type="button"
          className="pp-link-button"
          data-pp-origin={origin}
          disabled={!links.enabled}
          onClick={() => links.onOpen(reference.kind, reference.id, origin)}
        >
          <DisplayName name={reference.displayName} />
        </button>
      );
    }
  }
}

function Categories({ categories }: { readonly categories: readonly string[] }) {
  if (categories.length === 0) return <Missing>keine</Missing>;
  return (
    <ul className="pp-tags">
      {categories.map((category, index) => (
        <li key={index}>
          <ImportedText text={category} />
        </li>
      ))}
    </ul>
  );
}

function Original({ record }: { readonly record: Extract<VovazRecord, { kind: 'document' }> }) {
  const { content } = record.data;
  return (
    <>
      <span className={`pp-content pp-content-${content.state}`}>{originalText(content)}</span>
      {content.state === 'available' ? (
        <span className="pp-content-facts">
          {' Medientyp '}
          <code>{content.mediaType}</code>
          {', SHA-256 '}
          <code className="pp-hash">{content.sha256}</code>
          <CopyButton value={content.sha256} what="SHA-256 des Originals" />
        </span>
      ) : null}
    </>
  );
}

/** The kind's fields after "Bezeichnung". */
export function kindFields(record: VovazRecord, links: ReferenceLinkOptions): readonly Field[] {
  const reference = (member: string, value: VovazReference) => (
    <RecordReference reference={value} member={member} links={links} />
  );
  const text = (value: string | null) => <ImportedText text={value} />;
  switch (record.kind) {
    case 'contact': {
      const { data } = record;
      return [
        [fieldLabels.number, text(data.number)],
        [fieldLabels.partyKind, partyKindLabels[data.partyKind]],
        [fieldLabels.archiveState, archiveStateLabels[data.archiveState]],
        [fieldLabels.sourceCategories, <Categories categories={data.sourceCategories} />],
        [fieldLabels.companyName, text(data.companyName)],
        [fieldLabels.firstName, text(data.firstName)],
        [fieldLabels.lastName, text(data.lastName)],
        [fieldLabels.email, text(data.email)],
        [fieldLabels.phone, text(data.phone)],
        [fieldLabels.postalCode, text(data.postalCode)],
        [fieldLabels.city, text(data.city)],
        [fieldLabels.addressText, <LongText text={data.addressText} />],
        [fieldLabels.parentContact, reference('parentContact', data.parentContact)],
      ];
    }
    case 'project': {
      const { data } = record;
      return [
        [fieldLabels.number, text(data.number)],
        [fieldLabels.sourceTypeLabel, text(data.sourceTypeLabel)],
        [fieldLabels.sourceTypeId, text(data.sourceTypeId)],
        [fieldLabels.sourcePhaseLabel, text(data.sourcePhaseLabel)],
        [fieldLabels.sourcePhaseId, text(data.sourcePhaseId)],
        [fieldLabels.sourceBaseStatusLabel, text(data.sourceBaseStatusLabel)],
        [fieldLabels.sourceBaseStatusCode, text(data.sourceBaseStatusCode)],
        [fieldLabels.leNumber, text(data.leNumber)],
        [fieldLabels.archiveState, archiveStateLabels[data.archiveState]],
        [fieldLabels.contact, reference('contact', data.contact)],
      ];
    }
    case 'invoice': {
      const { data } = record;
      return [
        [fieldLabels.number, text(data.number)],
        [fieldLabels.sourceDocumentType, text(data.sourceDocumentType)],
        [fieldLabels.sourceDocumentTypeId, text(data.sourceDocumentTypeId)],
        [fieldLabels.sourcePaymentStatus, text(data.sourcePaymentStatus)],
        [fieldLabels.sourceDocumentStatus, text(data.sourceDocumentStatus)],
        [fieldLabels.issueDateRaw, text(data.issueDateRaw)],
        [fieldLabels.dueDateRaw, text(data.dueDateRaw)],
        [fieldLabels.paidAtRaw, text(data.paidAtRaw)],
        [fieldLabels.net, <Amount amount={data.net} />],
        [fieldLabels.gross, <Amount amount={data.gross} />],
        [fieldLabels.openGross, <Amount amount={data.openGross} />],
        [fieldLabels.contact, reference('contact', data.contact)],
        [fieldLabels.project, reference('project', data.project)],
        [fieldLabels.originalDocument, reference('originalDocument', data.originalDocument)],
      ];
    }
    case 'document': {
      const { data } = record;
      return [
        [fieldLabels.number, text(data.number)],
        [fieldLabels.sourceDocumentType, text(data.sourceDocumentType)],
        [fieldLabels.sourceDocumentTypeId, text(data.sourceDocumentTypeId)],
        [fieldLabels.sourceDocumentStatus, text(data.sourceDocumentStatus)],
        [fieldLabels.createdAtRaw, text(data.createdAtRaw)],
        [fieldLabels.fileName, text(data.fileName)],
        [fieldLabels.content, <Original record={record} />],
        [fieldLabels.contact, reference('contact', data.contact)],
        [fieldLabels.project, reference('project', data.project)],
        [fieldLabels.invoice, reference('invoice', data.invoice)],
      ];
    }
    case 'article': {
      const { data } = record;
      return [
        [fieldLabels.number, text(data.number)],
        [fieldLabels.category, text(data.category)],
        [fieldLabels.manufacturer, text(data.manufacturer)],
        [fieldLabels.manufacturerNumber, text(data.manufacturerNumber)],
        [fieldLabels.unit, text(data.unit)],
        [fieldLabels.purchasePrice, <Amount amount={data.purchasePrice} />],
        [fieldLabels.listPrice, <Amount amount={data.listPrice} />],
        [fieldLabels.targetGroup, targetGroupLabels[data.targetGroup]],
        [fieldLabels.supplier, reference('supplier', data.supplier)],
        [fieldLabels.description, <LongText text={data.description} />],
      ];
    }
    case 'service': {
      const { data } = record;
      return [
        [fieldLabels.number, text(data.number)],
        [fieldLabels.unit, text(data.unit)],
        [fieldLabels.price, <Amount amount={data.price} />],
        [fieldLabels.description, <LongText text={data.description} />],
      ];
    }
    case 'maintenanceContract': {
      const { data } = record;
      return [
        [fieldLabels.number, text(data.number)],
        [fieldLabels.sourceStatus, text(data.sourceStatus)],
        [fieldLabels.nextDateRaw, text(data.nextDateRaw)],
        [fieldLabels.intervalRaw, text(data.intervalRaw)],
        [fieldLabels.termRaw, text(data.termRaw)],
        [fieldLabels.contact, reference('contact', data.contact)],
        [fieldLabels.project, reference('project', data.project)],
        [fieldLabels.description, <LongText text={data.description} />],
      ];
    }
  }
}

/** "Datenstand", "Datei (SHA-256)", "Datensatz" and "Quellkennung" of a record. */
export function provenanceFields(record: VovazRecord): readonly Field[] {
  const { source } = record;
  return [
    [
      fieldLabels.snapshotId,
      <>
        <code className="pp-hash">{source.snapshotId}</code>
        <CopyButton value={source.snapshotId} what="Datenstand" />
      </>,
    ],
    [
      fieldLabels.fileSha256,
      <>
        <code className="pp-hash">{source.fileSha256}</code>
        <CopyButton value={source.fileSha256} what="SHA-256 der Datei" />
      </>,
    ],
    [fieldLabels.recordNumber, String(source.recordNumber)],
    [fieldLabels.sourceId, <ImportedText text={source.sourceId} />],
  ];
}

export function FieldList({
  fields,
  className = 'pp-fields',
}: {
  readonly fields: readonly Field[];
  readonly className?: string;
}) {
  return (
    <dl className={className}>
      {fields.map(([label, value]) => (
        <div key={label} className="pp-field">
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
