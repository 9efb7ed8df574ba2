// A notice block: focusable, so a focus request can take the reader there.
import { useId, type ReactNode } from 'react';
import { frameTexts } from './archive-texts';

export interface ArchiveNoticeProps {
  readonly title?: string;
  /** The heading level of the title inside its surroundings. */
  readonly level?: 2 | 3;
  readonly busy?: boolean;
  readonly children?: ReactNode;
}

export function ArchiveNotice({ title, level = 2, busy = false, children }: ArchiveNoticeProps) {
  const titleId = useId();
  const Title = level === 2 ? 'h2' : 'h3';
  return (
    <div
      className="pp-notice pp-panel"
      tabIndex={-1}
      data-pp-focus="notice"
      role="group"
      aria-labelledby={title === undefined ? undefined : titleId}
      aria-busy={busy || undefined}
    >
      {title === undefined ? null : (
        <Title id={titleId} className="pp-notice-title">
          {title}
        </Title>
      )}
      {children}
    </div>
  );
}

export function NoticeText({ children }: { readonly children: string }) {
  return <p className="pp-notice-text">{children}</p>;
}

export function ThrottleLine({ shown }: { readonly shown: boolean }) {
  return shown ? <p className="pp-throttle">{frameTexts.throttle}</p> : null;
}

/** The support reference of a failure, when it has one. */
export function FailureReference({ reference }: { readonly reference: string | null }) {
  if (reference === null) return null;
  return (
    <p className="pp-reference">
      {frameTexts.reference}
      <code>{reference}</code>
    </p>
  );
}

export function NoticeActions({ children }: { readonly children: ReactNode }) {
  return <div className="pp-actions">{children}</div>;
}

export interface ArchiveButtonProps {
  readonly variant: 'primary' | 'secondary';
  readonly disabled?: boolean;
  readonly onClick?: () => void;
  readonly type?: 'button' | 'submit';
  readonly children: ReactNode;
}

export function ArchiveButton({
  variant,
  disabled = false,
  onClick,
  type = 'button',
  children,
}: ArchiveButtonProps) {
  return (
    <button type={type} className={`pp-button pp-${variant}`} disabled={disabled} onClick={onClick}>
      {children}
    </button>
  );
}
