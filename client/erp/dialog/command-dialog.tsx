// The one modal dialog through which every ERP change is made. It renders
// the controller's dialog: the action's fields, the preview where one is
// needed, the failure, warnings and buttons, and calls the controller to
// edit, preview, send and cancel. Company and settings saves go through the
// guarded save.
import { useCallback, useEffect, useId, useMemo, useRef, useState, type FormEvent } from 'react';
import { settingsKeyLabels } from '../catalogue/label-tables';
import { formatLabel } from '../catalogue/display-formats';
import type { ErpActionRegistry, ErpCommandAction } from '../catalogue/command-actions';
import type { ErpWorkspaceController, TaxRateEntry } from '../controller/erp-controller';
import { isSavingBlocked, type ErpDialog, type ErpState } from '../controller/erp-state';
import { FailureBlock } from '../screens/failure-block';
import { guardedSave } from '../settings/guarded-save';
import { settingKeyOf } from '../settings/settings-actions';
import { maySaveSettings } from '../settings/settings-access';
import { dialogTexts } from './dialog-texts';
import { useFocusKept, useModalFocus } from './dialog-focus';
import { listOf, readGroup, readItem } from './editors/edit-values';
import { FieldBlock, type FieldContext } from './field-block';
import { invalidFieldKey } from './invalid-field';
import { InvoicePreviewView, MailPreviewView } from './previews';

export interface CommandDialogProps {
  readonly controller: ErpWorkspaceController;
  readonly state: ErpState;
  readonly actions: ErpActionRegistry;
}

const guardedActions = new Set(['company.save', 'settings.save']);

/** Tax rates are asked for only when an editor of the dialog chooses tax keys. */
const needsRates = (action: ErpCommandAction, dialog: ErpDialog) =>
  action
    .fields(dialog.record)
    .some((field) => field.type === 'lines' || field.type === 'taxGroups');

function heading(action: ErpCommandAction, dialog: ErpDialog): string {
  if (action.id !== 'settings.save') return action.label;
  return formatLabel(settingsKeyLabels, settingKeyOf(dialog.record));
}

/** Groups without a key whose stated rate is exactly one rate of the finance profile. */
function prefilledGroups(values: ErpDialog['values'], rates: readonly TaxRateEntry[]) {
  const groups = listOf(values, 'taxGroups', readGroup);
  if (groups === null) return null;
  let changed = false;
  const filled = groups.map((group) => {
    if (group.taxKey !== '' || group.rate === null) return group;
    const matching = rates.filter((rate) => rate.basisPoints === group.rate);
    const [only] = matching;
    if (only === undefined || matching.length !== 1) return group;
    changed = true;
    return { ...group, taxKey: only.key };
  });
  return changed ? filled : null;
}

function submitLabel(action: ErpCommandAction, dialog: ErpDialog): string {
  if (dialog.status === 'sending') return dialogTexts.sending;
  if (dialog.status === 'unknown') return dialogTexts.resend;
  if (action.previewKind === 'invoice') return dialogTexts.issue;
  if (action.previewKind === 'mail') return dialogTexts.send;
  return dialogTexts.save;
}

export function CommandDialog({ controller, state, actions }: CommandDialogProps) {
  const dialog = state.dialog;
  const action = dialog === null ? null : actions.get(dialog.actionId);
  if (dialog === null || action === null) return null;
  return <DialogBox controller={controller} state={state} dialog={dialog} action={action} />;
}

function DialogBox({
  controller,
  state,
  dialog,
  action,
}: {
  readonly controller: ErpWorkspaceController;
  readonly state: ErpState;
  readonly dialog: ErpDialog;
  readonly action: ErpCommandAction;
}) {
  const box = useRef<HTMLDivElement>(null);
  const headingId = useId();
  const { status } = dialog;
  const locked = status === 'sending' || status === 'unknown';
  useModalFocus(box, { canEscape: !locked, onEscape: () => controller.cancelDialog() });
  useFocusKept(box, locked);

  // The tax rates, once per opening; a failure counts as unknown rates.
  const [rates, setRates] = useState<readonly TaxRateEntry[] | null>(null);
  const wantsRates = needsRates(action, dialog);
  useEffect(() => {
    if (!wantsRates) return undefined;
    let current = true;
    controller.taxRates().then(
      (loaded) => {
        if (current) setRates(loaded);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [controller, wantsRates]);

  // Once the rates are known, groups stating a rate take its key (once per dialog).
  const prefilled = useRef(false);
  useEffect(() => {
    if (rates === null || prefilled.current) return;
    prefilled.current = true;
    const groups = prefilledGroups(controller.getState().dialog?.values ?? {}, rates);
    if (groups !== null) controller.editDialog('taxGroups', groups);
  }, [controller, rates]);

  const guarded = guardedActions.has(action.id);
  const savingBlocked = isSavingBlocked(state);
  const settingsRefused = guarded && !maySaveSettings(state);
  const fields = action.fields(dialog.record);
  const marked = invalidFieldKey(dialog.failure);
  const description = action.description?.(dialog.record) ?? null;
  const previewAction = action.previewKind === 'invoice' || action.previewKind === 'mail';

  const lookup = useCallback<FieldContext['lookup']>(
    (source, term, filter, cursor) => controller.lookup(source, term, filter, cursor),
    [controller],
  );
  const context = useMemo<FieldContext>(() => ({ lookup, rates }), [lookup, rates]);

  const edit = (key: string, value: unknown) => {
    controller.editDialog(key, value);
    // A template choice pre-fills the template's current version.
    const item = key === 'template' ? readItem(value) : null;
    if (item?.version !== undefined) controller.editDialog('templateVersion', String(item.version));
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (guarded) guardedSave(controller, controller.getState(), action);
    else controller.submitDialog(action);
  };

  const submitDisabled =
    status === 'sending' ||
    savingBlocked ||
    settingsRefused ||
    (previewAction && dialog.preview === null && status !== 'unknown');

  let preview = null;
  if (previewAction) {
    const held = dialog.preview;
    if (held !== null && 'contentBase64' in held) preview = <InvoicePreviewView preview={held} />;
    else if (held !== null && 'subject' in held) preview = <MailPreviewView preview={held} />;
    else
      preview = (
        <p className="scope-note">
          {action.previewKind === 'invoice' ? dialogTexts.invoiceNote : dialogTexts.mailNote}
        </p>
      );
  }

  return (
    <div className="erp-overlay">
      <div
        ref={box}
        className="erp-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        tabIndex={-1}
      >
        <h2 id={headingId}>{heading(action, dialog)}</h2>
        <form className="erp-dialog-form" noValidate onSubmit={submit}>
          {/* A long dialog scrolls here; heading, outcome and buttons stay in view. */}
          <div className="erp-dialog-body">
            {description !== null && <p className="erp-dialog-intro">{description}</p>}
            <fieldset className="erp-dialog-fields" disabled={locked || settingsRefused}>
              {fields.length === 0 ? (
                <p className="erp-dialog-confirm">
                  {action.danger === true ? dialogTexts.irreversible : dialogTexts.confirm}
                </p>
              ) : (
                fields.map((field) => (
                  <FieldBlock
                    key={field.key}
                    field={field}
                    values={dialog.values}
                    invalid={marked === field.key}
                    context={context}
                    onEdit={edit}
                  />
                ))
              )}
            </fieldset>
            {preview}
          </div>
          <div className="erp-dialog-foot">
            {dialog.failure !== null && <FailureBlock failure={dialog.failure} />}
            {savingBlocked && <p className="erp-warning">{dialogTexts.saveBlocked}</p>}
            {settingsRefused && !savingBlocked && (
              <p className="erp-warning">{dialogTexts.settingsNotAllowed}</p>
            )}
            <div className="erp-dialog-actions">
              {previewAction && status !== 'unknown' && (
                <button
                  type="button"
                  className="button secondary"
                  disabled={status === 'sending'}
                  onClick={() => controller.previewDialog(action)}
                >
                  {dialogTexts.preview}
                </button>
              )}
              <button
                type="submit"
                className={action.danger === true ? 'button danger' : 'button primary'}
                disabled={submitDisabled}
              >
                {submitLabel(action, dialog)}
              </button>
              <button
                type="button"
                className="button secondary"
                disabled={status === 'sending'}
                onClick={() => controller.cancelDialog()}
              >
                {status === 'unknown' ? dialogTexts.discard : dialogTexts.cancel}
              </button>
            </div>
          </div>
        </form>
      </div>
    </div>
  );
}
