// Saving company data and settings: the command is checked here before it is
// sent, and when the check fails the first field that breaks it is named, so
// the dialog can mark it. The field is found by putting the entered fields
// one at a time into a command built from the record's own values.
import { checkErpCommand, isValidErpCommand, type ErpRecord } from '../contract';
import type { ErpCommandAction } from '../catalogue/command-actions';
import type { ErpActionBuild, ErpDialogAction } from '../controller/dialog-action';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import type { ErpDialogValues, ErpState } from '../controller/erp-state';
import { maySaveSettings } from './settings-access';

type Payload = Readonly<Record<string, unknown>>;
interface Envelope {
  readonly command: unknown;
  readonly payload: Payload;
  readonly targetId: unknown;
}

function isPayload(value: unknown): value is Payload {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function envelopeOf(value: unknown): Envelope | null {
  if (!isPayload(value) || !isPayload(value.payload)) return null;
  return { command: value.command, payload: value.payload, targetId: value.targetId };
}

/** The dialog field a member of a setting's value belongs to. */
const settingFieldOf = (member: string) => (member === 'initial' ? 'states' : member);

function withPayload(envelope: Envelope, payload: Payload): Envelope {
  return { ...envelope, payload };
}

/** The first entered field that makes the baseline invalid, or null. */
function firstOffending(baseline: Envelope, entered: Envelope): string | null {
  for (const [field, value] of Object.entries(entered.payload)) {
    // A setting's value holds the fields of its dialog: each is tried on its own.
    const base = baseline.payload[field];
    if (field === 'value' && isPayload(value) && isPayload(base)) {
      for (const [member, memberValue] of Object.entries(value)) {
        const payload = { ...baseline.payload, value: { ...base, [member]: memberValue } };
        if (!isValidErpCommand(withPayload(baseline, payload))) return settingFieldOf(member);
      }
      continue;
    }
    if (!isValidErpCommand(withPayload(baseline, { ...baseline.payload, [field]: value }))) {
      return field;
    }
  }
  return null;
}

/** The action's build, checked against the command contract with the offending field named. */
export function guardedBuild(
  action: ErpCommandAction,
  values: ErpDialogValues,
  record: ErpRecord | null,
): ErpActionBuild {
  const built = action.build(values, record);
  if (built.kind !== 'command') return built;
  const entered = envelopeOf(built.envelope);
  if (entered === null || entered.command !== action.id) {
    return { kind: 'invalid', field: 'name', detail: null };
  }
  try {
    return { kind: 'command', envelope: checkErpCommand(built.envelope) };
  } catch {
    const fromRecord = action.build({ ...action.initial(record), previewSha256: null }, record);
    const baseline = fromRecord.kind === 'command' ? envelopeOf(fromRecord.envelope) : null;
    const field =
      baseline !== null && baseline.command === action.id && isValidErpCommand(baseline)
        ? firstOffending(baseline, entered)
        : null;
    return { kind: 'invalid', field: field ?? 'name', detail: null };
  }
}

/** Submits the dialog of a company or settings action through the guarded build. */
export function guardedSave(
  controller: ErpWorkspaceController,
  state: ErpState,
  action: ErpCommandAction,
): void {
  const { dialog } = state;
  if (!maySaveSettings(state) || dialog === null) return;
  if (dialog.actionId !== action.id || dialog.status === 'sending') return;
  const guarded: ErpDialogAction = {
    id: action.id,
    previewKind: null,
    build: (values, record) => guardedBuild(action, values, record),
  };
  controller.submitDialog(guarded);
}
