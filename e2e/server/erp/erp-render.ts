// Templates filled with record data: the placeholders a template may use,
// the PDFs of quotes, invoices and rendered documents, and the mail and
// invoice previews whose hashes a later command must match.
import type {
  ErpCommandPayload,
  FinanceProfile,
  InvoicePreview,
  MailPreview,
  TemplateVersionRecord,
} from '../../../client/erp';
import { canonicalJson } from '../../../client/erp';
import { conflict, invalid, type CommandContext } from './erp-command-kit';
import { renderPdf, sha256Hex } from './erp-files';
import { euro, germanDate, lineAmounts, quantity, totalsOf } from './erp-money';
import type { ErpStore } from './erp-store';
import type { StoredInvoice, StoredOrder } from './erp-stored';

const placeholderPattern = /\{\{\s*([A-Za-z0-9_.]+)\s*\}\}/g;

const fixedPlaceholders = new Set([
  'kontakt.name',
  'firma.name',
  'firma.anschrift',
  'auftrag.titel',
  'auftrag.nummer',
  'angebot.brutto',
  'rechnung.nummer',
  'rechnung.brutto',
  'rechnung.datum',
  'rechnung.faellig',
  'termin.beginn',
  'termin.ende',
  'positionen',
  'dokument.titel',
  'ausschreibung.titel',
]);

/** Placeholders of a text that no record could fill. */
export function unknownPlaceholders(store: ErpStore, text: string | null): string[] {
  if (text === null) return [];
  const blocks = new Set(
    store.textBlocks
      .records()
      .filter((block) => !block.archived)
      .map((block) => `textbaustein.${block.key}`),
  );
  return [...text.matchAll(placeholderPattern)]
    .map((match) => match[1] ?? '')
    .filter((name) => !fixedPlaceholders.has(name) && !blocks.has(name));
}

export function checkPlaceholders(
  store: ErpStore,
  texts: readonly (string | null)[],
  field: string,
): void {
  if (texts.some((text) => unknownPlaceholders(store, text).length > 0)) {
    throw invalid('PLACEHOLDER_UNKNOWN', field, 'The template uses an unknown field.');
  }
}

export function fill(
  store: ErpStore,
  text: string,
  values: Readonly<Record<string, string>>,
): string {
  const blocks = new Map(
    store.textBlocks.records().map((block) => [`textbaustein.${block.key}`, block.body]),
  );
  return text.replace(
    placeholderPattern,
    (_match, name: string) => values[name] ?? blocks.get(name) ?? '–',
  );
}

/** A stored template version, or the matching refusal. */
export function templateVersion(
  context: CommandContext,
  templateId: string,
  version: number,
  expected: { readonly target: 'document' | 'mail'; readonly purposes: readonly string[] },
): TemplateVersionRecord {
  const versions = context.store.templateVersions.get(templateId);
  if (versions === undefined) {
    throw invalid('REFERENCE_NOT_FOUND', 'templateId', 'The template does not exist.');
  }
  const record = versions.find((entry) => entry.version === version);
  if (record === undefined) {
    throw invalid('REFERENCE_NOT_FOUND', 'templateVersion', 'The template version does not exist.');
  }
  if (
    record.target !== expected.target ||
    (expected.purposes.length > 0 && !expected.purposes.includes(record.purpose))
  ) {
    throw invalid('FIELD_INVALID', 'templateId', 'The template does not fit this document.');
  }
  checkPlaceholders(context.store, [record.subject, record.body], 'templateId');
  return record;
}

const berlin = new Intl.DateTimeFormat('de-DE', {
  dateStyle: 'medium',
  timeStyle: 'short',
  timeZone: 'Europe/Berlin',
});

export const germanTime = (timestamp: string) => `${berlin.format(new Date(timestamp))} Uhr`;

function contactName(store: ErpStore, contactId: string | null): string {
  return (contactId === null ? undefined : store.operations.contact(contactId))?.displayName ?? '–';
}

function companyValues(store: ErpStore): Record<string, string> {
  const company = store.company();
  const address = [company?.street, [company?.postalCode, company?.city].filter(Boolean).join(' ')]
    .filter((part) => part !== undefined && part !== null && part !== '')
    .join(', ');
  return { 'firma.name': company?.name ?? 'Hallwerk', 'firma.anschrift': address || '–' };
}

function headerLines(store: ErpStore, contactId: string | null): string[] {
  const values = companyValues(store);
  return [
    `${values['firma.name']} · ${values['firma.anschrift']}`,
    '',
    `An: ${contactName(store, contactId)}`,
    '',
  ];
}

function positionLines(
  profile: FinanceProfile,
  lines: readonly {
    readonly description: string;
    readonly quantityMilli: number;
    readonly unitPriceCents: number;
    readonly taxKey: string;
  }[],
): string[] {
  const out = ['Pos.  Bezeichnung · Menge · Einzelpreis · Netto'];
  lines.forEach((line, index) => {
    const amounts = lineAmounts(profile, line);
    out.push(
      `${index + 1}.  ${line.description} · ${quantity(line.quantityMilli)} · ` +
        `${euro(line.unitPriceCents)} · ${euro(amounts.netCents)}`,
    );
  });
  const totals = totalsOf(profile, lines);
  out.push('', `Summe netto: ${euro(totals.netCents)}`);
  for (const group of totals.taxGroups) {
    out.push(
      `Umsatzsteuer ${(group.basisPoints / 100).toFixed(2).replace('.', ',')} % auf ${euro(group.netCents)}: ${euro(group.taxCents)}`,
    );
  }
  out.push(`Gesamtbetrag: ${euro(totals.grossCents)}`);
  return out;
}

/** Body text around the positions table: the part before and after {{positionen}}. */
function bodyAround(
  store: ErpStore,
  body: string,
  values: Record<string, string>,
): [string[], string[]] {
  const [before = '', after = ''] = body.split(/\{\{\s*positionen\s*\}\}/);
  const lines = (text: string) =>
    text.trim() === '' ? [] : fill(store, text, values).split(/\r?\n/);
  return [lines(before), lines(after)];
}

export function quotePdf(
  store: ErpStore,
  order: StoredOrder,
  profile: FinanceProfile,
  template: TemplateVersionRecord,
  version: number,
): Buffer {
  const totals = totalsOf(profile, order.items);
  const values = {
    ...companyValues(store),
    'kontakt.name': contactName(store, order.contactId),
    'auftrag.titel': order.title,
    'auftrag.nummer': order.number ?? '–',
    'angebot.brutto': euro(totals.grossCents),
  };
  const [before, after] = bodyAround(store, template.body, values);
  return renderPdf(`Angebot · Fassung ${version}`, [
    ...headerLines(store, order.contactId),
    `Vorgang: ${order.title}${order.number === null ? '' : ` (${order.number})`}`,
    '',
    ...before,
    '',
    ...positionLines(profile, order.items),
    '',
    ...after,
  ]);
}

export interface InvoiceIssue {
  readonly number: string | null;
  readonly issueDate: string;
  readonly dueDate: string;
  readonly template: TemplateVersionRecord | null;
}

export function invoicePdf(
  store: ErpStore,
  invoice: StoredInvoice,
  profile: FinanceProfile,
  issue: InvoiceIssue,
): Buffer {
  const title = invoice.kind === 'credit_note' ? 'Gutschrift' : 'Rechnung';
  const values = {
    ...companyValues(store),
    'kontakt.name': contactName(store, invoice.contactId),
    'rechnung.nummer': issue.number ?? '(wird beim Ausstellen vergeben)',
    'rechnung.datum': germanDate(issue.issueDate),
    'rechnung.faellig': germanDate(issue.dueDate),
    'rechnung.brutto': euro(invoice.grossCents),
  };
  const [before, after] =
    issue.template === null ? [[], []] : bodyAround(store, issue.template.body, values);
  return renderPdf(`${title} ${values['rechnung.nummer']}`, [
    ...headerLines(store, invoice.contactId),
    `${title}snummer: ${values['rechnung.nummer']}`,
    `Rechnungsdatum: ${values['rechnung.datum']} · Fällig: ${values['rechnung.faellig']}`,
    '',
    ...before,
    '',
    ...positionLines(profile, invoice.lines),
    '',
    ...after,
  ]);
}

export function documentPdf(
  store: ErpStore,
  template: TemplateVersionRecord,
  title: string,
  values: Record<string, string>,
): Buffer {
  const all = { ...companyValues(store), 'dokument.titel': title, ...values };
  return renderPdf(title, fill(store, template.body, all).split(/\r?\n/));
}

type MailPart<N extends MailCommandName> = Omit<
  ErpCommandPayload<N>,
  'previewSha256' | 'expectedVersion'
>;
export type MailCommandName =
  'invoices.sendMail' | 'orders.sendAppointmentMail' | 'orders.sendInstallationMail';

/** A mail command as far as the mail depends on it. */
export type MailCommand =
  | { readonly command: 'invoices.sendMail'; readonly payload: MailPart<'invoices.sendMail'> }
  | {
      readonly command: 'orders.sendAppointmentMail';
      readonly payload: MailPart<'orders.sendAppointmentMail'>;
    }
  | {
      readonly command: 'orders.sendInstallationMail';
      readonly payload: MailPart<'orders.sendInstallationMail'>;
    };

function requireMail(context: CommandContext): void {
  if (context.store.integrations.mail !== 'configured') {
    throw conflict('INTEGRATION_MISSING', 'No mail server is set up.');
  }
}

/**
 * The mail a command would send, rendered from the record as it is now; a
 * later command whose preview hash differs from this one's is stale.
 */
export function mailPreview(
  context: CommandContext,
  command: MailCommand,
  targetId: string,
): MailPreview {
  const { store } = context;
  requireMail(context);
  const values: Record<string, string> = { ...companyValues(store) };
  const attachments: MailPreview['attachments'] = [];
  let purpose: string;
  if (command.command === 'invoices.sendMail') {
    const invoice = store.invoices.get(targetId);
    if (invoice === undefined) throw invalid('REFERENCE_NOT_FOUND', 'targetId', 'No such invoice.');
    if (invoice.kind === 'incoming' || invoice.documentId === null) {
      throw conflict('STATE_CONFLICT', 'Only an issued invoice of ours can be sent.');
    }
    purpose = 'invoice_mail';
    Object.assign(values, {
      'kontakt.name': contactName(store, invoice.contactId),
      'rechnung.nummer': invoice.number ?? '–',
      'rechnung.brutto': euro(invoice.grossCents),
      'rechnung.datum': invoice.issueDate === null ? '–' : germanDate(invoice.issueDate),
      'rechnung.faellig': invoice.dueDate === null ? '–' : germanDate(invoice.dueDate),
    });
    attachments.push({ documentId: invoice.documentId, version: 1 });
  } else {
    const order = store.orders.get(targetId);
    if (order === undefined) throw invalid('REFERENCE_NOT_FOUND', 'targetId', 'No such order.');
    const appointmentId = command.payload.appointmentId;
    const appointment =
      appointmentId === null
        ? null
        : (order.appointments.find((entry) => entry.id === appointmentId) ?? null);
    if (appointmentId !== null && appointment === null) {
      throw invalid('REFERENCE_NOT_FOUND', 'appointmentId', 'The appointment does not exist.');
    }
    if (command.command === 'orders.sendInstallationMail' && order.kind !== 'installation') {
      throw conflict('STATE_CONFLICT', 'Only an installation has an installation mail.');
    }
    purpose =
      command.command === 'orders.sendAppointmentMail' ? 'appointment_mail' : 'installation_mail';
    Object.assign(values, {
      'kontakt.name': contactName(store, order.contactId),
      'auftrag.titel': order.title,
      'auftrag.nummer': order.number ?? '–',
      'termin.beginn': appointment === null ? '–' : germanTime(appointment.startsAt),
      'termin.ende': appointment === null ? '–' : germanTime(appointment.endsAt),
    });
  }
  const template = templateVersion(
    context,
    command.payload.templateId,
    command.payload.templateVersion,
    {
      target: 'mail',
      purposes: [purpose],
    },
  );
  const mail = {
    to: command.payload.recipient,
    subject: fill(store, template.subject ?? '', values).slice(0, 2000),
    body: fill(store, template.body, values).slice(0, 200000),
    attachments,
  };
  return { ...mail, contentSha256: sha256Hex(canonicalJson(mail)) };
}

/** What the user chose for issuing: the date and the template (both null: standard layout). */
export interface InvoiceChoice {
  readonly issueDate: string;
  readonly templateId: string | null;
  readonly templateVersion: number | null;
}

/** The PDF that issuing would produce, with a hash over the draft and the choices. */
export function invoicePreview(
  context: CommandContext,
  invoice: StoredInvoice,
  profile: FinanceProfile,
  choice: InvoiceChoice,
  dueDate: string,
): InvoicePreview {
  const { templateId, templateVersion: templateVersionNumber } = choice;
  const template =
    templateId === null || templateVersionNumber === null
      ? null
      : templateVersion(context, templateId, templateVersionNumber, {
          target: 'document',
          purposes: [invoice.kind === 'credit_note' ? 'credit_note' : 'invoice'],
        });
  const bytes = invoicePdf(context.store, invoice, profile, {
    number: null,
    issueDate: choice.issueDate,
    dueDate,
    template,
  });
  const contentSha256 = sha256Hex(bytes);
  const title = invoice.kind === 'credit_note' ? 'Gutschrift' : 'Rechnung';
  return {
    fileName: `${title} Vorschau ${contactName(context.store, invoice.contactId)}.pdf`.slice(
      0,
      200,
    ),
    byteLength: bytes.length,
    contentBase64: bytes.toString('base64'),
    contentSha256,
    previewSha256: sha256Hex(
      canonicalJson({
        invoiceId: invoice.id,
        version: invoice.version,
        issueDate: choice.issueDate,
        dueDate,
        templateId,
        templateVersion: templateVersionNumber,
        contentSha256,
      }),
    ),
  };
}
