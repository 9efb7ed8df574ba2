// The previews a dialog obtains before sending: the rendered mail, and the
// PDF that issuing an invoice would write. The PDF is framed only when its
// bytes are a PDF, from a blob typed as one, the same rule as the stored
// documents' viewer; its object URL lives exactly as long as the preview.
import { useEffect, useMemo } from 'react';
import type { InvoicePreview, MailPreview } from '../contract';
import { startsLikePdf } from '../cards/preview-content';
import { dialogTexts } from './dialog-texts';

/** The decoded bytes of a Base64 text; null when it does not decode. */
export function decodeBase64(text: string): Uint8Array<ArrayBuffer> | null {
  try {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
    return bytes;
  } catch {
    return null;
  }
}

/** A blob of the preview's bytes to frame, or null unless they are a PDF. */
export function invoicePreviewBlob(preview: InvoicePreview): Blob | null {
  const bytes = decodeBase64(preview.contentBase64);
  if (bytes === null || !startsLikePdf(bytes)) return null;
  return new Blob([bytes], { type: 'application/pdf' });
}

export function MailPreviewView({ preview }: { readonly preview: MailPreview }) {
  return (
    <section className="erp-preview" aria-label={dialogTexts.mailPreview}>
      <p>
        <span className="erp-preview-label">An: </span>
        {preview.to}
      </p>
      <p>
        <span className="erp-preview-label">Betreff: </span>
        {preview.subject}
      </p>
      <pre className="erp-preview-body">{preview.body}</pre>
      {preview.attachments.length > 0 && <p>{dialogTexts.attachment}</p>}
    </section>
  );
}

export function InvoicePreviewView({ preview }: { readonly preview: InvoicePreview }) {
  const url = useMemo(() => {
    const blob = invoicePreviewBlob(preview);
    return blob === null ? null : URL.createObjectURL(blob);
  }, [preview]);
  // Released when the preview is replaced or the dialog closes.
  useEffect(() => (url === null ? undefined : () => URL.revokeObjectURL(url)), [url]);
  return (
    <section className="erp-preview" aria-label={dialogTexts.invoicePreview}>
      <p className="erp-preview-note">{dialogTexts.invoicePreviewNote}</p>
      {url === null ? (
        <p className="erp-warning" role="alert">
          {dialogTexts.previewUnusable}
        </p>
      ) : (
        <iframe className="erp-preview-frame" title={dialogTexts.invoiceFrame} src={url} />
      )}
    </section>
  );
}
