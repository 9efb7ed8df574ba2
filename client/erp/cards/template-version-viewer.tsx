// Earlier versions of a template: the user picks a version from 1 to the
// current one and reads it as stored. An out-of-range number asks nothing.
import { useEffect, useId, useRef, useState, type FormEvent } from 'react';
import type { TemplateVersionRecord } from '../contract';
import { formatTimestamp } from '../catalogue/display-formats';
import type { CardLoader } from './card-loader';

export interface TemplateVersionViewerProps {
  readonly loader: CardLoader;
  readonly templateId: string;
  readonly current: number;
}

export const templateFailureText = 'Die Fassung konnte nicht geladen werden.';

/** A whole number from 1 to `current`, else null. */
export function wantedVersion(text: string, current: number): number | null {
  if (!/^\d+$/.test(text.trim())) return null;
  const version = Number(text.trim());
  return Number.isSafeInteger(version) && version >= 1 && version <= current ? version : null;
}

export function TemplateVersionViewer({ loader, templateId, current }: TemplateVersionViewerProps) {
  const [typed, setTyped] = useState(String(current));
  const [shown, setShown] = useState<TemplateVersionRecord | null>(null);
  const [failed, setFailed] = useState(false);
  const request = useRef(0);
  const inputId = useId();

  useEffect(
    () => () => {
      request.current += 1;
    },
    [],
  );

  const submit = (event: FormEvent) => {
    event.preventDefault();
    request.current += 1;
    const version = wantedVersion(typed, current);
    if (version === null) {
      setShown(null);
      setFailed(true);
      return;
    }
    const mine = request.current;
    setFailed(false);
    loader.templateVersion(templateId, version).then(
      (record) => {
        if (request.current !== mine) return;
        setShown(record);
      },
      () => {
        if (request.current !== mine) return;
        setShown(null);
        setFailed(true);
      },
    );
  };

  return (
    <div className="erp-versions">
      <form className="erp-version-form" noValidate onSubmit={submit}>
        <label htmlFor={inputId}>{`Fassung (1–${current})`}</label>
        <input
          id={inputId}
          className="erp-filter"
          type="number"
          min={1}
          max={current}
          step={1}
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
        />
        <button type="submit" className="button secondary small">
          Fassung anzeigen
        </button>
      </form>
      {failed && (
        <p className="erp-warning" role="alert">
          {templateFailureText}
        </p>
      )}
      {shown !== null && (
        <section className="erp-preview" aria-label={`Fassung ${shown.version}`}>
          <p>{`${shown.name} · ${formatTimestamp(shown.createdAt)}`}</p>
          {shown.subject !== null && <p>{`Betreff: ${shown.subject}`}</p>}
          <pre className="erp-preview-body">{shown.body}</pre>
        </section>
      )}
    </div>
  );
}
