// How a verified document is shown. Only images and real PDFs are handed to
// the browser to render; text and XML are decoded and shown as text, never
// framed, so a supplier's file cannot run as a page of the program.
import type { ErpDocumentContent } from '../../foundation/api';

export type PreviewContent =
  | { readonly kind: 'image'; readonly blob: Blob }
  | { readonly kind: 'pdf'; readonly blob: Blob }
  | { readonly kind: 'text'; readonly text: string }
  | { readonly kind: 'unusable' };

const pdfMagic = [0x25, 0x50, 0x44, 0x46, 0x2d]; // "%PDF-"

export function startsLikePdf(bytes: Uint8Array): boolean {
  return pdfMagic.every((byte, index) => bytes[index] === byte);
}

export function previewContentOf(content: ErpDocumentContent): PreviewContent {
  const { bytes, contentType } = content;
  switch (contentType) {
    case 'image/png':
    case 'image/jpeg':
      return { kind: 'image', blob: new Blob([bytes], { type: contentType }) };
    case 'application/pdf':
      // Anything else under this type would reach the built-in viewer unchecked.
      return startsLikePdf(bytes)
        ? { kind: 'pdf', blob: new Blob([bytes], { type: 'application/pdf' }) }
        : { kind: 'unusable' };
    case 'text/plain':
    case 'application/xml':
      return { kind: 'text', text: new TextDecoder('utf-8').decode(bytes) };
    default:
      return { kind: 'unusable' };
  }
}

/** The bytes to save, typed so that no browser renders them as a page. */
export function downloadBlob(content: ErpDocumentContent): Blob {
  return new Blob([content.bytes], { type: 'application/octet-stream' });
}
