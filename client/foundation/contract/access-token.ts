// The bearer token's wire form. The client refuses to hold anything else, so
// the form lives with the transport; the session contract re-uses it.
import { Type } from '@sinclair/typebox';
import { contractGuard } from './schema-check';

/** Unpadded base64url whose length is not one more than a multiple of four. */
export const AccessToken = Type.String({
  minLength: 32,
  maxLength: 4096,
  pattern: '^(?:[A-Za-z0-9_-]{4})*(?:[A-Za-z0-9_-]{2,3})?$',
});

export const isAccessTokenForm = contractGuard(AccessToken);
