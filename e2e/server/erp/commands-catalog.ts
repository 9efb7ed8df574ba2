// Commands on articles and stock, documents, templates and text blocks.
import type { ErpCommandName, ErpCommandPayload } from '../../../client/erp';
import {
  bumped,
  checkTaxKey,
  conflict,
  contactReference,
  expectVersion,
  invalid,
  newId,
  reference,
  target,
  type CommandContext,
  type CommandResult,
} from './erp-command-kit';
import { contentFits, sha256Hex, type ContentType } from './erp-files';
import { financeProfile } from './erp-rules';
import { checkPlaceholders, documentPdf, templateVersion } from './erp-render';
import type { StoredArticle, StoredDocument, StoredTemplate } from './erp-stored';

export type Payload<N extends ErpCommandName> = ErpCommandPayload<N>;

const created = (collection: CommandResult['collection'], id: string): CommandResult => ({
  status: 201,
  collection,
  id,
});
const changed = (collection: CommandResult['collection'], id: string): CommandResult => ({
  status: 200,
  collection,
  id,
});

function uniqueArticleNumber(context: CommandContext, number: string, self: string | null): void {
  const taken = context.store.articles
    .records()
    .some((article) => article.number === number && article.id !== self);
  if (taken) throw invalid('DUPLICATE', 'number', 'The article number is taken.');
}

const maxMilli = 999999999;

/** Stock after a booking, within bounds and, unless the profile allows it, not below zero. */
export function stockAfter(context: CommandContext, article: StoredArticle, delta: number): number {
  const after = (article.onHandMilli ?? 0) + delta;
  const allowNegative = financeProfile(context.store)?.allowNegativeStock === true;
  if (after > maxMilli || after < -maxMilli || (after < 0 && !allowNegative)) {
    throw conflict('INSUFFICIENT_STOCK', 'Not enough stock.', 'quantityMilli');
  }
  return after;
}

/** A stock-tracked article an order or booking may move stock of. */
export function stockArticle(context: CommandContext, id: string, field: string): StoredArticle {
  const article = reference(context.store.articles, id, field);
  if (article === null) throw invalid('REFERENCE_NOT_FOUND', field, 'No such article.');
  if (!article.stockTracked) throw conflict('STATE_CONFLICT', 'The article keeps no stock.', field);
  return article;
}

export interface FileFields {
  readonly fileName: string;
  readonly contentType: ContentType;
  readonly contentBase64: string;
}

/** The bytes of an uploaded file, checked against its declared type. */
export function fileBytes(file: FileFields): Buffer {
  const bytes = Buffer.from(file.contentBase64, 'base64');
  if (bytes.length < 1 || bytes.length > 8388608) {
    throw invalid('FIELD_INVALID', 'contentBase64', 'A file holds 1 byte to 8 MiB.');
  }
  if (!contentFits(file.contentType, bytes)) {
    throw invalid('CONTENT_INVALID', 'contentBase64', 'The content does not fit its type.');
  }
  return bytes;
}

export function storeVersion(
  context: CommandContext,
  documentId: string,
  version: number,
  file: { readonly fileName: string; readonly contentType: ContentType },
  bytes: Buffer,
  templateId: string | null,
): StoredDocument['versions'][number] {
  context.store.contents.set(`${documentId}:${version}`, bytes);
  return {
    version,
    fileName: file.fileName,
    contentType: file.contentType,
    byteLength: bytes.length,
    sha256: sha256Hex(bytes),
    createdAt: context.at,
    templateId,
  };
}

interface References {
  readonly contactId: string | null;
  readonly orderId: string | null;
  readonly tenderId: string | null;
  readonly invoiceId: string | null;
}

function checkReferences(context: CommandContext, refs: References): void {
  const { store } = context;
  contactReference(context, refs.contactId, 'contactId', true);
  reference(store.orders, refs.orderId, 'orderId');
  reference(store.tenders, refs.tenderId, 'tenderId');
  reference(store.invoices, refs.invoiceId, 'invoiceId');
}

function templateChecks(
  context: CommandContext,
  content: { readonly target: string; readonly subject: string | null; readonly body: string },
): void {
  if (content.target === 'document' && content.subject !== null) {
    throw invalid('FIELD_INVALID', 'subject', 'Only a mail template has a subject.');
  }
  checkPlaceholders(context.store, [content.subject], 'subject');
  checkPlaceholders(context.store, [content.body], 'body');
}

function uniqueTextBlockKey(context: CommandContext, key: string, self: string | null): void {
  if (context.store.textBlocks.records().some((block) => block.key === key && block.id !== self)) {
    throw invalid('DUPLICATE', 'key', 'The key is taken.');
  }
}

function storeTemplateVersion(context: CommandContext, template: StoredTemplate): void {
  const { id, version, target: kind, purpose, name, subject, body } = template;
  const versions = context.store.templateVersions.get(id) ?? [];
  versions.push({
    templateId: id,
    version,
    target: kind,
    purpose,
    name,
    subject,
    body,
    createdAt: context.at,
  });
  context.store.templateVersions.set(id, versions);
}

export const catalogCommands = {
  'articles.create'(context: CommandContext, payload: Payload<'articles.create'>) {
    checkTaxKey(financeProfile(context.store), payload.taxKey, 'taxKey');
    uniqueArticleNumber(context, payload.number, null);
    const { store, at } = context;
    const article: StoredArticle = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      ...payload,
      archived: false,
      onHandMilli: payload.stockTracked ? 0 : null,
    };
    store.articles.insert(article, store.nextSeq());
    return created('articles', article.id);
  },

  'articles.update'(
    context: CommandContext,
    payload: Payload<'articles.update'>,
    id: string | null,
  ) {
    const article = target(context.store.articles, id);
    const { expectedVersion, ...fields } = payload;
    expectVersion(article, expectedVersion);
    checkTaxKey(financeProfile(context.store), fields.taxKey, 'taxKey');
    uniqueArticleNumber(context, fields.number, article.id);
    if (!fields.stockTracked && (article.onHandMilli ?? 0) !== 0) {
      throw conflict('STATE_CONFLICT', 'Stock must be zero before tracking ends.', 'stockTracked');
    }
    context.store.articles.update(
      bumped(article, context.at, {
        ...fields,
        onHandMilli: fields.stockTracked ? (article.onHandMilli ?? 0) : null,
      }),
    );
    return changed('articles', article.id);
  },

  'stock.book'(context: CommandContext, payload: Payload<'stock.book'>) {
    const { store, at } = context;
    const article = stockArticle(context, payload.articleId, 'articleId');
    if (article.archived)
      throw invalid('REFERENCE_ARCHIVED', 'articleId', 'The article is archived.');
    reference(store.orders, payload.orderId, 'orderId');
    const quantity = payload.quantityMilli;
    const signed = payload.kind === 'adjustment';
    if (signed ? quantity === 0 : quantity <= 0) {
      throw invalid('FIELD_INVALID', 'quantityMilli', 'The quantity does not fit the booking.');
    }
    const delta = payload.kind === 'issue' ? -quantity : quantity;
    const onHand = stockAfter(context, article, delta);
    const movement = {
      id: newId(),
      articleId: article.id,
      articleNumber: article.number,
      articleName: article.name,
      kind: payload.kind,
      deltaMilli: delta,
      onHandAfterMilli: onHand,
      orderId: payload.orderId,
      note: payload.note,
      bookedAt: at,
      orderItemId: null,
    };
    store.movements.insert(movement, store.nextSeq());
    store.articles.update(bumped(article, at, { onHandMilli: onHand }));
    return created('stock-movements', movement.id);
  },

  'documents.upload'(context: CommandContext, payload: Payload<'documents.upload'>) {
    const { store, at } = context;
    checkReferences(context, payload);
    const bytes = fileBytes(payload);
    const id = newId();
    const document: StoredDocument = {
      id,
      version: 1,
      createdAt: at,
      updatedAt: at,
      kind: payload.kind,
      title: payload.title,
      contactId: payload.contactId,
      orderId: payload.orderId,
      tenderId: payload.tenderId,
      invoiceId: payload.invoiceId,
      locked: false,
      archived: false,
      versions: [storeVersion(context, id, 1, payload, bytes, null)],
    };
    store.documents.insert(document, store.nextSeq());
    return created('documents', id);
  },

  'documents.addVersion'(
    context: CommandContext,
    payload: Payload<'documents.addVersion'>,
    id: string | null,
  ) {
    const document = target(context.store.documents, id);
    expectVersion(document, payload.expectedVersion);
    if (document.locked) throw conflict('LOCKED', 'The document is locked.');
    if (document.versions.length >= 100) {
      throw conflict('STATE_CONFLICT', 'A document keeps at most 100 versions.');
    }
    const bytes = fileBytes(payload);
    const next = Math.max(...document.versions.map((entry) => entry.version)) + 1;
    const version = storeVersion(context, document.id, next, payload, bytes, null);
    context.store.documents.update(
      bumped(document, context.at, { versions: [...document.versions, version] }),
    );
    return changed('documents', document.id);
  },

  'documents.update'(
    context: CommandContext,
    payload: Payload<'documents.update'>,
    id: string | null,
  ) {
    const document = target(context.store.documents, id);
    const { expectedVersion, ...fields } = payload;
    expectVersion(document, expectedVersion);
    checkReferences(context, fields);
    const changes = (
      ['kind', 'title', 'contactId', 'orderId', 'tenderId', 'invoiceId'] as const
    ).some((name) => fields[name] !== document[name]);
    if (document.locked && changes) {
      throw conflict('LOCKED', 'A locked document can only be archived.');
    }
    context.store.documents.update(bumped(document, context.at, fields));
    return changed('documents', document.id);
  },

  'documents.render'(context: CommandContext, payload: Payload<'documents.render'>) {
    const { store, at } = context;
    checkReferences(context, payload);
    const template = templateVersion(context, payload.templateId, payload.templateVersion, {
      target: 'document',
      purposes: [],
    });
    const order = payload.orderId === null ? undefined : store.orders.get(payload.orderId);
    const tender = payload.tenderId === null ? undefined : store.tenders.get(payload.tenderId);
    const invoice = payload.invoiceId === null ? undefined : store.invoices.get(payload.invoiceId);
    const contact =
      payload.contactId === null ? undefined : store.operations.contact(payload.contactId);
    const bytes = documentPdf(store, template, payload.title, {
      ...(contact === undefined ? {} : { 'kontakt.name': contact.displayName }),
      ...(order === undefined
        ? {}
        : { 'auftrag.titel': order.title, 'auftrag.nummer': order.number ?? '–' }),
      ...(tender === undefined ? {} : { 'ausschreibung.titel': tender.title }),
      ...(invoice?.number == null ? {} : { 'rechnung.nummer': invoice.number }),
    });
    const id = newId();
    const fileName = `${payload.title.slice(0, 195)}.pdf`;
    const document: StoredDocument = {
      id,
      version: 1,
      createdAt: at,
      updatedAt: at,
      kind: payload.kind,
      title: payload.title,
      contactId: payload.contactId,
      orderId: payload.orderId,
      tenderId: payload.tenderId,
      invoiceId: payload.invoiceId,
      locked: false,
      archived: false,
      versions: [
        storeVersion(
          context,
          id,
          1,
          { fileName, contentType: 'application/pdf' },
          bytes,
          payload.templateId,
        ),
      ],
    };
    store.documents.insert(document, store.nextSeq());
    return created('documents', id);
  },

  'templates.create'(context: CommandContext, payload: Payload<'templates.create'>) {
    const { store, at } = context;
    templateChecks(context, payload);
    const template: StoredTemplate = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      ...payload,
      archived: false,
    };
    store.templates.insert(template, store.nextSeq());
    storeTemplateVersion(context, template);
    return created('templates', template.id);
  },

  'templates.update'(
    context: CommandContext,
    payload: Payload<'templates.update'>,
    id: string | null,
  ) {
    const template = target(context.store.templates, id);
    const { expectedVersion, ...fields } = payload;
    expectVersion(template, expectedVersion);
    templateChecks(context, fields);
    const next = context.store.templates.update(bumped(template, context.at, fields));
    storeTemplateVersion(context, next);
    return changed('templates', template.id);
  },

  'textBlocks.create'(context: CommandContext, payload: Payload<'textBlocks.create'>) {
    const { store, at } = context;
    uniqueTextBlockKey(context, payload.key, null);
    const block = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      ...payload,
      archived: false,
    };
    store.textBlocks.insert(block, store.nextSeq());
    return created('text-blocks', block.id);
  },

  'textBlocks.update'(
    context: CommandContext,
    payload: Payload<'textBlocks.update'>,
    id: string | null,
  ) {
    const block = target(context.store.textBlocks, id);
    const { expectedVersion, ...fields } = payload;
    expectVersion(block, expectedVersion);
    uniqueTextBlockKey(context, fields.key, block.id);
    context.store.textBlocks.update(bumped(block, context.at, fields));
    return changed('text-blocks', block.id);
  },
};
