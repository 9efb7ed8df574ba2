export {
  AccessRoot,
  browserEnvironment,
  type AccessEnvironment,
  type AccessRootProps,
} from './access-root';
