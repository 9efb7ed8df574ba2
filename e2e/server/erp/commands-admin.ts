// Commands on tenders, the company record and the settings, incoming
// invoices, HERO and the outbox.
import type { FinanceProfile, Workflow } from '../../../client/erp';
import { settingValueKind } from '../../../client/erp';
import type { Payload } from './commands-catalog';
import { fileBytes, storeVersion } from './commands-catalog';
import {
  bumped,
  checkTaxKey,
  conflict,
  contactReference,
  expectVersion,
  invalid,
  newId,
  reference,
  requireConfirmedFinance,
  target,
  versionConflict,
  type CommandContext,
  type CommandResult,
} from './erp-command-kit';
import { divideRounded, rateOf } from './erp-money';
import { advanceHero, heroSource } from './hero-source';
import { extractIntake } from './intake-extraction';
import { outboxDelayMs, queueOutbox } from './erp-outbox';
import { takeNumber, tenderTransitions, tenderWorkflowKey, workflowOf } from './erp-rules';
import { pricedLines } from './commands-invoices';
import type { StoredDocument, StoredIntake, StoredInvoice, StoredTender } from './erp-stored';

function versionedTender(
  context: CommandContext,
  id: string | null,
  expected: number,
): StoredTender {
  const tender = target(context.store.tenders, id);
  expectVersion(tender, expected);
  return tender;
}

function tenderReferences(
  context: CommandContext,
  fields: { readonly issuerContactId: string | null; readonly orderId: string | null },
): void {
  contactReference(context, fields.issuerContactId, 'issuerContactId', true);
  reference(context.store.orders, fields.orderId, 'orderId');
}

/** A workflow value that holds together: known states, one of each, reachable steps. */
function checkWorkflow(key: string, workflow: Workflow): void {
  const states = workflow.states.map((state) => state.key);
  const known = new Set(states);
  const steps = workflow.transitions.map((step) => `${step.from}>${step.to}`);
  const sound =
    known.size === states.length &&
    known.has(workflow.initial) &&
    new Set(steps).size === steps.length &&
    workflow.transitions.every(
      (step) =>
        known.has(step.from) &&
        known.has(step.to) &&
        step.from !== step.to &&
        new Set(step.requires).size === step.requires.length &&
        !(key === tenderWorkflowKey && step.requires.includes('quote')),
    );
  if (!sound) throw invalid('FIELD_INVALID', 'value', 'The workflow does not hold together.');
}

/** Records may not be left in a state the new workflow lacks. */
function checkStatesInUse(context: CommandContext, key: string, workflow: Workflow): void {
  const known = new Set(workflow.states.map((state) => state.key));
  const { store } = context;
  const inUse =
    key === tenderWorkflowKey
      ? store.tenders.records().map((tender) => tender.state)
      : store.orders
          .records()
          .filter((order) => `workflow.${order.kind}` === key)
          .map((order) => order.state);
  if (inUse.some((state) => !known.has(state))) {
    throw conflict('STATE_CONFLICT', 'Records are still in a removed state.', 'value');
  }
}

function checkFinance(profile: FinanceProfile): void {
  const keys = profile.taxRates.map((rate) => rate.key);
  if (new Set(keys).size !== keys.length) {
    throw invalid('FIELD_INVALID', 'value', 'A tax key is listed twice.');
  }
}

function saved(
  existing: boolean,
  collection: CommandResult['collection'],
  id: string,
): CommandResult {
  return { status: existing ? 200 : 201, collection, id };
}

export const adminCommands = {
  'tenders.create'(context: CommandContext, payload: Payload<'tenders.create'>): CommandResult {
    const { store, at, today } = context;
    const workflow = workflowOf(store, tenderWorkflowKey);
    if (workflow === null) throw conflict('PROFILE_MISSING', 'The tender workflow is not set up.');
    tenderReferences(context, payload);
    const tender: StoredTender = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      ...payload,
      state: workflow.initial,
      archived: false,
      internalNumber: takeNumber(store, 'numbers.tender', today),
    };
    store.tenders.insert(tender, store.nextSeq());
    return { status: 201, collection: 'tenders', id: tender.id };
  },

  'tenders.update'(context: CommandContext, payload: Payload<'tenders.update'>, id: string | null) {
    const { expectedVersion, ...fields } = payload;
    const tender = versionedTender(context, id, expectedVersion);
    tenderReferences(context, fields);
    context.store.tenders.update(bumped(tender, context.at, fields));
    return saved(true, 'tenders', tender.id);
  },

  'tenders.transition'(
    context: CommandContext,
    payload: Payload<'tenders.transition'>,
    id: string | null,
  ) {
    const { store } = context;
    const tender = versionedTender(context, id, payload.expectedVersion);
    const setting = store.setting(tenderWorkflowKey);
    if (setting === undefined) throw conflict('PROFILE_MISSING', 'The workflow is not set up.');
    if (!setting.confirmed) throw conflict('PROFILE_UNCONFIRMED', 'The workflow is not released.');
    const step = tenderTransitions(store, tender).find((entry) => entry.to === payload.to);
    if (step === undefined)
      throw conflict('TRANSITION_NOT_ALLOWED', 'This step is not allowed.', 'to');
    if (step.missing.length > 0) {
      throw conflict('REQUIREMENT_MISSING', 'A requirement of this step is missing.', 'to');
    }
    store.tenders.update(bumped(tender, context.at, { state: payload.to }));
    return saved(true, 'tenders', tender.id);
  },

  'company.save'(context: CommandContext, payload: Payload<'company.save'>) {
    const { store, at } = context;
    const { expectedVersion, ...fields } = payload;
    const company = store.company();
    if (company === undefined) {
      if (expectedVersion !== null) throw versionConflict();
      const record = { id: newId(), version: 1, updatedAt: at, ...fields };
      store.companies.insert(record, store.nextSeq());
      return saved(false, 'company', record.id);
    }
    if (expectedVersion === null) throw versionConflict();
    expectVersion(company, expectedVersion);
    store.companies.update(bumped(company, at, fields));
    return saved(true, 'company', company.id);
  },

  'settings.save'(context: CommandContext, payload: Payload<'settings.save'>) {
    const { store, at } = context;
    const kind = settingValueKind(payload.key);
    if (kind === 'workflow') {
      checkWorkflow(payload.key, payload.value as Workflow);
      checkStatesInUse(context, payload.key, payload.value as Workflow);
    }
    if (kind === 'finance') checkFinance(payload.value as FinanceProfile);
    const setting = store.setting(payload.key);
    if ((setting === undefined) !== (payload.expectedVersion === null)) throw versionConflict();
    if (setting !== undefined) expectVersion(setting, payload.expectedVersion ?? 0);
    const unchanged =
      setting !== undefined && JSON.stringify(setting.value) === JSON.stringify(payload.value);
    const confirmedAt = !payload.confirmed
      ? null
      : setting?.confirmed === true && unchanged
        ? setting.confirmedAt
        : at;
    if (setting === undefined) {
      const record = {
        id: newId(),
        key: payload.key,
        version: 1,
        updatedAt: at,
        confirmed: payload.confirmed,
        confirmedAt,
        value: payload.value,
      };
      store.settings.insert(record, store.nextSeq());
      return saved(false, 'settings', record.id);
    }
    store.settings.update(
      bumped(setting, at, { confirmed: payload.confirmed, confirmedAt, value: payload.value }),
    );
    return saved(true, 'settings', setting.id);
  },

  'intake.upload'(context: CommandContext, payload: Payload<'intake.upload'>) {
    const { store, at } = context;
    const bytes = fileBytes(payload);
    const documentId = newId();
    const version = storeVersion(context, documentId, 1, payload, bytes, null);
    const document: StoredDocument = {
      id: documentId,
      version: 1,
      createdAt: at,
      updatedAt: at,
      kind: 'invoice',
      title: `Eingangsrechnung ${payload.fileName}`.slice(0, 200),
      contactId: null,
      orderId: null,
      tenderId: null,
      invoiceId: null,
      locked: true,
      archived: false,
      versions: [version],
    };
    store.documents.insert(document, store.nextSeq());
    const extraction = extractIntake(
      payload.contentType,
      bytes,
      store.integrations.ocr === 'configured',
    );
    const item: StoredIntake = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      documentId,
      fileName: payload.fileName,
      contentType: payload.contentType,
      byteLength: bytes.length,
      sha256: version.sha256,
      ...extraction,
      warnings: [...extraction.warnings],
      contactId: null,
      invoiceId: null,
    };
    store.intake.insert(item, store.nextSeq());
    return { status: 201, collection: 'intake', id: item.id } satisfies CommandResult;
  },

  'intake.accept'(context: CommandContext, payload: Payload<'intake.accept'>, id: string | null) {
    const { store, at } = context;
    const item = target(store.intake, id);
    expectVersion(item, payload.expectedVersion);
    if (item.state !== 'structured' && item.state !== 'manual') {
      throw conflict('STATE_CONFLICT', 'The incoming invoice was decided already.');
    }
    const profile = requireConfirmedFinance(context);
    contactReference(context, payload.contactId, 'contactId');
    const { fields } = payload;
    if (fields.invoiceNumber === null) {
      throw invalid('FIELD_INVALID', 'fields.invoiceNumber', 'The invoice number is missing.');
    }
    if (fields.issueDate === null) {
      throw invalid('FIELD_INVALID', 'fields.issueDate', 'The invoice date is missing.');
    }
    if (fields.netCents === null || fields.taxCents === null || fields.grossCents === null) {
      throw invalid('FIELD_INVALID', 'fields.grossCents', 'The totals are missing.');
    }
    if (fields.netCents + fields.taxCents !== fields.grossCents) {
      throw invalid('TOTALS_MISMATCH', 'fields.grossCents', 'Net and tax do not give gross.');
    }
    const groups =
      'taxGroups' in payload
        ? payload.taxGroups
        : [{ taxKey: payload.taxKey, netCents: fields.netCents, taxCents: fields.taxCents }];
    const field = 'taxGroups' in payload ? 'taxGroups' : 'taxKey';
    for (const group of groups) {
      checkTaxKey(profile, group.taxKey, field);
      if (group.netCents < 0) throw invalid('FIELD_INVALID', field, 'Amounts are not negative.');
    }
    const groupNet = groups.reduce((sum, group) => sum + group.netCents, 0);
    const groupTax = groups.reduce((sum, group) => sum + group.taxCents, 0);
    if (groupNet !== fields.netCents || groupTax !== fields.taxCents) {
      throw invalid('TOTALS_MISMATCH', field, 'The groups do not give the totals.');
    }
    const deviations = groups.flatMap((group) => {
      const computed = divideRounded(
        BigInt(group.netCents) * BigInt(rateOf(profile, group.taxKey) ?? 0),
        10000n,
        profile.rounding,
      );
      return computed === group.taxCents
        ? []
        : [{ taxKey: group.taxKey, statedTaxCents: group.taxCents, computedTaxCents: computed }];
    });
    const reason = 'deviationReason' in payload ? payload.deviationReason : null;
    if (deviations.length > 0 && reason === null) {
      throw invalid('TAX_DEVIATION', 'deviationReason', 'The stated tax differs.');
    }
    const duplicate = store.invoices
      .records()
      .some(
        (invoice) =>
          invoice.kind === 'incoming' &&
          invoice.contactId === payload.contactId &&
          invoice.externalNumber === fields.invoiceNumber &&
          invoice.state !== 'cancelled',
      );
    if (duplicate) {
      throw invalid('DUPLICATE', 'fields.invoiceNumber', 'This invoice was taken over already.');
    }
    const lines = groups.map((group) => ({
      articleId: null,
      description: `${fields.supplierName ?? 'Lieferant'} ${fields.invoiceNumber}`.slice(0, 200),
      quantityMilli: 1000,
      unitPriceCents: group.netCents,
      taxKey: group.taxKey,
    }));
    const priced = pricedLines(profile, lines);
    const stated = groups.map((group) => ({
      taxKey: group.taxKey,
      basisPoints: rateOf(profile, group.taxKey) ?? 0,
      netCents: group.netCents,
      taxCents: group.taxCents,
    }));
    const invoice: StoredInvoice = {
      id: newId(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      kind: 'incoming',
      state: 'draft',
      number: null,
      externalNumber: fields.invoiceNumber,
      contactId: payload.contactId,
      orderId: null,
      originalInvoiceId: null,
      issueDate: fields.issueDate,
      dueDate: fields.dueDate,
      lines: priced.lines.map((line, index) => ({
        ...line,
        taxCents: groups[index]?.taxCents ?? 0,
      })),
      taxGroups: stated,
      netCents: fields.netCents,
      taxCents: fields.taxCents,
      grossCents: fields.grossCents,
      paidCents: 0,
      creditedCents: 0,
      payments: [],
      notes: null,
      contentSha256: item.sha256,
      documentId: item.documentId,
      datevOutboxId: null,
      template: null,
      taxConfirmation:
        deviations.length === 0 || reason === null
          ? null
          : { reason, confirmedAt: at, deviations: deviations.slice(0, 10) },
    };
    store.invoices.insert(invoice, store.nextSeq());
    store.intake.update(
      bumped(item, at, { state: 'accepted', contactId: payload.contactId, invoiceId: invoice.id }),
    );
    return saved(true, 'intake', item.id);
  },

  'intake.reject'(context: CommandContext, payload: Payload<'intake.reject'>, id: string | null) {
    const item = target(context.store.intake, id);
    expectVersion(item, payload.expectedVersion);
    if (item.state !== 'structured' && item.state !== 'manual') {
      throw conflict('STATE_CONFLICT', 'The incoming invoice was decided already.');
    }
    context.store.intake.update(bumped(item, context.at, { state: 'rejected' }));
    return saved(true, 'intake', item.id);
  },

  'hero.startRun'(context: CommandContext, payload: Payload<'hero.startRun'>) {
    const { store } = context;
    if (store.integrations.hero !== 'configured') {
      throw conflict('INTEGRATION_MISSING', 'HERO is not set up.');
    }
    const run = advanceHero(context, heroSource(store.heroRuns.size), payload.sourceTypes);
    queueOutbox(context, {
      kind: 'hero',
      subjectType: 'hero_run',
      subjectId: run.id,
      recipient: 'HERO Software',
    });
    return { status: 201, collection: 'hero-runs', id: run.id } satisfies CommandResult;
  },

  'hero.mapObject'(context: CommandContext, payload: Payload<'hero.mapObject'>, id: string | null) {
    const object = target(context.store.heroObjects, id);
    expectVersion(object, payload.expectedVersion);
    if ((payload.mapping === 'linked') !== (payload.contactId !== null)) {
      throw invalid('FIELD_INVALID', 'contactId', 'Only a link names a contact.');
    }
    contactReference(context, payload.contactId, 'contactId');
    context.store.heroObjects.update(
      bumped(object, context.at, { mapping: payload.mapping, contactId: payload.contactId }),
    );
    return saved(true, 'hero-objects', object.id);
  },

  'outbox.retry'(context: CommandContext, _payload: Payload<'outbox.retry'>, id: string | null) {
    const { store, at } = context;
    const entry = target(store.outbox, id);
    if (entry.state !== 'failed' && entry.state !== 'dead') {
      throw conflict('STATE_CONFLICT', 'Only a failed delivery can be retried.');
    }
    if (store.integrations[entry.kind] !== 'configured') {
      throw conflict('INTEGRATION_MISSING', 'The counterpart is not set up.');
    }
    const next = new Date(context.now + outboxDelayMs).toISOString();
    store.outbox.update({ ...entry, state: 'pending', nextAttemptAt: next, updatedAt: at });
    store.liveOutbox.add(entry.id);
    return saved(true, 'outbox', entry.id);
  },
};
