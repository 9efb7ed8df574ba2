import { ConfigurationErrorScreen, type UnconfiguredRuntime } from '../startup';
import type { ReadyRuntime } from './compose';

export type RuntimeRecord = UnconfiguredRuntime | ReadyRuntime;

/**
 * Placeholder for the signed-in application until the access screens are
 * wired here; it shows only the product name.
 */
function ApplicationPlaceholder() {
  return <main className="application-placeholder">Hallwerk</main>;
}

/** The configuration error screen, or the application. */
export function RootView({ runtime }: { readonly runtime: RuntimeRecord }) {
  if (runtime.kind === 'unconfigured')
    return <ConfigurationErrorScreen problem={runtime.problem} />;
  return <ApplicationPlaceholder />;
}
