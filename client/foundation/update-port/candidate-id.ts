// The opaque candidate id: 32 lower-case hexadecimal characters from 16
// cryptographically random bytes. Native handles never leave the port.

/** Fills the given array with cryptographically random bytes. */
export type RandomBytes = (target: Uint8Array<ArrayBuffer>) => void;

/** The page's cryptographic random source, or null where there is none. */
export function platformRandomBytes(): RandomBytes | null {
  const crypto = globalThis.crypto;
  if (crypto === undefined || typeof crypto.getRandomValues !== 'function') return null;
  return (target) => {
    crypto.getRandomValues(target);
  };
}

export function candidateId(random: RandomBytes): string {
  const bytes = new Uint8Array(16);
  random(bytes);
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
}
