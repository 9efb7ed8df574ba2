// What the ERP store keeps per record. Most records are stored in their wire
// form; orders, invoices and tenders keep references by id, and the parts
// that depend on the reader (party references) or on the settings (state
// labels, allowed transitions, totals) are added by the views.
import type {
  Appointment,
  EmployeeOrder,
  Article,
  Company,
  ErpDocument,
  HeroObject,
  HeroRun,
  IntakeItem,
  Invoice,
  OrderItem,
  OrderKind,
  OutboxEntry,
  Quote,
  Setting,
  StockMovement,
  Template,
  TemplateVersionRecord,
  Tender,
  TextBlock,
} from '../../../client/erp';

export type StoredArticle = Article;
export type StoredMovement = StockMovement;

export interface StoredOrder {
  readonly id: string;
  readonly version: number;
  readonly createdAt: string;
  readonly updatedAt: string;
  readonly kind: OrderKind;
  readonly title: string;
  readonly contactId: string | null;
  /** The operational work order it was opened from. */
  readonly workOrderId: string | null;
  /** Where the work is done (from the work order), for the employee interface. */
  readonly siteAddress: EmployeeOrder['address'];
  readonly number: string | null;
  readonly state: string;
  readonly assignee: string | null;
  readonly dueDate: string | null;
  readonly notes: string | null;
  readonly items: readonly OrderItem[];
  readonly appointments: readonly Appointment[];
  readonly quote: Quote | null;
}

export interface StoredInvoice extends Omit<Invoice, 'contact' | 'datev'> {
  readonly contactId: string | null;
  readonly datevOutboxId: string | null;
}

export type StoredDocument = ErpDocument;
export type StoredTemplate = Template;
export type StoredTemplateVersion = TemplateVersionRecord;
export type StoredTextBlock = TextBlock;
export type StoredTender = Omit<
  Tender,
  'issuer' | 'stateLabel' | 'workflowConfirmed' | 'allowedTransitions'
>;
export type StoredCompany = Company;
export type StoredSetting = Setting;
export type StoredIntake = IntakeItem;
export type StoredOutbox = OutboxEntry;
export type StoredHeroRun = HeroRun;
export type StoredHeroObject = HeroObject;

/** One person's processing flow on an order (the employee interface). */
export interface StoredAssignment {
  readonly generationId: string;
  readonly state: 'assigned' | 'accepted' | 'started' | 'completed';
  readonly version: number;
}
