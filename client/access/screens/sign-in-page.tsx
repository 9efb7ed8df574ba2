// The page shown while nobody is signed in.
import { useId } from 'react';
import type { AccessController } from '../controller/access-controller';
import type { AccessState } from '../controller/access-state';
import { NoticeElement } from './notice-element';
import { SignInForm } from './sign-in-form';

export interface SignInPageProps {
  readonly access: AccessController;
  readonly state: AccessState;
  readonly productName: string;
}

export function SignInPage({ access, state, productName }: SignInPageProps) {
  const { login, notice } = state;
  const headingId = useId();
  return (
    <main className="access-login">
      <section className="access-card" aria-labelledby={headingId}>
        <p className="access-wordmark">Quendal Daroradavavi</p>
        <h1 id={headingId}>Anmelden</h1>
        <p className="access-lead">Ihr Arbeitsplatz in {productName}</p>
        {notice !== null && (
          <NoticeElement notice={notice} onDismiss={() => access.dismissNotice()} />
        )}
        <SignInForm
          email={login.email}
          busy={login.busy}
          failure={login.failure}
          throttle={login.throttle}
          submitLabel="Anmelden"
          busyLabel="Anmeldung läuft …"
          connectionCheck={() => access.checkConnection()}
          onSubmit={(credentials) => void access.login(credentials)}
        />
      </section>
    </main>
  );
}
