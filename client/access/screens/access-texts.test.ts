import { describe, expect, it } from 'vitest';
import { initialAccessState, type AccessState } from '../controller/access-state';
import { failureText, liveAnnouncement } from './access-texts';
import { clockForm, remainingSessionSentence, spokenForm } from './durations';

describe('duration texts', () => {
  it.each([
    [307, '5:07'],
    [9, '0:09'],
    [4500, '75:00'],
    [59.9, '0:59'],
    [0, '0:00'],
    [-12, '0:00'],
  ])('clock form of %s seconds is %s', (seconds, text) => {
    expect(clockForm(seconds)).toBe(text);
  });

  it.each([
    [-5, 'weniger als einer Minute'],
    [0, 'weniger als einer Minute'],
    [60, 'weniger als einer Minute'],
    [60.5, 'etwa 2 Minuten'],
    [61, 'etwa 2 Minuten'],
    [120, 'etwa 2 Minuten'],
    [299, 'etwa 5 Minuten'],
    [300, 'etwa 5 Minuten'],
    [301, 'etwa 6 Minuten'],
  ])('spoken form of %s seconds is "%s"', (seconds, text) => {
    expect(spokenForm(seconds)).toBe(text);
    expect(remainingSessionSentence(seconds)).toBe(`Sitzung endet in ${text}`);
  });
});

describe('failure texts', () => {
  it('explains a lost session with the texts of its lock reason', () => {
    expect(
      failureText({ kind: 'session-lost', code: 'SESSION_REVOKED', reference: null }).headline,
    ).toBe('Sitzung beendet');
    expect(
      failureText({ kind: 'session-lost', code: 'AUTH_REQUIRED', reference: null }).headline,
    ).toBe('Anmeldung erforderlich');
  });
});

describe('live announcement', () => {
  const base: AccessState = initialAccessState;
  const warning = {
    remainingSeconds: 240,
    warning: true,
    expired: false,
    deadlineKind: 'idle',
    deadlineAt: '2026-03-02T08:15:00.000Z',
  } as const;
  const unreachable = { kind: 'unreachable', reference: null, since: 1 } as const;
  const throttle = { untilMonotonic: 90_000, remainingSeconds: 90 };

  it.each<[string, Partial<AccessState>, string]>([
    ['nothing to say', {}, ''],
    [
      'a throttle alone',
      { login: { ...base.login, throttle } },
      'Weitere Versuche sind gesperrt. Erneut möglich in etwa 2 Minuten.',
    ],
    [
      'a notice and a connectivity problem: only the notice',
      {
        phase: 'signed-in',
        notice: { code: 'forbidden', reference: null, at: 1 },
        connectivity: unreachable,
      },
      'Keine Berechtigung für diese Aktion. Ihre Sitzung bleibt gültig.',
    ],
    [
      'a connectivity problem without notice',
      { phase: 'signed-in', connectivity: unreachable },
      'Verbindung zum ERP-Server unterbrochen – die Sitzungsfrist wird lokal weitergezählt.',
    ],
    [
      'a pending deadline check, the warning and the notice, in that order; the throttle is left out',
      {
        phase: 'signed-in',
        countdown: warning,
        deadlineCheck: { kind: 'pending', since: 1 },
        notice: { code: 'sync-unavailable', reference: null, at: 1 },
        login: { ...base.login, throttle },
      },
      'Die Sitzungsfrist ist erreicht. Die Sitzung wird beim ERP-Server geprüft. ' +
        'Ihre Sitzung läuft bald ab. Sie endet in etwa 4 Minuten. ' +
        'Der ERP-Server konnte die Sitzung gerade nicht prüfen. Die Sitzung läuft lokal weiter.',
    ],
    [
      'a warning countdown behind the voluntary dialog is not announced',
      {
        phase: 'locked',
        countdown: warning,
        gate: { reason: 'voluntary', dismissible: true, failure: null, busy: false },
      },
      '',
    ],
  ])('%s', (_name, change, text) => {
    expect(liveAnnouncement({ ...base, ...change })).toBe(text);
  });
});
