// @vitest-environment jsdom
import { cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { act, useEffect } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { createArchiveController } from '../archive';
import { createErpWorkspace, type ErpWorkspaceClient } from '../erp';
import { createOperationsController, type OperationsClient } from '../operations';
import { createUpdateController } from '../updates';
import { createOverviewController } from './overview';
import type { WorkspaceControllers } from './area-controllers';
import { areaScreens, type AreaScreens, type ErpAreaScreenProps } from './area-screens';
import { UnavailableArea } from './area-view';
import { workspaceAreas, type AreaEntry } from './areas';
import { ProductShell } from './product-shell';
import type { OverviewJumpTarget } from './workspace-state';

afterEach(cleanup);

function boundOverview(activation: number) {
  const overview = createOverviewController({
    client: {
      getErpContext: () => new Promise(() => undefined),
      listErpRecords: () => new Promise(() => undefined),
    },
    expectedProfile: 'erp.v3',
    host: { reportAuthenticationLoss: () => undefined },
  });
  overview.bindHost(activation);
  return overview;
}

const allControllers: Required<WorkspaceControllers> = {
  // Bound to activation 7 but never answered: it shows its panels loading.
  overview: boundOverview(7),
  // Never bound to a session here, so it asks the server nothing.
  operations: createOperationsController({
    client: new Proxy({}, { get: () => () => new Promise(() => undefined) }) as OperationsClient,
  }),
  // Never bound to a session here, so it asks the server nothing.
  erp: createErpWorkspace({
    client: new Proxy({}, { get: () => () => new Promise(() => undefined) }) as ErpWorkspaceClient,
  }),
  // Never bound to a session here, so it asks the server nothing.
  archive: createArchiveController({
    client: {
      getVovazContext: () => new Promise(() => undefined),
      listVovazRecords: () => new Promise(() => undefined),
      getVovazRecord: () => new Promise(() => undefined),
    },
  }),
  // Without a native port: the update screen shows "Keine Updatefunktion".
  updates: createUpdateController(),
};

// Probe screens: they show what the workspace hands them and count their mounts.
const mounts: string[] = [];

function ErpProbe({ area, selection, onSelectionSettled }: ErpAreaScreenProps) {
  useEffect(() => {
    mounts.push(area);
  }, [area]);
  return (
    <section aria-label="ERP-Bereich">
      <p data-testid="erp-area">{area}</p>
      <p data-testid="erp-selection">{selection === null ? 'keine' : JSON.stringify(selection)}</p>
      <button type="button" onClick={onSelectionSettled}>
        Auswahl übernommen
      </button>
    </section>
  );
}

const jumps: Record<string, OverviewJumpTarget> = {
  'Rechnung öffnen': { area: 'finance', collection: 'invoices', recordId: 'inv-1' },
  'Aufträge öffnen': { area: 'orders', collection: 'orders' },
  'Unbekannt öffnen': { area: 'payroll', collection: 'slips' },
};

const probeScreens: AreaScreens = {
  ...areaScreens,
  overview: ({ onNavigate, now }) => (
    <section aria-label="Übersicht">
      <p data-testid="overview-now">{now}</p>
      {Object.entries(jumps).map(([label, target]) => (
        <button key={label} type="button" onClick={() => onNavigate(target)}>
          {label}
        </button>
      ))}
    </section>
  ),
  erp: ErpProbe,
};

function renderShell(props: Parameters<typeof ProductShell>[0] = {}) {
  mounts.length = 0;
  const user = userEvent.setup();
  const view = render(<ProductShell {...props} />);
  return { user, ...view };
}

function navButton(label: string) {
  const nav = screen.getByRole('navigation', { name: 'Hauptnavigation' });
  return within(nav).getByRole('button', { name: label });
}

function heading() {
  return screen.getByRole('heading', { level: 1 }).textContent;
}

function eyebrow(container: HTMLElement) {
  return container.querySelector('.product-main .topbar .eyebrow')?.textContent;
}

describe('ProductShell sidebar', () => {
  it('lists the thirteen areas in order under "Verfügbar" and opens on operations', () => {
    const { container } = renderShell();
    const list = screen.getByRole('list', { name: 'Verfügbar' });
    const buttons = within(list).getAllByRole('button');
    expect(buttons.map((button) => button.textContent)).toEqual([
      'Übersicht',
      'Kontakte & Auftragsentwürfe',
      'Auftragsabwicklung',
      'Artikel & Lager',
      'Rechnungen & Zahlungen',
      'Dokumente & Vorlagen',
      'Ausschreibungen',
      'Eingangsrechnungen',
      'HERO-Übernahme',
      'Versand & Schnittstellen',
      'Firma & Einstellungen',
      'Importierter Bestand',
      'Aktualisierung',
    ]);
    expect(workspaceAreas.every((area) => area.availability === 'available')).toBe(true);
    expect(screen.queryByText('Noch nicht verfügbar')).toBeNull();

    const active = container.querySelectorAll('.nav-item.active');
    expect(active).toHaveLength(1);
    expect(active[0]).toBe(navButton('Kontakte & Auftragsentwürfe'));
    expect(active[0]?.getAttribute('aria-current')).toBe('page');
    expect(heading()).toBe('Kontakte & Aufträge');
  });

  it('marks "Aktualisierung" while an update waits for the user', async () => {
    const offer = { id: 'c1', currentVersion: '0.1.7', version: '0.1.8', notes: null };
    const updates = createUpdateController({
      port: {
        check: () => Promise.resolve(offer),
        download: () => Promise.resolve(),
        install: () => Promise.resolve(),
        relaunch: () => Promise.resolve(),
        release: () => Promise.resolve(),
      },
    });
    const { container } = renderShell({ updates });
    expect(container.querySelector('.up-nav-marker')).toBeNull();
    await act(() => updates.check());
    expect(navButton('Aktualisierung, Aktualisierung bereit').textContent).toBe(
      'Aktualisierung, Aktualisierung bereit',
    );
    expect(container.querySelectorAll('.up-nav-marker')).toHaveLength(1);
  });

  it('shows the brand, hides the dots and states the scope', () => {
    const { container } = renderShell();
    const logo = screen.getByRole('img', { name: 'Quendal Daroradavavi' });
    expect(logo.className).toBe('brand-logo');
    expect(logo.getAttribute('src')).toBeTruthy();
    expect(container.querySelector('.brand .brand-product')?.textContent).toBe('Hallwerk');
    const dots = container.querySelectorAll('.nav-item .nav-dot');
    expect(dots).toHaveLength(13);
    expect([...dots].every((dot) => dot.getAttribute('aria-hidden') === 'true')).toBe(true);
    expect(container.querySelector('.sidebar-scope')?.textContent).toBe(
      'Der importierte Bestand wird nur gelesen. E-Mail, DATEV und HERO arbeiten erst mit einer ' +
        'auf dem Server eingerichteten Gegenstelle; Belege erst mit freigegebenem Profil.',
    );
  });

  it('moves the active marking and the screen to the pressed area', async () => {
    const { user, container } = renderShell();
    await user.click(navButton('Importierter Bestand'));
    const active = container.querySelectorAll('[aria-current]');
    expect(active).toHaveLength(1);
    expect(active[0]).toBe(navButton('Importierter Bestand'));
    expect(navButton('Importierter Bestand').className).toBe('nav-item active');
    expect(navButton('Kontakte & Auftragsentwürfe').className).toBe('nav-item');
    expect(eyebrow(container)).toBe('QUENDAL-VOVAZ');
    expect(heading()).toBe('Importierter Bestand · nur lesen');
  });

  it('puts planned areas only into a disabled "Noch nicht verfügbar" group', async () => {
    const areas: AreaEntry[] = [
      { id: 'overview', label: 'Übersicht', availability: 'available' },
      { id: 'operations', label: 'Kontakte & Auftragsentwürfe', availability: 'available' },
      { id: 'erp-tenders', label: 'Ausschreibungen', availability: 'planned' },
      { id: 'reports', label: 'Auswertungen', availability: 'planned' },
    ];
    const { user } = renderShell({ areas });
    const available = screen.getByRole('list', { name: 'Verfügbar' });
    expect(
      within(available)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Übersicht', 'Kontakte & Auftragsentwürfe']);
    const planned = screen.getByRole('list', { name: 'Noch nicht verfügbar' });
    const plannedButtons = within(planned).getAllByRole('button');
    expect(plannedButtons.map((b) => b.textContent)).toEqual(['Ausschreibungen', 'Auswertungen']);
    for (const button of plannedButtons) {
      expect(button).toHaveProperty('disabled', true);
      expect(button.querySelector('.nav-dot')?.getAttribute('aria-hidden')).toBe('true');
      expect(button.getAttribute('aria-current')).toBeNull();
      await user.click(button);
    }
    expect(heading()).toBe('Kontakte & Aufträge');
  });
});

describe('ProductShell idle areas', () => {
  const cases: {
    label: string;
    eyebrow: string | undefined;
    title: string | undefined;
    idle: string;
  }[] = [
    {
      label: 'Übersicht',
      eyebrow: 'ÜBERSICHT',
      title: 'Übersicht',
      idle: 'Die Übersicht ist in dieser Ansicht nicht verbunden. Es werden keine Daten geladen und keine Kennzahlen geschätzt.',
    },
    {
      label: 'Kontakte & Auftragsentwürfe',
      eyebrow: 'OPERATIVER BESTAND',
      title: 'Kontakte & Aufträge',
      idle: 'Der operative Bestand ist in dieser Ansicht nicht verbunden.',
    },
    {
      label: 'Rechnungen & Zahlungen',
      eyebrow: undefined,
      title: undefined,
      idle: 'Dieser Bereich ist in dieser Ansicht nicht verbunden.',
    },
    {
      label: 'Firma & Einstellungen',
      eyebrow: undefined,
      title: undefined,
      idle: 'Dieser Bereich ist in dieser Ansicht nicht verbunden.',
    },
    {
      label: 'Importierter Bestand',
      eyebrow: 'QUENDAL-VOVAZ',
      title: 'Importierter Bestand · nur lesen',
      idle: 'Der Bestand ist in dieser Ansicht nicht verbunden.',
    },
    {
      label: 'Aktualisierung',
      eyebrow: 'PROGRAMM',
      title: 'Programmaktualisierung',
      idle: 'Die Updatebedienung ist in dieser Ansicht nicht verbunden.',
    },
  ];

  // Without controllers every area shows its idle text; with them, so does
  // each area whose screen is not there yet.
  for (const controllers of [{}, allControllers]) {
    const given = Object.keys(controllers).length === 0 ? 'without' : 'with';
    const idleCases = cases.filter(
      (row) =>
        given === 'without' ||
        (row.label !== 'Aktualisierung' &&
          row.label !== 'Übersicht' &&
          row.label !== 'Kontakte & Auftragsentwürfe' &&
          row.label !== 'Importierter Bestand' &&
          row.idle !== 'Dieser Bereich ist in dieser Ansicht nicht verbunden.'),
    );
    it.each(idleCases)(`shows the idle text of "$label" ${given} controllers`, async (row) => {
      const { user, container } = renderShell(controllers);
      await user.click(navButton(row.label));
      const main = container.querySelector('.product-main') as HTMLElement;
      expect(eyebrow(container)).toBe(row.eyebrow);
      expect(main.querySelector('.topbar h1')?.textContent).toBe(row.title);
      const idle = main.querySelectorAll('.product-idle');
      expect(idle).toHaveLength(1);
      expect(idle[0]?.textContent).toBe(row.idle);
    });
  }

  it('shows the overview when the overview controller is there, and closes it when left', async () => {
    const { user } = renderShell(allControllers);
    await user.click(navButton('Übersicht'));
    await screen.findByRole('heading', { level: 1, name: 'Übersicht' });
    // The screen opens the overview in an effect after its first drawing.
    expect(await screen.findByRole('button', { name: 'Wird geladen …' })).toHaveProperty(
      'disabled',
      true,
    );
    expect(allControllers.overview.getState().lifecycle).toBe('open');
    await user.click(navButton('Aktualisierung'));
    expect(allControllers.overview.getState().lifecycle).toBe('closed');
  });

  it('shows the operations screen when its controller is there, and closes its area when left', async () => {
    const { user, container } = renderShell(allControllers);
    // The screen's code loads on demand; a busy machine may take a while.
    await screen.findByRole(
      'heading',
      { level: 1, name: 'Kontakte & Aufträge' },
      { timeout: 10_000 },
    );
    expect(container.querySelector('.product-main section.erp-operations')).not.toBeNull();
    expect(allControllers.operations.getState().open).toBe(true);
    await user.click(navButton('Aktualisierung'));
    expect(allControllers.operations.getState().open).toBe(false);
  });

  it('shows the ERP area screen when the ERP controller is there', async () => {
    const { user } = renderShell(allControllers);
    await user.click(navButton('Rechnungen & Zahlungen'));
    // The ERP screens are a large chunk of their own; a loaded machine takes a while.
    await screen.findByRole(
      'heading',
      { level: 1, name: 'Rechnungen & Zahlungen' },
      { timeout: 10_000 },
    );
    expect(
      screen.getByText('Bitte anmelden, um diesen Bereich zu verwenden.', {
        selector: '.product-idle',
      }),
    ).toBeTruthy();
  });

  it('shows the archive screen when the archive controller is there', async () => {
    const { user } = renderShell(allControllers);
    await user.click(navButton('Importierter Bestand'));
    await screen.findByRole(
      'heading',
      { level: 1, name: 'Importierter Bestand · nur lesen' },
      { timeout: 10_000 },
    );
    expect(
      screen.getByText('Der Bestand wird geladen, sobald die Sitzung freigegeben ist.', {
        selector: '.pp-idle',
      }),
    ).toBeTruthy();
  });

  it('puts the scope note of "updates" between its header and the update screen', async () => {
    const { user, container } = renderShell();
    await user.click(navButton('Aktualisierung'));
    const main = container.querySelector('.product-main') as HTMLElement;
    expect([...main.children].map((child) => child.tagName + '.' + child.className)).toEqual([
      'HEADER.topbar',
      'P.scope-note',
      'P.product-idle',
    ]);
    expect(main.querySelector('.scope-note')?.textContent).toBe(
      'Hier wird ausschließlich das Programm aktualisiert. Kundendaten werden dabei weder ' +
        'gelesen noch verändert.',
    );
  });

  it('shows the update screen after the scope note when the update controller is there', async () => {
    const { user, container } = renderShell(allControllers);
    await user.click(navButton('Aktualisierung'));
    const main = container.querySelector('.product-main') as HTMLElement;
    await screen.findByRole('heading', { level: 2, name: 'Keine Updatefunktion' });
    expect([...main.children].map((child) => child.tagName + '.' + child.className)).toEqual([
      'HEADER.topbar',
      'P.scope-note',
      'SECTION.erp-update',
    ]);
  });

  it('shows the unavailable view for an area without a screen', async () => {
    const areas: AreaEntry[] = [
      ...workspaceAreas,
      { id: 'reports', label: 'Auswertungen', availability: 'available' },
    ];
    const { user, container } = renderShell({ areas, ...allControllers });
    await user.click(navButton('Auswertungen'));
    expect(eyebrow(container)).toBe('NOCH NICHT VERFÜGBAR');
    expect(heading()).toBe('Auswertungen');
    expect(container.querySelector('.product-main .scope-note')?.textContent).toBe(
      'Auswertungen ist in dieser Version noch nicht verfügbar. Es werden dafür keine Daten ' +
        'geladen und keine Kennzahlen geschätzt.',
    );
  });
});

describe('UnavailableArea', () => {
  it('names an area missing from the list "Dieser Bereich"', () => {
    const { container } = render(<UnavailableArea label={undefined} />);
    expect(container.querySelector('.topbar h1')?.textContent).toBe('Dieser Bereich');
    expect(container.querySelector('.scope-note')?.textContent).toBe(
      'Dieser Bereich ist in dieser Version noch nicht verfügbar. Es werden dafür keine Daten ' +
        'geladen und keine Kennzahlen geschätzt.',
    );
  });
});

describe('ProductShell area screens and the jump from the overview', () => {
  async function openOverview(props: Parameters<typeof ProductShell>[0] = allControllers) {
    const rendered = renderShell({ screens: probeScreens, ...props });
    await rendered.user.click(navButton('Übersicht'));
    return rendered;
  }

  function shownSelection() {
    return screen.getByTestId('erp-selection').textContent;
  }

  it('hands the overview the current time', async () => {
    await openOverview();
    const now = screen.getByTestId('overview-now').textContent ?? '';
    expect(new Date(now).toISOString()).toBe(now);
  });

  it('opens the ERP area with the record, stamped with the overview activation', async () => {
    const { user } = await openOverview();
    await user.click(screen.getByRole('button', { name: 'Rechnung öffnen' }));
    expect(navButton('Rechnungen & Zahlungen').getAttribute('aria-current')).toBe('page');
    expect(screen.getByTestId('erp-area').textContent).toBe('finance');
    expect(JSON.parse(shownSelection() ?? '')).toEqual({
      collection: 'invoices',
      activation: 7,
      recordId: 'inv-1',
    });
    await user.click(screen.getByRole('button', { name: 'Auswahl übernommen' }));
    expect(shownSelection()).toBe('keine');
    expect(mounts).toEqual(['finance']);
  });

  it('ignores a jump to an area the list does not contain', async () => {
    const { user, container } = await openOverview();
    await user.click(screen.getByRole('button', { name: 'Unbekannt öffnen' }));
    expect(navButton('Übersicht').getAttribute('aria-current')).toBe('page');
    expect(container.querySelectorAll('[aria-current]')).toHaveLength(1);
    expect(screen.queryByTestId('erp-area')).toBeNull();
  });

  it('ignores a jump to an area that is only planned', async () => {
    const areas = workspaceAreas.map((area) =>
      area.id === 'erp-orders' ? { ...area, availability: 'planned' as const } : area,
    );
    const { user } = await openOverview({ ...allControllers, areas });
    await user.click(screen.getByRole('button', { name: 'Aufträge öffnen' }));
    expect(navButton('Übersicht').getAttribute('aria-current')).toBe('page');
  });

  it('keeps the screen and drops the pending selection when the selected area is pressed', async () => {
    const { user } = await openOverview();
    await user.click(screen.getByRole('button', { name: 'Rechnung öffnen' }));
    const shown = screen.getByRole('region', { name: 'ERP-Bereich' });
    await user.click(navButton('Rechnungen & Zahlungen'));
    expect(screen.getByRole('region', { name: 'ERP-Bereich' })).toBe(shown);
    expect(mounts).toEqual(['finance']);
    expect(shownSelection()).toBe('keine');
  });

  it('does not hand a pending finance selection to orders, and the sidebar discards it', async () => {
    const { user } = await openOverview();
    await user.click(screen.getByRole('button', { name: 'Rechnung öffnen' }));
    await user.click(navButton('Auftragsabwicklung'));
    expect(screen.getByTestId('erp-area').textContent).toBe('orders');
    expect(shownSelection()).toBe('keine');
    await user.click(navButton('Rechnungen & Zahlungen'));
    expect(screen.getByTestId('erp-area').textContent).toBe('finance');
    expect(shownSelection()).toBe('keine');
    expect(mounts).toEqual(['finance', 'orders', 'finance']);
  });

  it('builds the ERP screen anew for each area id', async () => {
    const { user } = renderShell({ screens: probeScreens, ...allControllers });
    await user.click(navButton('Artikel & Lager'));
    const articles = screen.getByRole('region', { name: 'ERP-Bereich' });
    await user.click(navButton('Ausschreibungen'));
    expect(screen.getByRole('region', { name: 'ERP-Bereich' })).not.toBe(articles);
    expect(mounts).toEqual(['articles', 'tenders']);
  });

  it('keeps the selected area for the same owner; a new owner starts on operations', async () => {
    // The access screens key the workspace by the session owner.
    const { user, rerender } = renderShell();
    rerender(<ProductShell key="user-a" {...allControllers} />);
    await user.click(navButton('Aktualisierung'));
    rerender(<ProductShell key="user-a" {...allControllers} />);
    expect(heading()).toBe('Programmaktualisierung');
    rerender(<ProductShell key="user-b" {...allControllers} />);
    // The screen's code loads on demand; a busy machine may take a while.
    await screen.findByRole(
      'heading',
      { level: 1, name: 'Kontakte & Aufträge' },
      { timeout: 10_000 },
    );
    expect(navButton('Kontakte & Auftragsentwürfe').getAttribute('aria-current')).toBe('page');
  });
});
