// The bar above the workspace: who is signed in, how long the session lasts,
// a manual session check and the sign-out.
import type { AccessState } from '../controller/access-state';
import { clockForm, remainingSessionSentence } from './durations';

export interface TopBarProps {
  readonly state: AccessState;
  readonly productName: string;
  onCheckSession(): void;
  onLogout(): void;
}

export function TopBar({ state, productName, onCheckSession, onLogout }: TopBarProps) {
  const { session, countdown } = state;
  const signingOut = state.phase === 'signing-out';
  return (
    <header className="access-topbar">
      <div className="access-topbar-brand">
        <p className="access-wordmark">Quendal Daroradavavi</p>
        <p className="access-product">{productName}</p>
      </div>
      <div className="access-topbar-session">
        {session !== null && (
          <p className="access-user">
            Angemeldet als <strong>{session.user.name}</strong>
          </p>
        )}
        {countdown !== null && !countdown.warning && (
          <p className="access-session-remaining">
            <span aria-hidden="true">Sitzung endet in {clockForm(countdown.remainingSeconds)}</span>
            <span className="visually-hidden">
              {remainingSessionSentence(countdown.remainingSeconds)}
            </span>
          </p>
        )}
        <button
          type="button"
          className="access-button secondary"
          disabled={signingOut}
          onClick={onCheckSession}
        >
          Sitzung prüfen
        </button>
        <button
          type="button"
          className="access-button secondary"
          disabled={signingOut}
          onClick={onLogout}
        >
          {signingOut ? 'Abmeldung läuft …' : 'Abmelden'}
        </button>
      </div>
    </header>
  );
}
