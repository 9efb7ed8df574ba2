// The ERP workspace controller's state record and its events. Plain immutable
// data; the transition function and the runner live apart.
import type {
  ArchivedFilter,
  ErpCollection,
  ErpCommand,
  ErpContext,
  ErpRecord,
  InvoicePreview,
  MailPreview,
  ReferenceFilter,
} from '../contract';
import { firstCollection, type ErpArea } from './erp-areas';

export const failureKinds = [
  'auth',
  'forbidden',
  'inactive',
  'not-found',
  'version-conflict',
  'idempotency-conflict',
  'busy',
  'outcome-unknown',
  'unavailable',
  'rejected',
  'network',
  'contract',
  'input',
  'unexpected',
  'server-outdated',
] as const;
export type ErpFailureKind = (typeof failureKinds)[number];

/** What every failed call is reduced to. `reference` is a lower-case UUID or null. */
export interface ErpFailure {
  readonly kind: ErpFailureKind;
  /** A server detail code. */
  readonly detail: string | null;
  /** The server's field path. */
  readonly field: string | null;
  readonly reference: string | null;
}

export type ErpLifecycle = 'closed' | 'open' | 'disposed';
export type LoadStatus = 'idle' | 'loading' | 'ready' | 'failed';

export interface ErpContextState {
  readonly status: LoadStatus;
  readonly value: ErpContext | null;
  readonly failure: ErpFailure | null;
}

/** The list query without its page members (limit and cursor are the controller's). */
export interface ErpQuery {
  readonly search: string | null;
  readonly archived: ArchivedFilter;
  readonly kind: string | null;
  readonly state: string | null;
  readonly ref: { readonly field: ReferenceFilter; readonly id: string } | null;
}

export interface ErpListState {
  readonly collection: ErpCollection;
  readonly query: ErpQuery;
  readonly status: LoadStatus;
  readonly items: readonly ErpRecord[];
  readonly nextCursor: string | null;
  readonly failure: ErpFailure | null;
}

export interface ErpRecordState {
  readonly collection: ErpCollection;
  readonly id: string;
  readonly status: 'loading' | 'ready' | 'failed';
  readonly value: ErpRecord | null;
  readonly failure: ErpFailure | null;
  /**
   * Members that changed when this record last came back with a higher
   * version (the panel marks their facts "geändert"); empty for a record
   * just opened. Kept until another record opens.
   */
  readonly changed: readonly string[];
}

export type ErpPreview = MailPreview | InvoicePreview;

export type ErpDialogStatus = 'editing' | 'sending' | 'failed' | 'unknown';

/** The edit values of a dialog, by field key; their shapes belong to the field editors. */
export type ErpDialogValues = Readonly<Record<string, unknown>>;

export interface ErpDialog {
  /** The id of the command action that opened it. */
  readonly actionId: string;
  readonly targetId: string | null;
  readonly values: ErpDialogValues;
  readonly status: ErpDialogStatus;
  readonly failure: ErpFailure | null;
  /** The idempotency key of the next send. */
  readonly key: string;
  /** The user changed a value. */
  readonly dirty: boolean;
  /** The record value from which the dialog was opened. */
  readonly record: ErpRecord | null;
  /** The envelope last handed to the client: an unclear send is repeated with exactly this. */
  readonly sent: ErpCommand | null;
  readonly preview: ErpPreview | null;
}

export const savedNotice = 'Gespeichert.';

export interface ErpState {
  readonly lifecycle: ErpLifecycle;
  /** The session activation served; 0 when none. */
  readonly activation: number;
  /** Grows at every bind, release and suspend: answers of an earlier one are dropped. */
  readonly generation: number;
  readonly context: ErpContextState;
  readonly area: ErpArea;
  readonly list: ErpListState;
  readonly record: ErpRecordState | null;
  readonly dialog: ErpDialog | null;
  readonly saveBlocked: boolean;
  readonly updateBlocked: boolean;
  readonly notice: typeof savedNotice | null;
}

export const defaultQuery: ErpQuery = Object.freeze({
  search: null,
  archived: 'false',
  kind: null,
  state: null,
  ref: null,
});

export function freshList(collection: ErpCollection): ErpListState {
  return {
    collection,
    query: defaultQuery,
    status: 'idle',
    items: [],
    nextCursor: null,
    failure: null,
  };
}

export const idleContext: ErpContextState = { status: 'idle', value: null, failure: null };

export const initialErpState: ErpState = {
  lifecycle: 'closed',
  activation: 0,
  generation: 0,
  context: idleContext,
  area: 'orders',
  list: freshList(firstCollection('orders')),
  record: null,
  dialog: null,
  saveBlocked: false,
  updateBlocked: false,
  notice: null,
};

/** Loading and office calls act only while open with an activation. */
export function isServing(state: ErpState): boolean {
  return state.lifecycle === 'open' && state.activation > 0;
}

/** An answer taken at generation `generation` may still change the state. */
export function isLive(state: ErpState, generation: number): boolean {
  return isServing(state) && state.generation === generation;
}

/** A dialog exists and holds edits or a send. */
export function holdsDialogDraft(state: ErpState): boolean {
  const { dialog } = state;
  return dialog !== null && (dialog.dirty || dialog.status !== 'editing');
}

/** The dialog is on its way to the server or its outcome is open. */
export function holdsDialogWrite(state: ErpState): boolean {
  const status = state.dialog?.status;
  return status === 'sending' || status === 'unknown';
}

/** Saving is refused while an update blocks it. */
export function isSavingBlocked(state: ErpState): boolean {
  return state.saveBlocked || state.updateBlocked;
}

export type ErpEvent =
  | { readonly type: 'area-opened'; readonly area: ErpArea }
  | { readonly type: 'area-closed' }
  | { readonly type: 'collection-shown'; readonly collection: ErpCollection }
  | { readonly type: 'query-merged'; readonly query: Partial<ErpQuery> }
  | { readonly type: 'context-loading' }
  | { readonly type: 'context-reset' }
  | { readonly type: 'context-loaded'; readonly context: ErpContext }
  | { readonly type: 'context-failed'; readonly failure: ErpFailure }
  | { readonly type: 'list-loading'; readonly more: boolean }
  | {
      readonly type: 'list-loaded';
      readonly items: readonly ErpRecord[];
      readonly nextCursor: string | null;
    }
  | { readonly type: 'list-failed'; readonly failure: ErpFailure }
  | { readonly type: 'record-loading'; readonly collection: ErpCollection; readonly id: string }
  | {
      readonly type: 'record-loaded';
      readonly value: ErpRecord;
      readonly changed: readonly string[];
    }
  | { readonly type: 'record-failed'; readonly failure: ErpFailure }
  | { readonly type: 'record-closed' }
  | {
      readonly type: 'dialog-started';
      readonly actionId: string;
      readonly targetId: string | null;
      readonly values: ErpDialogValues;
      readonly record: ErpRecord | null;
      readonly key: string;
    }
  | {
      readonly type: 'dialog-edited';
      readonly field: string;
      readonly value: unknown;
      /** The key a failed dialog takes when it returns to editing. */
      readonly key: string;
    }
  | {
      readonly type: 'dialog-invalid';
      readonly field: string;
      readonly detail: string | null;
    }
  | { readonly type: 'preview-succeeded'; readonly preview: ErpPreview; readonly key: string }
  | { readonly type: 'preview-failed'; readonly failure: ErpFailure }
  | { readonly type: 'dialog-sending'; readonly envelope: ErpCommand }
  | { readonly type: 'command-succeeded' }
  | { readonly type: 'command-failed'; readonly failure: ErpFailure }
  | { readonly type: 'dialog-cancelled' }
  | { readonly type: 'dialog-dropped' }
  | { readonly type: 'host-bound'; readonly activation: number }
  | { readonly type: 'host-released' }
  | { readonly type: 'host-suspended' }
  | { readonly type: 'update-blocked' }
  | { readonly type: 'update-block-ended' }
  | { readonly type: 'save-blocked'; readonly blocked: boolean };

export type ErpEventType = ErpEvent['type'];
