// Stable record ids for the seeded data: derived from a label, so tests and
// the ERP store can name a record without storing generated values.
import { createHash, randomUUID } from 'node:crypto';

/** A lower-case version-4 layout UUID derived from the label. */
export function seedId(label: string): string {
  const hex = createHash('sha256').update(`hallwerk-operations:${label}`).digest('hex');
  const variant = ((Number.parseInt(hex.charAt(16), 16) & 0x3) | 0x8).toString(16);
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-4${hex.slice(13, 16)}-${variant}${hex.slice(17, 20)}-${hex.slice(20, 32)}`;
}

/** The id of a record created through the interface. */
export const freshId = (): string => randomUUID();
