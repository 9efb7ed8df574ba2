// The archive screens, loaded on demand through the feature's entry.
export { ArchiveScreen, type ArchiveScreenProps } from './archive-screen';
