// The test server's update releases.
export { releaseBuild, type ReleaseBuild } from './release-build';
export { releaseRoutes } from './release-routes';
export {
  defaultPace,
  metadataPath,
  packagePrefix,
  publications,
  ReleaseStore,
  signaturePath,
  type Pace,
  type Publication,
  type ReleaseOptions,
} from './release-store';
export {
  minisignSignature,
  platformName,
  signRelease,
  trustedComments,
  updateProduct,
  type ReleaseIdentity,
  type ReleaseInput,
  type SignedRelease,
} from './sign-release';
