import { describe, expect, it } from 'vitest';
import {
  contactText,
  intakeStateLabel,
  invoiceStateLabel,
  outboxKindLabel,
  outboxStateLabel,
  warningNote,
} from './overview-texts';

describe('overview texts', () => {
  it.each([
    [invoiceStateLabel, 'draft', 'Entwurf'],
    [invoiceStateLabel, 'issued', 'Ausgestellt'],
    [invoiceStateLabel, 'partially_paid', 'Teilbezahlt'],
    [invoiceStateLabel, 'paid', 'Bezahlt'],
    [invoiceStateLabel, 'cancelled', 'Storniert'],
    [invoiceStateLabel, 'toString', 'Status nicht lesbar'],
    [intakeStateLabel, 'structured', 'Strukturiert erkannt'],
    [intakeStateLabel, 'manual', 'Manuell prüfen'],
    [intakeStateLabel, 'accepted', 'Übernommen'],
    [intakeStateLabel, 'rejected', 'Abgelehnt'],
    [intakeStateLabel, null, 'Status nicht lesbar'],
    [outboxStateLabel, 'pending', 'Ausstehend'],
    [outboxStateLabel, 'sending', 'Wird versendet'],
    [outboxStateLabel, 'delivered', 'Zugestellt'],
    [outboxStateLabel, 'failed', 'Fehlgeschlagen'],
    [outboxStateLabel, 'dead', 'Manuelle Prüfung'],
    [outboxStateLabel, 'Pending', 'Status nicht lesbar'],
  ])('%#: a state label for %s', (label, value, text) => {
    expect(label(value)).toBe(text);
  });

  it.each([
    ['mail', 'E-Mail'],
    ['datev', 'DATEV'],
    ['hero', 'HERO'],
  ])('names the outbox kind %s "%s"', (kind, text) => {
    expect(outboxKindLabel(kind)).toBe(text);
  });

  it.each([
    [0, null],
    [1, '1 Prüfhinweis'],
    [2, '2 Prüfhinweise'],
    [10, '10 Prüfhinweise'],
  ])('notes %s warnings as %s', (count, text) => {
    expect(warningNote(count)).toBe(text);
  });

  it.each([
    [{ state: 'visible', displayName: 'Familie Weiß' }, 'Familie Weiß'],
    [{ state: 'restricted' }, 'Kontakt nicht freigegeben'],
    [null, 'Ohne Kontakt'],
  ])('shows the contact %j as "%s"', (party, text) => {
    expect(contactText(party)).toBe(text);
  });
});
