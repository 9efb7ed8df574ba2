export { OperationsScreen, type OperationsScreenProps } from './operations-screen';
