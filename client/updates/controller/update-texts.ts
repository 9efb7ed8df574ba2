// The fixed German texts of update problems and safety blocks.
import type {
  FailedStage,
  SafetyBlock,
  SafetyReason,
  UpdateErrorCode,
  UpdateProblem,
} from './update-state';

interface ProblemTexts {
  readonly general: string;
  /** The text when the check failed; the general one when absent. */
  readonly check?: string;
}

const problemTexts: Readonly<Record<UpdateErrorCode | 'unknown', ProblemTexts>> = {
  UNAVAILABLE: {
    general: 'Die Updatefunktion ist gerade nicht verfügbar. Bitte später erneut suchen.',
    check:
      'Die Updatefunktion ist gerade nicht verfügbar. Ob eine neuere Fassung vorliegt, ist deshalb unbekannt. Es wurde nichts heruntergeladen oder installiert.',
  },
  NETWORK: {
    general:
      'Die Aktualisierung konnte nicht vollständig geladen werden. Bitte die Verbindung prüfen und erneut suchen.',
    check:
      'Der Aktualisierungsdienst war nicht erreichbar oder hat nicht rechtzeitig geantwortet. Ob eine neuere Fassung vorliegt, ist deshalb unbekannt. Es wurde nichts heruntergeladen oder installiert.',
  },
  INVALID_METADATA: {
    general: 'Die Angaben zur Aktualisierung sind unbrauchbar. Es wurde nichts installiert.',
    check:
      'Die Angaben zur Aktualisierung sind unbrauchbar. Es wurde nichts heruntergeladen oder installiert.',
  },
  UNTRUSTED_ARTIFACT: {
    general:
      'Die Herkunft der Aktualisierung konnte nicht bestätigt werden. Sie wurde nicht installiert.',
  },
  INSTALL_DENIED: {
    general:
      'Die Installation wurde vom System abgelehnt. Möglicherweise fehlen Rechte für diesen Programmordner.',
  },
  INSTALL_FAILED: {
    general: 'Die Installation ist fehlgeschlagen. Die bisherige Fassung läuft weiter.',
  },
  RESTART_FAILED: { general: 'Der Neustart ist fehlgeschlagen.' },
  unknown: {
    general: 'Es ist ein unbekanntes Problem aufgetreten. Bitte später erneut suchen.',
    check:
      'Die Prüfung ist an einem unbekannten Problem gescheitert. Ob eine neuere Fassung vorliegt, ist deshalb unbekannt.',
  },
};

/** The text of a problem met at `stage`. */
export function problemText(problem: UpdateProblem, stage: FailedStage): string {
  const texts = problemTexts[problem.kind === 'code' ? problem.code : 'unknown'];
  return stage === 'check' ? (texts.check ?? texts.general) : texts.general;
}

export const safetyReasonTexts: Readonly<Record<SafetyReason, string>> = {
  UNSAVED_WORK: 'Es gibt ungespeicherte Arbeit.',
  WRITE_PENDING: 'Eine Speicherung läuft gerade.',
  AUTH_TRANSITION: 'Die Anmeldung ändert sich gerade.',
  NOT_PERMITTED: 'Die Aktion ist hier nicht erlaubt.',
  UNKNOWN: 'Der Arbeitsschutz konnte nicht bestätigt werden.',
};

export function safetyBlockText(block: SafetyBlock): string {
  const subject = block.action === 'install' ? 'Die Installation' : 'Der Neustart';
  const reasons = block.reasons.length === 0 ? ['UNKNOWN' as const] : block.reasons;
  return `${subject} wurde nicht gestartet, damit keine Arbeit verloren geht. ${reasons
    .map((reason) => safetyReasonTexts[reason])
    .join(' ')}`;
}
