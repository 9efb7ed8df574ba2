// Commands on invoices: drafts, issuing with its number and PDF, payments,
// the DATEV transfer and sending by mail.
import type { FinanceProfile, Invoice } from '../../../client/erp';
import type { Payload } from './commands-catalog';
import { storeVersion } from './commands-catalog';
import {
  addDays,
  bumped,
  checkTaxKey,
  conflict,
  contactReference,
  expectVersion,
  invalid,
  newId,
  reference,
  requireConfirmedFinance,
  requireFinance,
  target,
  type CommandContext,
  type CommandResult,
} from './erp-command-kit';
import { sha256Hex } from './erp-files';
import { lineAmounts, totalsOf } from './erp-money';
import { queueOutbox } from './erp-outbox';
import { peekNumber, takeNumber } from './erp-rules';
import { invoicePdf, invoicePreview, mailPreview, templateVersion } from './erp-render';
import type { StoredDocument, StoredInvoice } from './erp-stored';

const changed = (id: string): CommandResult => ({ status: 200, collection: 'invoices', id });

type LineInput = Payload<'invoices.createDraft'>['lines'][number];

/** Lines with their amounts, and the totals, as the finance profile computes them. */
export function pricedLines(
  profile: FinanceProfile,
  lines: readonly LineInput[],
): Pick<Invoice, 'lines' | 'taxGroups' | 'netCents' | 'taxCents' | 'grossCents'> {
  const totals = totalsOf(profile, lines);
  return {
    lines: lines.map((line) => ({ ...line, ...lineAmounts(profile, line) })),
    taxGroups: totals.taxGroups.map((group) => ({ ...group })),
    netCents: totals.netCents,
    taxCents: totals.taxCents,
    grossCents: totals.grossCents,
  };
}

function checkLines(
  context: CommandContext,
  profile: FinanceProfile,
  lines: readonly LineInput[],
): void {
  for (const line of lines) {
    checkTaxKey(profile, line.taxKey, 'lines');
    if (line.articleId !== null && !context.store.articles.has(line.articleId)) {
      throw invalid('REFERENCE_NOT_FOUND', 'lines', 'No such article.');
    }
  }
}

const openAmount = (invoice: StoredInvoice) =>
  invoice.grossCents - invoice.paidCents - invoice.creditedCents;

/** The outgoing invoice a credit note refers to: issued, not cancelled. */
function creditedInvoice(context: CommandContext, id: string | null): StoredInvoice {
  const original = reference(context.store.invoices, id, 'originalInvoiceId');
  if (original === null) {
    throw invalid('FIELD_INVALID', 'originalInvoiceId', 'A credit note names its invoice.');
  }
  if (
    original.kind !== 'outgoing' ||
    original.state === 'draft' ||
    original.state === 'cancelled'
  ) {
    throw conflict(
      'STATE_CONFLICT',
      'Only an issued invoice can be credited.',
      'originalInvoiceId',
    );
  }
  return original;
}

function checkCredit(original: StoredInvoice, grossCents: number): void {
  if (grossCents > openAmount(original)) {
    throw conflict('CREDIT_EXCEEDED', 'The credit note exceeds the open amount.');
  }
}

function draft(context: CommandContext, id: string | null, expected: number): StoredInvoice {
  const invoice = target(context.store.invoices, id);
  expectVersion(invoice, expected);
  if (invoice.state !== 'draft') throw conflict('LOCKED', 'The invoice is issued.');
  return invoice;
}

function settledState(invoice: StoredInvoice): StoredInvoice['state'] {
  if (invoice.paidCents + invoice.creditedCents >= invoice.grossCents) return 'paid';
  return invoice.paidCents + invoice.creditedCents > 0 ? 'partially_paid' : 'issued';
}

const rangeOf = (invoice: StoredInvoice) =>
  invoice.kind === 'credit_note' ? 'numbers.credit_note' : 'numbers.invoice';

export const invoiceCommands = {
  'invoices.createDraft'(context: CommandContext, payload: Payload<'invoices.createDraft'>) {
    const { store, at } = context;
    const profile = requireFinance(context);
    contactReference(context, payload.contactId, 'contactId');
    reference(store.orders, payload.orderId, 'orderId');
    const original =
      payload.kind === 'credit_note' ? creditedInvoice(context, payload.originalInvoiceId) : null;
    if (payload.kind !== 'credit_note' && payload.originalInvoiceId !== null) {
      throw invalid('FIELD_INVALID', 'originalInvoiceId', 'Only a credit note names an invoice.');
    }
    if (payload.kind !== 'incoming' && payload.externalNumber !== null) {
      throw invalid('FIELD_INVALID', 'externalNumber', 'Only an incoming invoice has one.');
    }
    checkLines(context, profile, payload.lines);
    const amounts = pricedLines(profile, payload.lines);
    if (original !== null) checkCredit(original, amounts.grossCents);
    const invoice: StoredInvoice = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      kind: payload.kind,
      state: 'draft',
      number: null,
      externalNumber: payload.externalNumber,
      contactId: payload.contactId,
      orderId: payload.orderId,
      originalInvoiceId: payload.originalInvoiceId,
      issueDate: null,
      dueDate: null,
      ...amounts,
      paidCents: 0,
      creditedCents: 0,
      payments: [],
      notes: payload.notes,
      contentSha256: null,
      documentId: null,
      datevOutboxId: null,
      template: null,
      taxConfirmation: null,
    };
    store.invoices.insert(invoice, store.nextSeq());
    return { status: 201, collection: 'invoices', id: invoice.id } satisfies CommandResult;
  },

  'invoices.updateDraft'(
    context: CommandContext,
    payload: Payload<'invoices.updateDraft'>,
    id: string | null,
  ) {
    const invoice = draft(context, id, payload.expectedVersion);
    const profile = requireFinance(context);
    contactReference(context, payload.contactId, 'contactId');
    if (invoice.kind !== 'incoming' && payload.externalNumber !== null) {
      throw invalid('FIELD_INVALID', 'externalNumber', 'Only an incoming invoice has one.');
    }
    checkLines(context, profile, payload.lines);
    const amounts = pricedLines(profile, payload.lines);
    if (invoice.kind === 'credit_note') {
      checkCredit(creditedInvoice(context, invoice.originalInvoiceId), amounts.grossCents);
    }
    context.store.invoices.update(
      bumped(invoice, context.at, {
        contactId: payload.contactId,
        externalNumber: payload.externalNumber,
        notes: payload.notes,
        ...amounts,
      }),
    );
    return changed(invoice.id);
  },

  'invoices.discardDraft'(
    context: CommandContext,
    payload: Payload<'invoices.discardDraft'>,
    id: string | null,
  ) {
    const invoice = draft(context, id, payload.expectedVersion);
    context.store.invoices.update(bumped(invoice, context.at, { state: 'cancelled' }));
    return changed(invoice.id);
  },

  'invoices.issue'(context: CommandContext, payload: Payload<'invoices.issue'>, id: string | null) {
    const { store, at } = context;
    const invoice = draft(context, id, payload.expectedVersion);
    const profile = requireConfirmedFinance(context);
    if (invoice.lines.length === 0) throw invalid('FIELD_INVALID', 'lines', 'No positions.');
    contactReference(context, invoice.contactId, 'contactId', true);
    const dueDate = payload.dueDate ?? addDays(payload.issueDate, profile.paymentTermDays);
    const choice = {
      issueDate: payload.issueDate,
      templateId: 'templateId' in payload ? payload.templateId : null,
      templateVersion: 'templateVersion' in payload ? payload.templateVersion : null,
    };
    if (invoice.kind === 'incoming') {
      store.invoices.update(
        bumped(invoice, at, { state: 'issued', issueDate: payload.issueDate, dueDate }),
      );
      return changed(invoice.id);
    }
    const numbering = peekNumber(store, rangeOf(invoice), payload.issueDate);
    if (numbering.kind === 'missing') throw conflict('NUMBER_RANGE_MISSING', 'No number range.');
    if (numbering.kind === 'unconfirmed') {
      throw conflict('PROFILE_UNCONFIRMED', 'The number range is not released.');
    }
    const original =
      invoice.kind === 'credit_note' ? creditedInvoice(context, invoice.originalInvoiceId) : null;
    if (original !== null) checkCredit(original, invoice.grossCents);
    const repriced = { ...invoice, ...pricedLines(profile, invoice.lines) };
    if ('previewSha256' in payload) {
      const preview = invoicePreview(context, repriced, profile, choice, dueDate);
      if (preview.previewSha256 !== payload.previewSha256) {
        throw conflict('PREVIEW_STALE', 'The invoice changed since its preview.', 'previewSha256');
      }
    }
    const template =
      choice.templateId === null || choice.templateVersion === null
        ? null
        : templateVersion(context, choice.templateId, choice.templateVersion, {
            target: 'document',
            purposes: [invoice.kind === 'credit_note' ? 'credit_note' : 'invoice'],
          });
    const number = takeNumber(store, rangeOf(invoice), payload.issueDate) ?? '';
    const bytes = invoicePdf(store, repriced, profile, {
      number,
      issueDate: payload.issueDate,
      dueDate,
      template,
    });
    const documentId = newId();
    const title = `${invoice.kind === 'credit_note' ? 'Gutschrift' : 'Rechnung'} ${number}`;
    const document: StoredDocument = {
      id: documentId,
      version: 1,
      createdAt: at,
      updatedAt: at,
      kind: invoice.kind === 'credit_note' ? 'credit_note' : 'invoice',
      title,
      contactId: invoice.contactId,
      orderId: invoice.orderId,
      tenderId: null,
      invoiceId: invoice.id,
      locked: true,
      archived: false,
      versions: [
        storeVersion(
          context,
          documentId,
          1,
          { fileName: `${title}.pdf`, contentType: 'application/pdf' },
          bytes,
          template?.templateId ?? null,
        ),
      ],
    };
    store.documents.insert(document, store.nextSeq());
    store.invoices.update(
      bumped(repriced, at, {
        state: 'issued',
        number,
        issueDate: payload.issueDate,
        dueDate,
        contentSha256: sha256Hex(bytes),
        documentId,
        template:
          template === null ? null : { templateId: template.templateId, version: template.version },
      }),
    );
    if (original !== null) {
      const credited = { ...original, creditedCents: original.creditedCents + invoice.grossCents };
      store.invoices.update(bumped(credited, at, { state: settledState(credited) }));
    }
    return changed(invoice.id);
  },

  'invoices.recordPayment'(
    context: CommandContext,
    payload: Payload<'invoices.recordPayment'>,
    id: string | null,
  ) {
    const invoice = target(context.store.invoices, id);
    expectVersion(invoice, payload.expectedVersion);
    if (invoice.state !== 'issued' && invoice.state !== 'partially_paid') {
      throw conflict('STATE_CONFLICT', 'Only an open invoice takes payments.');
    }
    if (invoice.payments.length >= 100) throw conflict('STATE_CONFLICT', 'Too many payments.');
    if (payload.amountCents > openAmount(invoice)) {
      throw invalid('FIELD_INVALID', 'amountCents', 'More than the open amount.');
    }
    const payment = {
      id: newId(),
      amountCents: payload.amountCents,
      paidOn: payload.paidOn,
      reference: payload.reference,
      recordedAt: context.at,
    };
    const paid = {
      ...invoice,
      paidCents: invoice.paidCents + payload.amountCents,
      payments: [...invoice.payments, payment],
    };
    context.store.invoices.update(bumped(paid, context.at, { state: settledState(paid) }));
    return changed(invoice.id);
  },

  'invoices.queueDatev'(
    context: CommandContext,
    payload: Payload<'invoices.queueDatev'>,
    id: string | null,
  ) {
    const { store } = context;
    const invoice = target(store.invoices, id);
    expectVersion(invoice, payload.expectedVersion);
    if (invoice.state === 'draft' || invoice.state === 'cancelled') {
      throw conflict('STATE_CONFLICT', 'Only an issued invoice goes to DATEV.');
    }
    if (store.integrations.datev !== 'configured') {
      throw conflict('INTEGRATION_MISSING', 'DATEV is not set up.');
    }
    const queued =
      invoice.datevOutboxId === null ? undefined : store.outbox.get(invoice.datevOutboxId);
    if (queued !== undefined && queued.state !== 'failed' && queued.state !== 'dead') {
      throw conflict('DUPLICATE', 'The invoice is queued for DATEV already.');
    }
    const entry = queueOutbox(context, {
      kind: 'datev',
      subjectType: 'invoice',
      subjectId: invoice.id,
      recipient: 'DATEV Rechnungswesen',
    });
    store.invoices.update(bumped(invoice, context.at, { datevOutboxId: entry.id }));
    return changed(invoice.id);
  },

  'invoices.sendMail'(
    context: CommandContext,
    payload: Payload<'invoices.sendMail'>,
    id: string | null,
  ) {
    const invoice = target(context.store.invoices, id);
    expectVersion(invoice, payload.expectedVersion);
    const { templateId, templateVersion, recipient, previewSha256 } = payload;
    const mail = { templateId, templateVersion, recipient };
    const preview = mailPreview(
      context,
      { command: 'invoices.sendMail', payload: mail },
      invoice.id,
    );
    if (preview.contentSha256 !== previewSha256) {
      throw conflict('PREVIEW_STALE', 'The mail changed since its preview.', 'previewSha256');
    }
    queueOutbox(context, {
      kind: 'mail',
      subjectType: 'invoice',
      subjectId: invoice.id,
      recipient: payload.recipient,
    });
    return changed(invoice.id);
  },
};
