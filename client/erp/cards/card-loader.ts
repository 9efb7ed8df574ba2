// What the cards read through the controller: verified document bytes and
// stored template versions. Nothing else is requested from a card.
import type { ErpDocumentContent } from '../../foundation/api';
import type { TemplateVersionRecord } from '../contract';

export interface CardLoader {
  documentContent(documentId: string, version: number | null): Promise<ErpDocumentContent>;
  templateVersion(templateId: string, version: number): Promise<TemplateVersionRecord>;
}
