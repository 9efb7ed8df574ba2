// Stable identities for the seeded archive: the same key gives the same id in
// every run, so tests and screenshots can name records.
import { createHash } from 'node:crypto';

function digest(text: string): string {
  return createHash('sha256').update(text, 'utf8').digest('hex');
}

/** A lower-case version-4 UUID derived from a key. */
export function archiveIdFor(key: string): string {
  const hex = digest(`hallwerk-archive:${key}`);
  const variant = ((parseInt(hex.charAt(16), 16) & 0x3) | 0x8).toString(16);
  return (
    `${hex.slice(0, 8)}-${hex.slice(8, 12)}-4${hex.slice(13, 16)}-` +
    `${variant}${hex.slice(17, 20)}-${hex.slice(20, 32)}`
  );
}

/** The SHA-256 text of a source file of the import, derived from its name. */
export function fileShaFor(name: string): string {
  return digest(`hallwerk-archive-file:${name}`);
}

export function sha256Hex(bytes: Uint8Array): string {
  return createHash('sha256').update(bytes).digest('hex');
}
