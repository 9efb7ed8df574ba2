import { useEffect } from 'react';
import { AccessRoot } from '../../access';
import { ProductShell } from '../../workspace';
import { ConfigurationErrorScreen, type UnconfiguredRuntime } from '../startup';
import type { ReadyRuntime } from './compose';

export type RuntimeRecord = UnconfiguredRuntime | ReadyRuntime;

/** The application: the access screens around the workspace. */
function ApplicationView({ runtime }: { readonly runtime: ReadyRuntime }) {
  const { access, host, updates, vovaz, operations, erp, overview } = runtime;

  // The feature areas follow the session only while the application is shown.
  useEffect(() => {
    host.start();
    return () => host.stop();
  }, [host]);

  return (
    <AccessRoot
      access={access}
      onLogout={host.logout}
      onDiscardWorkAndLogout={host.discardWorkAndLogout}
    >
      <ProductShell
        updates={updates}
        archive={vovaz}
        operations={operations}
        erp={erp}
        overview={overview}
      />
    </AccessRoot>
  );
}

/** The configuration error screen, or the application. */
export function RootView({ runtime }: { readonly runtime: RuntimeRecord }) {
  if (runtime.kind === 'unconfigured')
    return <ConfigurationErrorScreen problem={runtime.problem} />;
  return <ApplicationView runtime={runtime} />;
}
