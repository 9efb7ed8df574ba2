// fetch over node:https that trusts one certificate, for the tests of any
// feature (the feature layers admit no import of another feature's folder).
export { httpsFetch } from '../operations/test-support/operations-fixture';
