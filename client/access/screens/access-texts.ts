// Every fixed German text of the access screens, chosen by a failure's kind,
// a lock reason, a notice code or the connectivity. Nothing here comes from
// the server.
import type {
  AccessFailure,
  AccessState,
  Connectivity,
  LockReason,
  NoticeCode,
  SessionLossCode,
} from '../controller/access-state';
import { spokenForm } from './durations';

export interface ExplainedText {
  readonly headline: string;
  readonly explanation: string;
  readonly hint: string;
}

export const lockReasonTexts: Readonly<Record<LockReason, ExplainedText>> = {
  expired: {
    headline: 'Sitzung abgelaufen',
    explanation: 'Ihre Sitzung ist abgelaufen. Der aktuelle Arbeitsstand bleibt erhalten.',
    hint: 'Bitte melden Sie sich erneut an, um weiterzuarbeiten.',
  },
  deadline: {
    headline: 'Sitzung abgelaufen',
    explanation:
      'Die Sitzungsfrist ist erreicht und der ERP-Server konnte die Sitzung nicht bestätigen. Aus Sicherheitsgründen ist eine erneute Anmeldung nötig.',
    hint: 'Der aktuelle Arbeitsstand bleibt erhalten. Bitte melden Sie sich erneut an.',
  },
  revoked: {
    headline: 'Sitzung beendet',
    explanation:
      'Ihre Sitzung wurde serverseitig beendet. Der aktuelle Arbeitsstand bleibt erhalten.',
    hint: 'Bitte melden Sie sich erneut an. Bei Fragen wenden Sie sich an die Administration.',
  },
  invalid: {
    headline: 'Sitzung ungültig',
    explanation:
      'Der ERP-Server erkennt die Sitzung nicht mehr an. Der aktuelle Arbeitsstand bleibt erhalten.',
    hint: 'Bitte melden Sie sich erneut an.',
  },
  required: {
    headline: 'Anmeldung erforderlich',
    explanation:
      'Für diese Sitzung liegt keine Anmeldung mehr vor. Der aktuelle Arbeitsstand bleibt erhalten.',
    hint: 'Bitte melden Sie sich erneut an.',
  },
  voluntary: {
    headline: 'Erneut anmelden',
    explanation:
      'Sie können sich jetzt erneut anmelden, um eine neue Sitzung zu erhalten. Der aktuelle Arbeitsstand bleibt erhalten.',
    hint: 'Mit „Später“ arbeiten Sie in der bestehenden Sitzung weiter.',
  },
};

const lossReasons: Readonly<Record<SessionLossCode, LockReason>> = {
  SESSION_EXPIRED: 'expired',
  SESSION_REVOKED: 'revoked',
  SESSION_INVALID: 'invalid',
  AUTH_REQUIRED: 'required',
};

const failureTexts: Readonly<
  Record<Exclude<AccessFailure['kind'], 'session-lost'>, ExplainedText>
> = {
  'invalid-credentials': {
    headline: 'Anmeldung nicht möglich',
    explanation: 'E-Mail-Adresse oder Passwort ist nicht korrekt.',
    hint: 'Bitte beide Angaben prüfen und erneut versuchen.',
  },
  'rate-limited': {
    headline: 'Zu viele Anmeldeversuche',
    explanation: 'Weitere Versuche sind vorübergehend gesperrt.',
    hint: 'Bitte warten, bis die Sperre abgelaufen ist. Die E-Mail-Adresse bleibt eingetragen; das Passwort muss erneut eingegeben werden.',
  },
  forbidden: {
    headline: 'Keine Berechtigung',
    explanation: 'Ihre Sitzung ist weiterhin gültig, aber diese Aktion ist nicht erlaubt.',
    hint: 'Bitte wenden Sie sich an die Administration, wenn Sie diesen Bereich benötigen.',
  },
  network: {
    headline: 'Verbindung unterbrochen',
    explanation: 'Die Anfrage konnte nicht abgeschlossen werden.',
    hint: 'Verbindung prüfen und anschließend erneut anmelden. Bei wiederholten Fehlern die Referenz an den Support weitergeben.',
  },
  contract: {
    headline: 'Unerwartete Antwort des ERP-Servers',
    explanation: 'Der Server hat geantwortet, aber nicht im vereinbarten Format.',
    hint: 'Bitte den Betreiber informieren. Ein erneuter Versuch behebt das in der Regel nicht.',
  },
  validation: {
    headline: 'Eingaben nicht akzeptiert',
    explanation: 'Der Server hat die Eingaben abgelehnt.',
    hint: 'Bitte E-Mail-Adresse und Passwort prüfen und erneut versuchen.',
  },
  unavailable: {
    headline: 'Anmeldung derzeit nicht möglich',
    explanation: 'Der ERP-Server kann die Anfrage gerade nicht bearbeiten.',
    hint: 'Bitte in einigen Minuten erneut versuchen. Bleibt die Meldung bestehen, den Betreiber informieren.',
  },
  rejected: {
    headline: 'Die Anfrage wurde abgelehnt',
    explanation: 'Der ERP-Server hat die Anfrage nicht akzeptiert.',
    hint: 'Bitte den Betreiber informieren, wenn das wiederholt auftritt.',
  },
  unexpected: {
    headline: 'Unerwarteter Fehler',
    explanation: 'Die Anfrage konnte nicht abgeschlossen werden.',
    hint: 'Bitte erneut versuchen. Bleibt die Meldung bestehen, den Betreiber informieren.',
  },
};

export function failureText(failure: AccessFailure): ExplainedText {
  if (failure.kind === 'session-lost') return lockReasonTexts[lossReasons[failure.code]];
  return failureTexts[failure.kind];
}

export const noticeTexts: Readonly<Record<NoticeCode, string>> = {
  'signed-out': 'Sie wurden abgemeldet.',
  'logout-server-error':
    'Sie wurden lokal abgemeldet. Der ERP-Server konnte die Abmeldung nicht bestätigen.',
  'logout-network-error':
    'Sie wurden lokal abgemeldet. Die Verbindung wurde unterbrochen; die Abmeldung am Server ist nicht bestätigt.',
  forbidden: 'Keine Berechtigung für diese Aktion. Ihre Sitzung bleibt gültig.',
  'sync-unavailable':
    'Der ERP-Server konnte die Sitzung gerade nicht prüfen. Die Sitzung läuft lokal weiter.',
  'sync-rejected':
    'Der ERP-Server hat die Sitzungsprüfung abgelehnt. Die Sitzung läuft lokal weiter.',
  'user-changed':
    'Ein anderer Benutzer hat sich angemeldet. Der vorherige Arbeitsstand wurde verworfen.',
  'throttle-released': 'Die Sperre ist abgelaufen. Sie können sich erneut anmelden.',
  'logout-already-ended': 'Sie wurden abgemeldet. Die Sitzung war serverseitig bereits beendet.',
  'work-blocked':
    'Das ist gerade nicht möglich: Der Arbeitsschutz sichert einen laufenden Vorgang, etwa eine Programmaktualisierung. Ihre Sitzung bleibt unverändert. Bitte versuchen Sie es erneut, sobald der Vorgang abgeschlossen ist.',
};

/** The banner text of a connectivity problem, or null while online. */
export function connectivityText(connectivity: Connectivity): string | null {
  switch (connectivity.kind) {
    case 'online':
      return null;
    case 'unreachable':
      return 'Verbindung zum ERP-Server unterbrochen – die Sitzungsfrist wird lokal weitergezählt.';
    case 'contract-violation':
      return 'Unerwartete Antwort des ERP-Servers beim Sitzungsabgleich - bitte den Betreiber informieren.';
  }
}

export const incompleteSubmissionText = 'Bitte E-Mail-Adresse und Passwort eingeben.';

export function throttleText(remainingSeconds: number): string {
  return `Weitere Versuche sind gesperrt. Erneut möglich in ${spokenForm(remainingSeconds)}.`;
}

/** What the polite live region reads for a state, rebuilt on every change. */
export function liveAnnouncement(state: AccessState): string {
  const parts: string[] = [];
  if (state.deadlineCheck.kind === 'pending') {
    parts.push('Die Sitzungsfrist ist erreicht. Die Sitzung wird beim ERP-Server geprüft.');
  }
  if (state.phase === 'signed-in' && state.countdown?.warning === true) {
    parts.push(
      `Ihre Sitzung läuft bald ab. Sie endet in ${spokenForm(state.countdown.remainingSeconds)}.`,
    );
  }
  const message =
    state.notice === null ? connectivityText(state.connectivity) : noticeTexts[state.notice.code];
  if (message !== null) parts.push(message);
  if (parts.length === 0 && state.login.throttle !== null) {
    parts.push(throttleText(state.login.throttle.remainingSeconds));
  }
  return parts.join(' ');
}
