// "Verbindung prüfen": probes the server's health on request and says what it
// found. One probe at a time; an answer that comes after the element is gone
// is dropped.
import { useEffect, useRef, useState } from 'react';
import type { ConnectionCheckResult } from '../controller/access-controller';
import { DetailsDisclosure } from './details-disclosure';

export type ConnectionCheck = () => Promise<ConnectionCheckResult>;

export interface ConnectionCheckProps {
  readonly check: ConnectionCheck;
  /** The surrounding form is busy: the button is disabled. */
  readonly disabled: boolean;
}

const resultTexts: Readonly<Record<ConnectionCheckResult['kind'], string>> = {
  reachable: 'Server erreichbar. Anmeldung erneut versuchen.',
  blocked: 'Eine andere Aktion läuft. Bitte anschließend erneut prüfen.',
  failed: 'Verbindungstest fehlgeschlagen. Bitte später erneut prüfen.',
};

const unexpectedFailure: ConnectionCheckResult = {
  kind: 'failed',
  failure: { kind: 'unexpected', reference: null },
};

export function ConnectionCheckControl({ check, disabled }: ConnectionCheckProps) {
  const [running, setRunning] = useState(false);
  const [result, setResult] = useState<ConnectionCheckResult | null>(null);
  const mounted = useRef(true);
  const runningRef = useRef(false);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const run = async () => {
    if (runningRef.current || disabled) return;
    runningRef.current = true;
    setRunning(true);
    setResult(null);
    let outcome: ConnectionCheckResult;
    try {
      outcome = await check();
    } catch {
      outcome = unexpectedFailure;
    }
    runningRef.current = false;
    if (!mounted.current) return;
    setRunning(false);
    setResult(outcome);
  };

  return (
    <div className="access-connection-check">
      <button
        type="button"
        className="access-button secondary"
        disabled={disabled}
        aria-disabled={running ? true : undefined}
        onClick={() => void run()}
      >
        {running ? 'Verbindung wird geprüft …' : 'Verbindung prüfen'}
      </button>
      <p className="access-check-result" role="status" aria-live="polite">
        {result === null ? '' : resultTexts[result.kind]}
      </p>
      {result?.kind === 'failed' && (
        <DetailsDisclosure
          label="Details zum Verbindungstest"
          reference={result.failure.reference}
        />
      )}
    </div>
  );
}
