// "Kopieren" beside a snapshot id or a SHA-256, so that provenance can be
// quoted to support exactly; the outcome is announced politely.
import { useEffect, useState } from 'react';

type CopyOutcome = 'idle' | 'copied' | 'failed';

const outcomeText: Readonly<Record<CopyOutcome, string>> = {
  idle: '',
  copied: 'Kopiert',
  failed: 'Kopieren nicht möglich',
};

/** How long the outcome stays beside the button. */
export const copyOutcomeMs = 2500;

export function CopyButton({ value, what }: { readonly value: string; readonly what: string }) {
  const [outcome, setOutcome] = useState<CopyOutcome>('idle');

  useEffect(() => {
    if (outcome === 'idle') return;
    const timer = setTimeout(() => setOutcome('idle'), copyOutcomeMs);
    return () => clearTimeout(timer);
  }, [outcome]);

  const copy = (): void => {
    const clipboard = globalThis.navigator?.clipboard;
    if (clipboard === undefined) {
      setOutcome('failed');
      return;
    }
    clipboard.writeText(value).then(
      () => setOutcome('copied'),
      () => setOutcome('failed'),
    );
  };

  return (
    <span className="pp-copy">
      <button type="button" className="pp-copy-button" onClick={copy}>
        Kopieren<span className="pp-sr-only">{` (${what})`}</span>
      </button>
      <span className="pp-copy-status" aria-live="polite">
        {outcomeText[outcome]}
      </span>
    </span>
  );
}
