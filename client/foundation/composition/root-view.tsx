import { Suspense, useEffect } from 'react';
import { AccessRoot } from '../../access';
import { preloadProductShell, ProductShell } from '../../workspace';
import { ConfigurationErrorScreen, type UnconfiguredRuntime } from '../startup';
import type { ReadyRuntime } from './compose';

export type RuntimeRecord = UnconfiguredRuntime | ReadyRuntime;

/** The performance mark set once the first screen answers input. */
export const firstScreenMark = 'hallwerk:first-screen';

/** The application: the access screens around the workspace. */
function ApplicationView({ runtime }: { readonly runtime: ReadyRuntime }) {
  const { access, host, updates, vovaz, operations, erp, overview } = runtime;

  // The feature areas follow the session only while the application is shown.
  useEffect(() => {
    host.start();
    return () => host.stop();
  }, [host]);

  // The first screen (the sign-in page) is committed and answers input: the
  // bench measures start-up to this mark. Only then does the workspace's code
  // load, so that it does not delay the sign-in page.
  useEffect(() => {
    if (typeof performance.mark === 'function') performance.mark(firstScreenMark);
    preloadProductShell();
  }, []);

  return (
    <AccessRoot
      access={access}
      onLogout={host.logout}
      onDiscardWorkAndLogout={host.discardWorkAndLogout}
    >
      <Suspense fallback={<div className="product-shell" aria-busy="true" />}>
        <ProductShell
          updates={updates}
          archive={vovaz}
          operations={operations}
          erp={erp}
          overview={overview}
        />
      </Suspense>
    </AccessRoot>
  );
}

/** The configuration error screen, or the application. */
export function RootView({ runtime }: { readonly runtime: RuntimeRecord }) {
  if (runtime.kind === 'unconfigured')
    return <ConfigurationErrorScreen problem={runtime.problem} />;
  return <ApplicationView runtime={runtime} />;
}
