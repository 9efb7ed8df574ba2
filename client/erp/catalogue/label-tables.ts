// The German label of every enumeration value. Each table lists its values in
// the contract's order, which is also the order of filters and select fields.
import type {
  ArticleKind,
  DocumentKind,
  HeroMapping,
  HeroRunState,
  HeroSourceType,
  IntakeFormat,
  IntakeState,
  IntakeWarning,
  InvoiceKind,
  InvoiceState,
  MovementKind,
  OrderKind,
  OutboxKind,
  OutboxState,
  Requirement,
  Rounding,
  SettingsKey,
  StateCategory,
  TaxCalculation,
  TemplatePurpose,
  TemplateTarget,
  TextBlockCategory,
} from '../contract';

type Table<Value extends string> = Readonly<Record<Value, string>>;

export const articleKindLabels: Table<ArticleKind> = {
  lift: 'Liftanlage',
  part: 'Ersatzteil',
  accessory: 'Zubehör',
  service: 'Leistung',
};

export const movementKindLabels: Table<MovementKind> = {
  receipt: 'Zugang',
  issue: 'Entnahme',
  return: 'Rückgabe',
  adjustment: 'Korrektur',
};

export const orderKindLabels: Table<OrderKind> = {
  installation: 'Neue Liftanlage',
  maintenance: 'Wartung',
  service: 'Störung/Service',
};

export const invoiceKindLabels: Table<InvoiceKind> = {
  outgoing: 'Ausgangsrechnung',
  incoming: 'Eingangsrechnung',
  credit_note: 'Gutschrift',
};

export const invoiceStateLabels: Table<InvoiceState> = {
  draft: 'Entwurf',
  issued: 'Ausgestellt',
  partially_paid: 'Teilbezahlt',
  paid: 'Ausgeglichen',
  cancelled: 'Verworfen',
};

export const documentKindLabels: Table<DocumentKind> = {
  offer: 'Angebot',
  order_confirmation: 'Auftragsbestätigung',
  delivery_note: 'Lieferschein',
  invoice: 'Rechnung',
  credit_note: 'Gutschrift',
  tender: 'Ausschreibung',
  attachment: 'Anlage',
  other: 'Sonstiges',
};

export const templateTargetLabels: Table<TemplateTarget> = {
  document: 'Dokument (PDF)',
  mail: 'E-Mail',
};

export const templatePurposeLabels: Table<TemplatePurpose> = {
  offer: 'Angebot',
  order_confirmation: 'Auftragsbestätigung',
  delivery_note: 'Lieferschein',
  invoice: 'Rechnung',
  credit_note: 'Gutschrift',
  invoice_mail: 'Rechnungsversand',
  appointment_mail: 'Terminbestätigung',
  installation_mail: 'Einbau',
  general: 'Allgemein',
};

export const textBlockCategoryLabels: Table<TextBlockCategory> = {
  lift_type: 'Liftart',
  terms: 'AGB',
  general: 'Allgemein',
};

export const intakeStateLabels: Table<IntakeState> = {
  structured: 'Ausgelesen',
  manual: 'Manuell prüfen',
  accepted: 'Übernommen',
  rejected: 'Abgelehnt',
};

export const intakeFormatLabels: Table<IntakeFormat> = {
  xrechnung_ubl: 'XRechnung (UBL)',
  xrechnung_cii: 'XRechnung (CII)',
  none: 'Keine Struktur',
};

export const intakeWarningLabels: Table<IntakeWarning> = {
  STRUCTURE_UNSUPPORTED: 'Keine strukturierte E-Rechnung',
  TOTALS_MISMATCH: 'Summen widersprechen sich',
  CURRENCY_UNSUPPORTED: 'Andere Währung als EUR',
  FIELD_MISSING: 'Angaben fehlen',
  OCR_NOT_CONFIGURED: 'Texterkennung nicht eingerichtet',
};

export const outboxKindLabels: Table<OutboxKind> = {
  mail: 'E-Mail',
  datev: 'DATEV',
  hero: 'HERO-Abruf',
};

export const outboxStateLabels: Table<OutboxState> = {
  pending: 'Wartet',
  sending: 'In Arbeit',
  delivered: 'Übergeben',
  failed: 'Wiederholung geplant',
  dead: 'Endgültig fehlgeschlagen',
};

export const heroSourceLabels: Table<HeroSourceType> = {
  customer: 'Kunden',
  project: 'Projekte',
  document: 'Dokumente',
};

export const heroMappingLabels: Table<HeroMapping> = {
  unmapped: 'Nicht zugeordnet',
  linked: 'Mit Kontakt verknüpft',
  ignored: 'Ignoriert',
};

export const heroRunStateLabels: Table<HeroRunState> = {
  running: 'Läuft',
  succeeded: 'Abgeschlossen',
  failed: 'Fehlgeschlagen',
};

export const settingsKeyLabels: Table<SettingsKey> = {
  finance: 'Finanzprofil',
  'workflow.installation': 'Ablauf Neue Liftanlage',
  'workflow.maintenance': 'Ablauf Wartung',
  'workflow.service': 'Ablauf Störung/Service',
  'workflow.tender': 'Ablauf Ausschreibung',
  'numbers.invoice': 'Nummernkreis Rechnungen',
  'numbers.credit_note': 'Nummernkreis Gutschriften',
  'numbers.order': 'Nummernkreis Aufträge',
  'numbers.tender': 'Nummernkreis Ausschreibungen',
};

export const requirementLabels: Table<Requirement> = {
  assignee: 'Verantwortliche Person',
  appointment: 'Termin',
  invoice: 'Rechnung',
  document: 'Unterlage',
  quote: 'Angenommenes Angebot',
};

export const roundingLabels: Table<Rounding> = {
  halfUp: 'Kaufmännisch (ab 5 aufrunden)',
  halfEven: 'Mathematisch (auf gerade Ziffer)',
};

export const taxCalculationLabels: Table<TaxCalculation> = {
  perLine: 'Je Position',
  perRate: 'Je Steuersatz',
};

export const stateCategoryLabels: Table<StateCategory> = {
  open: 'Offen',
  active: 'In Arbeit',
  done: 'Erledigt',
  cancelled: 'Abgebrochen',
};

export interface LabelOption {
  readonly value: string;
  readonly label: string;
}

/** The entries of a table as options, in the table's order. */
export function optionsOf(table: Readonly<Record<string, string>>): readonly LabelOption[] {
  return Object.entries(table).map(([value, label]) => ({ value, label }));
}
