// The settings tab: one row per setting that the context lists, with its
// state, its stored values where they agree with the context, and the button
// that opens its editor.
import { useId } from 'react';
import type { Setting } from '../contract';
import { settingsKeyLabels } from '../catalogue/label-tables';
import { formatLabel } from '../catalogue/display-formats';
import type { ErpSettingsSlotProps } from '../screens/screen-slots';
import { FailureBlock } from '../screens/failure-block';
import { settingResolution } from './settings-access';
import { canStartSetting, startSettingDialog } from './settings-editors';
import { StoredValues } from './stored-values';
import { settingsTexts as texts } from './settings-texts';

export function SettingsScreen({ controller, state }: ErpSettingsSlotProps) {
  const { list, context } = state;
  const rowId = useId();
  const reload = () => controller.reload();

  if (list.status === 'failed' && list.failure !== null) {
    return (
      <div className="erp-list erp-settings">
        <FailureBlock failure={list.failure} onRetry={reload} />
      </div>
    );
  }
  if (list.status !== 'ready') {
    return (
      <div className="erp-list erp-settings" aria-busy="true">
        <p className="erp-loading" role="status">
          {texts.loading}
        </p>
      </div>
    );
  }
  const settings = context.value?.settings ?? [];
  if (settings.length === 0) {
    return (
      <div className="erp-list erp-settings">
        <p className="product-idle">{texts.noSettings}</p>
      </div>
    );
  }
  const permissions = context.value?.permissions ?? [];
  const editable = permissions.includes('settings.read') && permissions.includes('settings.write');
  const resolutions = settings.map((entry) => settingResolution(state, entry.key));
  return (
    <div className="erp-list erp-settings">
      <table className="erp-table">
        <caption className="visually-hidden">{texts.caption}</caption>
        <thead>
          <tr>
            <th scope="col">{texts.settingColumn}</th>
            <th scope="col">{texts.stateColumn}</th>
            <th scope="col">
              <span className="visually-hidden">{texts.actionColumn}</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {settings.map((entry, index) => {
            const resolution = resolutions[index] ?? { kind: 'blocked' };
            const stateText = !entry.configured
              ? texts.notConfigured
              : entry.confirmed
                ? texts.confirmed
                : texts.unconfirmed;
            return (
              <tr key={entry.key} data-setting={entry.key}>
                <th scope="row">
                  <span id={`${rowId}-${index}`} className="setting-name">
                    {formatLabel(settingsKeyLabels, entry.key)}
                  </span>
                  {resolution.kind === 'record' && (
                    <StoredValues setting={resolution.record as Setting} />
                  )}
                  {resolution.kind === 'blocked' && <p className="scope-note">{texts.blocked}</p>}
                </th>
                <td>{stateText}</td>
                <td>
                  {editable && (
                    <button
                      type="button"
                      className="button secondary small"
                      aria-describedby={`${rowId}-${index}`}
                      disabled={!canStartSetting(state, entry.key)}
                      onClick={() =>
                        startSettingDialog(controller, controller.getState(), entry.key)
                      }
                    >
                      {entry.configured ? texts.edit : texts.setUp}
                    </button>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      {resolutions.some((resolution) => resolution.kind === 'blocked') && (
        <button type="button" className="button secondary" onClick={reload}>
          {texts.reload}
        </button>
      )}
      <p className="scope-note">{texts.closing}</p>
    </div>
  );
}
