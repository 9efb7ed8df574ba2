// The German texts of the panel "Mitarbeitende".
import type { AssignmentState, OfficeCommandName } from '../employee';

export const officeTexts = {
  heading: 'Mitarbeitende',
  missingRights:
    'Für die Mitarbeiterzuordnung sind Lese- und Bearbeitungsrechte für Aufträge und Arbeitsaufträge nötig. Die Freigabe erteilt die Verwaltung.',
  note: 'Der Bearbeitungsstand gehört zur jeweiligen Person und ändert den Auftragsstatus nicht. Personen erscheinen nur mit ihrer Kennung.',
  saveBlocked: 'Während der Programmaktualisierung ist Speichern gesperrt.',
  sending: 'Änderung wird gesendet …',
  resend: 'Unverändert erneut senden',
  discard: 'Verwerfen',
  loading: 'Zuordnungen werden geladen …',
  reload: 'Erneut laden',
  empty: 'Diesem Auftrag ist niemand zugeordnet.',
  listLabel: 'Zugeordnete Personen',
  withoutFlow: 'Ohne Bearbeitungsablauf',
  setUp: 'Ablauf einrichten',
  revoke: 'Entziehen',
  reassign: 'Neu zuordnen an Auswahl',
  person: 'Person (Kennung)',
  usersLoading: 'Wird geladen …',
  noOneLeft: 'Keine weitere aktive Person',
  choose: 'Bitte wählen …',
  assign: 'Zuordnen',
  moreUsers: 'Weitere Personen laden',
  usersFailed: 'Die Liste der Personen konnte nicht geladen werden.',
} as const;

export const stateLabels: Readonly<Record<AssignmentState, string>> = {
  assigned: 'Zugeordnet',
  accepted: 'Angenommen',
  started: 'Begonnen',
  completed: 'Abgeschlossen',
};

export const successTexts: Readonly<Record<OfficeCommandName, string>> = {
  assign: 'Zugeordnet.',
  revoke: 'Zuordnung entzogen.',
  reassign: 'Neu zugeordnet.',
};
