// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import axe from 'axe-core';
import { afterEach, describe, expect, it } from 'vitest';
import type { UpdateCandidate, UpdateState, UpdateStatus } from '../controller/update-state';
import { createStubUpdates, type StubUpdates } from './test-support/stub-updates';
import { sizeText } from './update-screen-texts';
import { UpdateScreen } from './update-screen';

afterEach(cleanup);

const candidate: UpdateCandidate = {
  id: 'c'.repeat(32),
  currentVersion: '0.1.7',
  version: '0.1.8',
  notes: 'Neu: Wartungsplan für Sitzlifte.\nBehoben: Straßennamen mit ß.',
};
const offered = { offeredVersion: '0.1.8', notes: candidate.notes };
const statuses: Readonly<Record<string, UpdateStatus>> = {
  idle: { kind: 'idle' },
  checking: { kind: 'checking' },
  current: { kind: 'current' },
  available: { kind: 'available', candidate },
  downloading: {
    kind: 'downloading',
    candidate,
    progress: { receivedBytes: 1536, totalBytes: 4096 },
  },
  downloaded: { kind: 'downloaded', candidate },
  installing: { kind: 'installing', candidate },
  'restart-required': { kind: 'restart-required', version: '0.1.8' },
  restarting: { kind: 'restarting', version: '0.1.8' },
  failed: { kind: 'failed', stage: 'check', problem: { kind: 'code', code: 'UNAVAILABLE' } },
  unavailable: { kind: 'unavailable' },
};

function show(status: UpdateStatus, extra: Partial<UpdateState> = {}) {
  const updates = createStubUpdates({ status, ...offered, ...extra });
  const view = render(<UpdateScreen controller={updates} />);
  const section = view.container.querySelector('section.erp-update') as HTMLElement;
  return { updates, section, user: userEvent.setup() };
}

function actionLabels(section: HTMLElement): string[] {
  const actions = section.querySelector('.up-actions');
  return actions === null
    ? []
    : [...actions.querySelectorAll('button')].map((b) => b.textContent ?? '');
}

function primaryLabels(section: HTMLElement): string[] {
  return [...section.querySelectorAll('.up-actions .up-button-primary')].map(
    (b) => b.textContent ?? '',
  );
}

describe('size text', () => {
  it.each<[unknown, string]>([
    [0, '0 Byte'],
    [512, '512 Byte'],
    [1023, '1023 Byte'],
    [1024, '1,0 KB'],
    [1536, '1,5 KB'],
    [1048575, '1023,9 KB'],
    [1048576, '1,0 MB'],
    [5309720, '5,0 MB'],
    [1024 ** 4 * 2048, '2048,0 TB'],
    [-1, 'unbekannt'],
    [1.5, 'unbekannt'],
    ['1024', 'unbekannt'],
  ])('%s gives %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});

describe('headline, status and actions', () => {
  it.each<[string, string, string, string[], string[]]>([
    [
      'idle',
      'Aktualisierung',
      'Es wurde noch nicht nach einer Aktualisierung gesucht.',
      ['Nach Aktualisierung suchen'],
      ['Nach Aktualisierung suchen'],
    ],
    ['checking', 'Aktualisierung', 'Es wird nach einer Aktualisierung gesucht.', [], []],
    [
      'current',
      'Alles aktuell',
      'Es liegt keine neuere Fassung vor.',
      ['Erneut suchen'],
      ['Erneut suchen'],
    ],
    [
      'available',
      'Aktualisierung verfügbar',
      'Aktualisierung verfügbar',
      ['Herunterladen', 'Erneut suchen'],
      ['Herunterladen'],
    ],
    ['downloading', 'Aktualisierung verfügbar', 'Die Aktualisierung wird geladen.', [], []],
    [
      'downloaded',
      'Aktualisierung geladen',
      'Die Aktualisierung ist geladen und geprüft, aber noch nicht installiert. Sie wird erst nach Ihrer Bestätigung installiert.',
      ['Jetzt installieren', 'Später'],
      ['Jetzt installieren'],
    ],
    [
      'installing',
      'Aktualisierung geladen',
      'Die Aktualisierung wird installiert. Bitte das Programm währenddessen nicht beenden.',
      [],
      [],
    ],
    [
      'restart-required',
      'Neustart erforderlich',
      'Die Aktualisierung ist installiert. Die neue Fassung läuft erst nach einem Neustart des Programms.',
      ['Jetzt neu starten'],
      ['Jetzt neu starten'],
    ],
    ['restarting', 'Neustart erforderlich', 'Das Programm wird neu gestartet.', [], []],
    [
      'failed',
      'Prüfung nicht möglich',
      'Die Updatefunktion ist gerade nicht verfügbar. Ob eine neuere Fassung vorliegt, ist deshalb unbekannt. Es wurde nichts heruntergeladen oder installiert.',
      ['Erneut suchen'],
      ['Erneut suchen'],
    ],
  ])('%s', (name, title, status, actions, primary) => {
    const { section } = show(statuses[name] as UpdateStatus);
    expect(within(section).getByRole('heading', { level: 2 }).textContent).toBe(title);
    expect(section.querySelector('.up-status')?.textContent).toBe(status);
    expect(actionLabels(section)).toEqual(actions);
    expect(primaryLabels(section)).toEqual(primary);
    // Exactly the primary step is a focus target.
    const targets = [...section.querySelectorAll('.up-actions [data-up-focus="primary"]')];
    expect(targets.map((b) => b.textContent)).toEqual(primary);
  });

  it.each<[string, UpdateStatus, string, string]>([
    [
      'download',
      { kind: 'failed', stage: 'download', problem: { kind: 'code', code: 'UNTRUSTED_ARTIFACT' } },
      'Herunterladen fehlgeschlagen',
      'Die Herkunft der Aktualisierung konnte nicht bestätigt werden. Sie wurde nicht installiert.',
    ],
    [
      'install',
      { kind: 'failed', stage: 'install', problem: { kind: 'unknown' } },
      'Installation fehlgeschlagen',
      'Es ist ein unbekanntes Problem aufgetreten. Bitte später erneut suchen.',
    ],
    [
      'check',
      { kind: 'failed', stage: 'check', problem: { kind: 'code', code: 'NETWORK' } },
      'Prüfung nicht möglich',
      'Der Aktualisierungsdienst war nicht erreichbar oder hat nicht rechtzeitig geantwortet. Ob eine neuere Fassung vorliegt, ist deshalb unbekannt. Es wurde nichts heruntergeladen oder installiert.',
    ],
  ])(
    'a failure at stage %s shows its headline and problem notice',
    (_stage, status, title, text) => {
      const { section } = show(status);
      expect(section.querySelector('.up-title')?.textContent).toBe(title);
      const notice = section.querySelector('.up-notice-problem') as HTMLElement;
      expect(notice.textContent).toBe(text);
      expect(notice.dataset.upFocus).toBe('notice');
      expect(notice.tabIndex).toBe(-1);
    },
  );

  it('without a port shows only the unavailable panel', () => {
    const { section } = show(
      { kind: 'unavailable' },
      { versionSource: 'absent', offeredVersion: null },
    );
    expect(section.querySelector('.up-title')?.textContent).toBe('Keine Updatefunktion');
    const panel = section.querySelector('.up-panel') as HTMLElement;
    expect(panel.className).toBe('up-panel up-panel-unavailable');
    expect(panel.dataset.upFocus).toBe('notice');
    expect(panel.textContent).toBe(
      'Diese Installation kann sich nicht selbst aktualisieren. Eine neue Fassung kommt in diesem Fall über die gewohnte Auslieferung.',
    );
    expect(section.querySelector('.up-versions, .up-actions')).toBeNull();
  });

  it('announces the status politely and as a whole', () => {
    const { section } = show({ kind: 'idle' });
    const status = within(section).getByRole('status');
    expect(status.className).toBe('up-status');
    expect(status.getAttribute('aria-live')).toBe('polite');
    expect(status.getAttribute('aria-atomic')).toBe('true');
    expect(screen.getByRole('region', { name: 'Aktualisierung' })).toBe(section);
  });
});

describe('versions', () => {
  it.each<[UpdateState['runningVersion'], string]>([
    [{ kind: 'unknown' }, 'Version nicht verfügbar'],
    [{ kind: 'unavailable' }, 'Laufende Version konnte nicht gelesen werden'],
    [{ kind: 'known', version: '0.1.7' }, '0.1.7'],
  ])('shows the running version %j as %s, and the offered one', (runningVersion, text) => {
    const { section } = show(statuses.available as UpdateStatus, { runningVersion });
    const entries = [...section.querySelectorAll('.up-versions > div')].map((entry) => [
      entry.querySelector('dt')?.textContent,
      entry.querySelector('dd')?.textContent,
    ]);
    expect(entries).toEqual([
      ['Laufende Version', text],
      ['Neue Version', '0.1.8'],
    ]);
    expect(section.querySelector('.up-version dd')?.getAttribute('aria-live')).toBe('polite');
  });

  it('asks for the running version on request, only with a version source', async () => {
    const { section, updates, user } = show({ kind: 'idle' }, { offeredVersion: null });
    expect(section.querySelector('.up-versions')?.textContent).not.toContain('Neue Version');
    await user.click(within(section).getByRole('button', { name: 'Laufende Version abfragen' }));
    expect(updates.refreshRunningVersion).toHaveBeenCalledTimes(1);
    cleanup();
    const without = show({ kind: 'idle' }, { versionSource: 'absent' });
    expect(without.section.querySelector('.up-version-query')).toBeNull();
  });
});

describe('notes and progress', () => {
  it('shows the notes with their line breaks under "Was sich ändert"', () => {
    const { section } = show(statuses.available as UpdateStatus);
    const notes = within(section).getByRole('region', { name: 'Was sich ändert' });
    expect(within(notes).getByRole('heading', { level: 3 }).textContent).toBe('Was sich ändert');
    expect(notes.querySelector('.up-notes-text')?.textContent).toBe(candidate.notes);
  });

  it('says so when there are no notes, and shows none once installing', () => {
    const { section } = show(statuses.downloaded as UpdateStatus, { notes: null });
    expect(section.querySelector('.up-notes-text')?.textContent).toBe(
      'Für diese Aktualisierung liegt keine Beschreibung vor.',
    );
    cleanup();
    expect(show(statuses.installing as UpdateStatus).section.querySelector('.up-notes')).toBeNull();
  });

  it.each<
    [string, { receivedBytes: number; totalBytes: number | null } | null, number | null, string]
  >([
    ['no progress yet', null, null, 'Die Aktualisierung wird geladen.'],
    [
      'an unknown total',
      { receivedBytes: 512, totalBytes: null },
      null,
      '512 Byte geladen · Gesamtgröße unbekannt',
    ],
    ['a total of zero', { receivedBytes: 0, totalBytes: 0 }, null, '0 Byte von 0 Byte geladen'],
    ['a known total', { receivedBytes: 1536, totalBytes: 1048576 }, 0, '1,5 KB von 1,0 MB geladen'],
    ['two thirds', { receivedBytes: 2, totalBytes: 3 }, 66, '2 Byte von 3 Byte geladen'],
    [
      'everything',
      { receivedBytes: 5309720, totalBytes: 5309720 },
      100,
      '5,0 MB von 5,0 MB geladen',
    ],
  ])('while downloading with %s', (_name, progress, value, text) => {
    const { section } = show({ kind: 'downloading', candidate, progress });
    const bar = section.querySelector('progress.up-progress-bar');
    if (value === null) {
      expect(bar).toBeNull();
    } else {
      expect(bar).not.toBeNull();
      expect(
        within(section).getByRole('progressbar', { name: 'Die Aktualisierung wird geladen.' }),
      ).toBe(bar);
      expect(bar?.getAttribute('max')).toBe('100');
      expect(bar?.getAttribute('value')).toBe(String(value));
    }
    expect(section.querySelector('.up-progress-text')?.textContent).toBe(text);
  });
});

describe('actions', () => {
  it.each<[string, string, keyof StubUpdates]>([
    ['available', 'Herunterladen', 'download'],
    ['available', 'Erneut suchen', 'check'],
    ['idle', 'Nach Aktualisierung suchen', 'check'],
    ['downloaded', 'Jetzt installieren', 'install'],
    ['restart-required', 'Jetzt neu starten', 'restart'],
  ])('in %s "%s" calls %s', async (name, label, operation) => {
    const { section, updates, user } = show(statuses[name] as UpdateStatus);
    await user.click(within(section).getByRole('button', { name: label }));
    expect(updates[operation]).toHaveBeenCalledTimes(1);
  });
});

describe('focus', () => {
  it('collapses on "Später" with the focus on "Aktualisierung anzeigen", and back', async () => {
    const { section, user } = show(statuses.downloaded as UpdateStatus);
    await user.click(within(section).getByRole('button', { name: 'Später' }));
    const collapsed = section.querySelector('.up-collapsed') as HTMLElement;
    expect(collapsed.querySelector('p')?.textContent).toBe(
      'Sie können jederzeit weiterarbeiten; die Aktualisierung wartet.',
    );
    expect(section.querySelector('.up-panel')).toBeNull();
    const show_ = within(section).getByRole('button', { name: 'Aktualisierung anzeigen' });
    expect(document.activeElement).toBe(show_);
    await user.click(show_);
    expect(document.activeElement).toBe(
      within(section).getByRole('button', { name: 'Jetzt installieren' }),
    );
  });

  it('shows the panel again once the status leaves downloaded', async () => {
    const { section, updates, user } = show(statuses.downloaded as UpdateStatus);
    await user.click(within(section).getByRole('button', { name: 'Später' }));
    act(() => updates.set({ status: statuses.installing as UpdateStatus }));
    expect(section.querySelector('.up-collapsed')).toBeNull();
    expect(section.querySelector('.up-hint')?.textContent).toBe(
      'Die Aktualisierung wird installiert. Bitte das Programm währenddessen nicht beenden.',
    );
  });

  it('moves the focus to the safety notice of a refused installation, once', () => {
    const { section, updates } = show(statuses.downloaded as UpdateStatus);
    act(() => {
      updates.set({
        safetyBlock: { action: 'install', reasons: ['UNSAVED_WORK', 'WRITE_PENDING'] },
      });
      updates.requestFocus('notice');
    });
    const text =
      'Die Installation wurde nicht gestartet, damit keine Arbeit verloren geht. Es gibt ungespeicherte Arbeit. Eine Speicherung läuft gerade.';
    const notice = section.querySelector('.up-notice-safety') as HTMLElement;
    expect(notice.textContent).toBe(text);
    expect(section.querySelector('.up-status')?.textContent).toBe(text);
    expect(section.querySelector('.up-title')?.textContent).toBe('Aktualisierung geladen');
    expect(document.activeElement).toBe(notice);
    // A later render for another reason does not move the focus again.
    (within(section).getByRole('button', { name: 'Jetzt installieren' }) as HTMLElement).focus();
    act(() => updates.set({ runningVersion: { kind: 'known', version: '0.1.7' } }));
    expect(document.activeElement?.textContent).toBe('Jetzt installieren');
  });

  it('asks for a restart by hand with its own notice', () => {
    const { section, updates } = show(statuses['restart-required'] as UpdateStatus);
    act(() => {
      updates.set({ manualRestartRequired: true });
      updates.requestFocus('notice');
    });
    expect(section.querySelector('.up-title')?.textContent).toBe('Bitte von Hand neu starten');
    const manual = section.querySelector('.up-notice-manual') as HTMLElement;
    expect(manual.querySelector('h3')?.textContent).toBe('Bitte von Hand neu starten');
    expect(manual.querySelector('p')?.textContent).toBe(
      'Die neue Fassung ist installiert, der automatische Neustart hat aber nicht geklappt. Beenden Sie das Programm wie gewohnt über das Menü, sobald Ihre Arbeit gespeichert ist, und starten Sie es dann erneut.',
    );
    expect(document.activeElement).toBe(manual);
    expect(actionLabels(section)).toEqual(['Jetzt neu starten']);
  });

  it('serves the pending request once when it opens, and each new one once', () => {
    const updates = createStubUpdates({ status: statuses.available as UpdateStatus, ...offered });
    updates.requestFocus('primary');
    const view = render(<UpdateScreen controller={updates} />);
    const download = within(view.container).getByRole('button', { name: 'Herunterladen' });
    expect(document.activeElement).toBe(download);
    const search = within(view.container).getByRole('button', { name: 'Erneut suchen' });
    search.focus();
    act(() => updates.set({ runningVersion: { kind: 'known', version: '0.1.7' } }));
    expect(document.activeElement).toBe(search);
    act(() => updates.requestFocus('primary'));
    expect(document.activeElement).toBe(download);
  });

  it('starts its memory afresh for another controller', () => {
    const first = createStubUpdates({ status: statuses.available as UpdateStatus, ...offered });
    act(() => first.requestFocus('primary'));
    act(() => first.requestFocus('primary'));
    const view = render(<UpdateScreen controller={first} />);
    const second = createStubUpdates({ status: { kind: 'current' } });
    act(() => second.requestFocus('primary'));
    (document.activeElement as HTMLElement | null)?.blur();
    view.rerender(<UpdateScreen controller={second} />);
    expect(document.activeElement?.textContent).toBe('Erneut suchen');
  });
});

describe('accessibility', () => {
  const variants: readonly [string, UpdateStatus, Partial<UpdateState>][] = [
    ...Object.entries(statuses).map(
      ([name, status]) => [name, status, {}] as [string, UpdateStatus, Partial<UpdateState>],
    ),
    [
      'safety block',
      statuses.downloaded as UpdateStatus,
      { safetyBlock: { action: 'install', reasons: ['UNKNOWN'] } },
    ],
    [
      'manual restart',
      statuses['restart-required'] as UpdateStatus,
      { manualRestartRequired: true },
    ],
    [
      'unknown total',
      { kind: 'downloading', candidate, progress: { receivedBytes: 512, totalBytes: null } },
      {},
    ],
  ];
  it.each(variants)('finds no violation in %s', async (_name, status, extra) => {
    const { section } = show(status, extra);
    const result = await axe.run(section, { resultTypes: ['violations'] });
    expect(result.violations.map((violation) => violation.id)).toEqual([]);
  });
});
