// The mail and invoice previews that a command's hash must match, and a
// stored template version.
import { Type, type Static } from '@sinclair/typebox';
import { check, closedObject, contractGuard } from '../../foundation/contract';
import { base64ByteLength } from './base64-content';
import { templateContent } from './erp-records';
import {
  Base64Content,
  ByteLength,
  DocumentVersion,
  Email,
  Identifier,
  Sha256,
  Timestamp,
  Version,
  text,
} from './erp-scalars';

export const MailPreview = Type.Object(
  {
    to: Email,
    subject: Type.String({ maxLength: 2000 }),
    body: Type.String({ maxLength: 200000 }),
    attachments: Type.Array(
      Type.Object({ documentId: Identifier, version: DocumentVersion }, closedObject),
      { maxItems: 1 },
    ),
    contentSha256: Sha256,
  },
  closedObject,
);
export type MailPreview = Static<typeof MailPreview>;

export const InvoicePreview = Type.Object(
  {
    fileName: text(200),
    byteLength: ByteLength,
    contentBase64: Base64Content,
    contentSha256: Sha256,
    previewSha256: Sha256,
  },
  {
    ...closedObject,
    description: 'Apply isValidInvoicePreview too: contentBase64 encodes byteLength bytes.',
  },
);
export type InvoicePreview = Static<typeof InvoicePreview>;

export const TemplateVersionRecord = Type.Object(
  {
    templateId: Identifier,
    version: Version,
    ...templateContent,
    createdAt: Timestamp,
  },
  closedObject,
);
export type TemplateVersionRecord = Static<typeof TemplateVersionRecord>;

export const TemplateVersionAnswer = Type.Object({ record: TemplateVersionRecord }, closedObject);
export type TemplateVersionAnswer = Static<typeof TemplateVersionAnswer>;

export const isValidMailPreview = contractGuard(MailPreview);

export const isValidInvoicePreview = contractGuard(
  InvoicePreview,
  (preview) => base64ByteLength(preview.contentBase64) === preview.byteLength,
);

/** The template-version answer; with a request, it must be for that template and version. */
export function isValidTemplateVersion(
  value: unknown,
  templateId?: string,
  version?: number,
): value is TemplateVersionAnswer {
  if (!check(TemplateVersionAnswer, value)) return false;
  return (
    (templateId === undefined || value.record.templateId === templateId) &&
    (version === undefined || value.record.version === version)
  );
}
