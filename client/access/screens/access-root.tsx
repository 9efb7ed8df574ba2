// The outermost view once the front end is configured: the sign-in page while
// nobody is signed in, else the workspace frame around the given content. It
// runs the access controller's ticking and session checks on window focus and
// page visibility while it is shown.
import { useEffect, useRef, type ReactNode } from 'react';
import type { AccessController } from '../controller/access-controller';
import { LiveRegion } from './live-region';
import { SignInPage } from './sign-in-page';
import { useAccessState } from './use-access-state';
import { WorkspaceFrame } from './workspace-frame';

/** The window's focus and the page's visibility; each add answers its remover. */
export interface AccessEnvironment {
  addFocusListener(callback: () => void): () => void;
  addVisibilityListener(callback: (visible: boolean) => void): () => void;
}

export const browserEnvironment: AccessEnvironment = {
  addFocusListener(callback) {
    const onFocus = () => callback();
    window.addEventListener('focus', onFocus);
    return () => window.removeEventListener('focus', onFocus);
  },
  addVisibilityListener(callback) {
    const onChange = () => callback(document.visibilityState === 'visible');
    document.addEventListener('visibilitychange', onChange);
    return () => document.removeEventListener('visibilitychange', onChange);
  },
};

export interface AccessRootProps {
  readonly access: AccessController;
  /** The top bar's sign-out; may refuse while work is held. */
  onLogout(): Promise<void> | void;
  /** The lock dialog's sign-out, which discards the held work. */
  onDiscardWorkAndLogout(): Promise<void> | void;
  readonly environment?: AccessEnvironment;
  readonly productName?: string;
  /** The workspace, shown inside the frame once someone is signed in. */
  readonly children?: ReactNode;
}

export function AccessRoot({
  access,
  onLogout,
  onDiscardWorkAndLogout,
  environment = browserEnvironment,
  productName = 'Hallwerk',
  children,
}: AccessRootProps) {
  const state = useAccessState(access);
  const mainRef = useRef<HTMLElement>(null);
  const previousPhase = useRef(state.phase);

  useEffect(() => {
    access.start();
    const removeFocus = environment.addFocusListener(() => access.notifyFocus());
    const removeVisibility = environment.addVisibilityListener((visible) =>
      access.notifyVisibility(visible),
    );
    return () => {
      removeFocus();
      removeVisibility();
      access.stop();
    };
  }, [access, environment]);

  useEffect(() => {
    const previous = previousPhase.current;
    previousPhase.current = state.phase;
    if (previous === 'signing-in' && state.phase === 'signed-in') mainRef.current?.focus();
  }, [state.phase]);

  const signInShown = state.phase === 'signed-out' || state.phase === 'signing-in';
  return (
    <>
      <LiveRegion state={state} />
      {signInShown ? (
        <SignInPage access={access} state={state} productName={productName} />
      ) : (
        <WorkspaceFrame
          access={access}
          state={state}
          productName={productName}
          mainRef={mainRef}
          onLogout={() => void onLogout()}
          onDiscardWorkAndLogout={() => void onDiscardWorkAndLogout()}
        >
          {children}
        </WorkspaceFrame>
      )}
    </>
  );
}
