// Command actions as data: each row says when it is offered, which fields its
// dialog shows, how they are pre-filled from the record and how the values
// become one command. The catalogue names the actions of each collection by
// id; the registry below holds the rows, and the list and the record panel
// offer only the actions whose row exists and whose rules hold.
import type { ErpContext, ErpPermission, ErpRecord } from '../contract';
import { commandActionRows } from '../actions/command-action-rows';
import type { ErpDialogAction } from '../controller/dialog-action';
import type { LookupFilter, LookupSource } from '../controller/erp-controller';
import type { ErpDialogValues } from '../controller/erp-state';
import type { CollectionView } from './collection-views';

export type ErpFieldType =
  | 'text'
  | 'email'
  | 'cents'
  | 'quantity'
  | 'textarea'
  | 'select'
  | 'checkbox'
  | 'date'
  | 'ref'
  | 'file'
  | 'lines'
  | 'appointments'
  | 'taxRates'
  | 'taxGroups'
  | 'sources';

/** One field of a command dialog, as an action's `fields` rule gives it for a record. */
export interface ErpFieldDefinition {
  /** The name of the value in the dialog's values. */
  readonly key: string;
  readonly label: string;
  readonly type: ErpFieldType;
  readonly hint?: string;
  /** For `select`. */
  readonly options?: readonly { readonly value: string; readonly label: string }[];
  /** For `ref`: where the picker searches and with which extra list filters. */
  readonly source?: LookupSource;
  readonly filter?: LookupFilter;
  readonly autoSelect?: boolean;
  /** For `cents` and `quantity`: a negative entry is allowed. */
  readonly signed?: boolean;
}

export interface ErpCommandAction extends ErpDialogAction {
  /** Button and dialog title. */
  readonly label: string;
  /** All must be in the loaded context for the action to be offered. */
  readonly permissions: readonly ErpPermission[];
  /** On a record, offered only where this holds. */
  when?(record: ErpRecord): boolean;
  /** Shown first and styled as the main button where this holds. */
  primary?(record: ErpRecord): boolean;
  /** Styled as dangerous; without fields its dialog warns that the step cannot be undone. */
  readonly danger?: boolean;
  /** Text shown above the fields. */
  description?(record: ErpRecord | null): string | null;
  fields(record: ErpRecord | null): readonly ErpFieldDefinition[];
  /** Starting values for the record, or for no record when the action creates. */
  initial(record: ErpRecord | null): ErpDialogValues;
}

export interface ErpActionRegistry {
  get(id: string): ErpCommandAction | null;
}

export const duplicateActionMessage = 'ERP command action ids must be unique.';

export function createActionRegistry(rows: readonly ErpCommandAction[]): ErpActionRegistry {
  const byId = new Map<string, ErpCommandAction>();
  for (const row of rows) {
    if (byId.has(row.id)) throw new TypeError(duplicateActionMessage);
    byId.set(row.id, row);
  }
  return { get: (id) => byId.get(id) ?? null };
}

/** The product's command actions. */
export const erpActionRegistry: ErpActionRegistry = createActionRegistry(commandActionRows());

/** The loaded context grants every permission of the action. */
export function isPermitted(action: ErpCommandAction, context: ErpContext | null): boolean {
  if (context === null) return false;
  return action.permissions.every((permission) => context.permissions.includes(permission));
}

function rows(ids: readonly string[], registry: ErpActionRegistry): ErpCommandAction[] {
  return ids
    .map((id) => registry.get(id))
    .filter((action): action is ErpCommandAction => action !== null);
}

/** The permitted actions above a collection's list. */
export function createActions(
  view: CollectionView,
  registry: ErpActionRegistry,
  context: ErpContext | null,
): readonly ErpCommandAction[] {
  return rows(view.create, registry).filter((action) => isPermitted(action, context));
}

function holds(rule: ((record: ErpRecord) => boolean) | undefined, record: ErpRecord): boolean {
  return rule === undefined || rule(record);
}

/** The permitted actions whose `when` holds on the record, primary ones first. */
export function recordActions(
  view: CollectionView,
  registry: ErpActionRegistry,
  context: ErpContext | null,
  record: ErpRecord,
): readonly ErpCommandAction[] {
  const offered = rows(view.actions, registry).filter(
    (action) => isPermitted(action, context) && holds(action.when, record),
  );
  const primary = offered.filter((action) => isPrimary(action, record));
  return [...primary, ...offered.filter((action) => !primary.includes(action))];
}

export function isPrimary(action: ErpCommandAction, record: ErpRecord): boolean {
  return action.primary !== undefined && action.primary(record);
}
