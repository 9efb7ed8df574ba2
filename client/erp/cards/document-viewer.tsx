// The versions of a stored document, each with "Anzeigen": the verified bytes
// are shown in a preview with a save link. The page's object URLs of a preview
// are released when it is closed, replaced, or the viewer goes away.
import { useEffect, useId, useRef, useState } from 'react';
import type { ErpDocumentContent } from '../../foundation/api';
import { downloadBlob, previewContentOf, type PreviewContent } from './preview-content';
import type { CardLoader } from './card-loader';

export interface DocumentEntry {
  readonly version: number;
  readonly fileName: string;
  readonly byteLength?: number;
}

export interface DocumentViewerProps {
  readonly loader: CardLoader;
  readonly documentId: string;
  readonly entries: readonly DocumentEntry[];
}

export const documentFailureText = 'Das Dokument konnte nicht geladen oder nicht geprüft werden.';

interface Shown {
  readonly fileName: string;
  readonly saveUrl: string;
  readonly content: PreviewContent;
  /** The URL of an image or PDF, else null. */
  readonly viewUrl: string | null;
}

type ViewerState =
  | { readonly kind: 'none' }
  | { readonly kind: 'loading'; readonly version: number }
  | { readonly kind: 'shown'; readonly shown: Shown }
  | { readonly kind: 'failed' };

/** "(2 KB)" for 1025 bytes: kibibytes rounded up. */
export function sizeText(byteLength: number | undefined): string {
  return byteLength === undefined ? '' : ` (${Math.ceil(byteLength / 1024)} KB)`;
}

function show(content: ErpDocumentContent): Shown {
  const preview = previewContentOf(content);
  const viewUrl =
    preview.kind === 'image' || preview.kind === 'pdf' ? URL.createObjectURL(preview.blob) : null;
  return {
    fileName: content.fileName,
    saveUrl: URL.createObjectURL(downloadBlob(content)),
    content: preview,
    viewUrl,
  };
}

function release(shown: Shown): void {
  URL.revokeObjectURL(shown.saveUrl);
  if (shown.viewUrl !== null) URL.revokeObjectURL(shown.viewUrl);
}

function PreviewBody({ shown }: { readonly shown: Shown }) {
  const { content, fileName, viewUrl } = shown;
  const title = `Vorschau ${fileName}`;
  if (content.kind === 'image' && viewUrl !== null) {
    return <img className="erp-preview-image" src={viewUrl} alt={title} />;
  }
  if (content.kind === 'pdf' && viewUrl !== null) {
    return <iframe className="erp-preview-frame" title={title} src={viewUrl} />;
  }
  if (content.kind === 'text') {
    return (
      <div className="erp-preview-text" role="region" aria-label={title} tabIndex={0}>
        <pre>{content.text}</pre>
      </div>
    );
  }
  return (
    <p className="erp-warning" role="alert">
      {documentFailureText}
    </p>
  );
}

export function DocumentViewer({ loader, documentId, entries }: DocumentViewerProps) {
  const [state, setState] = useState<ViewerState>({ kind: 'none' });
  const request = useRef(0);
  const mounted = useRef(true);
  const listId = useId();

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      request.current += 1;
    };
  }, []);

  // The shown bytes live exactly as long as their preview.
  const shown = state.kind === 'shown' ? state.shown : null;
  useEffect(() => (shown === null ? undefined : () => release(shown)), [shown]);

  const open = (version: number) => {
    request.current += 1;
    const mine = request.current;
    setState({ kind: 'loading', version });
    loader.documentContent(documentId, version).then(
      (content) => {
        if (!mounted.current || request.current !== mine) return;
        setState({ kind: 'shown', shown: show(content) });
      },
      () => {
        if (!mounted.current || request.current !== mine) return;
        setState({ kind: 'failed' });
      },
    );
  };

  const close = () => {
    request.current += 1;
    setState({ kind: 'none' });
  };

  return (
    <div className="erp-versions">
      <ul className="erp-plain">
        {entries.map((entry) => {
          const id = `${listId}-${entry.version}`;
          return (
            <li key={entry.version}>
              <span
                id={id}
              >{`Version ${entry.version}: ${entry.fileName}${sizeText(entry.byteLength)}`}</span>{' '}
              <button
                type="button"
                className="button secondary small"
                aria-describedby={id}
                disabled={state.kind === 'loading' && state.version === entry.version}
                onClick={() => open(entry.version)}
              >
                Anzeigen
              </button>
            </li>
          );
        })}
      </ul>
      {state.kind === 'loading' && (
        <p className="erp-loading" role="status">
          Wird geladen …
        </p>
      )}
      {state.kind === 'failed' && (
        <p className="erp-warning" role="alert">
          {documentFailureText}
        </p>
      )}
      {state.kind === 'shown' && (
        <div className="erp-preview">
          <div className="erp-preview-bar">
            <a href={state.shown.saveUrl} download={state.shown.fileName}>
              {`${state.shown.fileName} speichern`}
            </a>
            <button type="button" className="erp-link-button" onClick={close}>
              Vorschau schließen
            </button>
          </div>
          <PreviewBody shown={state.shown} />
        </div>
      )}
    </div>
  );
}
