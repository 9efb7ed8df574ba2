// The fixed messages with which the customer contract refuses input before
// anything is sent. They never contain the refused value.
export const queryMessage = 'Invalid customer directory query.';
export const createMessage = 'Invalid customer create request.';
export const createKeyMessage = 'Invalid customer create idempotency key.';
export const customerIdMessage = 'ERP API customer ID violated the expected contract.';

/** A programming error with one of these messages is input the client refused. */
export const customerInputMessages: ReadonlySet<string> = new Set([
  queryMessage,
  createMessage,
  createKeyMessage,
  customerIdMessage,
]);
