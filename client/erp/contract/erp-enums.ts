// The closed value lists of the ERP contract, in their canonical order (the
// label tables and select fields list them in this order too).
import type { Static } from '@sinclair/typebox';
import { enumeration } from './erp-scalars';

export const contractVersions = ['erp.v1', 'erp.v2', 'erp.v3'] as const;
export const currentContractVersion = 'erp.v3';
export const erpMediaType = 'application/vnd.quendal.erp.v3+json';

export const articleKinds = ['lift', 'part', 'accessory', 'service'] as const;
export const movementKinds = ['receipt', 'issue', 'return', 'adjustment'] as const;
export const orderKinds = ['installation', 'maintenance', 'service'] as const;
export const invoiceKinds = ['outgoing', 'incoming', 'credit_note'] as const;
export const invoiceStates = ['draft', 'issued', 'partially_paid', 'paid', 'cancelled'] as const;
export const documentKinds = [
  'offer',
  'order_confirmation',
  'delivery_note',
  'invoice',
  'credit_note',
  'tender',
  'attachment',
  'other',
] as const;
export const contentTypes = [
  'application/pdf',
  'image/png',
  'image/jpeg',
  'text/plain',
  'application/xml',
] as const;
export const templateTargets = ['document', 'mail'] as const;
export const templatePurposes = [
  'offer',
  'order_confirmation',
  'delivery_note',
  'invoice',
  'credit_note',
  'invoice_mail',
  'appointment_mail',
  'installation_mail',
  'general',
] as const;
export const textBlockCategories = ['lift_type', 'terms', 'general'] as const;
export const stateCategories = ['open', 'active', 'done', 'cancelled'] as const;
export const requirements = ['assignee', 'appointment', 'invoice', 'document', 'quote'] as const;
/** Tenders never wait for a quote. */
export const tenderRequirements = ['assignee', 'appointment', 'invoice', 'document'] as const;
export const settingsKeys = [
  'finance',
  'workflow.installation',
  'workflow.maintenance',
  'workflow.service',
  'workflow.tender',
  'numbers.invoice',
  'numbers.credit_note',
  'numbers.order',
  'numbers.tender',
] as const;
export const outboxKinds = ['mail', 'datev', 'hero'] as const;
export const outboxStates = ['pending', 'sending', 'delivered', 'failed', 'dead'] as const;
export const outboxSubjectTypes = ['invoice', 'order', 'tender', 'document', 'hero_run'] as const;
export const intakeStates = ['structured', 'manual', 'accepted', 'rejected'] as const;
export const intakeFormats = ['xrechnung_ubl', 'xrechnung_cii', 'none'] as const;
export const intakeWarnings = [
  'STRUCTURE_UNSUPPORTED',
  'TOTALS_MISMATCH',
  'CURRENCY_UNSUPPORTED',
  'FIELD_MISSING',
  'OCR_NOT_CONFIGURED',
] as const;
export const heroSourceTypes = ['customer', 'project', 'document'] as const;
export const heroMappings = ['unmapped', 'linked', 'ignored'] as const;
export const heroRunStates = ['running', 'succeeded', 'failed'] as const;
export const integrationStatuses = ['configured', 'missing'] as const;
export const roundings = ['halfUp', 'halfEven'] as const;
export const taxCalculations = ['perLine', 'perRate'] as const;

export const ContractVersion = enumeration(contractVersions);
export const ArticleKind = enumeration(articleKinds);
export const MovementKind = enumeration(movementKinds);
export const OrderKind = enumeration(orderKinds);
export const InvoiceKind = enumeration(invoiceKinds);
export const InvoiceState = enumeration(invoiceStates);
export const DocumentKind = enumeration(documentKinds);
export const ContentType = enumeration(contentTypes);
export const TemplateTarget = enumeration(templateTargets);
export const TemplatePurpose = enumeration(templatePurposes);
export const TextBlockCategory = enumeration(textBlockCategories);
export const StateCategory = enumeration(stateCategories);
export const Requirement = enumeration(requirements);
export const TenderRequirement = enumeration(tenderRequirements);
export const SettingsKey = enumeration(settingsKeys);
export const OutboxKind = enumeration(outboxKinds);
export const OutboxState = enumeration(outboxStates);
export const OutboxSubjectType = enumeration(outboxSubjectTypes);
export const IntakeState = enumeration(intakeStates);
export const IntakeFormat = enumeration(intakeFormats);
export const IntakeWarning = enumeration(intakeWarnings);
export const HeroSourceType = enumeration(heroSourceTypes);
export const HeroMapping = enumeration(heroMappings);
export const HeroRunState = enumeration(heroRunStates);
export const IntegrationStatus = enumeration(integrationStatuses);
export const Rounding = enumeration(roundings);
export const TaxCalculation = enumeration(taxCalculations);

export type ContractVersion = Static<typeof ContractVersion>;
export type ArticleKind = Static<typeof ArticleKind>;
export type MovementKind = Static<typeof MovementKind>;
export type OrderKind = Static<typeof OrderKind>;
export type InvoiceKind = Static<typeof InvoiceKind>;
export type InvoiceState = Static<typeof InvoiceState>;
export type DocumentKind = Static<typeof DocumentKind>;
export type ContentType = Static<typeof ContentType>;
export type TemplateTarget = Static<typeof TemplateTarget>;
export type TemplatePurpose = Static<typeof TemplatePurpose>;
export type TextBlockCategory = Static<typeof TextBlockCategory>;
export type StateCategory = Static<typeof StateCategory>;
export type Requirement = Static<typeof Requirement>;
export type SettingsKey = Static<typeof SettingsKey>;
export type OutboxKind = Static<typeof OutboxKind>;
export type OutboxState = Static<typeof OutboxState>;
export type OutboxSubjectType = Static<typeof OutboxSubjectType>;
export type IntakeState = Static<typeof IntakeState>;
export type IntakeFormat = Static<typeof IntakeFormat>;
export type IntakeWarning = Static<typeof IntakeWarning>;
export type HeroSourceType = Static<typeof HeroSourceType>;
export type HeroMapping = Static<typeof HeroMapping>;
export type HeroRunState = Static<typeof HeroRunState>;
export type IntegrationStatus = Static<typeof IntegrationStatus>;
export type Rounding = Static<typeof Rounding>;
export type TaxCalculation = Static<typeof TaxCalculation>;
