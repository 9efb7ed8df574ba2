// Reading an uploaded incoming invoice: XRechnung in the UBL or the CII
// syntax is read field by field; anything else waits for a person.
import type { IntakeItem } from '../../../client/erp';
import { isLineText } from '../../../client/foundation/contract';

type Extracted = IntakeItem['extracted'];
type Warning = IntakeItem['warnings'][number];

export interface Extraction {
  readonly format: IntakeItem['format'];
  readonly state: 'structured' | 'manual';
  readonly extracted: Extracted;
  readonly warnings: readonly Warning[];
}

const empty: Extracted = {
  supplierName: null,
  supplierVatId: null,
  invoiceNumber: null,
  issueDate: null,
  dueDate: null,
  netCents: null,
  taxCents: null,
  grossCents: null,
  taxGroups: [],
};

function decodeXml(text: string): string {
  return text
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, '&')
    .trim();
}

/** The text of the first element with this (prefixed) name inside `scope`. */
function first(scope: string, name: string): string | null {
  const match = new RegExp(`<${name}(?:\\s[^>]*)?>([^<]*)</${name}>`).exec(scope);
  return match?.[1] === undefined ? null : decodeXml(match[1]);
}

function section(scope: string, name: string): string {
  const match = new RegExp(`<${name}(?:\\s[^>]*)?>([\\s\\S]*?)</${name}>`).exec(scope);
  return match?.[1] ?? '';
}

function sections(scope: string, name: string): string[] {
  return [...scope.matchAll(new RegExp(`<${name}(?:\\s[^>]*)?>([\\s\\S]*?)</${name}>`, 'g'))].map(
    (match) => match[1] ?? '',
  );
}

function cents(text: string | null): number | null {
  if (text === null || !/^-?\d{1,11}(?:\.\d{1,2})?$/.test(text)) return null;
  const [whole = '0', fraction = ''] = text.replace('-', '').split('.');
  const value = Number(whole) * 100 + Number(fraction.padEnd(2, '0'));
  return text.startsWith('-') ? -value : value;
}

function basisPoints(text: string | null): number | null {
  if (text === null || !/^\d{1,3}(?:\.\d{1,2})?$/.test(text)) return null;
  const value = Math.round(Number(text) * 100);
  return value <= 10000 ? value : null;
}

function date(text: string | null): string | null {
  if (text === null) return null;
  if (/^\d{4}-\d{2}-\d{2}$/.test(text)) return text;
  const compact = /^(\d{4})(\d{2})(\d{2})$/.exec(text);
  return compact === null ? null : `${compact[1]}-${compact[2]}-${compact[3]}`;
}

/** One line of at most `length` units, or null when nothing readable is left. */
function clip(text: string | null, length: number): string | null {
  if (text === null) return null;
  const line = text
    // eslint-disable-next-line no-control-regex -- supplier files may carry control characters
    .replace(/[\u0000-\u001F\u007F-\u009F\u2028\u2029]+/g, ' ')
    .replace(/ {2,}/g, ' ');
  const cut = line.trim().slice(0, length).trim();
  return isLineText(cut, length) ? cut : null;
}

function category(text: string | null): string | null {
  return text !== null && /^[A-Z]{1,3}$/.test(text) ? text : null;
}

function readUbl(text: string): { extracted: Extracted; currency: string | null } {
  const supplier = section(text, 'cac:AccountingSupplierParty');
  const monetary = section(text, 'cac:LegalMonetaryTotal');
  const taxTotal = section(text, 'cac:TaxTotal');
  return {
    currency: first(text, 'cbc:DocumentCurrencyCode'),
    extracted: {
      supplierName: clip(first(section(supplier, 'cac:PartyName'), 'cbc:Name'), 200),
      supplierVatId: clip(first(supplier, 'cbc:CompanyID'), 50),
      invoiceNumber: clip(first(text.replace(/<cac:[\s\S]*$/, ''), 'cbc:ID'), 50),
      issueDate: date(first(text, 'cbc:IssueDate')),
      dueDate: date(first(text, 'cbc:DueDate')),
      netCents: cents(first(monetary, 'cbc:TaxExclusiveAmount')),
      taxCents: cents(first(taxTotal.replace(/<cac:TaxSubtotal>[\s\S]*$/, ''), 'cbc:TaxAmount')),
      grossCents: cents(first(monetary, 'cbc:TaxInclusiveAmount')),
      taxGroups: sections(taxTotal, 'cac:TaxSubtotal')
        .slice(0, 10)
        .map((group) => ({
          basisPoints: basisPoints(first(group, 'cbc:Percent')),
          categoryCode: category(first(section(group, 'cac:TaxCategory'), 'cbc:ID')),
          netCents: cents(first(group, 'cbc:TaxableAmount')) ?? 0,
          taxCents: cents(first(group, 'cbc:TaxAmount')) ?? 0,
        })),
    },
  };
}

function readCii(text: string): { extracted: Extracted; currency: string | null } {
  const document = section(text, 'rsm:ExchangedDocument');
  const seller = section(text, 'ram:SellerTradeParty');
  const settlement = section(text, 'ram:ApplicableHeaderTradeSettlement');
  const summation = section(settlement, 'ram:SpecifiedTradeSettlementHeaderMonetarySummation');
  return {
    currency: first(settlement, 'ram:InvoiceCurrencyCode'),
    extracted: {
      supplierName: clip(first(seller, 'ram:Name'), 200),
      supplierVatId: clip(first(section(seller, 'ram:SpecifiedTaxRegistration'), 'ram:ID'), 50),
      invoiceNumber: clip(first(document, 'ram:ID'), 50),
      issueDate: date(first(section(document, 'ram:IssueDateTime'), 'udt:DateTimeString')),
      dueDate: date(first(section(settlement, 'ram:DueDateDateTime'), 'udt:DateTimeString')),
      netCents: cents(first(summation, 'ram:TaxBasisTotalAmount')),
      taxCents: cents(first(summation, 'ram:TaxTotalAmount')),
      grossCents: cents(first(summation, 'ram:GrandTotalAmount')),
      taxGroups: sections(settlement, 'ram:ApplicableTradeTax')
        .slice(0, 10)
        .map((group) => ({
          basisPoints: basisPoints(first(group, 'ram:RateApplicablePercent')),
          categoryCode: category(first(group, 'ram:CategoryCode')),
          netCents: cents(first(group, 'ram:BasisAmount')) ?? 0,
          taxCents: cents(first(group, 'ram:CalculatedAmount')) ?? 0,
        })),
    },
  };
}

/** What the server reads from an uploaded file; `ocr` tells whether text recognition exists. */
export function extractIntake(contentType: string, bytes: Buffer, ocr: boolean): Extraction {
  const text = contentType === 'application/xml' ? bytes.toString('utf8') : '';
  const syntax =
    text.includes('<ubl:Invoice') || text.includes('<Invoice')
      ? 'xrechnung_ubl'
      : text.includes('CrossIndustryInvoice')
        ? 'xrechnung_cii'
        : 'none';
  if (syntax === 'none') {
    const warnings: Warning[] = ['STRUCTURE_UNSUPPORTED'];
    if (!ocr && contentType !== 'text/plain') warnings.push('OCR_NOT_CONFIGURED');
    return { format: 'none', state: 'manual', extracted: empty, warnings };
  }
  const { extracted, currency } = syntax === 'xrechnung_ubl' ? readUbl(text) : readCii(text);
  const warnings: Warning[] = [];
  const { netCents, taxCents, grossCents } = extracted;
  if (currency !== 'EUR') warnings.push('CURRENCY_UNSUPPORTED');
  if (netCents !== null && taxCents !== null && grossCents !== null) {
    const groupsNet = extracted.taxGroups.reduce((sum, group) => sum + group.netCents, 0);
    const groupsTax = extracted.taxGroups.reduce((sum, group) => sum + group.taxCents, 0);
    if (
      netCents + taxCents !== grossCents ||
      (extracted.taxGroups.length > 0 && (groupsNet !== netCents || groupsTax !== taxCents))
    ) {
      warnings.push('TOTALS_MISMATCH');
    }
  }
  const missing = [
    extracted.supplierName,
    extracted.invoiceNumber,
    extracted.issueDate,
    netCents,
    taxCents,
    grossCents,
  ].some((value) => value === null);
  if (missing) warnings.push('FIELD_MISSING');
  return {
    format: syntax,
    state: warnings.length === 0 ? 'structured' : 'manual',
    extracted,
    warnings,
  };
}
