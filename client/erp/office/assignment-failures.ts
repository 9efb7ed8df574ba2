// What went wrong with an office assignment, as the panel names and says it.
import { ErpApiError } from '../../foundation/api';
import { EmployeeOfficeBlockedError, EmployeeOfficeStaleError } from '../controller/office-port';

export type AssignmentFailure =
  | 'forbidden'
  | 'notFound'
  | 'stale'
  | 'alreadyAssigned'
  | 'targetInvalid'
  | 'conflict'
  | 'rejected'
  | 'session'
  | 'unknown'
  | 'unavailable'
  | 'blocked'
  | 'ended'
  | 'limitReached';

export const assignmentFailureTexts: Readonly<Record<AssignmentFailure, string>> = {
  forbidden: 'Für die Mitarbeiterzuordnung fehlt die Berechtigung.',
  notFound: 'Der Auftrag wurde nicht gefunden.',
  stale: 'Die Zuordnung wurde inzwischen geändert. Der aktuelle Stand wurde neu geladen.',
  alreadyAssigned: 'Die Person ist diesem Auftrag bereits zugeordnet.',
  targetInvalid: 'Die gewählte Person ist nicht vorhanden oder nicht aktiv.',
  conflict:
    'Der Vorgang passte nicht zur vorherigen Anfrage. Der aktuelle Stand wurde neu geladen.',
  rejected: 'Die Änderung wurde abgelehnt. Der aktuelle Stand wurde neu geladen.',
  session: 'Die Anmeldung ist abgelaufen. Bitte melden Sie sich erneut an.',
  unknown:
    'Ob die Änderung gespeichert wurde, ist unklar. „Unverändert erneut senden“ wiederholt genau denselben Vorgang ohne Doppelwirkung.',
  unavailable: 'Die Zuordnungen konnten nicht geladen werden (Verbindung oder Server).',
  blocked: 'Während der Programmaktualisierung ist Speichern gesperrt. Es wurde nichts gesendet.',
  ended: 'Die Anmeldung hat sich inzwischen geändert. Bitte die Akte neu öffnen.',
  limitReached:
    'Diesem Auftrag sind bereits so viele Personen zugeordnet, wie zulässig sind. Es wurde nichts geändert.',
};

const detailFailures: Readonly<Record<string, AssignmentFailure>> = {
  ALREADY_ASSIGNED: 'alreadyAssigned',
  TARGET_USER_INVALID: 'targetInvalid',
  ASSIGNMENT_LIMIT_REACHED: 'limitReached',
};

function fromApiError(error: ErpApiError, write: boolean): AssignmentFailure {
  if (error.status === 401) return 'session';
  if (error.status === 403) return 'forbidden';
  if (error.status === 404) return 'notFound';
  if (error.code === 'IDEMPOTENCY_CONFLICT') return 'conflict';
  if (error.code === 'VERSION_CONFLICT') return 'stale';
  const detail = error.details[0]?.code;
  if (detail !== undefined && Object.hasOwn(detailFailures, detail)) {
    return detailFailures[detail] ?? 'rejected';
  }
  if (error.status >= 500) return write ? 'unknown' : 'unavailable';
  return write ? 'rejected' : 'unavailable';
}

/** The failure an error stands for; `write` tells whether it came from a command. */
export function assignmentFailureOf(error: unknown, write: boolean): AssignmentFailure {
  if (error instanceof EmployeeOfficeBlockedError) {
    return error.reason === 'inactive' ? 'session' : 'blocked';
  }
  if (error instanceof EmployeeOfficeStaleError) return 'ended';
  // The contract's local checks refuse a bad argument with a TypeError before sending.
  if (error instanceof TypeError) return 'rejected';
  if (error instanceof ErpApiError) return fromApiError(error, write);
  return write ? 'unknown' : 'unavailable';
}
