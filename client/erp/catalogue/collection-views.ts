// What the workspace shows of each collection: title, the permission it needs,
// whether it can be searched, the command actions above the list and on a
// record, the list's columns and filters, and the facts of an open record.
// Each fact names the record members it is made of, so the record panel can
// mark the facts whose members changed.
import type {
  ErpCollection,
  ErpPermission,
  ErpRecord,
  ErpRecordMap,
  Order,
  Quote,
} from '../contract';
import {
  dash,
  formatDate,
  formatLabel,
  formatMoney,
  formatParty,
  formatPercent,
  formatQuantity,
  formatTimestamp,
  orDash,
} from './display-formats';
import {
  articleKindLabels,
  documentKindLabels,
  heroMappingLabels,
  heroRunStateLabels,
  heroSourceLabels,
  intakeFormatLabels,
  intakeStateLabels,
  intakeWarningLabels,
  invoiceKindLabels,
  invoiceStateLabels,
  movementKindLabels,
  optionsOf,
  orderKindLabels,
  outboxKindLabels,
  outboxStateLabels,
  settingsKeyLabels,
  templatePurposeLabels,
  templateTargetLabels,
  textBlockCategoryLabels,
  type LabelOption,
} from './label-tables';

export interface ColumnView<R> {
  readonly header: string;
  cell(record: R): string;
}

export interface FilterView {
  /** The list query member the filter sets. */
  readonly key: 'kind' | 'state' | 'archived';
  readonly label: string;
  readonly options: readonly LabelOption[];
  /** Whether the first option is "Alle" (every filter but the archive filter). */
  readonly all: boolean;
}

export interface FactView<R> {
  readonly label: string;
  text(record: R): string;
  /** The record members the text is made of. */
  readonly members: readonly string[];
  /** Shown only where this holds. */
  when?(record: R): boolean;
}

export interface CollectionView<C extends ErpCollection = ErpCollection> {
  readonly collection: C;
  readonly title: string;
  readonly read: ErpPermission;
  readonly search: boolean;
  /** Command actions offered above the list. */
  readonly create: readonly string[];
  /** Command actions offered on an open record, in this order. */
  readonly actions: readonly string[];
  readonly columns: readonly ColumnView<ErpRecordMap[C]>[];
  readonly filters: readonly FilterView[];
  readonly facts: readonly FactView<ErpRecordMap[C]>[];
}

export const notReleasedSuffix = ' (Ablauf nicht fachlich freigegeben)';

const archiveFilter: FilterView = {
  key: 'archived',
  label: 'Archiv',
  options: [
    { value: 'false', label: 'Aktiv' },
    { value: 'true', label: 'Archiviert' },
    { value: 'all', label: 'Alle' },
  ],
  all: false,
};

function filter(key: 'kind' | 'state', label: string, table: Record<string, string>): FilterView {
  return { key, label, options: optionsOf(table), all: true };
}

function fact<R>(
  label: string,
  members: readonly string[],
  text: (record: R) => string,
  when?: (record: R) => boolean,
): FactView<R> {
  return when === undefined ? { label, members, text } : { label, members, text, when };
}

function column<R>(header: string, cell: (record: R) => string): ColumnView<R> {
  return { header, cell };
}

const stateWithSuffix = (record: { stateLabel: string; workflowConfirmed: boolean }) =>
  record.workflowConfirmed ? record.stateLabel : record.stateLabel + notReleasedSuffix;

/** What an order's quote stands at, in one line. */
export function quoteSummary(quote: Quote | null): string {
  if (quote === null) return 'Noch kein Angebot';
  const { accepted, latest } = quote;
  if (accepted !== null) {
    return `Fassung ${accepted.version} über ${formatMoney(accepted.grossCents)} brutto angenommen ${formatTimestamp(accepted.acceptedAt)}`;
  }
  const standing = latest.current
    ? 'aktuell'
    : 'veraltet – Positionen geändert, neue Fassung erstellen';
  return `Fassung ${latest.version} · ${formatMoney(latest.grossCents)} brutto · ${standing}`;
}

function orderSum(order: Order): string {
  const { totals } = order;
  if (totals === null) return 'Nach Freigabe des Finanzprofils';
  return `${formatMoney(totals.grossCents)} brutto · ${formatMoney(totals.netCents)} netto`;
}

/** Where a stock movement belongs. */
function movementReference(movement: ErpRecordMap['stock-movements']): string {
  if (movement.orderItemId !== null) return 'Auftragsposition';
  return movement.orderId !== null ? 'Auftrag (vor Positionsbindung)' : 'Lager';
}

function companyAddress(company: ErpRecordMap['company']): string {
  const place = `${company.postalCode ?? ''} ${company.city ?? ''}`.trim();
  const parts = [company.street ?? '', place, company.countryCode ?? ''].filter(
    (part) => part !== '',
  );
  return parts.length > 0 ? parts.join(', ') : dash;
}

function taxGroupLine(group: ErpRecordMap['intake']['extracted']['taxGroups'][number]): string {
  const rate = group.basisPoints === null ? 'Satz ?' : formatPercent(group.basisPoints);
  return `${rate}: ${formatMoney(group.netCents)} netto, ${formatMoney(group.taxCents)} Steuer`;
}

type Views = { readonly [C in ErpCollection]: CollectionView<C> };

const views: Views = {
  articles: {
    collection: 'articles',
    title: 'Artikel',
    read: 'articles.read',
    search: true,
    create: ['articles.create'],
    actions: ['articles.update', 'stock.book'],
    columns: [
      column('Nummer', (article) => article.number),
      column('Bezeichnung', (article) => article.name),
      column('Art', (article) => formatLabel(articleKindLabels, article.kind)),
      column('Preis netto', (article) => formatMoney(article.salePriceCents)),
      column('Bestand', (article) =>
        article.onHandMilli === null
          ? dash
          : `${formatQuantity(article.onHandMilli)} ${article.unit}`,
      ),
    ],
    filters: [filter('kind', 'Art', articleKindLabels), archiveFilter],
    facts: [
      fact('Einheit', ['unit'], (article) => article.unit),
      fact('Einkaufspreis', ['purchasePriceCents'], (article) =>
        formatMoney(article.purchasePriceCents),
      ),
      fact('Steuerschlüssel', ['taxKey'], (article) => article.taxKey),
      fact('Bestandsführung', ['stockTracked'], (article) =>
        article.stockTracked ? 'Ja' : 'Nein',
      ),
      fact('Beschreibung', ['description'], (article) => orDash(article.description)),
    ],
  },
  'stock-movements': {
    collection: 'stock-movements',
    title: 'Lagerbewegungen',
    read: 'inventory.read',
    search: false,
    create: ['stock.book'],
    actions: [],
    columns: [
      column('Gebucht', (movement) => formatTimestamp(movement.bookedAt)),
      column('Artikel', (movement) => `${movement.articleNumber} · ${movement.articleName}`),
      column('Buchung', (movement) => formatLabel(movementKindLabels, movement.kind)),
      column('Menge', (movement) => formatQuantity(movement.deltaMilli)),
      column('Bestand danach', (movement) => formatQuantity(movement.onHandAfterMilli)),
      column('Bezug', movementReference),
    ],
    filters: [],
    facts: [
      fact('Bezug', ['orderItemId', 'orderId'], movementReference),
      fact('Notiz', ['note'], (movement) => orDash(movement.note)),
    ],
  },
  orders: {
    collection: 'orders',
    title: 'Aufträge',
    read: 'orders.read',
    search: true,
    create: ['orders.open'],
    actions: [
      'orders.acceptQuote',
      'orders.renderQuote',
      'orders.transition',
      'orders.update',
      'orders.setItems',
      'orders.setAppointments',
      'orders.issueMaterial',
      'orders.returnMaterial',
      'orders.sendAppointmentMail',
      'orders.sendInstallationMail',
      'orders.invoice',
    ],
    columns: [
      column('Nummer', (order) => orDash(order.number)),
      column('Titel', (order) => order.title),
      column('Art', (order) => formatLabel(orderKindLabels, order.kind)),
      column('Kontakt', (order) => formatParty(order.contact)),
      column('Status', (order) => order.stateLabel),
    ],
    filters: [filter('kind', 'Art', orderKindLabels)],
    facts: [
      fact('Status', ['stateLabel', 'workflowConfirmed'], stateWithSuffix),
      fact('Verantwortlich', ['assignee'], (order) => orDash(order.assignee)),
      fact('Fällig', ['dueDate'], (order) => formatDate(order.dueDate)),
      fact('Summe', ['totals'], orderSum),
      fact('Angebot', ['quote'], (order) => quoteSummary(order.quote)),
      fact('Notizen', ['notes'], (order) => orDash(order.notes)),
    ],
  },
  invoices: {
    collection: 'invoices',
    title: 'Rechnungen',
    read: 'finance.read',
    search: true,
    create: ['invoices.createDraft'],
    actions: [
      'invoices.updateDraft',
      'invoices.issue',
      'invoices.issueIncoming',
      'invoices.recordPayment',
      'invoices.sendMail',
      'invoices.queueDatev',
      'invoices.creditNote',
      'invoices.discardDraft',
    ],
    columns: [
      column('Nummer', (invoice) => invoice.number ?? invoice.externalNumber ?? 'Entwurf'),
      column('Art', (invoice) => formatLabel(invoiceKindLabels, invoice.kind)),
      column('Kontakt', (invoice) => formatParty(invoice.contact)),
      column('Brutto', (invoice) => formatMoney(invoice.grossCents)),
      column('Status', (invoice) => formatLabel(invoiceStateLabels, invoice.state)),
    ],
    filters: [
      filter('kind', 'Art', invoiceKindLabels),
      filter('state', 'Status', invoiceStateLabels),
    ],
    facts: [
      fact('Rechnungsdatum', ['issueDate'], (invoice) => formatDate(invoice.issueDate)),
      fact('Fällig', ['dueDate'], (invoice) => formatDate(invoice.dueDate)),
      fact('Netto', ['netCents'], (invoice) => formatMoney(invoice.netCents)),
      fact('Umsatzsteuer', ['taxCents'], (invoice) => formatMoney(invoice.taxCents)),
      fact('Brutto', ['grossCents'], (invoice) => formatMoney(invoice.grossCents)),
      fact('Bezahlt', ['paidCents'], (invoice) => formatMoney(invoice.paidCents)),
      fact('Gutgeschrieben', ['creditedCents'], (invoice) => formatMoney(invoice.creditedCents)),
      fact('DATEV', ['datev'], (invoice) =>
        invoice.datev === null
          ? 'Nicht übergeben'
          : formatLabel(outboxStateLabels, invoice.datev.state),
      ),
      fact(
        'Vorlage',
        ['template', 'state'],
        (invoice) => {
          if (invoice.template !== null) return `Fassung ${invoice.template.version}`;
          return invoice.state === 'draft' ? 'Wahl beim Ausstellen' : 'Standardlayout';
        },
        (invoice) => invoice.kind !== 'incoming',
      ),
      fact(
        'Steuerabweichung',
        ['taxConfirmation'],
        (invoice) =>
          invoice.taxConfirmation === null
            ? dash
            : `Bestätigt ${formatTimestamp(invoice.taxConfirmation.confirmedAt)}: ${invoice.taxConfirmation.reason}`,
        (invoice) => invoice.taxConfirmation !== null,
      ),
      fact('Notizen', ['notes'], (invoice) => orDash(invoice.notes)),
    ],
  },
  documents: {
    collection: 'documents',
    title: 'Dokumente',
    read: 'documents.read',
    search: true,
    create: ['documents.upload', 'documents.render'],
    actions: ['documents.update', 'documents.addVersion'],
    columns: [
      column('Titel', (document) => document.title),
      column('Art', (document) => formatLabel(documentKindLabels, document.kind)),
      column('Versionen', (document) => String(document.versions.length)),
      column('Geändert', (document) => formatTimestamp(document.updatedAt)),
      column('Schutz', (document) => (document.locked ? 'Festgeschrieben' : 'Bearbeitbar')),
    ],
    filters: [filter('kind', 'Art', documentKindLabels), archiveFilter],
    facts: [
      fact('Art', ['kind'], (document) => formatLabel(documentKindLabels, document.kind)),
      fact('Schutz', ['locked'], (document) =>
        document.locked ? 'Festgeschrieben (unveränderlich)' : 'Bearbeitbar',
      ),
    ],
  },
  templates: {
    collection: 'templates',
    title: 'Vorlagen',
    read: 'settings.read',
    search: true,
    create: ['templates.create'],
    actions: ['templates.update'],
    columns: [
      column('Name', (template) => template.name),
      column('Verwendung', (template) => formatLabel(templateTargetLabels, template.target)),
      column('Zweck', (template) => formatLabel(templatePurposeLabels, template.purpose)),
    ],
    // The server filters templates by purpose under the query name `kind`.
    filters: [filter('kind', 'Zweck', templatePurposeLabels)],
    facts: [
      fact('Aktuelle Fassung', ['version'], (template) => String(template.version)),
      fact('Betreff', ['subject'], (template) => orDash(template.subject)),
      fact('Inhalt', ['body'], (template) => template.body),
    ],
  },
  'text-blocks': {
    collection: 'text-blocks',
    title: 'Textbausteine',
    read: 'settings.read',
    search: true,
    create: ['textBlocks.create'],
    actions: ['textBlocks.update'],
    columns: [
      column('Titel', (block) => block.title),
      column('Schlüssel', (block) => block.key),
      column('Kategorie', (block) => formatLabel(textBlockCategoryLabels, block.category)),
    ],
    filters: [filter('kind', 'Kategorie', textBlockCategoryLabels)],
    facts: [fact('Text', ['body'], (block) => block.body)],
  },
  tenders: {
    collection: 'tenders',
    title: 'Ausschreibungen',
    read: 'tenders.read',
    search: true,
    create: ['tenders.create'],
    actions: ['tenders.transition', 'tenders.update'],
    columns: [
      column('Titel', (tender) => tender.title),
      column('Interne Nr.', (tender) => tender.internalNumber ?? 'Keine interne Nr.'),
      column('Vergabenummer (extern)', (tender) => orDash(tender.reference)),
      column('Abgabe', (tender) => formatDate(tender.submissionDue)),
      column('Ausschreibende Stelle', (tender) => formatParty(tender.issuer)),
      column('Status', (tender) => tender.stateLabel),
    ],
    filters: [archiveFilter],
    facts: [
      fact('Status', ['stateLabel', 'workflowConfirmed'], stateWithSuffix),
      fact('Fragen bis', ['questionsDue'], (tender) => formatDate(tender.questionsDue)),
      fact('Abgabefrist', ['submissionDue'], (tender) => formatDate(tender.submissionDue)),
      fact('Bindefrist', ['bindingUntil'], (tender) => formatDate(tender.bindingUntil)),
      fact('Notizen', ['notes'], (tender) => orDash(tender.notes)),
    ],
  },
  company: {
    collection: 'company',
    title: 'Firmenangaben',
    read: 'settings.read',
    search: false,
    create: ['company.save'],
    actions: ['company.save'],
    columns: [
      column('Firma', (company) => company.name),
      column('Ort', (company) => orDash(company.city)),
      column('USt-IdNr.', (company) => orDash(company.vatId)),
    ],
    filters: [],
    facts: [
      fact('Anschrift', ['street', 'postalCode', 'city', 'countryCode'], companyAddress),
      fact('E-Mail', ['email'], (company) => orDash(company.email)),
      fact('Telefon', ['phone'], (company) => orDash(company.phone)),
      fact('Steuernummer', ['taxNumber'], (company) => orDash(company.taxNumber)),
      fact('IBAN', ['iban'], (company) => orDash(company.iban)),
      fact('Geschäftsführung', ['managingDirector'], (company) => orDash(company.managingDirector)),
    ],
  },
  settings: {
    collection: 'settings',
    title: 'Profile & Nummernkreise',
    read: 'settings.read',
    search: false,
    create: [],
    actions: ['settings.save'],
    columns: [
      column('Einstellung', (setting) => formatLabel(settingsKeyLabels, setting.key)),
      column('Freigabe', (setting) => {
        if (!setting.confirmed) return 'Nicht freigegeben';
        return setting.confirmedAt === null
          ? 'Freigegeben'
          : `Freigegeben ${formatTimestamp(setting.confirmedAt)}`;
      }),
    ],
    filters: [],
    facts: [
      fact('Freigabe', ['confirmed'], (setting) =>
        setting.confirmed
          ? 'Fachlich freigegeben'
          : 'Nicht freigegeben – keine Belegnummern und keine Ausstellung',
      ),
    ],
  },
  intake: {
    collection: 'intake',
    title: 'Eingangsrechnungen',
    read: 'intake.read',
    search: false,
    create: ['intake.upload'],
    actions: ['intake.accept', 'intake.reject'],
    columns: [
      column('Datei', (item) => item.fileName),
      column('Format', (item) => formatLabel(intakeFormatLabels, item.format)),
      column('Lieferant', (item) => orDash(item.extracted.supplierName)),
      column('Brutto', (item) => formatMoney(item.extracted.grossCents)),
      column('Status', (item) => formatLabel(intakeStateLabels, item.state)),
    ],
    filters: [filter('state', 'Status', intakeStateLabels)],
    facts: [
      fact('Hinweise', ['warnings'], (item) =>
        item.warnings.length === 0
          ? 'Keine'
          : item.warnings.map((warning) => formatLabel(intakeWarningLabels, warning)).join(', '),
      ),
      fact('Rechnungsnummer', ['extracted'], (item) => orDash(item.extracted.invoiceNumber)),
      fact('Rechnungsdatum', ['extracted'], (item) => formatDate(item.extracted.issueDate)),
      fact('Steuergruppen laut Beleg', ['extracted'], (item) =>
        item.extracted.taxGroups.length === 0
          ? 'Nicht ausgelesen'
          : item.extracted.taxGroups.map(taxGroupLine).join(' · '),
      ),
      fact(
        'Hinweis',
        [],
        () =>
          'Der Vorschlag wird erst nach menschlicher Prüfung als Eingangsrechnung übernommen; es wird nichts automatisch gebucht.',
      ),
    ],
  },
  outbox: {
    collection: 'outbox',
    title: 'Versandaufträge',
    read: 'integrations.read',
    search: false,
    create: [],
    actions: ['outbox.retry'],
    columns: [
      column('Art', (entry) => formatLabel(outboxKindLabels, entry.kind)),
      column('Empfänger', (entry) => orDash(entry.recipient)),
      column('Status', (entry) => formatLabel(outboxStateLabels, entry.state)),
      column('Versuche', (entry) => String(entry.attempts)),
      column('Aktualisiert', (entry) => formatTimestamp(entry.updatedAt)),
    ],
    filters: [
      filter('state', 'Status', outboxStateLabels),
      filter('kind', 'Art', outboxKindLabels),
    ],
    facts: [
      fact('Letzter Fehler', ['lastErrorCode'], (entry) => orDash(entry.lastErrorCode)),
      fact('Quittung der Gegenstelle', ['externalReceipt'], (entry) =>
        orDash(entry.externalReceipt),
      ),
      fact('Übergeben', ['deliveredAt'], (entry) => formatTimestamp(entry.deliveredAt)),
      fact('Nächster Versuch', ['nextAttemptAt'], (entry) => formatTimestamp(entry.nextAttemptAt)),
      fact(
        'Bedeutung',
        [],
        () =>
          '„Übergeben“ heißt: die Gegenstelle hat angenommen. Das ist kein Lese- oder Importnachweis beim Empfänger.',
      ),
    ],
  },
  'hero-runs': {
    collection: 'hero-runs',
    title: 'Abrufläufe',
    read: 'hero.read',
    search: false,
    create: ['hero.startRun'],
    actions: [],
    columns: [
      column('Gestartet', (run) => formatTimestamp(run.startedAt)),
      column('Status', (run) => formatLabel(heroRunStateLabels, run.state)),
      column('Abgerufen', (run) => String(run.fetched)),
      column('Neu', (run) => String(run.created)),
      column('Geändert', (run) => String(run.changed)),
    ],
    filters: [],
    facts: [
      fact('Unverändert', ['unchanged'], (run) => String(run.unchanged)),
      fact('Fehler', ['errorCode'], (run) => orDash(run.errorCode)),
      fact('Beendet', ['finishedAt'], (run) => formatTimestamp(run.finishedAt)),
    ],
  },
  'hero-objects': {
    collection: 'hero-objects',
    title: 'HERO-Bestand (nur lesend)',
    read: 'hero.read',
    search: true,
    create: ['hero.startRun'],
    actions: ['hero.mapObject'],
    columns: [
      column('Name', (object) => object.displayName),
      column('Datenart', (object) => formatLabel(heroSourceLabels, object.sourceType)),
      column('HERO-ID', (object) => object.sourceId),
      column('Zuordnung', (object) => formatLabel(heroMappingLabels, object.mapping)),
      column('Abgerufen', (object) => formatTimestamp(object.fetchedAt)),
    ],
    filters: [
      filter('kind', 'Datenart', heroSourceLabels),
      filter('state', 'Zuordnung', heroMappingLabels),
    ],
    facts: [
      fact(
        'Herkunft',
        ['sourceType', 'sourceId'],
        (object) => `HERO ${formatLabel(heroSourceLabels, object.sourceType)} ${object.sourceId}`,
      ),
      fact(
        'Inhalts-Prüfsumme',
        ['payloadSha256'],
        (object) => `${object.payloadSha256.slice(0, 16)}…`,
      ),
    ],
  },
};

/**
 * The view of a collection, read over records of any collection: the list and
 * the record panel hand it only records of that collection.
 */
export function collectionView(collection: ErpCollection): CollectionView<ErpCollection> {
  return views[collection] as unknown as CollectionView<ErpCollection>;
}

/** The first column's text: the record panel's heading. */
export function recordHeading(collection: ErpCollection, record: ErpRecord): string {
  const first = collectionView(collection).columns[0];
  return first === undefined ? 'Akte' : first.cell(record);
}
