export { ConfigurationErrorScreen } from './configuration-error-screen';
export {
  addressReasons,
  detectScheme,
  resolveServerAddress,
  type AddressProblem,
  type AddressResolution,
  type AddressScheme,
} from './server-address';
export { mountRootView, rootMissingMessage, startUp, type UnconfiguredRuntime } from './start-up';
