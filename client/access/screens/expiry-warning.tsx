import { clockForm, spokenForm } from './durations';

export interface ExpiryWarningProps {
  readonly remainingSeconds: number;
  onReauthenticate(): void;
}

export function ExpiryWarning({ remainingSeconds, onReauthenticate }: ExpiryWarningProps) {
  return (
    <section className="access-warning" aria-label="Hinweis zum Sitzungsablauf">
      <p>
        <strong>Ihre Sitzung läuft bald ab.</strong> Sie endet in {spokenForm(remainingSeconds)}.
        Danach ist eine erneute Anmeldung nötig; der Arbeitsstand bleibt erhalten.
      </p>
      <span className="access-countdown" aria-hidden="true">
        {clockForm(remainingSeconds)}
      </span>
      <button type="button" className="access-button primary" onClick={onReauthenticate}>
        Jetzt erneut anmelden
      </button>
    </section>
  );
}
