// Keyset cursors of the operations lists: the id of the last item shown,
// bound by a MAC to the reader, the list, the query and the list's revision.
// A cursor that fails the MAC is forged or foreign (another user, list or
// query); one with a good MAC but an old revision is stale: the list changed.
import { createHmac, randomBytes, timingSafeEqual } from 'node:crypto';

export type CursorReading =
  | { readonly kind: 'ok'; readonly lastId: string }
  | { readonly kind: 'stale' }
  | { readonly kind: 'invalid' };

const macBytes = 12;
const layout = /^[A-Za-z0-9_-]{43}$/;

export class CursorSigner {
  readonly #secret = randomBytes(32);

  /** 32 bytes as 43 base64url characters: revision, last id, MAC. */
  issue(scope: string, revision: number, lastId: string): string {
    const payload = Buffer.alloc(20);
    payload.writeUInt32BE(revision >>> 0, 0);
    Buffer.from(lastId.replaceAll('-', ''), 'hex').copy(payload, 4);
    return Buffer.concat([payload, this.#mac(scope, payload)]).toString('base64url');
  }

  read(cursor: string, scope: string, revision: number): CursorReading {
    if (!layout.test(cursor)) return { kind: 'invalid' };
    const bytes = Buffer.from(cursor, 'base64url');
    // Only the canonical spelling counts: the last character must not carry stray bits.
    if (bytes.length !== 32 || bytes.toString('base64url') !== cursor) return { kind: 'invalid' };
    const payload = bytes.subarray(0, 20);
    if (!timingSafeEqual(bytes.subarray(20), this.#mac(scope, payload))) {
      return { kind: 'invalid' };
    }
    if (payload.readUInt32BE(0) !== revision >>> 0) return { kind: 'stale' };
    const hex = payload.subarray(4).toString('hex');
    return {
      kind: 'ok',
      lastId: `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`,
    };
  }

  #mac(scope: string, payload: Buffer): Buffer {
    return createHmac('sha256', this.#secret)
      .update(scope)
      .update('\u0000')
      .update(payload)
      .digest()
      .subarray(0, macBytes);
  }
}
