// The signed-in workspace, loaded on demand: the sign-in page needs none of
// its code. Loading it early (once the first screen is up) keeps the step
// after signing in as quick as before.
import { createElement, lazy, useState, type ComponentType } from 'react';
import type { ProductShellProps } from './product-shell';

let loaded: ComponentType<ProductShellProps> | null = null;

const loadProductShell = () =>
  import('./product-shell').then((module) => {
    loaded = module.ProductShell;
    return module.ProductShell;
  });

const LazyProductShell = lazy(() => loadProductShell().then((shell) => ({ default: shell })));

/**
 * The workspace. Once its code is loaded (preloaded while the sign-in page is
 * up), it shows at once instead of suspending for a moment; the choice is
 * made once per mount so that the workspace keeps its state.
 */
export function ProductShell(props: ProductShellProps) {
  const [Shell] = useState<ComponentType<ProductShellProps>>(() => loaded ?? LazyProductShell);
  return createElement(Shell, props);
}

/** Fetches the workspace's code ahead of its first use; failures surface on use. */
export function preloadProductShell(): void {
  loadProductShell().catch(() => undefined);
}
