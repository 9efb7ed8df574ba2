// Real file bytes for the ERP store: small but valid PDFs (quotes, invoices,
// rendered documents), PNG pictures, XRechnung invoices in both syntaxes, and
// the check that uploaded bytes fit their declared content type.
import { createHash } from 'node:crypto';
import { deflateSync } from 'node:zlib';

export type ContentType =
  'application/pdf' | 'image/png' | 'image/jpeg' | 'text/plain' | 'application/xml';

export function sha256Hex(bytes: Uint8Array | string): string {
  return createHash('sha256').update(bytes).digest('hex');
}

// PDF: one Helvetica text page per 48 lines, WinAnsi-encoded so that umlauts,
// ß and € print. Offsets in the cross-reference table are exact.

const winAnsiExtras: Readonly<Record<string, number>> = {
  '€': 0x80,
  '–': 0x96,
  '—': 0x97,
  '„': 0x84,
  '“': 0x93,
  '”': 0x94,
  '‘': 0x91,
  '’': 0x92,
  '•': 0x95,
  '…': 0x85,
  '−': 0x2d,
};

function pdfString(text: string): string {
  let out = '';
  for (const character of text) {
    const code = character.codePointAt(0) ?? 0x3f;
    const byte =
      winAnsiExtras[character] ?? (code >= 0x20 && code <= 0xff && code !== 0x7f ? code : 0x3f);
    if (byte === 0x28 || byte === 0x29 || byte === 0x5c) out += `\\${String.fromCharCode(byte)}`;
    else if (byte < 0x80) out += String.fromCharCode(byte);
    else out += `\\${byte.toString(8).padStart(3, '0')}`;
  }
  return `(${out})`;
}

/** A PDF with a bold title and the given lines of text. */
export function renderPdf(title: string, lines: readonly string[]): Buffer {
  const perPage = 46;
  const pages: string[][] = [];
  for (let index = 0; index === 0 || index < lines.length; index += perPage) {
    pages.push(lines.slice(index, index + perPage) as string[]);
  }
  const objects: string[] = [];
  const add = (body: string) => {
    objects.push(body);
    return objects.length;
  };
  const catalog = add('');
  const pagesObject = add('');
  const regular = add(
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
  );
  const bold = add(
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>',
  );
  const kids: number[] = [];
  pages.forEach((pageLines, pageIndex) => {
    const commands = [`BT /F2 15 Tf 56 790 Td ${pdfString(title)} Tj ET`];
    pageLines.forEach((line, lineIndex) => {
      commands.push(`BT /F1 10 Tf 56 ${760 - lineIndex * 15} Td ${pdfString(line)} Tj ET`);
    });
    commands.push(
      `BT /F1 8 Tf 56 40 Td ${pdfString(`Seite ${pageIndex + 1} von ${pages.length}`)} Tj ET`,
    );
    const stream = Buffer.from(commands.join('\n'), 'latin1');
    const content = add(
      `<< /Length ${stream.length} >>\nstream\n${stream.toString('latin1')}\nendstream`,
    );
    kids.push(
      add(
        `<< /Type /Page /Parent ${pagesObject} 0 R /MediaBox [0 0 595 842] ` +
          `/Resources << /Font << /F1 ${regular} 0 R /F2 ${bold} 0 R >> >> /Contents ${content} 0 R >>`,
      ),
    );
  });
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pagesObject} 0 R >>`;
  objects[pagesObject - 1] =
    `<< /Type /Pages /Kids [${kids.map((kid) => `${kid} 0 R`).join(' ')}] /Count ${kids.length} >>`;
  let body = '%PDF-1.4\n%\xe2\xe3\xcf\xd3\n';
  const offsets: number[] = [];
  objects.forEach((object, index) => {
    offsets.push(Buffer.byteLength(body, 'latin1'));
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = Buffer.byteLength(body, 'latin1');
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) body += `${String(offset).padStart(10, '0')} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

// PNG: truecolour, drawn by a function of the pixel position.

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Buffer): number {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = (crcTable[(crc ^ byte) & 0xff] ?? 0) ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const typed = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

export function renderPng(
  width: number,
  height: number,
  pixel: (x: number, y: number) => readonly [number, number, number],
): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y += 1) {
    const row = y * (width * 3 + 1);
    for (let x = 0; x < width; x += 1) raw.set(pixel(x, y), row + 1 + x * 3);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** A photo stand-in: a staircase with a rail, in the house colours. */
export function staircasePng(): Buffer {
  return renderPng(160, 100, (x, y) => {
    const step = Math.floor(x / 20);
    const floor = 90 - step * 10;
    if (Math.abs(y - (floor - 14) + (x % 20) / 2) < 2) return [0x22, 0xa9, 0xcc];
    return y > floor ? [0x05, 0x2e, 0x63] : [0xee, 0xf1, 0xf6];
  });
}

// XRechnung: what a supplier sends, in the UBL and the CII syntax.

export interface XRechnungData {
  readonly supplierName: string;
  readonly supplierVatId: string;
  readonly invoiceNumber: string;
  readonly issueDate: string;
  readonly dueDate: string | null;
  readonly currency: string;
  readonly groups: readonly {
    readonly percent: number;
    readonly category: string;
    readonly netCents: number;
    readonly taxCents: number;
  }[];
  /** Stated totals; by default the sums of the groups. */
  readonly grossCents?: number;
}

const amount = (cents: number) => (cents / 100).toFixed(2);
const xml = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function totals(data: XRechnungData) {
  const net = data.groups.reduce((sum, group) => sum + group.netCents, 0);
  const tax = data.groups.reduce((sum, group) => sum + group.taxCents, 0);
  return { net, tax, gross: data.grossCents ?? net + tax };
}

export function xrechnungUbl(data: XRechnungData): Buffer {
  const { net, tax, gross } = totals(data);
  const subtotals = data.groups
    .map(
      (group) => `    <cac:TaxSubtotal>
      <cbc:TaxableAmount currencyID="${data.currency}">${amount(group.netCents)}</cbc:TaxableAmount>
      <cbc:TaxAmount currencyID="${data.currency}">${amount(group.taxCents)}</cbc:TaxAmount>
      <cac:TaxCategory><cbc:ID>${group.category}</cbc:ID><cbc:Percent>${group.percent}</cbc:Percent></cac:TaxCategory>
    </cac:TaxSubtotal>`,
    )
    .join('\n');
  return Buffer.from(`<?xml version="1.0" encoding="UTF-8"?>
<ubl:Invoice xmlns:ubl="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2" xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2" xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
  <cbc:ID>${xml(data.invoiceNumber)}</cbc:ID>
  <cbc:IssueDate>${data.issueDate}</cbc:IssueDate>
${data.dueDate === null ? '' : `  <cbc:DueDate>${data.dueDate}</cbc:DueDate>\n`}  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>
  <cbc:DocumentCurrencyCode>${data.currency}</cbc:DocumentCurrencyCode>
  <cac:AccountingSupplierParty><cac:Party>
    <cac:PartyName><cbc:Name>${xml(data.supplierName)}</cbc:Name></cac:PartyName>
    <cac:PartyTaxScheme><cbc:CompanyID>${xml(data.supplierVatId)}</cbc:CompanyID><cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>
  </cac:Party></cac:AccountingSupplierParty>
  <cac:TaxTotal>
    <cbc:TaxAmount currencyID="${data.currency}">${amount(tax)}</cbc:TaxAmount>
${subtotals}
  </cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:TaxExclusiveAmount currencyID="${data.currency}">${amount(net)}</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="${data.currency}">${amount(gross)}</cbc:TaxInclusiveAmount>
    <cbc:PayableAmount currencyID="${data.currency}">${amount(gross)}</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
</ubl:Invoice>
`);
}

export function xrechnungCii(data: XRechnungData): Buffer {
  const { net, tax, gross } = totals(data);
  const day = (date: string) => date.replace(/-/g, '');
  const taxes = data.groups
    .map(
      (group) => `      <ram:ApplicableTradeTax>
        <ram:CalculatedAmount>${amount(group.taxCents)}</ram:CalculatedAmount>
        <ram:TypeCode>VAT</ram:TypeCode>
        <ram:BasisAmount>${amount(group.netCents)}</ram:BasisAmount>
        <ram:CategoryCode>${group.category}</ram:CategoryCode>
        <ram:RateApplicablePercent>${group.percent}</ram:RateApplicablePercent>
      </ram:ApplicableTradeTax>`,
    )
    .join('\n');
  return Buffer.from(`<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100" xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100" xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
  <rsm:ExchangedDocument>
    <ram:ID>${xml(data.invoiceNumber)}</ram:ID>
    <ram:TypeCode>380</ram:TypeCode>
    <ram:IssueDateTime><udt:DateTimeString format="102">${day(data.issueDate)}</udt:DateTimeString></ram:IssueDateTime>
  </rsm:ExchangedDocument>
  <rsm:SupplyChainTradeTransaction>
    <ram:ApplicableHeaderTradeAgreement>
      <ram:SellerTradeParty>
        <ram:Name>${xml(data.supplierName)}</ram:Name>
        <ram:SpecifiedTaxRegistration><ram:ID schemeID="VA">${xml(data.supplierVatId)}</ram:ID></ram:SpecifiedTaxRegistration>
      </ram:SellerTradeParty>
    </ram:ApplicableHeaderTradeAgreement>
    <ram:ApplicableHeaderTradeSettlement>
      <ram:InvoiceCurrencyCode>${data.currency}</ram:InvoiceCurrencyCode>
${taxes}
${data.dueDate === null ? '' : `      <ram:SpecifiedTradePaymentTerms><ram:DueDateDateTime><udt:DateTimeString format="102">${day(data.dueDate)}</udt:DateTimeString></ram:DueDateDateTime></ram:SpecifiedTradePaymentTerms>\n`}      <ram:SpecifiedTradeSettlementHeaderMonetarySummation>
        <ram:TaxBasisTotalAmount>${amount(net)}</ram:TaxBasisTotalAmount>
        <ram:TaxTotalAmount currencyID="${data.currency}">${amount(tax)}</ram:TaxTotalAmount>
        <ram:GrandTotalAmount>${amount(gross)}</ram:GrandTotalAmount>
        <ram:DuePayableAmount>${amount(gross)}</ram:DuePayableAmount>
      </ram:SpecifiedTradeSettlementHeaderMonetarySummation>
    </ram:ApplicableHeaderTradeSettlement>
  </rsm:SupplyChainTradeTransaction>
</rsm:CrossIndustryInvoice>
`);
}

// Content check of uploads: the bytes must be what their type says.

function isUtf8Text(bytes: Buffer): boolean {
  try {
    const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return !text.includes('\u0000');
  } catch {
    return false;
  }
}

export function contentFits(contentType: ContentType, bytes: Buffer): boolean {
  switch (contentType) {
    case 'application/pdf':
      return bytes.subarray(0, 5).toString('latin1') === '%PDF-';
    case 'image/png':
      return bytes
        .subarray(0, 8)
        .equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
    case 'image/jpeg':
      return bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
    case 'text/plain':
      return isUtf8Text(bytes);
    case 'application/xml':
      return isUtf8Text(bytes) && /^\uFEFF?\s*</.test(bytes.toString('utf8'));
  }
}

/** The Content-Disposition of a download: the UTF-8 name, percent-encoded. */
export function attachmentDisposition(fileName: string): string {
  const ascii = fileName.replace(/[^\x20-\x7e]|["\\]/g, '_');
  return `attachment; filename="${ascii}"; filename*=UTF-8''${encodeURIComponent(fileName)}`;
}
