// The overview's fixed German texts.
import type { IntakeItem, Invoice, OutboxEntry } from '../../../erp';
import type { OverviewFailure } from '../controller/overview-state';

export const overviewTexts = {
  title: 'Übersicht',
  subtitle: 'Aufträge, Termine, Rechnungen und Versand',
  reload: 'Übersicht aktualisieren',
  reloading: 'Wird geladen …',
  jumpsLabel: 'In der Übersicht',
  footnote:
    'Pro Bereich werden höchstens 50 Datensätze geladen und bis zu 6 angezeigt. Termine stammen aus diesen Aufträgen. Für vollständige Listen öffnen Sie den jeweiligen Bereich.',
  notBound:
    'ERP-Daten sind aktuell nicht freigegeben. Sobald Ihre Sitzung bereit ist, lädt die Übersicht automatisch.',
  contextFailed: 'Die Übersicht konnte nicht geladen werden.',
  retry: 'Erneut versuchen',
  referencePrefix: 'Referenz: ',
  wholeExcerpt: 'Geladener Ausschnitt',
  partialExcerpt: 'Ausschnitt · weitere Einträge vorhanden',
  loadedAtPrefix: 'Stand ',
  unreadableState: 'Status nicht lesbar',
  workflowUnconfirmed: 'Workflow nicht bestätigt',
  noOrderNumber: 'Noch keine Nummer',
  noInvoiceNumber: 'Ohne Nummer',
  supplierUnknown: 'Lieferant nicht erkannt',
  recipientUnknown: 'Empfänger nicht angegeben',
  confirmed: 'Bestätigt',
  unconfirmed: 'Nicht bestätigt',
  noContact: 'Ohne Kontakt',
  contactRestricted: 'Kontakt nicht freigegeben',
} as const;

/** The in-page links of the header, in order. */
export const overviewJumpLinks: readonly { readonly label: string; readonly panelId: string }[] = [
  { label: 'Aufträge', panelId: 'overview-orders' },
  { label: 'Termine', panelId: 'overview-appointments' },
  { label: 'Forderungen', panelId: 'overview-finance' },
  { label: 'Verbindlichkeiten', panelId: 'overview-payables' },
  { label: 'Belege prüfen', panelId: 'overview-intake' },
  { label: 'Versand', panelId: 'overview-outbox' },
];

export function contextFailureText(failure: OverviewFailure | null): string {
  if (failure?.kind === 'contract')
    return 'Programm und Server verwenden unterschiedliche Datenversionen.';
  if (failure?.kind === 'forbidden')
    return 'Der ERP-Zugriff ist für diese Sitzung nicht freigegeben.';
  return 'Bitte prüfen Sie Ihre Verbindung und versuchen Sie es erneut.';
}

/** The bold line and the paragraph of a panel that shows no content. */
export const slotTexts = {
  loading: { headline: 'Daten werden geladen', text: 'Die Liste wird vom ERP geladen.' },
  failed: { headline: 'Der Bereich konnte nicht geladen werden.' },
  forbidden: {
    headline: 'Keine Leseberechtigung',
    text: 'Für diesen Bereich sind keine Daten freigegeben.',
  },
  idle: {
    headline: 'Noch nicht geladen',
    text: 'Es liegen noch keine Daten für diese Ansicht vor.',
  },
  emptyWhole: 'Dieser geladene Stand enthält keine passenden Einträge.',
  emptyPartial: 'Weitere Datensätze sind im Bereich verfügbar.',
} as const;

export function failedSlotText(failure: OverviewFailure | null): string {
  return failure?.kind === 'contract'
    ? 'Diese Daten entsprechen nicht der erwarteten Programmversion.'
    : 'Die anderen Bereiche bleiben nutzbar. Aktualisieren Sie die Übersicht erneut.';
}

/** The label of a panel's button that opens the whole list, by ERP area. */
export function listLinkLabel(area: string): string {
  switch (area) {
    case 'orders':
      return 'Aufträge öffnen';
    case 'finance':
      return 'Rechnungen öffnen';
    case 'intake':
      return 'Belege öffnen';
    default:
      return 'Versand öffnen';
  }
}

function labelFrom(table: Readonly<Record<string, string>>, value: unknown): string {
  return typeof value === 'string' && Object.hasOwn(table, value)
    ? (table[value] as string)
    : overviewTexts.unreadableState;
}

const invoiceStates: Readonly<Record<Invoice['state'], string>> = {
  draft: 'Entwurf',
  issued: 'Ausgestellt',
  partially_paid: 'Teilbezahlt',
  paid: 'Bezahlt',
  cancelled: 'Storniert',
};

const intakeStates: Readonly<Record<IntakeItem['state'], string>> = {
  structured: 'Strukturiert erkannt',
  manual: 'Manuell prüfen',
  accepted: 'Übernommen',
  rejected: 'Abgelehnt',
};

const outboxStates: Readonly<Record<OutboxEntry['state'], string>> = {
  pending: 'Ausstehend',
  sending: 'Wird versendet',
  delivered: 'Zugestellt',
  failed: 'Fehlgeschlagen',
  dead: 'Manuelle Prüfung',
};

export const invoiceStateLabel = (state: unknown) => labelFrom(invoiceStates, state);
export const intakeStateLabel = (state: unknown) => labelFrom(intakeStates, state);
export const outboxStateLabel = (state: unknown) => labelFrom(outboxStates, state);

export function outboxKindLabel(kind: unknown): string {
  if (kind === 'mail') return 'E-Mail';
  if (kind === 'datev') return 'DATEV';
  return 'HERO';
}

export function warningNote(count: number): string | null {
  if (count <= 0) return null;
  return count === 1 ? `${count} Prüfhinweis` : `${count} Prüfhinweise`;
}

export interface PartyView {
  readonly state: string;
  readonly displayName?: string;
}

export function contactText(party: PartyView | null): string {
  if (party === null) return overviewTexts.noContact;
  if (party.state === 'visible' && typeof party.displayName === 'string') return party.displayName;
  return overviewTexts.contactRestricted;
}
