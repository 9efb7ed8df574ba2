// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ErpApiError } from '../../foundation/api';
import { ids, recordFixture } from '../contract/test-support/erp-fixtures';
import { searchDelayMs } from './search-form';
import {
  actionRow,
  allPermissions,
  axeViolations,
  cursor,
  erpContext,
  page,
  renderArea,
} from './test-support/screen-harness';

afterEach(cleanup);

const article = (n: number) => ({
  ...recordFixture('articles'),
  id: `0b6f3c1e-2d4a-4e5f-8a9b-${String(n).padStart(12, '0')}`,
  number: `TL-${100 + n}`,
  name: `Sitzlift Modell ${n}`,
});
const order = recordFixture('orders');
const listCalls = (client: ReturnType<typeof renderArea>['client']) =>
  client.named('listErpRecords').map((call) => call.args);

function notFound(code: string) {
  return new ErpApiError({
    message: 'x',
    status: 404,
    code,
    requestId: '4f1c2b9e-8d7a-4c6b-9e5f-1a2b3c4d5e6f',
    correlationId: 'c',
    details: [],
    retryAfterSeconds: null,
  });
}

describe('the area', () => {
  it('shows heading, eyebrow and tabs, and lists the chosen tab', async () => {
    const f = renderArea('articles');
    const heading = screen.getByRole('heading', { level: 1, name: 'Artikel & Lager' });
    expect(heading.id).toBe('erp-articles');
    expect(document.activeElement).toBe(heading);
    expect(f.view.container.querySelector('section.erp')?.getAttribute('aria-labelledby')).toBe(
      'erp-articles',
    );
    expect(screen.getByText('ARTIKEL').className).toBe('eyebrow');
    expect(screen.getByRole('status').textContent).toBe('Berechtigungen werden geladen …');
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([article(1)]));
    const tabs = screen.getByRole('tablist', { name: 'Ansicht' });
    const [articles, movements] = within(tabs).getAllByRole('tab');
    expect(articles).toMatchObject({ textContent: 'Artikel', className: 'erp-tab active' });
    expect(articles?.getAttribute('aria-selected')).toBe('true');
    expect(screen.getByRole('searchbox', { name: 'Artikel durchsuchen' })).toBeTruthy();
    expect(await axeViolations(f.view.container)).toEqual([]);

    await userEvent.click(movements as HTMLElement);
    expect(listCalls(f.client).at(-1)).toEqual([
      'stock-movements',
      expect.objectContaining({ limit: 25, cursor: null }),
    ]);
    expect(screen.getByRole('tab', { name: 'Lagerbewegungen' }).className).toBe('erp-tab active');
    expect(screen.queryByRole('search')).toBeNull();
  });

  it('moves between tabs with the arrow keys', async () => {
    const f = renderArea('documents');
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([]));
    const first = screen.getByRole('tab', { name: 'Dokumente' });
    first.focus();
    await userEvent.keyboard('{ArrowLeft}');
    expect(document.activeElement).toBe(screen.getByRole('tab', { name: 'Textbausteine' }));
    expect(f.controller.getState().list.collection).toBe('text-blocks');
    await userEvent.keyboard('{Home}');
    expect(f.controller.getState().list.collection).toBe('documents');
  });

  it('asks to sign in without a session', () => {
    const f = renderArea('orders', { bind: false });
    expect(screen.getByText('Bitte anmelden, um diesen Bereich zu verwenden.').className).toBe(
      'product-idle',
    );
    expect(f.client.calls).toEqual([]);
  });

  it.each([
    [
      'an outdated server',
      'erp.v2',
      null,
      'Der Quendal-Server ist älter als diese Programmversion.',
    ],
    ['ERP switched off', null, notFound('ROUTE_NOT_FOUND'), 'nicht aktiviert'],
  ] as const)('shows %s as the failure block with a retry', async (_name, version, error, text) => {
    const f = renderArea('finance');
    if (error === null)
      await f.answer('getErpContext', { ...erpContext(), contractVersion: version });
    else await f.fail('getErpContext', error);
    const alert = screen.getByRole('alert');
    expect(alert.className).toBe('erp-failure');
    expect(alert.textContent).toContain(text);
    expect(await axeViolations(f.view.container)).toEqual([]);
    await userEvent.click(within(alert).getByRole('button', { name: 'Erneut laden' }));
    expect(f.client.named('getErpContext')).toHaveLength(2);
  });

  it('explains a missing read permission and asks for no other list', async () => {
    const f = renderArea('finance');
    await f.answer('getErpContext', erpContext(['orders.read']));
    expect(screen.getByText(/fehlt die Leseberechtigung/).textContent).toBe(
      'Für „Rechnungen“ fehlt die Leseberechtigung. Die Freigabe erteilt die Verwaltung.',
    );
    expect(f.client.named('listErpRecords')).toHaveLength(1);
    expect(await axeViolations(f.view.container)).toEqual([]);
  });

  it('shows the notice, the update warning and closes the area when it goes away', async () => {
    const f = renderArea('orders');
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([]));
    act(() => f.controller.setSaveBlocked(true));
    expect(
      screen.getByText(
        'Während der Programmaktualisierung ist Speichern gesperrt. Offene Eingaben bleiben erhalten.',
      ).className,
    ).toBe('erp-warning');
    f.view.unmount();
    expect(f.controller.getState().lifecycle).toBe('closed');
  });

  it('shows the held dialog in its slot', async () => {
    const Dialog = vi.fn(() => <div role="dialog" aria-label="Stand-in" />);
    const f = renderArea('orders', {
      slots: { dialog: Dialog, settings: null, officePanel: null, company: null },
    });
    await f.answer('getErpContext', erpContext());
    expect(screen.queryByRole('dialog')).toBeNull();
    act(() => f.controller.startDialog('orders.open', null, {}));
    expect(screen.getByRole('dialog', { name: 'Stand-in' })).toBeTruthy();
  });
});

describe('the list', () => {
  async function listed(items: unknown[] = [article(1)], next: string | null = null) {
    const f = renderArea('articles');
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page(items, next));
    return f;
  }

  const wait = (ms: number) => act(() => new Promise<void>((done) => setTimeout(done, ms)));

  it('applies a typed search 250 ms after the last keystroke, once', async () => {
    const f = await listed();
    await userEvent.type(screen.getByRole('searchbox'), 'Lift');
    expect(f.client.named('listErpRecords')).toHaveLength(1);
    await wait(searchDelayMs + 100);
    expect(listCalls(f.client).slice(1)).toEqual([
      ['articles', expect.objectContaining({ search: 'Lift' })],
    ]);
  });

  it('sends one request when a search is submitted before its delay ran out', async () => {
    const f = await listed();
    await userEvent.type(screen.getByRole('searchbox'), 'Lift{Enter}');
    await wait(searchDelayMs + 100);
    expect(listCalls(f.client).slice(1)).toEqual([
      ['articles', expect.objectContaining({ search: 'Lift' })],
    ]);
  });

  it('applies no search for control characters only, and normalises the rest', async () => {
    const f = await listed();
    const box = screen.getByRole('searchbox');
    fireEvent.change(box, { target: { value: '\u0007\t\u0085' } });
    fireEvent.submit(box);
    expect(f.client.named('listErpRecords')).toHaveLength(1);
    fireEvent.change(box, { target: { value: ' Sitz\u0000lift ' } });
    fireEvent.submit(box);
    expect(listCalls(f.client).at(-1)?.[1]).toMatchObject({ search: 'Sitz lift' });
  });

  it('clears a filled field with Escape or ×, and shows the filter status line', async () => {
    const f = await listed();
    const user = userEvent.setup();
    await user.type(screen.getByRole('searchbox'), 'x{Enter}');
    expect(screen.getByText('Gefiltert nach „x“ …').className).toBe('erp-list-status');
    const items = Array.from({ length: 25 }, (_, index) => article(index + 1));
    await f.answer('listErpRecords', page(items, cursor));
    expect(screen.getByText('Gefiltert nach „x“ · 25+ Treffer')).toBeTruthy();
    await user.keyboard('{Escape}');
    expect((screen.getByRole('searchbox') as HTMLInputElement).value).toBe('');
    expect(listCalls(f.client).at(-1)?.[1]).toMatchObject({ search: null });
    await f.answer('listErpRecords', page([]));
    expect(screen.getByText('Noch keine Einträge.').className).toBe('product-idle');
    await user.type(screen.getByRole('searchbox'), 'y{Enter}');
    await f.answer('listErpRecords', page([]));
    expect(screen.getByText('Keine Treffer für diese Suche.')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Suche leeren' }));
    expect(document.activeElement).toBe(screen.getByRole('searchbox'));
    expect(listCalls(f.client).at(-1)?.[1]).toMatchObject({ search: null });
  });

  it('sets a filter, "Alle" sets it to none; the archive filter starts at "Aktiv"', async () => {
    const f = await listed();
    const kind = screen.getByRole('combobox', { name: 'Art' }) as HTMLSelectElement;
    const archive = screen.getByRole('combobox', { name: 'Archiv' }) as HTMLSelectElement;
    expect(kind.options[0]?.textContent).toBe('Alle');
    expect(archive.value).toBe('false');
    expect([...archive.options].map((option) => option.textContent)).toEqual([
      'Aktiv',
      'Archiviert',
      'Alle',
    ]);
    await userEvent.selectOptions(kind, 'Zubehör');
    expect(listCalls(f.client).at(-1)?.[1]).toMatchObject({ kind: 'accessory' });
    await userEvent.selectOptions(kind, 'Alle');
    expect(listCalls(f.client).at(-1)?.[1]).toMatchObject({ kind: null });
    await userEvent.selectOptions(archive, 'Alle');
    expect(listCalls(f.client).at(-1)?.[1]).toMatchObject({ archived: 'all' });
  });

  it('loads more pages and appends them', async () => {
    const f = await listed([article(1)], cursor);
    await userEvent.click(screen.getByRole('button', { name: 'Weitere laden' }));
    expect(listCalls(f.client).at(-1)?.[1]).toMatchObject({ cursor });
    expect(screen.getByRole('status').textContent).toBe('Wird geladen …');
    await f.answer('listErpRecords', page([article(2)]));
    expect(screen.getAllByRole('row')).toHaveLength(3);
    expect(screen.queryByRole('button', { name: 'Weitere laden' })).toBeNull();
  });

  it('shows a failed list with a retry', async () => {
    const f = renderArea('articles');
    await f.answer('getErpContext', erpContext());
    await f.fail('listErpRecords', notFound('NOT_FOUND'));
    const alert = screen.getByRole('alert');
    expect(alert.textContent).toBe(
      'Der Eintrag wurde nicht gefunden.Referenz: 4f1c2b9e-8d7a-4c6b-9e5f-1a2b3c4d5e6fErneut laden',
    );
    expect(alert.querySelector('.erp-reference')).not.toBeNull();
  });
});

describe('the record panel', () => {
  async function opened() {
    const f = renderArea('orders');
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([order]));
    const button = screen.getByRole('button', { name: 'AU-2025-00017' });
    expect(button.dataset.recordId).toBe(order.id);
    await userEvent.click(button);
    return { f, button };
  }

  it('marks the row, heads the panel with its first column and closes back to the row', async () => {
    const { f, button } = await opened();
    const panel = screen.getByRole('region', { name: 'Akte' });
    expect(panel.getAttribute('aria-busy')).toBe('true');
    expect(within(panel).getByRole('heading', { level: 2 }).textContent).toBe('Akte');
    await f.answer('getErpRecord', { record: order });
    expect(panel.dataset.record).toBe(order.id);
    expect(panel.dataset.recordVersion).toBe('3');
    expect(button.closest('tr')?.className).toBe('selected');
    expect(button.getAttribute('aria-current')).toBe('true');
    const heading = within(panel).getByRole('heading', { level: 2, name: 'AU-2025-00017' });
    expect(document.activeElement).toBe(heading);
    expect(f.view.container.querySelector('.erp-layout')?.className).toBe('erp-layout with-record');
    const facts = within(panel)
      .getAllByRole('term')
      .map((term) => term.textContent);
    expect(facts.slice(0, 6)).toEqual([
      'Status',
      'Verantwortlich',
      'Fällig',
      'Summe',
      'Angebot',
      'Notizen',
    ]);
    expect(await axeViolations(f.view.container)).toEqual([]);
    await userEvent.click(within(panel).getByRole('button', { name: 'Akte schließen' }));
    expect(screen.queryByRole('region', { name: 'Akte' })).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'AU-2025-00017' }));
  });

  it('shows the old value while reloading, with its actions disabled, and closes on Escape', async () => {
    const rows = [actionRow('orders.update', { label: 'Angaben ändern' })];
    const f = renderArea('orders', { rows });
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([order]));
    await userEvent.click(screen.getByRole('button', { name: 'AU-2025-00017' }));
    await f.answer('getErpRecord', { record: order });
    await userEvent.click(screen.getByRole('button', { name: 'AU-2025-00017' }));
    expect(screen.getByText('Wird aktualisiert …').className).toBe('erp-record-refresh');
    expect(
      (screen.getByRole('button', { name: 'Angaben ändern' }) as HTMLButtonElement).disabled,
    ).toBe(true);
    const newer = { ...order, version: 4, notes: 'Schlüssel beim Hausmeister.' };
    await f.answer('getErpRecord', { record: newer });
    const notes = screen.getByText('Schlüssel beim Hausmeister.', { exact: false });
    expect(notes.closest('.erp-fact')?.className).toBe('erp-fact changed');
    expect(notes.querySelector('.erp-changed')?.textContent).toBe('geändert');
    expect(screen.getByText('Geändert: Notizen')).toBeTruthy();
    fireEvent.keyDown(screen.getByRole('heading', { level: 2 }), { key: 'Escape' });
    expect(f.controller.getState().record).toBeNull();
  });

  it('shows the assignment panel of an order once beside its cards, also after a reload', async () => {
    const OfficePanel = vi.fn(({ orderId }: { orderId: string }) => (
      <section aria-label="Mitarbeitende">{orderId}</section>
    ));
    const f = renderArea('orders', {
      slots: { dialog: null, settings: null, officePanel: OfficePanel, company: null },
    });
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([order]));
    const row = screen.getByRole('button', { name: 'AU-2025-00017' });
    await userEvent.click(row);
    await f.answer('getErpRecord', { record: order });
    await userEvent.click(row);
    await f.answer('getErpRecord', { record: { ...order, version: 4 } });
    expect(screen.getAllByRole('region', { name: 'Angebot' })).toHaveLength(1);
    expect(screen.getAllByRole('region', { name: 'Mitarbeitende' })).toHaveLength(1);
    expect(OfficePanel).toHaveBeenLastCalledWith(
      expect.objectContaining({ orderId: order.id, saveBlocked: false }),
      undefined,
    );
  });

  it('retries a failed record', async () => {
    const { f } = await opened();
    await f.fail('getErpRecord', notFound('NOT_FOUND'));
    const panel = screen.getByRole('region', { name: 'Akte' });
    await userEvent.click(within(panel).getByRole('button', { name: 'Erneut laden' }));
    expect(f.client.named('getErpRecord')).toHaveLength(2);
  });
});

describe('offering command actions', () => {
  const rows = [
    actionRow('orders.transition', { label: 'Status wechseln' }),
    actionRow('orders.update', { label: 'Angaben ändern' }),
    actionRow('orders.renderQuote', { label: 'Angebot erstellen', primary: () => true }),
    actionRow('orders.returnMaterial', { label: 'Material zurückgeben', when: () => false }),
    actionRow('orders.invoice', { label: 'Rechnung erstellen', permissions: ['finance.write'] }),
    actionRow('orders.acceptQuote', { label: 'Angebot annehmen', danger: true }),
    actionRow('orders.open', { label: 'Auftrag übernehmen' }),
  ];

  it('orders the permitted actions primary first and leaves out those whose rule fails', async () => {
    const f = renderArea('orders', { rows });
    await f.answer(
      'getErpContext',
      erpContext(allPermissions.filter((p) => p !== 'finance.write')),
    );
    await f.answer('listErpRecords', page([order]));
    await userEvent.click(screen.getByRole('button', { name: 'AU-2025-00017' }));
    await f.answer('getErpRecord', { record: order });
    const bar = f.view.container.querySelector('.erp-actions') as HTMLElement;
    expect(
      within(bar)
        .getAllByRole('button')
        .map((b) => [b.textContent, b.className]),
    ).toEqual([
      ['Angebot erstellen', 'button primary'],
      ['Angebot annehmen', 'button danger'],
      ['Status wechseln', 'button secondary'],
      ['Angaben ändern', 'button secondary'],
    ]);
    await userEvent.click(within(bar).getByRole('button', { name: 'Status wechseln' }));
    expect(f.controller.getState().dialog).toMatchObject({
      actionId: 'orders.transition',
      targetId: order.id,
      values: { from: 'initial' },
      record: order,
    });
  });

  it('creates from the list with no target, and keeps the company button disabled', async () => {
    const f = renderArea('orders', { rows });
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([]));
    await userEvent.click(screen.getByRole('button', { name: 'Auftrag übernehmen' }));
    expect(f.controller.getState().dialog).toMatchObject({
      actionId: 'orders.open',
      targetId: null,
    });

    const company = renderArea('settings', {
      rows: [actionRow('company.save', { label: 'Firmenangaben bearbeiten' })],
    });
    await company.answer('getErpContext', erpContext());
    await company.answer('listErpRecords', page([recordFixture('company')], null, 1));
    const buttons = screen.getAllByRole('button', { name: 'Firmenangaben bearbeiten' });
    expect((buttons.at(-1) as HTMLButtonElement).disabled).toBe(true);
  });

  it('loads a second company record once, so two are never edited as one', async () => {
    const f = renderArea('settings');
    await f.answer('getErpContext', erpContext());
    await f.answer('listErpRecords', page([recordFixture('company')], cursor, 1));
    expect(listCalls(f.client).at(-1)).toEqual(['company', expect.objectContaining({ cursor })]);
    await f.answer('listErpRecords', page([{ ...recordFixture('company'), id: ids.b }], null, 1));
    expect(f.client.named('listErpRecords')).toHaveLength(2);
  });
});

describe('the overview’s selection', () => {
  const invoice = recordFixture('invoices');

  it('waits for the context, then opens the record and settles once', async () => {
    const settled = vi.fn();
    const selection = { collection: 'invoices', activation: 1, recordId: invoice.id as string };
    const f = renderArea('finance', { selection, onSelectionSettled: settled });
    expect(settled).not.toHaveBeenCalled();
    await f.answer('getErpContext', erpContext());
    expect(f.controller.getState().record?.id).toBe(invoice.id);
    expect(settled).toHaveBeenCalledTimes(1);
    await f.answer('listErpRecords', page([invoice]));
    expect(settled).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['made without activation', { collection: 'invoices', activation: 0 }, allPermissions],
    [
      'for a collection the user may not read',
      { collection: 'invoices', activation: 1, recordId: ids.b },
      ['orders.read'],
    ],
    [
      'for another area’s collection',
      { collection: 'orders', activation: 1, recordId: ids.b },
      allPermissions,
    ],
    [
      'of an earlier session',
      { collection: 'invoices', activation: 7, recordId: ids.b },
      allPermissions,
    ],
  ] as const)('drops a selection %s', async (_name, selection, permissions) => {
    const settled = vi.fn();
    const f = renderArea('finance', { selection, onSelectionSettled: settled });
    await f.answer('getErpContext', erpContext(permissions));
    expect(settled).toHaveBeenCalledTimes(1);
    expect(f.client.named('getErpRecord')).toEqual([]);
  });

  it('shows the selected tab of an area with several', async () => {
    const settled = vi.fn();
    const f = renderArea('documents', {
      selection: { collection: 'templates', activation: 1 },
      onSelectionSettled: settled,
    });
    await f.answer('getErpContext', erpContext());
    expect(f.controller.getState().list.collection).toBe('templates');
    expect(settled).toHaveBeenCalledTimes(1);
  });
});
