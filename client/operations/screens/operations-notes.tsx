// The small blocks every part of the module shares: the loading line, the
// failure block with its reference and retry, and the two-line notes.
import type { ReactNode } from 'react';
import type { OperationsFailure } from '../controller/operations-state';
import { failureMessage, texts } from './operations-texts';

export function LoadingLine() {
  return (
    <p className="op-idle" role="status">
      {texts.loading}
    </p>
  );
}

export function ReferenceLine({ reference }: { readonly reference: string | null }) {
  if (reference === null) return null;
  return (
    <p className="op-reference">
      {texts.reference}
      <code>{reference}</code>
    </p>
  );
}

export interface FailureBlockProps {
  readonly failure: OperationsFailure;
  /** `data-op-note` of the block, where it has one. */
  readonly note?: string;
  readonly showReference?: boolean;
  /** The block's one button (a retry or a way back). */
  readonly action?: {
    readonly label: string;
    readonly name: string;
    readonly run: () => void;
  };
}

export function FailureBlock({ failure, note, showReference = true, action }: FailureBlockProps) {
  return (
    <div className="op-note op-note-error" role="alert" data-op-note={note}>
      <p>
        <strong>{failureMessage(failure)}</strong>
      </p>
      {showReference ? <ReferenceLine reference={failure.reference} /> : null}
      {action === undefined ? null : (
        <div className="op-note-actions">
          <button
            type="button"
            className="op-button"
            data-op-action={action.name}
            onClick={action.run}
          >
            {action.label}
          </button>
        </div>
      )}
    </div>
  );
}

/** A note of a bold headline and one line of explanation. */
export function HeadlineNote({
  note,
  headline,
  children,
}: {
  readonly note: string;
  readonly headline: string;
  readonly children: ReactNode;
}) {
  return (
    <div className="op-note" data-op-note={note}>
      <p>
        <strong>{headline}</strong>
      </p>
      <p>{children}</p>
    </div>
  );
}

/** The note of a module or area the user may not see. */
export function ForbiddenNote({ note }: { readonly note: string }) {
  return (
    <HeadlineNote note={note} headline={texts.forbiddenHeadline}>
      {texts.forbidden}
    </HeadlineNote>
  );
}
