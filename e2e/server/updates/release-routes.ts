// The release files at the update endpoint: the metadata document, its
// signature and the package. No session is needed: the program checks for
// updates before anyone signs in.
import type { Route } from '../routes';
import { metadataPath, packagePrefix, signaturePath } from './release-store';

export const releaseRoutes: readonly Route[] = [
  metadataPath,
  signaturePath,
  `${packagePrefix}:name`,
].map((path) => ({
  method: 'GET',
  path,
  auth: 'none' as const,
  handle: ({ path: requested, state }) => state.releases.answer(requested),
}));
