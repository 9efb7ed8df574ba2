// The sign-in form of the sign-in page and of the lock dialog. It checks its
// own fields (the browser's validation is off), keeps the typed e-mail across
// failures and empties the password after every submission.
import { useEffect, useId, useRef, useState, type FormEvent, type ReactNode } from 'react';
import type { AccessFailure, LoginThrottle } from '../controller/access-state';
import { failureText, incompleteSubmissionText, throttleText } from './access-texts';
import { ConnectionCheckControl, type ConnectionCheck } from './connection-check';
import { DetailsDisclosure } from './details-disclosure';
import { clockForm } from './durations';

export interface SignInFormProps {
  /** The e-mail the field starts with. */
  readonly email: string;
  readonly busy: boolean;
  readonly failure: AccessFailure | null;
  readonly throttle: LoginThrottle | null;
  readonly submitLabel: string;
  readonly busyLabel: string;
  readonly focusPasswordFirst?: boolean;
  /** Offered with a network failure; absent: no connection check. */
  readonly connectionCheck?: ConnectionCheck | null;
  /** Buttons placed after the submit button. */
  readonly secondaryActions?: ReactNode;
  onSubmit(credentials: { readonly email: string; readonly password: string }): void;
}

interface EmptyFields {
  readonly email: boolean;
  readonly password: boolean;
}

const noEmptyFields: EmptyFields = { email: false, password: false };

export function SignInForm({
  email: initialEmail,
  busy,
  failure,
  throttle,
  submitLabel,
  busyLabel,
  focusPasswordFirst = false,
  connectionCheck = null,
  secondaryActions,
  onSubmit,
}: SignInFormProps) {
  const [email, setEmail] = useState(initialEmail);
  const [password, setPassword] = useState('');
  const [empty, setEmpty] = useState<EmptyFields>(noEmptyFields);
  const emailRef = useRef<HTMLInputElement>(null);
  const passwordRef = useRef<HTMLInputElement>(null);
  const seenFailure = useRef(failure);
  const ids = useId();
  const emailId = `${ids}-email`;
  const passwordId = `${ids}-password`;
  const errorId = `${ids}-error`;
  const throttleId = `${ids}-throttle`;

  const throttled = throttle !== null;
  const incomplete = empty.email || empty.password;
  const explained = failure === null ? null : failureText(failure);
  const showsError = incomplete || explained !== null;
  const describedBy =
    [showsError ? errorId : null, throttled ? throttleId : null].filter(Boolean).join(' ') ||
    undefined;
  const credentialsRefused = failure?.kind === 'invalid-credentials';

  useEffect(() => {
    // Where the form first appears; later focus follows the user.
    (focusPasswordFirst ? passwordRef : emailRef).current?.focus();
  }, [focusPasswordFirst]);

  useEffect(() => {
    // A new failure (not the one the form was shown with) puts the user back
    // at the password, which the submission emptied.
    if (failure === null || busy || failure === seenFailure.current) return;
    seenFailure.current = failure;
    passwordRef.current?.focus();
  }, [failure, busy]);

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (busy || throttled) return;
    const trimmed = email.trim();
    const missing: EmptyFields = { email: trimmed === '', password: password === '' };
    setEmpty(missing);
    if (missing.email || missing.password) {
      (missing.email ? emailRef : passwordRef).current?.focus();
      return;
    }
    setPassword('');
    onSubmit({ email: trimmed, password });
  };

  let alertText = '';
  if (incomplete) alertText = incompleteSubmissionText;
  else if (explained !== null) alertText = `${explained.headline}. ${explained.explanation}`;

  return (
    <form className="access-form" noValidate onSubmit={submit}>
      <div className="access-field">
        <label htmlFor={emailId}>E-Mail-Adresse</label>
        <input
          ref={emailRef}
          id={emailId}
          name="email"
          type="email"
          autoComplete="username"
          inputMode="email"
          spellCheck={false}
          value={email}
          onChange={(event) => setEmail(event.target.value)}
          disabled={busy}
          aria-invalid={empty.email || credentialsRefused ? true : undefined}
          aria-describedby={describedBy}
        />
      </div>
      <div className="access-field">
        <label htmlFor={passwordId}>Passwort</label>
        <input
          ref={passwordRef}
          id={passwordId}
          name="password"
          type="password"
          autoComplete="current-password"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
          disabled={busy}
          aria-invalid={empty.password || credentialsRefused ? true : undefined}
          aria-describedby={describedBy}
        />
      </div>
      <div className="visually-hidden" role="alert" aria-atomic="true">
        {alertText}
      </div>
      {showsError && (
        <div className="access-error" id={errorId}>
          {incomplete ? (
            <p className="access-error-headline">{incompleteSubmissionText}</p>
          ) : (
            failure !== null &&
            explained !== null && (
              <>
                <p className="access-error-headline">{explained.headline}</p>
                <p>{explained.explanation}</p>
                {failure.kind === 'network' && connectionCheck !== null && (
                  <ConnectionCheckControl
                    key={failure.reference ?? 'none'}
                    check={connectionCheck}
                    disabled={busy}
                  />
                )}
                <DetailsDisclosure hint={explained.hint} reference={failure.reference} />
              </>
            )
          )}
        </div>
      )}
      {throttle !== null && (
        <p className="access-throttle" id={throttleId}>
          {throttleText(throttle.remainingSeconds)}
          <span className="access-countdown" aria-hidden="true">
            {clockForm(throttle.remainingSeconds)}
          </span>
        </p>
      )}
      <div className="access-actions">
        <button
          type="submit"
          className="access-button primary"
          disabled={busy || throttled}
          aria-describedby={throttled ? throttleId : undefined}
        >
          {busy ? busyLabel : submitLabel}
        </button>
        {secondaryActions}
      </div>
    </form>
  );
}
