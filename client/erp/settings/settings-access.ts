// Who may read, start and save the company and settings editors, and whether
// the stored company and settings agree with the ERP context well enough to
// open an editor on them.
import { isValidErpCommand, isValidErpRecord, settingsKeys } from '../contract';
import type { Company, ErpRecord, Setting, SettingsKey } from '../contract';
import type { ErpState } from '../controller/erp-state';
import { settingsAction, settingPlaceholder } from './settings-actions';

/** Open with an activation, and the loaded context grants reading settings. */
export function mayReadSettings(state: ErpState): boolean {
  const { context } = state;
  return (
    state.lifecycle === 'open' &&
    state.activation > 0 &&
    context.status === 'ready' &&
    context.value !== null &&
    context.value.permissions.includes('settings.read')
  );
}

/** Reading and writing settings are granted and no update blocks saving. */
export function maySaveSettings(state: ErpState): boolean {
  return (
    mayReadSettings(state) &&
    state.context.value?.permissions.includes('settings.write') === true &&
    !state.saveBlocked &&
    !state.updateBlocked
  );
}

/** Saving is allowed and no dialog is open. */
export function mayStartSettings(state: ErpState): boolean {
  return maySaveSettings(state) && state.dialog === null;
}

export type Resolution<R> =
  | { readonly kind: 'blocked' }
  | { readonly kind: 'empty'; readonly record: R | null }
  | { readonly kind: 'record'; readonly record: R };

const blocked = { kind: 'blocked' } as const;

/** The one company record, none yet, or blocked when the list cannot say which. */
export function companyResolution(state: ErpState): Resolution<Company> {
  const { list } = state;
  if (!mayReadSettings(state) || state.area !== 'settings') return blocked;
  if (list.collection !== 'company' || list.status !== 'ready' || list.nextCursor !== null) {
    return blocked;
  }
  const [only, ...more] = list.items;
  if (only === undefined) return { kind: 'empty', record: null };
  if (more.length > 0 || !isValidErpRecord('company', only)) return blocked;
  return { kind: 'record', record: only as Company };
}

function isSettingsKey(key: string): key is SettingsKey {
  return (settingsKeys as readonly string[]).includes(key);
}

/** A stored setting that would save back unchanged: its value fits its key. */
function savesAsItIs(setting: Setting): boolean {
  return isValidErpCommand({
    command: settingsAction.id,
    targetId: null,
    payload: {
      key: setting.key,
      expectedVersion: setting.version,
      confirmed: setting.confirmed,
      value: setting.value,
    },
  });
}

/**
 * The stored setting of a key, a placeholder for one not configured yet, or
 * blocked whenever the list and the context disagree about it.
 */
export function settingResolution(state: ErpState, key: string): Resolution<ErpRecord> {
  const { list } = state;
  if (!isSettingsKey(key) || !mayReadSettings(state) || state.area !== 'settings') return blocked;
  if (list.collection !== 'settings' || list.status !== 'ready' || list.nextCursor !== null) {
    return blocked;
  }
  const listed = (state.context.value?.settings ?? []).filter((entry) => entry.key === key);
  const [status] = listed;
  if (status === undefined || listed.length !== 1) return blocked;
  const stored = list.items.filter((item) => (item as { readonly key?: unknown }).key === key);
  const [only] = stored;
  if (only === undefined) {
    return status.configured ? blocked : { kind: 'empty', record: settingPlaceholder(key) };
  }
  if (stored.length > 1 || !status.configured || !isValidErpRecord('settings', only)) {
    return blocked;
  }
  const setting = only as Setting;
  if (!savesAsItIs(setting) || setting.confirmed !== status.confirmed) return blocked;
  return { kind: 'record', record: only };
}
