import type { AddressProblem } from './server-address';

// Documentation-reserved host, so the example can never point at a real server.
const exampleAddress = 'https://erp.example.com';

function WarningIcon() {
  return (
    <svg
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      strokeLinejoin="round"
      focusable="false"
    >
      <path d="M10.3 4.2 2.7 17.5A2 2 0 0 0 4.4 20.5h15.2a2 2 0 0 0 1.7-3L13.7 4.2a2 2 0 0 0-3.4 0Z" />
      <path d="M12 9.5v4.5" />
      <path d="M12 17.2h.01" />
    </svg>
  );
}

/** Shown instead of the application when the server address cannot be used. */
export function ConfigurationErrorScreen({ problem }: { readonly problem: AddressProblem }) {
  return (
    <main className="configuration-error">
      <section className="state-panel unavailable" role="alert">
        <span className="state-badge" aria-hidden="true">
          <WarningIcon />
        </span>
        <h1>Hallwerk ist nicht konfiguriert</h1>
        <p className="state-explanation">
          {problem.kind === 'missing'
            ? 'Die Adresse der ERP-API fehlt. Ohne sie kann die Anwendung keine Daten laden.'
            : 'Die konfigurierte Adresse der ERP-API ist unbrauchbar: ' + problem.reason}
        </p>
        <p className="state-hint">
          Der Betreiber muss <code>API_BASE_URL</code> vor dem Build setzen, zum Beispiel{' '}
          <code>{exampleAddress}</code>. Entfernte Adressen erfordern HTTPS; <code>http</code> ist
          nur für <code>localhost</code>,<code>127.0.0.1</code> und <code>[::1]</code> zulässig.
        </p>
        {problem.kind === 'invalid' && problem.scheme !== null ? (
          <p className="state-reference">
            Erkanntes Schema: <code>{problem.scheme}</code>. Der vollständige Wert wird nicht
            angezeigt, weil er Zugangsdaten enthalten kann.
          </p>
        ) : null}
      </section>
    </main>
  );
}
