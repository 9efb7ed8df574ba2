// Opening the company and settings dialogs: only when saving is possible and
// the stored record agrees with the context, and always on the resolved
// record, so a save carries the version that was shown.
import type { ErpCompanyEditor } from '../screens/screen-slots';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import type { ErpState } from '../controller/erp-state';
import { companyAction, settingsAction } from './settings-actions';
import { companyResolution, mayStartSettings, settingResolution } from './settings-access';

export const companyEditor: ErpCompanyEditor = {
  canStart: (state) => mayStartSettings(state) && companyResolution(state).kind !== 'blocked',
  start(controller, state) {
    const resolution = companyResolution(state);
    if (!mayStartSettings(state) || resolution.kind === 'blocked') return;
    const { record } = resolution;
    controller.startDialog(companyAction.id, null, companyAction.initial(record), record);
  },
};

export function canStartSetting(state: ErpState, key: string): boolean {
  return mayStartSettings(state) && settingResolution(state, key).kind !== 'blocked';
}

export function startSettingDialog(
  controller: ErpWorkspaceController,
  state: ErpState,
  key: string,
): void {
  const resolution = settingResolution(state, key);
  if (!mayStartSettings(state) || resolution.kind === 'blocked') return;
  const { record } = resolution;
  controller.startDialog(settingsAction.id, null, settingsAction.initial(record), record);
}
