// Front-end start-up: resolve the server address, build the one ERP API
// client, compose, mount. With an unusable address nothing else is built and
// no request is made.
import type { ReactNode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { ErpApiClient } from '../api';
import { defaultServerAddress } from './default-server-address';
import {
  addressReasons,
  resolveServerAddress,
  type AddressProblem,
  type AddressResolution,
} from './server-address';

export interface UnconfiguredRuntime {
  readonly kind: 'unconfigured';
  readonly problem: AddressProblem;
}

export const rootMissingMessage = 'Root-Element fehlt';

/**
 * Builds the client for the resolved address and hands it to `compose`
 * (default resolution: the build's default address). A missing or unusable
 * address, or one the client refuses, answers `unconfigured`.
 */
export function startUp<Ready>(
  compose: (client: ErpApiClient) => Ready,
  resolution: AddressResolution = resolveServerAddress(defaultServerAddress()),
): UnconfiguredRuntime | Ready {
  if (resolution.kind !== 'configured') return { kind: 'unconfigured', problem: resolution };
  let client: ErpApiClient;
  try {
    client = new ErpApiClient({ baseUrl: resolution.baseUrl });
  } catch {
    return {
      kind: 'unconfigured',
      problem: { kind: 'invalid', reason: addressReasons.clientRejected, scheme: null },
    };
  }
  return compose(client);
}

/** Renders the root view into the page element `root`. */
export function mountRootView(document: Document, view: ReactNode): Root {
  const element = document.getElementById('root');
  if (element === null) throw new Error(rootMissingMessage);
  const root = createRoot(element);
  root.render(view);
  return root;
}
