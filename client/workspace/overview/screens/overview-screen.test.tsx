// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import axe from 'axe-core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { OverviewJumpTarget } from '../../workspace-state';
import { createOverviewController } from '../controller/overview-controller';
import {
  freshSlot,
  freshSlots,
  initialOverviewState,
  type OverviewSlot,
  type OverviewSlots,
  type OverviewState,
} from '../controller/overview-state';
import {
  appointment,
  context,
  intakeItem,
  invoice,
  order,
  outboxEntry,
  page,
  uuid,
} from '../test-support/overview-fixtures';
import { ScriptedClient } from '../test-support/scripted-client';
import { OverviewScreen, type OverviewScreenController } from './overview-screen';

afterEach(cleanup);

const loadedAt = '2026-03-10T09:15:00.000Z';
const cursor = 'Q'.repeat(43);

function ready(items: readonly unknown[], nextCursor: string | null = null) {
  return { ...freshSlot, status: 'ready', items, nextCursor, loadedAt } as OverviewSlot<never>;
}

const orders = [
  order(uuid(1), {
    title: 'Wartung Sitzlift Familie Weiß',
    number: 'AU-2026-0041',
    stateLabel: 'Eingeplant',
    dueDate: '2026-03-20',
    appointments: [
      {
        ...appointment(uuid(11), '2026-03-12T07:30:00.000Z', '2026-03-12T09:00:00.000Z'),
        note: 'Schlüssel beim Hausmeister',
      },
    ],
  }),
  order(uuid(2), {
    title: 'Neue Liftanlage Gärtnerstraße',
    number: null,
    contact: { state: 'restricted' },
    workflowConfirmed: false,
    stateLabel: 'Angebot offen',
    dueDate: null,
    appointments: [
      {
        ...appointment(uuid(12), '2026-03-11T13:00:00.000Z', '2026-03-11T15:00:00.000Z'),
        confirmed: false,
      },
    ],
  }),
  order(uuid(3), { title: 'Störung Plattformlift', contact: null }),
];

const lists: OverviewSlots = {
  orders: ready(orders, cursor),
  invoices: ready([
    invoice(uuid(21), {
      number: 'RE-2026-0102',
      grossCents: 123456,
      paidCents: 23456,
      creditedCents: 0,
    }),
    invoice(uuid(22), {
      number: null,
      state: 'partially_paid',
      contact: null,
      grossCents: 5000,
      paidCents: 1000,
      creditedCents: 3995,
      dueDate: null,
    }),
    invoice(uuid(23), { state: 'paid' }),
  ]),
  payables: ready([
    invoice(uuid(31), { kind: 'incoming', externalNumber: 'SK-8812', number: 'ER-2026-0007' }),
    invoice(uuid(32), { kind: 'incoming', externalNumber: null, number: 'ER-2026-0008' }),
    invoice(uuid(33), {
      kind: 'incoming',
      externalNumber: null,
      number: null,
      grossCents: 100,
      paidCents: 0.5,
    }),
  ]),
  intake: ready([
    intakeItem(uuid(41), { warnings: ['TOTALS_MISMATCH'] }),
    intakeItem(uuid(42), {
      state: 'manual',
      fileName: 'Scan Rechnung Lift-Teile.pdf',
      extracted: { ...intakeItem(uuid(0)).extracted, invoiceNumber: null, supplierName: null },
      warnings: ['FIELD_MISSING', 'OCR_NOT_CONFIGURED'],
    }),
  ]),
  outbox: ready([
    outboxEntry(uuid(51), {
      state: 'failed',
      attempts: 2,
      lastErrorCode: 'SMTP_TIMEOUT',
      nextAttemptAt: '2026-03-10T10:00:00.000Z',
    }),
    outboxEntry(uuid(52), { kind: 'datev', state: 'dead', recipient: null, attempts: 5 }),
    outboxEntry(uuid(53), { kind: 'hero', state: 'sending' }),
    outboxEntry(uuid(54), { state: 'delivered' }),
  ]),
};

const filled: OverviewState = {
  ...initialOverviewState,
  lifecycle: 'open',
  activation: 4,
  context: 'ready',
  lists,
};

function stub(state: OverviewState): OverviewScreenController {
  return {
    getState: () => state,
    subscribe: () => () => undefined,
    open: vi.fn(),
    close: vi.fn(),
    reload: vi.fn(),
  };
}

function show(state: OverviewState, now = '2026-03-10T08:00:00.000Z') {
  const controller = stub(state);
  const onNavigate = vi.fn<(target: OverviewJumpTarget) => void>();
  const user = userEvent.setup();
  const view = render(<OverviewScreen controller={controller} onNavigate={onNavigate} now={now} />);
  const section = view.container.querySelector('section.overview') as HTMLElement;
  return { controller, onNavigate, user, section, ...view };
}

const panel = (name: string) => screen.getByRole('region', { name });
const rowTexts = (table: HTMLElement) =>
  within(table)
    .getAllByRole('row')
    .slice(1)
    .map((row) =>
      within(row)
        .getAllByRole('cell')
        .map((cell) => cell.textContent),
    );

describe('overview screen: header', () => {
  it('shows the heading focused, the subtitle, the links and the footnote', () => {
    const { section } = show(filled);
    const heading = screen.getByRole('heading', { level: 1, name: 'Übersicht' });
    expect(heading.id).toBe('overview-title');
    expect(document.activeElement).toBe(heading);
    expect(section.getAttribute('aria-labelledby')).toBe('overview-title');
    expect(section.querySelector('.overview-subtitle')?.textContent).toBe(
      'Aufträge, Termine, Rechnungen und Versand',
    );
    const links = within(screen.getByRole('navigation', { name: 'In der Übersicht' })).getAllByRole(
      'link',
    );
    expect(links.map((link) => [link.textContent, link.getAttribute('href')])).toEqual([
      ['Aufträge', '#overview-orders'],
      ['Termine', '#overview-appointments'],
      ['Forderungen', '#overview-finance'],
      ['Verbindlichkeiten', '#overview-payables'],
      ['Belege prüfen', '#overview-intake'],
      ['Versand', '#overview-outbox'],
    ]);
    expect(section.querySelector('.overview-footnote')?.textContent).toBe(
      'Pro Bereich werden höchstens 50 Datensätze geladen und bis zu 6 angezeigt. Termine stammen aus diesen Aufträgen. Für vollständige Listen öffnen Sie den jeweiligen Bereich.',
    );
  });

  it('moves the focus to the panel an in-page link names', async () => {
    const { user } = show(filled);
    await user.click(screen.getByRole('link', { name: 'Belege prüfen' }));
    expect(document.activeElement).toBe(panel('Eingangsrechnungen'));
  });

  it.each<[string, OverviewState, string, boolean]>([
    ['ready', filled, 'Übersicht aktualisieren', false],
    [
      'the context loading',
      { ...filled, context: 'loading', lists: freshSlots },
      'Wird geladen …',
      true,
    ],
    [
      'a list loading',
      { ...filled, lists: { ...lists, intake: { ...freshSlot, status: 'loading' } } },
      'Wird geladen …',
      true,
    ],
    [
      'not bound',
      { ...filled, activation: 0, context: 'idle', lists: freshSlots },
      'Übersicht aktualisieren',
      true,
    ],
    ['closed', { ...filled, lifecycle: 'closed' }, 'Übersicht aktualisieren', true],
  ])('labels and enables the reload button: %s', async (_name, state, label, disabled) => {
    const { controller, user } = show(state);
    const button = screen.getByRole('button', { name: label });
    expect(button.className).toBe('overview-primary');
    expect(button).toHaveProperty('disabled', disabled);
    if (!disabled) {
      await user.click(button);
      expect(controller.reload).toHaveBeenCalledOnce();
    }
  });

  it('shows the not-bound notice only without a binding', () => {
    show({ ...initialOverviewState, lifecycle: 'open' });
    const notice = screen.getByRole('status');
    expect(notice.className).toBe('overview-notice');
    expect(notice.textContent).toBe(
      'ERP-Daten sind aktuell nicht freigegeben. Sobald Ihre Sitzung bereit ist, lädt die Übersicht automatisch.',
    );
    cleanup();
    show(filled);
    expect(screen.queryByText(/ERP-Daten sind aktuell nicht freigegeben/)).toBeNull();
  });

  it.each([
    ['contract', null, 'Programm und Server verwenden unterschiedliche Datenversionen.'],
    ['forbidden', uuid(99), 'Der ERP-Zugriff ist für diese Sitzung nicht freigegeben.'],
    ['failed', uuid(98), 'Bitte prüfen Sie Ihre Verbindung und versuchen Sie es erneut.'],
    ['network', null, 'Bitte prüfen Sie Ihre Verbindung und versuchen Sie es erneut.'],
  ] as const)(
    'explains a failed context (%s) and offers to try again',
    async (kind, reference, text) => {
      const { controller, user } = show({
        ...filled,
        context: 'failed',
        contextFailure: { kind, reference },
        lists: freshSlots,
      });
      const alert = screen.getByRole('alert');
      expect(alert.className).toBe('overview-notice');
      expect(within(alert).getByText('Die Übersicht konnte nicht geladen werden.').tagName).toBe(
        'STRONG',
      );
      expect(within(alert).getByText(text)).toBeTruthy();
      expect(within(alert).queryByText(/^Referenz: /)?.textContent ?? null).toBe(
        reference === null ? null : `Referenz: ${reference}`,
      );
      await user.click(within(alert).getByRole('button', { name: 'Erneut versuchen' }));
      expect(controller.reload).toHaveBeenCalledOnce();
    },
  );
});

describe('overview screen: panels', () => {
  it('shows the six panels in order, each labelled by its heading, the orders panel marked', () => {
    const { section } = show(filled);
    const panels = [...section.querySelectorAll('.overview-grid > section.overview-panel')];
    expect(panels.map((element) => [element.id, element.querySelector('h2')?.textContent])).toEqual(
      [
        ['overview-orders', 'Aufträge'],
        ['overview-appointments', 'Nächste Termine'],
        ['overview-finance', 'Forderungen'],
        ['overview-payables', 'Eingangsverbindlichkeiten'],
        ['overview-intake', 'Eingangsrechnungen'],
        ['overview-outbox', 'Versandaufträge'],
      ],
    );
    expect(panels[0]?.classList.contains('overview-orders')).toBe(true);
    expect(panels.every((element) => element.getAttribute('tabindex') === '-1')).toBe(true);
    expect(
      panels.map(
        (element) => element.querySelector('.overview-panel-header .overview-link')?.textContent,
      ),
    ).toEqual([
      'Aufträge öffnen',
      'Aufträge öffnen',
      'Rechnungen öffnen',
      'Rechnungen öffnen',
      'Belege öffnen',
      'Versand öffnen',
    ]);
  });

  it('lists the orders with number, contact, badge, workflow note and due date', () => {
    show(filled);
    const table = screen.getByRole('table', { name: 'Geladene Aufträge' });
    expect(
      within(table)
        .getAllByRole('columnheader')
        .map((cell) => cell.textContent),
    ).toEqual(['Auftrag / Kontakt', 'Status', 'Fällig']);
    expect(rowTexts(table)).toEqual([
      ['Wartung Sitzlift Familie WeißAU-2026-0041 · Familie Weiß', 'Eingeplant', '20.03.2026'],
      [
        'Neue Liftanlage GärtnerstraßeNoch keine Nummer · Kontakt nicht freigegeben',
        'Angebot offenWorkflow nicht bestätigt',
        '–',
      ],
      ['Störung PlattformliftAU-2026-0001 · Ohne Kontakt', 'Eingeplant', '20.03.2026'],
    ]);
    const scroll = table.closest('.overview-table-scroll') as HTMLElement;
    expect(scroll.getAttribute('role')).toBe('region');
    expect(scroll.getAttribute('aria-label')).toBe('Geladene Aufträge');
    expect(scroll.tabIndex).toBe(0);
    expect(table.querySelector('caption')?.textContent).toBe('Geladene Aufträge');
    expect(table.querySelectorAll('tbody td:first-child > button.overview-record')).toHaveLength(3);
  });

  it('shows the footer of a ready slot', () => {
    show(filled);
    const footer = (name: string) =>
      panel(name).querySelector('.overview-panel-footer')?.textContent;
    expect(footer('Aufträge')).toBe(
      'Ausschnitt · weitere Einträge vorhanden' + 'Stand 10.03.2026, 10:15',
    );
    expect(footer('Forderungen')).toBe('Geladener Ausschnitt' + 'Stand 10.03.2026, 10:15');
  });

  it('lists the coming appointments with chip, times, confirmation and note', () => {
    show(filled);
    const agenda = panel('Nächste Termine').querySelector('ol.overview-agenda') as HTMLElement;
    const items = within(agenda).getAllByRole('listitem');
    expect(items.map((item) => item.querySelector('.overview-calendar')?.textContent)).toEqual([
      '11Mär',
      '12Mär',
    ]);
    expect(
      items.every(
        (item) => item.querySelector('.overview-calendar')?.getAttribute('aria-hidden') === 'true',
      ),
    ).toBe(true);
    expect(within(items[0] as HTMLElement).getByRole('button').textContent).toBe(
      'Neue Liftanlage Gärtnerstraße',
    );
    expect(items[0]?.querySelector('.overview-agenda-time')?.textContent).toBe(
      '11.03.2026, 14:00 – 11.03.2026, 16:00',
    );
    expect(items[0]?.querySelector('.overview-badge')?.textContent).toBe('Nicht bestätigt');
    expect(items[1]?.querySelector('.overview-badge')?.textContent).toBe('Bestätigt');
    expect(items[1]?.querySelector('.overview-agenda-note')?.textContent).toBe(
      'Schlüssel beim Hausmeister',
    );
    expect(items[0]?.querySelector('.overview-agenda-note')).toBeNull();
  });

  it('lists receivables and payables with their open amounts', () => {
    show(filled);
    const receivables = screen.getByRole('table', { name: 'Geladene Forderungen' });
    expect(
      within(receivables)
        .getAllByRole('columnheader')
        .map((cell) => [cell.textContent, cell.className]),
    ).toEqual([
      ['Rechnung / Kontakt', ''],
      ['Restbetrag', 'overview-amount'],
      ['Fällig', ''],
    ]);
    expect(rowTexts(receivables)).toEqual([
      ['RE-2026-0102Pflegeheim SonnenhofAusgestellt', '1.000,00 €', '15.03.2026'],
      ['Ohne NummerOhne KontaktTeilbezahlt', '0,05 €', '–'],
    ]);
    const payables = screen.getByRole('table', { name: 'Geladene Eingangsverbindlichkeiten' });
    expect(within(payables).getAllByRole('columnheader')[0]?.textContent).toBe(
      'Rechnung / Lieferant',
    );
    expect(rowTexts(payables).map((row) => [row[0]?.split('Pflegeheim')[0], row[1]])).toEqual([
      ['SK-8812', '1.190,00 €'],
      ['ER-2026-0008', '1.190,00 €'],
      ['Ohne Nummer', '–'],
    ]);
  });

  it('lists intake documents with supplier, state and the number of warnings', () => {
    show(filled);
    const table = screen.getByRole('table', { name: 'Geladene Eingangsbelege' });
    expect(
      within(table)
        .getAllByRole('columnheader')
        .map((cell) => cell.textContent),
    ).toEqual(['Beleg / Lieferant', 'Prüfung']);
    expect(rowTexts(table)).toEqual([
      ['SK-8812Schienenbau Köhler KG', 'Strukturiert erkannt1 Prüfhinweis'],
      ['Scan Rechnung Lift-Teile.pdfLieferant nicht erkannt', 'Manuell prüfen2 Prüfhinweise'],
    ]);
  });

  it('lists outbox jobs with kind, recipient, warning badges, error code, attempts and next try', () => {
    show(filled);
    const table = screen.getByRole('table', { name: 'Geladene Versandaufträge' });
    expect(
      within(table)
        .getAllByRole('columnheader')
        .map((cell) => cell.textContent),
    ).toEqual(['Versand', 'Status', 'Versuche', 'Nächster Versuch']);
    expect(rowTexts(table)).toEqual([
      [
        'E-Mailbuchhaltung@sonnenhof.example',
        'FehlgeschlagenSMTP_TIMEOUT',
        '2',
        '10.03.2026, 11:00',
      ],
      ['DATEVEmpfänger nicht angegeben', 'Manuelle Prüfung', '5', '–'],
      ['HERObuchhaltung@sonnenhof.example', 'Wird versendet', '0', '–'],
    ]);
    const badges = [...table.querySelectorAll('.overview-badge')].map((badge) => badge.className);
    expect(badges).toEqual([
      'overview-badge overview-badge-warning',
      'overview-badge overview-badge-warning',
      'overview-badge',
    ]);
  });

  it('shows "Status nicht lesbar" for a state outside the table', () => {
    // Such records never pass the contract; the outbox filter lets one through to the screen.
    const outbox = ready([outboxEntry(uuid(63), { state: 'lost' as never })]);
    show({ ...filled, lists: { ...lists, outbox } });
    const table = screen.getByRole('table', { name: 'Geladene Versandaufträge' });
    expect(within(table).getByText('Status nicht lesbar').className).toBe('overview-badge');
  });
});

describe('overview screen: panel states', () => {
  const slotState = (slot: OverviewSlot<never>) =>
    ({ ...filled, lists: { ...lists, intake: slot } }) as OverviewState;
  const block = () => panel('Eingangsrechnungen').querySelector('.overview-empty') as HTMLElement;

  it.each<[string, OverviewSlot<never>, string | null, string[]]>([
    [
      'loading',
      { ...freshSlot, status: 'loading' },
      'status',
      ['Daten werden geladen', 'Die Liste wird vom ERP geladen.'],
    ],
    [
      'failed',
      { ...freshSlot, status: 'failed', failure: { kind: 'failed', reference: uuid(70) } },
      'status',
      [
        'Der Bereich konnte nicht geladen werden.',
        'Die anderen Bereiche bleiben nutzbar. Aktualisieren Sie die Übersicht erneut.',
        `Referenz: ${uuid(70)}`,
      ],
    ],
    [
      'failed by contract',
      { ...freshSlot, status: 'failed', failure: { kind: 'contract', reference: null } },
      'status',
      [
        'Der Bereich konnte nicht geladen werden.',
        'Diese Daten entsprechen nicht der erwarteten Programmversion.',
      ],
    ],
    [
      'forbidden',
      { ...freshSlot, status: 'forbidden' },
      null,
      ['Keine Leseberechtigung', 'Für diesen Bereich sind keine Daten freigegeben.'],
    ],
    [
      'idle',
      freshSlot,
      null,
      ['Noch nicht geladen', 'Es liegen noch keine Daten für diese Ansicht vor.'],
    ],
    [
      'empty',
      ready([intakeItem(uuid(71), { state: 'accepted' })]),
      null,
      [
        'Keine ungeprüften Eingangsbelege im geladenen Ausschnitt.',
        'Dieser geladene Stand enthält keine passenden Einträge.',
      ],
    ],
    [
      'empty with more records',
      ready([intakeItem(uuid(72), { state: 'rejected' })], cursor),
      null,
      [
        'Keine ungeprüften Eingangsbelege im geladenen Ausschnitt.',
        'Weitere Datensätze sind im Bereich verfügbar.',
      ],
    ],
  ])('%s', (_name, slot, role, texts) => {
    show(slotState(slot));
    expect(block().getAttribute('role')).toBe(role);
    expect([...block().children].map((child) => child.textContent)).toEqual(texts);
    expect(block().firstElementChild?.tagName).toBe('STRONG');
    expect(panel('Eingangsrechnungen').getAttribute('aria-busy')).toBe(
      String(slot.status === 'loading'),
    );
    expect(panel('Eingangsrechnungen').querySelector('table')).toBeNull();
  });

  it.each([
    ['Aufträge', 'Noch keine Einträge.'],
    ['Nächste Termine', 'Keine kommenden Termine in den geladenen Aufträgen.'],
    ['Forderungen', 'Keine ausgestellten oder teilbezahlten Rechnungen im geladenen Ausschnitt.'],
    ['Eingangsverbindlichkeiten', 'Keine offenen Eingangsrechnungen im geladenen Ausschnitt.'],
    ['Versandaufträge', 'Keine offenen oder fehlerhaften Versandaufträge im geladenen Ausschnitt.'],
  ])('"%s" says %s when nothing is to be shown', (name, message) => {
    const empty = {
      ...filled,
      lists: {
        orders: ready([]),
        invoices: ready([]),
        payables: ready([]),
        intake: ready([]),
        outbox: ready([]),
      },
    };
    show(empty as OverviewState);
    expect(panel(name).querySelector('.overview-empty strong')?.textContent).toBe(message);
  });
});

describe('overview screen: jumps', () => {
  it('opens a record, or the whole list, of the loaded lists', async () => {
    const { user, onNavigate } = show(filled);
    await user.click(
      within(panel('Aufträge')).getByRole('button', { name: /^Wartung Sitzlift Familie Weiß/ }),
    );
    await user.click(
      within(panel('Eingangsverbindlichkeiten')).getByRole('button', { name: 'Rechnungen öffnen' }),
    );
    await user.click(
      within(panel('Nächste Termine')).getByRole('button', {
        name: 'Neue Liftanlage Gärtnerstraße',
      }),
    );
    expect(onNavigate.mock.calls.map(([target]) => target)).toEqual([
      { area: 'orders', collection: 'orders', recordId: uuid(1) },
      { area: 'finance', collection: 'invoices' },
      { area: 'orders', collection: 'orders', recordId: uuid(2) },
    ]);
  });

  it('disables the list buttons of forbidden lists and does not jump from them', () => {
    show({ ...filled, lists: { ...lists, orders: { ...freshSlot, status: 'forbidden' } } });
    for (const name of ['Aufträge', 'Nächste Termine']) {
      expect(within(panel(name)).getByRole('button', { name: 'Aufträge öffnen' })).toHaveProperty(
        'disabled',
        true,
      );
      expect(within(panel(name)).getByText('Keine Leseberechtigung')).toBeTruthy();
    }
    expect(
      within(panel('Forderungen')).getByRole('button', { name: 'Rechnungen öffnen' }),
    ).toHaveProperty('disabled', false);
  });
});

describe('overview screen with its controller', () => {
  it('opens the controller when shown, loads, and closes it when left', async () => {
    const client = new ScriptedClient();
    const controller = createOverviewController({
      client,
      expectedProfile: 'erp.v3',
      host: { reportAuthenticationLoss: vi.fn() },
      now: () => loadedAt,
    });
    controller.bindHost(1);
    const view = render(
      <OverviewScreen controller={controller} onNavigate={vi.fn()} now={loadedAt} />,
    );
    expect(controller.getState().lifecycle).toBe('open');
    expect(screen.getByRole('button', { name: 'Wird geladen …' })).toHaveProperty('disabled', true);
    await act(() => client.answer('context', context()));
    await act(() => client.answer('orders', page(orders)));
    expect(screen.getByRole('table', { name: 'Geladene Aufträge' })).toBeTruthy();
    expect(within(panel('Forderungen')).getByText('Daten werden geladen')).toBeTruthy();
    view.unmount();
    expect(controller.getState()).toMatchObject({
      lifecycle: 'closed',
      activation: 1,
      lists: freshSlots,
    });
  });
});

describe('overview screen accessibility', () => {
  const variants: [string, OverviewState][] = [
    ['loaded', filled],
    ['not bound', { ...initialOverviewState, lifecycle: 'open' }],
    [
      'context failed',
      {
        ...filled,
        context: 'failed',
        contextFailure: { kind: 'failed', reference: uuid(80) },
        lists: freshSlots,
      },
    ],
    [
      'panels loading, failed, forbidden and empty',
      {
        ...filled,
        lists: {
          orders: { ...freshSlot, status: 'loading' },
          invoices: {
            ...freshSlot,
            status: 'failed',
            failure: { kind: 'failed', reference: uuid(81) },
          },
          payables: { ...freshSlot, status: 'forbidden' },
          intake: ready([]),
          outbox: ready([], cursor),
        },
      } as OverviewState,
    ],
  ];
  it.each(variants)('finds no violation: %s', async (_name, state) => {
    const { section } = show(state);
    const result = await axe.run(section, { resultTypes: ['violations'] });
    expect(result.violations.map((violation) => violation.id)).toEqual([]);
  });
});
