// Everything around the signed-in workspace: top bar, banners, the main
// element that holds the workspace, and the lock dialog over it.
import { Fragment, useCallback, useEffect, useRef, type ReactNode, type RefObject } from 'react';
import type { AccessController } from '../controller/access-controller';
import type { AccessState } from '../controller/access-state';
import { connectivityText } from './access-texts';
import { ConnectivityBanner } from './connectivity-banner';
import { ExpiryWarning } from './expiry-warning';
import { LockDialog } from './lock-dialog';
import { NoticeElement } from './notice-element';
import { TopBar } from './top-bar';

export interface WorkspaceFrameProps {
  readonly access: AccessController;
  readonly state: AccessState;
  readonly productName: string;
  readonly mainRef: RefObject<HTMLElement | null>;
  onLogout(): void;
  onDiscardWorkAndLogout(): void;
  readonly children?: ReactNode;
}

function focusHasFallen(document: Document): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || !active.isConnected;
}

export function WorkspaceFrame({
  access,
  state,
  productName,
  mainRef,
  onLogout,
  onDiscardWorkAndLogout,
  children,
}: WorkspaceFrameProps) {
  const { phase, gate, countdown, connectivity, notice, deadlineCheck } = state;
  const lockShown = (phase === 'locked' || phase === 'signing-out') && gate !== null;
  const deadlinePending = phase === 'signed-in' && deadlineCheck.kind === 'pending';
  const inert = lockShown || phase === 'signing-out' || deadlinePending;
  const voluntaryShown = lockShown && gate.dismissible;
  const warningShown =
    countdown !== null &&
    countdown.warning &&
    phase !== 'signing-out' &&
    (phase === 'signed-in' || voluntaryShown);
  const owner = state.session?.user.id ?? 'none';
  const connectivityMessage = connectivityText(connectivity);

  // The banner's button had the focus when the banner went: once the DOM has
  // settled, the focus goes to the workspace instead of getting lost.
  const bannerTookFocus = useRef(false);
  const onBannerGone = useCallback((buttonHadFocus: boolean) => {
    bannerTookFocus.current = buttonHadFocus;
  }, []);
  useEffect(() => {
    if (connectivityMessage !== null || !bannerTookFocus.current) return;
    bannerTookFocus.current = false;
    const main = mainRef.current;
    if (main === null || !focusHasFallen(main.ownerDocument)) return;
    if (main.closest('[inert]') === null) main.focus();
  }, [connectivityMessage, mainRef]);

  return (
    <div className="access-app">
      <div className="access-shell" inert={inert}>
        <TopBar
          state={state}
          productName={productName}
          onCheckSession={() => void access.resync('manual')}
          onLogout={onLogout}
        />
        {warningShown && (
          <ExpiryWarning
            remainingSeconds={countdown.remainingSeconds}
            onReauthenticate={() => access.openReauthentication()}
          />
        )}
        {deadlinePending && (
          <p className="access-connectivity">
            Die Sitzungsfrist ist erreicht. Die Sitzung wird beim ERP-Server geprüft …
          </p>
        )}
        {connectivityMessage !== null && (
          <ConnectivityBanner access={access} connectivity={connectivity} onGone={onBannerGone} />
        )}
        {notice !== null && (
          <NoticeElement notice={notice} onDismiss={() => access.dismissNotice()} />
        )}
        <main ref={mainRef} className="access-main" tabIndex={-1} data-workspace-owner={owner}>
          {/* A new owner gets a new workspace: nothing of one user's screens survives. */}
          <Fragment key={owner}>{children}</Fragment>
        </main>
      </div>
      {lockShown && (
        <LockDialog
          access={access}
          state={state}
          lock={gate}
          onDiscardAndLogout={onDiscardWorkAndLogout}
          fallbackFocus={mainRef}
        />
      )}
    </div>
  );
}
