// @vitest-environment jsdom
// The company tab and the settings screen with their dialogs: when the
// editors may open, what the rows say, the stored values, the guarded save
// that names the field and sends nothing, and the warning when saving is no
// longer allowed.
import { act, cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { erpPermissions, type ErpContext, type ErpPermission, type Workflow } from '../contract';
import { ids, recordFixture } from '../contract/test-support/erp-fixtures';
import { axeViolations, cursor, page } from '../screens/test-support/screen-harness';
import { renderDialogArea } from '../dialog/test-support/dialog-harness';

afterEach(cleanup);

const everyone = [...erpPermissions];
const at = '2026-01-15T10:00:00.000Z';
const company = recordFixture('company');

function context(
  settings: ErpContext['settings'],
  permissions: readonly ErpPermission[] = everyone,
): ErpContext {
  return {
    contractVersion: 'erp.v3',
    permissions: [...permissions].sort(),
    settings,
    integrations: { mail: 'configured', datev: 'missing', hero: 'missing', ocr: 'missing' },
  };
}

const workflow: Workflow = {
  initial: 'gemeldet',
  states: [
    { key: 'disponiert', label: 'Disponiert', category: 'active' },
    { key: 'gemeldet', label: 'Gemeldet', category: 'open' },
    { key: 'behoben', label: 'Behoben', category: 'done' },
  ],
  transitions: [
    { from: 'gemeldet', to: 'disponiert', label: 'Techniker disponieren', requires: ['assignee'] },
    { from: 'disponiert', to: 'behoben', label: 'Störung behoben', requires: [] },
  ],
};

const stored = (key: string, value: unknown, confirmed: boolean, n: number) => ({
  id: `0b6f3c1e-2d4a-4e5f-8a9b-${String(n).padStart(12, '0')}`,
  key,
  version: 2,
  updatedAt: at,
  confirmed,
  confirmedAt: confirmed ? at : null,
  value,
});

const settingsItems = [
  stored(
    'finance',
    {
      currency: 'EUR',
      rounding: 'halfUp',
      taxCalculation: 'perLine',
      taxRates: [
        { key: 'standard', label: 'Regelsteuersatz', basisPoints: 1900 },
        { key: 'reduced_old', label: 'Alter Satz', basisPoints: 550 },
      ],
      paymentTermDays: 14,
      allowNegativeStock: false,
    },
    true,
    1,
  ),
  stored('workflow.service', workflow, false, 2),
  stored('numbers.invoice', { prefix: 'RE', width: 5, yearly: true }, true, 3),
];

const listed: ErpContext['settings'] = [
  { key: 'finance', configured: true, confirmed: true },
  { key: 'workflow.service', configured: true, confirmed: false },
  { key: 'numbers.invoice', configured: true, confirmed: true },
  { key: 'numbers.order', configured: true, confirmed: true },
  { key: 'numbers.tender', configured: false, confirmed: false },
];

async function settingsScreen(permissions: readonly ErpPermission[] = everyone) {
  const f = await renderDialogArea('settings', {
    context: context(listed, permissions),
    items: [company],
    limit: 1,
  });
  await userEvent.click(screen.getByRole('tab', { name: 'Profile & Nummernkreise' }));
  await f.answer('listErpRecords', page(settingsItems));
  return f;
}

const rowOf = (label: string) =>
  screen.getByRole('rowheader', { name: new RegExp(label) }).closest('tr') as HTMLElement;
const dialog = () => within(screen.getByRole('dialog'));

describe('the company tab', () => {
  it('edits the one company, and refuses while a second one shows up', async () => {
    const f = await renderDialogArea('settings', {
      context: context(listed),
      items: [company],
      limit: 1,
    });
    const edit = screen.getByRole('button', { name: 'Firmenangaben bearbeiten' });
    expect(edit).toHaveProperty('disabled', false);
    await userEvent.click(edit);
    expect(dialog().getByLabelText('Firmenname')).toHaveProperty('value', company.name);
    await userEvent.click(dialog().getByRole('button', { name: 'Abbrechen' }));

    act(() => f.controller.reload());
    await f.answer('listErpRecords', page([company], cursor, 1));
    // The next page is asked for at once, and the second company blocks the editor.
    await f.answer('listErpRecords', page([{ ...company, id: ids.b }], null, 1));
    expect(screen.getByRole('button', { name: 'Firmenangaben bearbeiten' })).toHaveProperty(
      'disabled',
      true,
    );
  });

  it('creates the company with empty fields and no expected version', async () => {
    const f = await renderDialogArea('settings', { context: context(listed), items: [], limit: 1 });
    await userEvent.click(screen.getByRole('button', { name: 'Firmenangaben bearbeiten' }));
    expect(dialog().getByLabelText('IBAN (ohne Leerzeichen)')).toHaveProperty('value', '');
    await userEvent.type(dialog().getByLabelText('Firmenname'), 'Hallwerk Treppenlifte GmbH');
    await userEvent.click(dialog().getByRole('button', { name: 'Speichern' }));
    expect(f.client.named('sendErpCommand')[0]?.args[0]).toMatchObject({
      command: 'company.save',
      targetId: null,
      payload: { expectedVersion: null, name: 'Hallwerk Treppenlifte GmbH', iban: null },
    });
  });

  it('marks a wrongly written IBAN and sends nothing', async () => {
    const f = await renderDialogArea('settings', {
      context: context(listed),
      items: [company],
      limit: 1,
    });
    await userEvent.click(screen.getByRole('button', { name: 'Firmenangaben bearbeiten' }));
    const iban = dialog().getByLabelText('IBAN (ohne Leerzeichen)');
    await userEvent.clear(iban);
    await userEvent.type(iban, 'de44 5001 0517 5407 3249 31');
    await userEvent.click(dialog().getByRole('button', { name: 'Speichern' }));
    expect(iban.getAttribute('aria-invalid')).toBe('true');
    expect(f.client.named('sendErpCommand')).toHaveLength(0);
  });
});

describe('the settings screen', () => {
  it('lists every setting of the context with its state, values and button', async () => {
    await settingsScreen();
    const table = screen.getByRole('table', { name: 'Profile und Nummernkreise' });
    expect([...table.querySelectorAll('.setting-name')].map((name) => name.textContent)).toEqual([
      'Finanzprofil',
      'Ablauf Störung/Service',
      'Nummernkreis Rechnungen',
      'Nummernkreis Aufträge',
      'Nummernkreis Ausschreibungen',
    ]);
    expect(within(rowOf('Finanzprofil')).getByText('Eingerichtet und freigegeben')).toBeTruthy();
    expect(
      within(rowOf('Ablauf Störung')).getByText('Eingerichtet, nicht freigegeben'),
    ).toBeTruthy();
    expect(within(rowOf('Ausschreibungen')).getByText('Nicht eingerichtet')).toBeTruthy();
    expect(
      within(rowOf('Ausschreibungen')).getByRole('button', { name: 'Einrichten' }),
    ).toHaveProperty('disabled', false);
    // Configured, but missing in the list: blocked, with the way out.
    const orders = rowOf('Nummernkreis Aufträge');
    expect(within(orders).getByText(/Gespeicherte Werte fehlen/)).toBeTruthy();
    expect(within(orders).getByRole('button', { name: 'Bearbeiten' })).toHaveProperty(
      'disabled',
      true,
    );
    expect(screen.getByRole('button', { name: 'Erneut laden' })).toBeTruthy();

    const finance = within(rowOf('Finanzprofil'));
    expect(finance.getByText('Version 2 · Fachlich freigegeben')).toBeTruthy();
    const rates = finance.getByRole('table', { name: 'Gespeicherte Steuersätze' });
    expect(
      within(rates)
        .getAllByRole('cell')
        .map((cell) => cell.textContent),
    ).toEqual(['Regelsteuersatz', '19 %', 'Alter Satz', '5,5 %']);
    expect(finance.getByText('Kaufmännisch')).toBeTruthy();
    expect(finance.getByText('14 Tage')).toBeTruthy();
    const service = within(rowOf('Ablauf Störung'));
    expect(service.getByText('Version 2 · Nicht fachlich freigegeben')).toBeTruthy();
    expect(service.getByRole('list', { name: 'Gespeicherte Übergänge' }).textContent).toContain(
      'Techniker disponieren Von gemeldet nach disponiert. Voraussetzungen: Zuständigkeit.',
    );
    expect(service.getByRole('list', { name: 'Gespeicherte Übergänge' }).textContent).toContain(
      'Voraussetzungen: Keine.',
    );
    expect(within(rowOf('Nummernkreis Rechnungen')).getByText('Ja')).toBeTruthy();
    expect(
      await axeViolations(
        screen.getByRole('table', { name: 'Profile und Nummernkreise' }).parentElement as Element,
      ),
    ).toEqual([]);
  });

  it('offers no button without the right to write, and says when nothing is listed', async () => {
    await settingsScreen(everyone.filter((permission) => permission !== 'settings.write'));
    expect(screen.queryByRole('button', { name: 'Bearbeiten' })).toBeNull();
    cleanup();
    const f = await renderDialogArea('settings', {
      context: context([]),
      items: [company],
      limit: 1,
    });
    await userEvent.click(screen.getByRole('tab', { name: 'Profile & Nummernkreise' }));
    expect(
      screen.getByText('Profile und Nummernkreise werden geladen …').getAttribute('role'),
    ).toBe('status');
    await f.answer('listErpRecords', page([]));
    expect(
      screen.getByText('Der geladene Kontext enthält keine Profilinformationen.'),
    ).toBeTruthy();
  });

  it('marks a prefix in lower case and sends nothing, then saves it in capitals', async () => {
    const f = await settingsScreen();
    await userEvent.click(
      within(rowOf('Nummernkreis Rechnungen')).getByRole('button', { name: 'Bearbeiten' }),
    );
    expect(screen.getByRole('heading', { level: 2, name: 'Nummernkreis Rechnungen' })).toBeTruthy();
    const prefix = dialog().getByLabelText('Präfix (z. B. RE)');
    await userEvent.clear(prefix);
    await userEvent.type(prefix, 're');
    await userEvent.click(dialog().getByRole('button', { name: 'Speichern' }));
    expect(prefix.getAttribute('aria-invalid')).toBe('true');
    expect(f.client.named('sendErpCommand')).toHaveLength(0);
    await userEvent.clear(prefix);
    await userEvent.type(prefix, 'RE');
    await userEvent.click(dialog().getByRole('button', { name: 'Speichern' }));
    expect(f.client.named('sendErpCommand')[0]?.args[0]).toEqual({
      command: 'settings.save',
      targetId: null,
      payload: {
        key: 'numbers.invoice',
        expectedVersion: 2,
        confirmed: true,
        value: { prefix: 'RE', width: 5, yearly: true },
      },
    });
  });

  it('releases a workflow without changing it', async () => {
    const f = await settingsScreen();
    await userEvent.click(
      within(rowOf('Ablauf Störung')).getByRole('button', { name: 'Bearbeiten' }),
    );
    expect((dialog().getByLabelText(/^Status/) as HTMLTextAreaElement).value.split('\n')[0]).toBe(
      'gemeldet | Gemeldet | open',
    );
    await userEvent.click(dialog().getByRole('checkbox', { name: 'Fachlich freigegeben' }));
    await userEvent.click(dialog().getByRole('button', { name: 'Speichern' }));
    const sent = f.client.named('sendErpCommand')[0]?.args[0] as { payload: { value: Workflow } };
    expect(sent.payload.value.initial).toBe('gemeldet');
    expect(sent.payload.value.transitions).toEqual(workflow.transitions);
  });

  it('keeps the draft but refuses saving once the session is gone', async () => {
    const f = await settingsScreen();
    await userEvent.click(
      within(rowOf('Nummernkreis Rechnungen')).getByRole('button', { name: 'Bearbeiten' }),
    );
    await userEvent.type(dialog().getByLabelText('Präfix (z. B. RE)'), 'X');
    act(() => f.controller.suspendHost());
    expect(
      dialog().getByText(
        'Zum Speichern fehlen ein aktiver Zugriff und die Lese- und Schreibberechtigung für Einstellungen. Der Entwurf bleibt erhalten.',
      ),
    ).toBeTruthy();
    expect(dialog().getByLabelText('Präfix (z. B. RE)').matches(':disabled')).toBe(true);
    expect(dialog().getByRole('button', { name: 'Speichern' })).toHaveProperty('disabled', true);
    expect(f.controller.getState().dialog?.values.prefix).toBe('REX');
  });
});
