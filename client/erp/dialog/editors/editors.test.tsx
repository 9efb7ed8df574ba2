// @vitest-environment jsdom
// The field editors inside the real dialog: the reference picker's timing,
// newest answer, paging, keys and auto-selection; the file chooser's limits;
// positions with their subtotal, appointments, tax groups with their sum
// line and one-time key pre-fill, and the data sources in ticking order.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { erpPermissions } from '../../contract';
import { ids } from '../../contract/test-support/erp-fixtures';
import { page } from '../../screens/test-support/screen-harness';
import { fixtureRecord, renderDialogArea } from '../test-support/dialog-harness';
import { refSearchDelayMs } from './ref-picker';

afterEach(cleanup);

const everyone = [...erpPermissions];
const inDialog = () => within(screen.getByRole('dialog'));
const contact = (n: number) => ({
  id: `0b6f3c1e-2d4a-4e5f-8a9b-${String(n).padStart(12, '0')}`,
  displayName: `Familie Weiß ${n}`,
});
const contactsPage = (items: readonly unknown[], nextCursor: string | null = null) => ({
  items,
  page: { limit: 20, nextCursor },
});

async function createDraft() {
  const f = await renderDialogArea('finance', { permissions: everyone });
  f.open('invoices.createDraft');
  // The tax rates for the positions' tax keys: none known.
  expect(f.client.named('listErpRecords').at(-1)?.args[0]).toBe('settings');
  await f.answer('listErpRecords', page([], null, 20));
  return f;
}

describe('the reference picker', () => {
  it('searches once after a pause, shows only the newest answer and never submits on Enter', async () => {
    const f = await createDraft();
    const field = inDialog().getByLabelText('Kontakt');
    await userEvent.click(field);
    // The first focus searches with the text there is.
    expect(f.client.named('listOperationalContacts')).toHaveLength(1);
    await userEvent.type(field, 'Weiß');
    expect(f.client.named('listOperationalContacts')).toHaveLength(1);
    await waitFor(() => expect(f.client.named('listOperationalContacts')).toHaveLength(2), {
      timeout: refSearchDelayMs * 4,
    });
    expect(f.client.named('listOperationalContacts')[1]?.args[0]).toMatchObject({
      search: 'Weiß',
      limit: 20,
      cursor: null,
    });
    expect(inDialog().getByText('Wird gesucht …')).toBeTruthy();
    await userEvent.keyboard('{Enter}');
    expect(f.client.named('listOperationalContacts')).toHaveLength(3);
    expect(f.client.named('sendErpCommand')).toHaveLength(0);
    expect(f.controller.getState().dialog?.status).toBe('editing');

    // The older answers arrive last and are dropped.
    const [first, second, third] = f.client.named('listOperationalContacts');
    await act(async () => third?.resolve(contactsPage([contact(3)])));
    await act(async () => second?.resolve(contactsPage([contact(2)])));
    await act(async () => first?.resolve(contactsPage([contact(1)])));
    const results = inDialog().getByRole('list', { name: 'Treffer für „Weiß“' });
    expect(
      within(results)
        .getAllByRole('button')
        .map((entry) => entry.textContent),
    ).toEqual(['Familie Weiß 3']);
  });

  it('pages on with "Weitere Treffer", moves with the arrow keys and chooses', async () => {
    const f = await createDraft();
    const field = inDialog().getByLabelText('Kontakt');
    await userEvent.click(field);
    await f.answer(
      'listOperationalContacts',
      contactsPage([contact(1), contact(2)], 'C'.repeat(43)),
    );
    await userEvent.click(inDialog().getByRole('button', { name: 'Weitere Treffer' }));
    expect(f.client.named('listOperationalContacts')[1]?.args[0]).toMatchObject({
      cursor: 'C'.repeat(43),
    });
    await f.answer('listOperationalContacts', contactsPage([contact(2), contact(3)]));
    const hits = within(inDialog().getByRole('list', { name: 'Auswahl' })).getAllByRole('button');
    expect(hits.map((entry) => entry.textContent)).toEqual([
      'Familie Weiß 1',
      'Familie Weiß 2',
      'Familie Weiß 3',
    ]);
    expect(inDialog().queryByRole('button', { name: 'Weitere Treffer' })).toBeNull();

    field.focus();
    await userEvent.keyboard('{ArrowDown}');
    expect(document.activeElement).toBe(hits[0]);
    await userEvent.keyboard('{ArrowDown}{ArrowDown}');
    expect(document.activeElement).toBe(hits[2]);
    await userEvent.keyboard('{ArrowUp}{ArrowUp}{ArrowUp}');
    expect(document.activeElement).toBe(field);
    await userEvent.keyboard('{ArrowDown}{ArrowDown}{Enter}');
    expect(f.controller.getState().dialog?.values.contact).toEqual({
      id: contact(2).id,
      label: 'Familie Weiß 2',
    });
    expect(document.activeElement).toBe(field);
    expect(inDialog().queryByRole('list', { name: 'Auswahl' })).toBeNull();
    await userEvent.click(inDialog().getByRole('button', { name: 'entfernen' }));
    expect(f.controller.getState().dialog?.values.contact).toBeNull();
  });

  it('says when nothing was found or the search failed', async () => {
    const f = await createDraft();
    await userEvent.type(inDialog().getByLabelText('Kontakt'), 'Zzz{Enter}');
    await f.answer('listOperationalContacts', contactsPage([]));
    await f.answer('listOperationalContacts', contactsPage([]));
    expect(inDialog().getByText('Keine Treffer für „Zzz“.')).toBeTruthy();
    await userEvent.keyboard('{Enter}');
    await f.fail('listOperationalContacts', new Error('offline'));
    expect(
      inDialog().getByText(
        'Die Auswahl konnte nicht geladen werden (Berechtigung oder Verbindung).',
      ),
    ).toBeTruthy();
  });

  it('chooses the one template by itself and fills its version', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    f.open('orders.renderQuote', fixtureRecord('orders', { quote: null }));
    const call = f.client.named('listErpRecords').at(-1);
    expect(call?.args).toEqual([
      'templates',
      { kind: 'offer', limit: 20, cursor: null, search: null },
    ]);
    await f.answer(
      'listErpRecords',
      page([{ ...fixtureRecord('templates'), id: ids.c, version: 3 }], null, 20),
    );
    expect(f.controller.getState().dialog?.values).toMatchObject({
      template: { id: ids.c, version: 3 },
      templateVersion: '3',
    });
  });

  it('shows the hits instead when more than one template comes back', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    f.open('orders.renderQuote', fixtureRecord('orders', { quote: null }));
    const template = fixtureRecord('templates');
    await f.answer(
      'listErpRecords',
      page([template, { ...template, id: ids.b, name: 'Angebot Kurvenlift' }], null, 20),
    );
    expect(f.controller.getState().dialog?.values.template).toBeNull();
    expect(inDialog().getByRole('list', { name: 'Auswahl' })).toBeTruthy();
  });
});

describe('the file chooser', () => {
  async function upload() {
    const f = await renderDialogArea('documents', { permissions: everyone });
    f.open('documents.upload');
    return f;
  }

  const file = (name: string, size: number) => {
    const chosen = new File([new Uint8Array(Math.min(size, 3))], name);
    Object.defineProperty(chosen, 'size', { value: size });
    return chosen;
  };

  it.each([
    ['Rechnung.PDF', 3, 'application/pdf'],
    ['scan.tiff', 3, null],
    ['leer.pdf', 0, null],
    ['gross.xml', 8_388_608, 'application/xml'],
    ['zu-gross.xml', 8_388_609, null],
    ['ohne-endung', 3, null],
  ])('%s of %i bytes: %s', async (name, size, type) => {
    const f = await upload();
    const input = inDialog().getByLabelText(/^Datei/);
    f.controller.editDialog('file', {
      fileName: 'alt.pdf',
      contentType: 'application/pdf',
      contentBase64: 'AAAA',
    });
    await userEvent.upload(input, file(name, size), { applyAccept: false });
    await waitFor(() =>
      expect(
        (f.controller.getState().dialog?.values.file as { contentType?: string } | null)
          ?.contentType ?? null,
      ).toBe(type),
    );
    if (type === null) {
      expect(inDialog().getByRole('alert').textContent).toBe(
        'Nur PDF, PNG, JPEG, Text oder XML bis 8 MB.',
      );
    } else {
      expect(f.controller.getState().dialog?.values.file).toMatchObject({
        fileName: name,
        contentBase64: 'AAAA',
      });
    }
  });

  it('clears the value when no file is chosen', async () => {
    const f = await upload();
    f.controller.editDialog('file', {
      fileName: 'a.pdf',
      contentType: 'application/pdf',
      contentBase64: 'AAAA',
    });
    fireEvent.change(inDialog().getByLabelText(/^Datei/), { target: { files: [] } });
    expect(f.controller.getState().dialog?.values.file).toBeNull();
  });
});

describe('the list editors', () => {
  it('copies an article name into an empty description and sums the positions', async () => {
    const f = await createDraft();
    const lines = inDialog().getByRole('group', { name: 'Positionen' });
    expect(
      within(lines).getByText('Zwischensumme netto: bitte Mengen und Preise prüfen'),
    ).toBeTruthy();
    const article = within(lines).getByLabelText('Artikel');
    await userEvent.type(article, 'Sitzlift{Enter}');
    await f.answer('listErpRecords', page([], null, 20));
    await f.answer('listErpRecords', page([fixtureRecord('articles')], null, 20));
    await userEvent.click(
      within(lines).getByRole('button', { name: 'TL-100 · Sitzlift Gerade Ausführung' }),
    );
    expect(within(lines).getByLabelText('Bezeichnung')).toHaveProperty(
      'value',
      'Sitzlift Gerade Ausführung',
    );
    await userEvent.clear(within(lines).getByLabelText('Menge'));
    await userEvent.type(within(lines).getByLabelText('Menge'), '2,5');
    await userEvent.type(within(lines).getByLabelText('Einzelpreis netto (€)'), '1.000,01');
    // 2,5 × 1.000,01 € = 2.500,025 € → rounded to the cent.
    expect(within(lines).getByText('Zwischensumme netto (vorläufig): 2.500,03 €')).toBeTruthy();

    await userEvent.click(within(lines).getByRole('button', { name: 'Position hinzufügen' }));
    expect(within(lines).getAllByRole('group')).toHaveLength(2);
    await userEvent.click(
      within(lines).getAllByRole('button', { name: 'Position entfernen' })[0] as HTMLElement,
    );
    const left = f.controller.getState().dialog?.values.lines as { quantity: string }[];
    expect(left).toEqual([
      { id: null, article: null, description: '', quantity: '1', price: '', taxKey: 'standard' },
    ]);
  });

  it('keeps appointments in Berlin time and adds and removes them', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    f.open('orders.setAppointments', fixtureRecord('orders'));
    const group = inDialog().getByRole('group', { name: 'Termine' });
    expect(within(group).getByText('Uhrzeiten nach deutscher Zeit (Berlin).')).toBeTruthy();
    // 09:30 UTC on 14 March 2025 is 10:30 in Berlin.
    expect(within(group).getByLabelText('Beginn')).toHaveProperty('value', '2025-03-14T10:30');
    await userEvent.click(within(group).getByRole('button', { name: 'Termin hinzufügen' }));
    expect(within(group).getAllByRole('group')).toHaveLength(2);
    await userEvent.click(
      within(group).getAllByRole('checkbox', { name: 'Bestätigt' })[1] as HTMLElement,
    );
    expect(
      (f.controller.getState().dialog?.values.appointments as { confirmed: boolean }[])[1]
        ?.confirmed,
    ).toBe(true);
  });

  it('pre-fills the group keys once from the rates and sums the groups', async () => {
    const f = await renderDialogArea('intake', { permissions: everyone });
    const intake = fixtureRecord('intake', {
      state: 'structured',
      extracted: {
        ...(fixtureRecord('intake') as unknown as { extracted: object }).extracted,
        netCents: 20000,
        taxCents: 2600,
        grossCents: 22600,
        taxGroups: [
          { basisPoints: 1900, categoryCode: 'S', netCents: 10000, taxCents: 1900 },
          { basisPoints: 700, categoryCode: 'AA', netCents: 10000, taxCents: 700 },
          { basisPoints: 1600, categoryCode: 'S', netCents: 0, taxCents: 0 },
        ],
      },
    });
    f.open('intake.accept', intake);
    const groups = inDialog().getByRole('group', { name: 'Steuergruppen laut Beleg' });
    expect(
      within(groups).getByText('Summe der Gruppen: 200,00 € netto · 26,00 € Steuer'),
    ).toBeTruthy();
    expect(
      within(groups)
        .getAllByRole('group')
        .map((entry) => entry.querySelector('legend')?.textContent),
    ).toEqual([
      'Steuergruppe 1 · laut Beleg 19,00 %',
      'Steuergruppe 2 · laut Beleg 7,00 %',
      'Steuergruppe 3 · laut Beleg 16,00 %',
    ]);
    const settingsCall = f.client.named('listErpRecords').at(-1);
    expect(settingsCall?.args[0]).toBe('settings');
    await f.answer(
      'listErpRecords',
      page(
        [
          fixtureRecord('settings', {
            key: 'finance',
            value: {
              currency: 'EUR',
              rounding: 'halfUp',
              taxCalculation: 'perLine',
              taxRates: [
                { key: 'standard', label: 'Regelsteuersatz', basisPoints: 1900 },
                { key: 'reduced', label: 'Ermäßigt', basisPoints: 700 },
                { key: 'reduced_alt', label: 'Ermäßigt alt', basisPoints: 700 },
              ],
              paymentTermDays: 14,
              allowNegativeStock: false,
            },
          }),
        ],
        null,
        20,
      ),
    );
    const keys = () =>
      (f.controller.getState().dialog?.values.taxGroups as { taxKey: string }[]).map(
        (group) => group.taxKey,
      );
    // Only a rate that exactly one tax rate has gives its key.
    expect(keys()).toEqual(['standard', '', '']);
    const choices = within(groups).getAllByRole('combobox');
    expect(choices[1]).toHaveProperty('value', '');
    expect(
      within(choices[0] as HTMLElement)
        .getAllByRole('option')
        .map((option) => option.textContent),
    ).toEqual(['Regelsteuersatz (19,00 %)', 'Ermäßigt (7,00 %)', 'Ermäßigt alt (7,00 %)']);
    await userEvent.selectOptions(choices[0] as HTMLElement, 'reduced');
    expect(keys()).toEqual(['reduced', '', '']);
    await userEvent.clear(
      within(groups).getAllByLabelText('Netto laut Beleg (€)')[0] as HTMLElement,
    );
    expect(within(groups).getByText('Summe der Gruppen: bitte Beträge prüfen')).toBeTruthy();
    expect(within(groups).getAllByRole('button', { name: 'Gruppe entfernen' })[0]).toHaveProperty(
      'disabled',
      false,
    );
  });

  it('keeps the sources in the order in which they were ticked', async () => {
    const f = await renderDialogArea('hero', { permissions: everyone });
    f.open('hero.startRun');
    const sources = inDialog().getByRole('group', { name: 'Datenarten' });
    await userEvent.click(within(sources).getByRole('checkbox', { name: 'Dokumente' }));
    await userEvent.click(within(sources).getByRole('checkbox', { name: 'Kunden' }));
    await userEvent.click(within(sources).getByRole('checkbox', { name: 'Kunden' }));
    expect(f.controller.getState().dialog?.values.sources).toEqual(['document', 'customer']);
  });
});
