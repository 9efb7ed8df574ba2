// What the controller uses of a command action: its id, how it builds its
// command from the dialog's values, and which preview it needs. The full rows
// (labels, permissions, fields, rules) belong to the catalogue's registry.
import type { ErpRecord } from '../contract';
import type { ErpDialogValues } from './erp-state';

/** The outcome of a build: one command envelope, or the first invalid field. */
export type ErpActionBuild =
  | { readonly kind: 'command'; readonly envelope: unknown }
  | { readonly kind: 'invalid'; readonly field: string; readonly detail?: string | null };

export interface ErpDialogAction {
  readonly id: string;
  /**
   * Never throws. `values` carries `previewSha256`: the hash of the preview
   * the user saw (null without one; sixty-four "0" while asking for one).
   */
  build(values: ErpDialogValues, record: ErpRecord | null): ErpActionBuild;
  /** `invoice` for the invoice preview; any other value asks for a mail preview. */
  readonly previewKind?: 'invoice' | 'mail' | null;
}

export const previewPlaceholder = '0'.repeat(64);
