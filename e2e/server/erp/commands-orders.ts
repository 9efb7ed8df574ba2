// Commands on orders: opening one from a work-order draft, its details,
// workflow, positions, appointments, material, quotes and mails.
import type { OrderItem, Quote } from '../../../client/erp';
import { canonicalJson } from '../../../client/erp';
import { queueOutbox } from './erp-outbox';
import type { Payload } from './commands-catalog';
import { stockAfter, stockArticle, storeVersion } from './commands-catalog';
import {
  bumped,
  checkTaxKey,
  conflict,
  expectVersion,
  invalid,
  newId,
  requireConfirmedFinance,
  target,
  type CommandContext,
  type CommandResult,
} from './erp-command-kit';
import { sha256Hex } from './erp-files';
import { totalsOf } from './erp-money';
import {
  financeProfile,
  orderTransitions,
  orderWorkflowKey,
  takeNumber,
  workflowOf,
} from './erp-rules';
import { mailPreview, quotePdf, templateVersion, type MailCommand } from './erp-render';
import type { StoredDocument, StoredOrder } from './erp-stored';

const changed = (id: string): CommandResult => ({ status: 200, collection: 'orders', id });

function versionedOrder(context: CommandContext, id: string | null, expected: number): StoredOrder {
  const order = target(context.store.orders, id);
  expectVersion(order, expected);
  return order;
}

/** The order's workflow, which must exist and be released before its state may move. */
function releasedWorkflow(context: CommandContext, order: StoredOrder): void {
  const setting = context.store.setting(orderWorkflowKey(order));
  if (setting === undefined) throw conflict('PROFILE_MISSING', 'The workflow is not set up.');
  if (!setting.confirmed) throw conflict('PROFILE_UNCONFIRMED', 'The workflow is not released.');
}

/** A step the workflow allows now, with nothing missing but what `ignoring` names. */
function allowedStep(
  context: CommandContext,
  order: StoredOrder,
  to: string,
  ignoring: readonly string[] = [],
): void {
  releasedWorkflow(context, order);
  const step = orderTransitions(context.store, order).find((entry) => entry.to === to);
  if (step === undefined)
    throw conflict('TRANSITION_NOT_ALLOWED', 'This step is not allowed.', 'to');
  if (step.missing.some((requirement) => !ignoring.includes(requirement))) {
    throw conflict('REQUIREMENT_MISSING', 'A requirement of this step is missing.', 'to');
  }
}

function pricing(items: readonly Omit<OrderItem, 'id' | 'issuedMilli' | 'material'>[]): string {
  return canonicalJson(
    items.map(({ articleId, description, quantityMilli, unitPriceCents, taxKey }) => ({
      articleId,
      description,
      quantityMilli,
      unitPriceCents,
      taxKey,
    })),
  );
}

function item(order: StoredOrder, itemId: string): OrderItem {
  const found = order.items.find((entry) => entry.id === itemId);
  if (found === undefined) throw invalid('REFERENCE_NOT_FOUND', 'itemId', 'No such position.');
  if (found.articleId === null) {
    throw conflict('STATE_CONFLICT', 'The position has no article.', 'itemId');
  }
  return found;
}

function withItem(order: StoredOrder, next: OrderItem): readonly OrderItem[] {
  return order.items.map((entry) => (entry.id === next.id ? next : entry));
}

function bookMaterial(
  context: CommandContext,
  order: StoredOrder,
  position: OrderItem,
  kind: 'issue' | 'return',
  quantity: number,
): void {
  const { store, at } = context;
  const article = stockArticle(context, position.articleId ?? '', 'itemId');
  const delta = kind === 'issue' ? -quantity : quantity;
  const onHand = stockAfter(context, article, delta);
  store.movements.insert(
    {
      id: newId(),
      articleId: article.id,
      articleNumber: article.number,
      articleName: article.name,
      kind,
      deltaMilli: delta,
      onHandAfterMilli: onHand,
      orderId: order.id,
      note: null,
      bookedAt: at,
      orderItemId: position.id,
    },
    store.nextSeq(),
  );
  store.articles.update(bumped(article, at, { onHandMilli: onHand }));
}

function sendMail(
  context: CommandContext,
  payload: Payload<'orders.sendAppointmentMail'> | Payload<'orders.sendInstallationMail'>,
  command: 'orders.sendAppointmentMail' | 'orders.sendInstallationMail',
  id: string | null,
): CommandResult {
  const order = versionedOrder(context, id, payload.expectedVersion);
  const { appointmentId, templateId, templateVersion, recipient, previewSha256 } = payload;
  const mail = { appointmentId, templateId, templateVersion, recipient };
  const request = { command, payload: mail } as MailCommand;
  const preview = mailPreview(context, request, order.id);
  if (preview.contentSha256 !== previewSha256) {
    throw conflict('PREVIEW_STALE', 'The mail changed since its preview.', 'previewSha256');
  }
  queueOutbox(context, {
    kind: 'mail',
    subjectType: 'order',
    subjectId: order.id,
    recipient: payload.recipient,
  });
  return changed(order.id);
}

export const orderCommands = {
  'orders.open'(context: CommandContext, payload: Payload<'orders.open'>): CommandResult {
    const { store, at, today } = context;
    const draft = store.operations.workOrder(payload.workOrderId);
    if (draft === undefined) {
      throw invalid('REFERENCE_NOT_FOUND', 'workOrderId', 'No such work order.');
    }
    if (draft.takenOverAt !== null) {
      throw invalid('DUPLICATE', 'workOrderId', 'The work order was taken over already.');
    }
    if (draft.archived)
      throw invalid('REFERENCE_ARCHIVED', 'workOrderId', 'The work order is archived.');
    const workflow = workflowOf(store, `workflow.${draft.kind}`);
    if (workflow === null) throw conflict('PROFILE_MISSING', 'The workflow is not set up.');
    const order: StoredOrder = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      kind: draft.kind,
      title: draft.title,
      contactId: draft.contactId,
      workOrderId: draft.id,
      siteAddress: draft.siteAddress,
      number: takeNumber(store, 'numbers.order', today),
      state: workflow.initial,
      assignee: null,
      dueDate: null,
      notes: draft.description,
      items: [],
      appointments: [],
      quote: null,
    };
    store.orders.insert(order, store.nextSeq());
    store.operations.takeOver(draft.id, at, order.id);
    return { status: 201, collection: 'orders', id: order.id };
  },

  'orders.update'(context: CommandContext, payload: Payload<'orders.update'>, id: string | null) {
    const { expectedVersion, ...fields } = payload;
    const order = versionedOrder(context, id, expectedVersion);
    context.store.orders.update(bumped(order, context.at, fields));
    return changed(order.id);
  },

  'orders.transition'(
    context: CommandContext,
    payload: Payload<'orders.transition'>,
    id: string | null,
  ) {
    const order = versionedOrder(context, id, payload.expectedVersion);
    allowedStep(context, order, payload.to);
    context.store.orders.update(bumped(order, context.at, { state: payload.to }));
    return changed(order.id);
  },

  'orders.setItems'(
    context: CommandContext,
    payload: Payload<'orders.setItems'>,
    id: string | null,
  ) {
    const { store, at } = context;
    const order = versionedOrder(context, id, payload.expectedVersion);
    const profile = financeProfile(store);
    const known = new Map(order.items.map((entry) => [entry.id, entry]));
    const ids = payload.items.flatMap((entry) => (entry.id === null ? [] : [entry.id]));
    if (new Set(ids).size !== ids.length) {
      throw invalid('FIELD_INVALID', 'items', 'A position is listed twice.');
    }
    const items = payload.items.map((input): OrderItem => {
      checkTaxKey(profile, input.taxKey, 'items');
      if (input.articleId !== null && !store.articles.has(input.articleId)) {
        throw invalid('REFERENCE_NOT_FOUND', 'items', 'No such article.');
      }
      const { id: itemId, ...line } = input;
      if (itemId === null) {
        return {
          id: newId(),
          ...line,
          issuedMilli: 0,
          material:
            line.articleId === null ? null : { returnableMilli: 0, legacyUnresolved: false },
        };
      }
      const stored = known.get(itemId);
      if (stored === undefined) throw invalid('REFERENCE_NOT_FOUND', 'items', 'No such position.');
      if (stored.issuedMilli > 0 && stored.articleId !== line.articleId) {
        throw conflict('STATE_CONFLICT', 'Issued material keeps its article.', 'items');
      }
      if (line.quantityMilli < stored.issuedMilli) {
        throw conflict('STATE_CONFLICT', 'Less than already issued.', 'items');
      }
      return { ...stored, ...line };
    });
    const kept = new Set(ids);
    if (order.items.some((entry) => entry.issuedMilli > 0 && !kept.has(entry.id))) {
      throw conflict('STATE_CONFLICT', 'A position with issued material stays.', 'items');
    }
    const quote: Quote | null =
      order.quote === null || pricing(order.items) === pricing(items)
        ? order.quote
        : { ...order.quote, latest: { ...order.quote.latest, current: false } };
    store.orders.update(bumped(order, at, { items, quote }));
    return changed(order.id);
  },

  'orders.setAppointments'(
    context: CommandContext,
    payload: Payload<'orders.setAppointments'>,
    id: string | null,
  ) {
    const order = versionedOrder(context, id, payload.expectedVersion);
    const known = new Set(order.appointments.map((entry) => entry.id));
    const ids = payload.appointments.flatMap((entry) => (entry.id === null ? [] : [entry.id]));
    if (new Set(ids).size !== ids.length || ids.some((entry) => !known.has(entry))) {
      throw invalid('REFERENCE_NOT_FOUND', 'appointments', 'No such appointment.');
    }
    const appointments = payload.appointments.map((entry) => {
      if (Date.parse(entry.endsAt) <= Date.parse(entry.startsAt)) {
        throw invalid('FIELD_INVALID', 'appointments', 'An appointment ends after it starts.');
      }
      return { ...entry, id: entry.id ?? newId() };
    });
    context.store.orders.update(bumped(order, context.at, { appointments }));
    return changed(order.id);
  },

  'orders.issueMaterial'(
    context: CommandContext,
    payload: Payload<'orders.issueMaterial'>,
    id: string | null,
  ) {
    const order = versionedOrder(context, id, payload.expectedVersion);
    const position = item(order, payload.itemId);
    if (payload.quantityMilli > position.quantityMilli - position.issuedMilli) {
      throw invalid('FIELD_INVALID', 'quantityMilli', 'More than the position still needs.');
    }
    bookMaterial(context, order, position, 'issue', payload.quantityMilli);
    const material = position.material ?? { returnableMilli: 0, legacyUnresolved: false };
    const next: OrderItem = {
      ...position,
      issuedMilli: position.issuedMilli + payload.quantityMilli,
      material: { ...material, returnableMilli: material.returnableMilli + payload.quantityMilli },
    };
    context.store.orders.update(bumped(order, context.at, { items: withItem(order, next) }));
    return changed(order.id);
  },

  'orders.returnMaterial'(
    context: CommandContext,
    payload: Payload<'orders.returnMaterial'>,
    id: string | null,
  ) {
    const order = versionedOrder(context, id, payload.expectedVersion);
    const position = item(order, payload.itemId);
    const material = position.material ?? { returnableMilli: 0, legacyUnresolved: false };
    if (payload.quantityMilli > material.returnableMilli) {
      if (material.legacyUnresolved && payload.quantityMilli <= position.issuedMilli) {
        throw conflict(
          'LEGACY_UNRESOLVED',
          'Older bookings belong to no position.',
          'quantityMilli',
        );
      }
      throw conflict('RETURN_EXCEEDS_ISSUED', 'More than was issued.', 'quantityMilli');
    }
    bookMaterial(context, order, position, 'return', payload.quantityMilli);
    const next: OrderItem = {
      ...position,
      issuedMilli: position.issuedMilli - payload.quantityMilli,
      material: { ...material, returnableMilli: material.returnableMilli - payload.quantityMilli },
    };
    context.store.orders.update(bumped(order, context.at, { items: withItem(order, next) }));
    return changed(order.id);
  },

  'orders.renderQuote'(
    context: CommandContext,
    payload: Payload<'orders.renderQuote'>,
    id: string | null,
  ) {
    const { store, at } = context;
    const order = versionedOrder(context, id, payload.expectedVersion);
    if (order.quote?.accepted != null) throw conflict('QUOTE_ACCEPTED', 'A quote was accepted.');
    if (order.items.length === 0) throw conflict('QUOTE_EMPTY', 'A quote needs a position.');
    const profile = requireConfirmedFinance(context);
    const template = templateVersion(context, payload.templateId, payload.templateVersion, {
      target: 'document',
      purposes: ['offer'],
    });
    const existing =
      order.quote === null ? undefined : store.documents.get(order.quote.latest.documentId);
    if (existing !== undefined && existing.versions.length >= 100) {
      throw conflict('STATE_CONFLICT', 'The quote has 100 versions.');
    }
    const documentId = existing?.id ?? newId();
    const version = (existing?.versions.length ?? 0) + 1;
    const bytes = quotePdf(store, order, profile, template, version);
    const entry = storeVersion(
      context,
      documentId,
      version,
      {
        fileName: `Angebot ${order.number ?? order.title} Fassung ${version}.pdf`.slice(0, 200),
        contentType: 'application/pdf',
      },
      bytes,
      template.templateId,
    );
    if (existing === undefined) {
      const document: StoredDocument = {
        id: documentId,
        version: 1,
        createdAt: at,
        updatedAt: at,
        kind: 'offer',
        title: `Angebot ${order.title}`.slice(0, 200),
        contactId: order.contactId,
        orderId: order.id,
        tenderId: null,
        invoiceId: null,
        locked: true,
        archived: false,
        versions: [entry],
      };
      store.documents.insert(document, store.nextSeq());
    } else {
      store.documents.update(bumped(existing, at, { versions: [...existing.versions, entry] }));
    }
    const totals = totalsOf(profile, order.items);
    const quote: Quote = {
      latest: {
        documentId,
        version,
        sha256: sha256Hex(bytes),
        netCents: totals.netCents,
        taxCents: totals.taxCents,
        grossCents: totals.grossCents,
        current: true,
      },
      accepted: null,
    };
    store.orders.update(bumped(order, at, { quote }));
    return changed(order.id);
  },

  'orders.acceptQuote'(
    context: CommandContext,
    payload: Payload<'orders.acceptQuote'>,
    id: string | null,
  ) {
    const order = versionedOrder(context, id, payload.expectedVersion);
    const quote = order.quote;
    if (quote?.accepted != null) throw conflict('QUOTE_ACCEPTED', 'A quote was accepted.');
    const latest = quote?.latest;
    if (
      latest === undefined ||
      latest.documentId !== payload.documentId ||
      latest.version !== payload.version ||
      latest.sha256 !== payload.sha256
    ) {
      throw conflict('QUOTE_MISMATCH', 'The quote version does not match.', 'documentId');
    }
    if (!latest.current) throw conflict('QUOTE_STALE', 'Positions changed since the quote.');
    allowedStep(context, order, payload.to, ['quote']);
    const { documentId, version: quoteVersion, sha256, netCents, taxCents, grossCents } = latest;
    const version = { documentId, version: quoteVersion, sha256, netCents, taxCents, grossCents };
    context.store.orders.update(
      bumped(order, context.at, {
        state: payload.to,
        quote: { latest, accepted: { ...version, acceptedAt: context.at } },
      }),
    );
    return changed(order.id);
  },

  'orders.sendAppointmentMail'(
    context: CommandContext,
    payload: Payload<'orders.sendAppointmentMail'>,
    id: string | null,
  ) {
    return sendMail(context, payload, 'orders.sendAppointmentMail', id);
  },

  'orders.sendInstallationMail'(
    context: CommandContext,
    payload: Payload<'orders.sendInstallationMail'>,
    id: string | null,
  ) {
    return sendMail(context, payload, 'orders.sendInstallationMail', id);
  },
};
