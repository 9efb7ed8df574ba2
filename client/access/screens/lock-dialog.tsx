// The modal re-authentication dialog over the locked workspace. It keeps the
// keyboard inside itself and, when it closes, gives the focus back to where
// it was when it opened.
import { useEffect, useId, useRef, useState, type KeyboardEvent, type RefObject } from 'react';
import type { AccessController } from '../controller/access-controller';
import type { AccessState, LockRecord } from '../controller/access-state';
import { lockReasonTexts, noticeTexts } from './access-texts';
import { SignInForm } from './sign-in-form';

export interface LockDialogProps {
  readonly access: AccessController;
  readonly state: AccessState;
  readonly lock: LockRecord;
  /** Signs out and discards the held work. */
  onDiscardAndLogout(): void;
  /** Where the focus goes when its earlier place is gone. */
  readonly fallbackFocus: RefObject<HTMLElement | null>;
}

function focusablesIn(dialog: HTMLElement): HTMLElement[] {
  return [...dialog.querySelectorAll<HTMLElement>('input, button, summary')].filter(
    (element) =>
      !(element instanceof HTMLInputElement || element instanceof HTMLButtonElement) ||
      !element.disabled,
  );
}

/** An element that can take the focus back: still shown, not the body, not inert. */
function canTakeFocusBack(element: Element | null): element is HTMLElement {
  return (
    element instanceof HTMLElement &&
    element.isConnected &&
    element !== element.ownerDocument.body &&
    element.closest('[inert]') === null
  );
}

export function LockDialog({
  access,
  state,
  lock,
  onDiscardAndLogout,
  fallbackFocus,
}: LockDialogProps) {
  const headingId = useId();
  const explanationId = useId();
  const dialogRef = useRef<HTMLElement>(null);
  // Read while rendering the opening, before the workspace behind turns inert.
  const [opener] = useState(() =>
    typeof document === 'undefined' ? null : document.activeElement,
  );

  useEffect(() => {
    const fallback = fallbackFocus.current;
    return () => {
      // After the commit that removed the dialog: inert has been lifted by now.
      if (canTakeFocusBack(opener)) opener.focus();
      else if (canTakeFocusBack(fallback)) fallback.focus();
    };
  }, [opener, fallbackFocus]);

  const texts = lockReasonTexts[lock.reason];
  const signingOut = state.phase === 'signing-out';
  const busy = lock.busy;

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      if (lock.dismissible && !busy) access.dismissReauthentication();
      return;
    }
    if (event.key !== 'Tab' || dialogRef.current === null) return;
    const focusables = focusablesIn(dialogRef.current);
    if (focusables.length === 0) return;
    const first = focusables[0] as HTMLElement;
    const last = focusables[focusables.length - 1] as HTMLElement;
    const index = focusables.indexOf(document.activeElement as HTMLElement);
    if (event.shiftKey) {
      if (index <= 0) {
        event.preventDefault();
        last.focus();
      }
    } else if (index === focusables.length - 1 || index === -1) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    <div className="access-overlay">
      <section
        ref={dialogRef}
        className="access-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        aria-describedby={explanationId}
        onKeyDown={onKeyDown}
      >
        <h2 id={headingId}>{texts.headline}</h2>
        <p id={explanationId}>{texts.explanation}</p>
        <p className="access-hint">{texts.hint}</p>
        {state.notice?.code === 'work-blocked' && (
          <p className="access-hint">{noticeTexts['work-blocked']}</p>
        )}
        <SignInForm
          key={lock.reason}
          email={state.session?.user.email ?? state.login.email}
          busy={busy}
          failure={lock.failure}
          throttle={state.login.throttle}
          submitLabel="Erneut anmelden"
          busyLabel={signingOut ? 'Abmeldung läuft …' : 'Anmeldung läuft …'}
          focusPasswordFirst
          connectionCheck={() => access.checkConnection()}
          onSubmit={(credentials) => void access.login(credentials)}
          secondaryActions={
            <>
              {lock.dismissible && (
                <button
                  type="button"
                  className="access-button secondary"
                  disabled={busy}
                  onClick={() => access.dismissReauthentication()}
                >
                  Später
                </button>
              )}
              <button
                type="button"
                className="access-button quiet"
                disabled={busy}
                onClick={onDiscardAndLogout}
              >
                {signingOut ? 'Abmeldung läuft …' : 'Abmelden und Arbeitsstand verwerfen'}
              </button>
            </>
          }
        />
      </section>
    </div>
  );
}
