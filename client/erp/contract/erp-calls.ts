// The ERP calls of the API client: context, lists, records, commands,
// previews and template versions. The composition root adds them to the one
// client with extendErpApiClient(client, erpCalls).
import {
  checkOperationsId,
  idempotencyKeyOf,
  type ErpApiClient,
  type ResponseGuard,
} from '../../foundation/api';
import { canonicalText, type CanonicalValue } from './canonical-json';
import {
  erpMailPreviewRequest,
  erpInvoicePreviewRequest,
  checkErpCommand,
} from './erp-command-check';
import { erpCommandRow, type ErpCommandRow } from './erp-commands';
import { isErpCollection, type ErpCollection } from './erp-collections';
import { isValidErpContext, type ErpContext } from './erp-context';
import { erpMediaType } from './erp-enums';
import {
  isValidErpPage,
  isValidErpRecordAnswer,
  isValidErpResult,
  type ErpPage,
  type ErpRecordAnswer,
  type ErpResult,
} from './erp-guards';
import { buildErpListQuery, parseErpListQuery, type ErpListQuery } from './erp-list-query';
import {
  isValidInvoicePreview,
  isValidMailPreview,
  isValidTemplateVersion,
  type InvoicePreview,
  type MailPreview,
  type TemplateVersionAnswer,
} from './erp-previews';
import { maxVersion } from './erp-scalars';

export const collectionMessage = 'ERP API collection violated the expected contract.';
export const templateVersionMessage = 'ERP API template version violated the expected contract.';

/** The Accept value of the ERP calls: plain JSON first, then the erp.v3 media type. */
export const erpAccept = `application/json, ${erpMediaType}`;

export interface IdempotencyKeyHolder {
  readonly idempotencyKey: string;
}

export interface ErpCalls {
  getErpContext(): Promise<ErpContext>;
  listErpRecords<C extends ErpCollection>(
    collection: C,
    query: Partial<ErpListQuery>,
  ): Promise<ErpPage<C>>;
  getErpRecord<C extends ErpCollection>(collection: C, id: string): Promise<ErpRecordAnswer<C>>;
  sendErpCommand(envelope: unknown, keyHolder: IdempotencyKeyHolder): Promise<ErpResult>;
  previewErpMail(command: unknown): Promise<MailPreview>;
  previewErpInvoice(command: unknown): Promise<InvoicePreview>;
  getErpTemplateVersion(templateId: string, version: number): Promise<TemplateVersionAnswer>;
}

function checkCollection(collection: unknown): ErpCollection {
  if (!isErpCollection(collection)) throw new TypeError(collectionMessage);
  return collection;
}

const post = (body: string) => ({ method: 'POST', authenticated: true, body }) as const;

export function erpCalls(client: ErpApiClient): ErpCalls {
  const erp = { accept: erpAccept, authenticated: true } as const;
  return {
    getErpContext: () => client.requestJson('/api/v1/erp/context', isValidErpContext, erp),

    listErpRecords<C extends ErpCollection>(collection: C, query: Partial<ErpListQuery>) {
      const name = checkCollection(collection);
      const text = buildErpListQuery(name, query);
      const { limit } = parseErpListQuery(name, text);
      const guard: ResponseGuard<ErpPage<C>> = (page): page is ErpPage<C> =>
        isValidErpPage(collection, page, limit);
      return client.requestJson(`/api/v1/erp/records/${name}?${text}`, guard, erp);
    },

    getErpRecord<C extends ErpCollection>(collection: C, id: string) {
      const name = checkCollection(collection);
      const checkedId = checkOperationsId(id);
      const guard: ResponseGuard<ErpRecordAnswer<C>> = (answer): answer is ErpRecordAnswer<C> =>
        isValidErpRecordAnswer(collection, answer, checkedId);
      return client.requestJson(`/api/v1/erp/records/${name}/${checkedId}`, guard, erp);
    },

    sendErpCommand(envelope, keyHolder) {
      const command = checkErpCommand(envelope);
      const idempotencyKey = idempotencyKeyOf(keyHolder);
      // Every checked command has its row.
      const row = erpCommandRow(command.command) as ErpCommandRow;
      const guard: ResponseGuard<ErpResult> = (result): result is ErpResult =>
        isValidErpResult(result) &&
        result.collection === row.collection &&
        (command.targetId === null || result.id === command.targetId);
      return client.requestJson(
        '/api/v1/erp/commands',
        guard,
        {
          ...post(canonicalText(command as unknown as CanonicalValue)),
          accept: erpAccept,
          idempotencyKey,
        },
        row.successStatuses,
      );
    },

    previewErpMail(command) {
      const body = canonicalText(erpMailPreviewRequest(command) as unknown as CanonicalValue);
      return client.requestJson('/api/v1/erp/mail-previews', isValidMailPreview, post(body));
    },

    previewErpInvoice(command) {
      const body = canonicalText(erpInvoicePreviewRequest(command) as unknown as CanonicalValue);
      return client.requestJson('/api/v1/erp/invoice-previews', isValidInvoicePreview, {
        ...post(body),
        accept: erpAccept,
      });
    },

    getErpTemplateVersion(templateId, version) {
      const id = checkOperationsId(templateId);
      if (!Number.isSafeInteger(version) || version < 1 || version > maxVersion) {
        throw new TypeError(templateVersionMessage);
      }
      const guard: ResponseGuard<TemplateVersionAnswer> = (value): value is TemplateVersionAnswer =>
        isValidTemplateVersion(value, id, version);
      return client.requestJson(`/api/v1/erp/templates/${id}/versions/${version}`, guard, {
        authenticated: true,
      });
    },
  };
}
