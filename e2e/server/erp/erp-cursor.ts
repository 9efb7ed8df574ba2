// Keyset cursors of the ERP lists: the sequence number of the last record
// shown, bound by a MAC to the collection and the query's filters. A cursor
// that fails the MAC is forged or belongs to another list.
import { createHmac, randomBytes, timingSafeEqual } from 'node:crypto';

const macBytes = 24;
const layout = /^[A-Za-z0-9_-]{43}$/;

export class ErpCursors {
  readonly #secret = randomBytes(32);

  /** 32 bytes as 43 base64url characters: sequence number, then MAC. */
  issue(scope: string, seq: number): string {
    const payload = Buffer.alloc(8);
    payload.writeBigUInt64BE(BigInt(seq));
    return Buffer.concat([payload, this.#mac(scope, payload)]).toString('base64url');
  }

  /** The sequence number, or null for a cursor this list did not issue. */
  read(cursor: string, scope: string): number | null {
    if (!layout.test(cursor)) return null;
    const bytes = Buffer.from(cursor, 'base64url');
    if (bytes.length !== 32 || bytes.toString('base64url') !== cursor) return null;
    const payload = bytes.subarray(0, 8);
    if (!timingSafeEqual(bytes.subarray(8), this.#mac(scope, payload))) return null;
    return Number(payload.readBigUInt64BE());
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
