// The check every outgoing command passes: canonical form, the envelope's
// three members, the row's target rule and payload shape, and the two rules
// that cross members. Any failure is the one fixed message.
import { check } from '../../foundation/contract';
import { canonicalize, canonicalText, type CanonicalValue } from './canonical-json';
import { erpCommandRow, type ErpCommand, type ErpCommandName } from './erp-commands';
import { Identifier } from './erp-scalars';
import { settingValueKind, settingValueSchemas } from './record-parts';

export const invalidCommandMessage = 'Invalid ERP command.';

type CanonicalRecord = { readonly [key: string]: CanonicalValue };

function refuse(): never {
  throw new TypeError(invalidCommandMessage);
}

function isRecord(value: CanonicalValue): value is CanonicalRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function hasExactly(record: CanonicalRecord, names: readonly string[]): boolean {
  const keys = Object.keys(record).sort();
  return keys.length === names.length && keys.every((key, index) => key === names[index]);
}

function checkCanonical(canonical: CanonicalValue): ErpCommand {
  if (!isRecord(canonical) || !hasExactly(canonical, ['command', 'payload', 'targetId'])) {
    return refuse();
  }
  const { command, payload, targetId } = canonical;
  const row = typeof command === 'string' ? erpCommandRow(command) : null;
  if (row === null) return refuse();
  if (row.target === 'required' ? !check(Identifier, targetId) : targetId !== null) refuse();
  if (payload === undefined || !isRecord(payload) || !check(row.payload, payload)) refuse();
  if (row.command === 'settings.save') {
    const key = payload.key as string;
    if (!check(settingValueSchemas[settingValueKind(key)], payload.value)) refuse();
  }
  if (row.command === 'invoices.issue' && Object.hasOwn(payload, 'templateId')) {
    if ((payload.templateId === null) !== (payload.templateVersion === null)) refuse();
  }
  return canonical as unknown as ErpCommand;
}

function canonicalOrRefuse(envelope: unknown): CanonicalValue {
  try {
    return canonicalize(envelope);
  } catch {
    return refuse();
  }
}

/** The canonical, immutable envelope, or "Invalid ERP command.". */
export function checkErpCommand(envelope: unknown): ErpCommand {
  return checkCanonical(canonicalOrRefuse(envelope));
}

export function isValidErpCommand(envelope: unknown): envelope is ErpCommand {
  try {
    checkErpCommand(envelope);
    return true;
  } catch {
    return false;
  }
}

/** The request body: the canonical text of the checked envelope. */
export function serializeErpCommand(envelope: unknown): string {
  return canonicalText(checkErpCommand(envelope) as unknown as CanonicalValue);
}

const placeholderHash = '0'.repeat(64);

/** A mail or invoice command whose payload still lacks `previewSha256`. */
export interface ErpPreviewRequest {
  readonly command: ErpCommandName;
  readonly payload: { readonly [key: string]: CanonicalValue };
  readonly targetId: string | null;
}
const mailCommands: readonly ErpCommandName[] = [
  'invoices.sendMail',
  'orders.sendAppointmentMail',
  'orders.sendInstallationMail',
];

/**
 * A command that still lacks its preview hash: checked with a placeholder in
 * its place, answered without it again.
 */
function previewRequest(
  envelope: unknown,
  admits: (command: ErpCommand) => boolean,
): ErpPreviewRequest {
  const canonical = canonicalOrRefuse(envelope);
  if (!isRecord(canonical) || !isRecord(canonical.payload ?? null)) return refuse();
  const payload = canonical.payload as CanonicalRecord;
  if (Object.hasOwn(payload, 'previewSha256')) refuse();
  const checked = checkCanonical(
    canonicalize({ ...canonical, payload: { ...payload, previewSha256: placeholderHash } }),
  );
  if (!admits(checked)) refuse();
  return canonical as unknown as ErpPreviewRequest;
}

/** The body of a mail preview: one of the three mail commands without `previewSha256`. */
export function erpMailPreviewRequest(envelope: unknown): ErpPreviewRequest {
  return previewRequest(envelope, (command) => mailCommands.includes(command.command));
}

/** The body of an invoice preview: `invoices.issue` with `templateId`, without `previewSha256`. */
export function erpInvoicePreviewRequest(envelope: unknown): ErpPreviewRequest {
  return previewRequest(
    envelope,
    (command) =>
      command.command === 'invoices.issue' && Object.hasOwn(command.payload, 'templateId'),
  );
}
