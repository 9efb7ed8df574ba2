// @vitest-environment jsdom
// The command dialog over the real controller: focus and inert surroundings,
// Escape and Tab in every status and under a lock dialog, the buttons of
// each status, marked fields, previews and axe over every editor type.
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { ErpApiError, ErpApiNetworkError } from '../../foundation/api';
import { erpPermissions } from '../contract';
import { ids } from '../contract/test-support/erp-fixtures';
import type { ErpCommandAction } from '../catalogue/command-actions';
import { axeViolations, page } from '../screens/test-support/screen-harness';
import {
  fixtureRecord,
  flush,
  productRows,
  renderDialogArea,
  row,
} from './test-support/dialog-harness';

afterEach(cleanup);

const dialog = () => screen.getByRole('dialog');
const inDialog = () => within(dialog());
const button = (name: string) => inDialog().getByRole('button', { name });
const everyone = [...erpPermissions];

function conflict(detail: string, field: string) {
  return new ErpApiError({
    message: 'x',
    status: 409,
    code: 'REQUEST_REJECTED',
    requestId: '4f1c2b9e-8d7a-4c6b-9e5f-1a2b3c4d5e6f',
    correlationId: 'c',
    details: [{ code: detail, field, message: 'x' }],
    retryAfterSeconds: null,
  });
}

describe('focus and the surroundings', () => {
  it('moves the focus in, makes exactly the surroundings inert and gives both back', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    const topbar = screen.getByTestId('topbar');
    topbar.setAttribute('inert', '');
    const opener = screen.getByRole('button', { name: 'Auftrag übernehmen' });
    await userEvent.click(opener);

    expect(document.activeElement).toBe(
      inDialog().getByLabelText('Auftragsentwurf aus „Kontakte & Auftragsentwürfe“'),
    );
    const heading = screen.getByRole('heading', { level: 1, hidden: true });
    expect(heading.closest('[inert]')).not.toBeNull();
    // Announcements still reach the reader.
    expect(screen.getByTestId('live').closest('[inert]')).toBeNull();
    expect(dialog().closest('[inert]')).toBeNull();

    await userEvent.click(button('Abbrechen'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(heading.closest('[inert]')).toBeNull();
    // What was inert before stays inert.
    expect(topbar.hasAttribute('inert')).toBe(true);
    expect(document.activeElement).toBe(opener);
    void f;
  });

  it('keeps the focus inside the dialog while it sends, never on the page body', async () => {
    const f = await renderDialogArea('finance', { permissions: everyone });
    const invoice = fixtureRecord('invoices', { state: 'draft' });
    f.open('invoices.discardDraft', invoice);
    const submit = button('Speichern');
    submit.focus();
    await userEvent.click(submit);
    expect(f.controller.getState().dialog?.status).toBe('sending');
    expect(button('Wird gesendet …')).toHaveProperty('disabled', true);
    expect(document.activeElement).toBe(dialog());
  });
});

describe('Escape', () => {
  it('cancels an editing dialog but not one that sends or whose outcome is open', async () => {
    const f = await renderDialogArea('finance', { permissions: everyone });
    const invoice = fixtureRecord('invoices', { state: 'draft' });
    f.open('invoices.discardDraft', invoice);
    await userEvent.click(button('Speichern'));
    await userEvent.keyboard('{Escape}');
    expect(f.controller.getState().dialog?.status).toBe('sending');
    await f.fail('sendErpCommand', new ErpApiNetworkError('c'));
    expect(f.controller.getState().dialog?.status).toBe('unknown');
    await userEvent.keyboard('{Escape}');
    expect(screen.getByRole('dialog')).toBeTruthy();
    await userEvent.click(button('Verwerfen'));
    expect(f.controller.getState().dialog).toBeNull();

    f.open('invoices.discardDraft', invoice);
    await userEvent.keyboard('{Escape}');
    expect(f.controller.getState().dialog).toBeNull();
  });

  it('clears a picker first, then closes the dialog', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    f.open('orders.open');
    const search = inDialog().getByPlaceholderText('Suchbegriff …');
    await userEvent.type(search, 'Weiß');
    await userEvent.keyboard('{Escape}');
    expect((search as HTMLInputElement).value).toBe('');
    expect(f.controller.getState().dialog).not.toBeNull();
    await userEvent.keyboard('{Escape}');
    expect(f.controller.getState().dialog).toBeNull();
  });

  it('belongs to the lock dialog while one is shown above: the draft stays', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    const order = fixtureRecord('orders');
    f.open('orders.update', order);
    await userEvent.type(inDialog().getByLabelText('Verantwortlich'), ' und Team');
    f.lock(true);
    const password = screen.getByLabelText('Passwort');
    password.focus();
    await userEvent.keyboard('{Escape}');
    await userEvent.tab();
    expect(f.controller.getState().dialog?.values.assignee).toBe('Jörg Straßner und Team');
    // Tab stays with the lock dialog too.
    expect(document.activeElement === password || document.activeElement === document.body).toBe(
      true,
    );
    f.lock(false);
    await userEvent.keyboard('{Escape}');
    expect(f.controller.getState().dialog).toBeNull();
  });
});

describe('Tab', () => {
  it('wraps both ways in a dialog of buttons only, and comes back from outside', async () => {
    const f = await renderDialogArea('finance', { permissions: everyone });
    f.open('invoices.discardDraft', fixtureRecord('invoices', { state: 'draft' }));
    expect(
      inDialog().getByText('Dieser Schritt kann nicht rückgängig gemacht werden.'),
    ).toBeTruthy();
    const first = button('Speichern');
    const last = button('Abbrechen');
    expect(first.className).toBe('button danger');
    last.focus();
    await userEvent.tab();
    expect(document.activeElement).toBe(first);
    await userEvent.tab({ shift: true });
    expect(document.activeElement).toBe(last);
    act(() => (document.activeElement as HTMLElement).blur());
    fireEvent.keyDown(document.body, { key: 'Tab' });
    expect(document.activeElement).toBe(first);
  });
});

describe('the buttons of each status', () => {
  const hash = 'b'.repeat(64);
  const mail = {
    to: 'familie.weiss@example.de',
    subject: 'Ihr Termin',
    body: 'Guten Tag,\nbis bald.',
    attachments: [],
    contentSha256: hash,
  };
  const template = {
    ...fixtureRecord('templates', { purpose: 'appointment_mail' }),
    id: ids.c,
    version: 2,
  };

  async function mailDialog() {
    const f = await renderDialogArea('orders', { permissions: everyone });
    f.open('orders.sendAppointmentMail', fixtureRecord('orders'));
    return f;
  }

  it('sends a mail only with a preview, and asks for a new one after any edit', async () => {
    const f = await mailDialog();
    expect(inDialog().getByText(/Vor dem Senden die Vorschau/)).toBeTruthy();
    expect(button('Senden')).toHaveProperty('disabled', true);
    // The template is chosen by search; its version is filled in with it.
    await userEvent.type(inDialog().getByLabelText('Mailvorlage'), 'Termin{Enter}');
    // The first focus searched too; only the newest answer is shown.
    await f.answer('listErpRecords', page([], null, 20));
    await f.answer('listErpRecords', page([template], null, 20));
    await userEvent.click(inDialog().getByRole('button', { name: /Rechnungsversand Standard/ }));
    expect(inDialog().getByLabelText('Fassung der Vorlage')).toHaveProperty('value', '2');
    await userEvent.type(inDialog().getByLabelText('Empfänger'), 'familie.weiss@example.de');
    await userEvent.click(button('Vorschau erstellen'));
    await f.answer('previewErpMail', mail);
    const region = inDialog().getByRole('region', { name: 'Mailvorschau' });
    expect(region.textContent).toContain('An: familie.weiss@example.de');
    expect(region.textContent).toContain('Betreff: Ihr Termin');
    expect(button('Senden')).toHaveProperty('disabled', false);

    await userEvent.type(inDialog().getByLabelText('Empfänger'), 'x');
    expect(button('Senden')).toHaveProperty('disabled', true);
    expect(inDialog().queryByRole('region', { name: 'Mailvorschau' })).toBeNull();
  });

  it('shows a stale preview as refused, drops it and asks for a new one', async () => {
    const f = await mailDialog();
    f.controller.editDialog('template', { id: ids.c, label: 'Terminbestätigung', version: 2 });
    f.controller.editDialog('templateVersion', '2');
    f.controller.editDialog('recipient', 'familie.weiss@example.de');
    await userEvent.click(button('Vorschau erstellen'));
    await f.answer('previewErpMail', mail);
    await userEvent.click(button('Senden'));
    expect(button('Wird gesendet …')).toHaveProperty('disabled', true);
    expect(button('Abbrechen')).toHaveProperty('disabled', true);
    await f.fail('sendErpCommand', conflict('PREVIEW_STALE', 'previewSha256'));
    expect(inDialog().getByRole('alert').textContent).toContain('seit der Vorschau geändert');
    expect(inDialog().getByRole('alert').textContent).toContain('Referenz: 4f1c2b9e');
    expect(button('Senden')).toHaveProperty('disabled', true);
  });

  it('offers the identical repeat after an unknown outcome, with every field locked', async () => {
    const f = await renderDialogArea('finance', { permissions: everyone });
    f.open('invoices.recordPayment', fixtureRecord('invoices', { state: 'issued' }));
    await userEvent.click(button('Speichern'));
    await f.fail('sendErpCommand', new ErpApiNetworkError('c'));
    expect(button('Unverändert erneut senden')).toHaveProperty('disabled', false);
    expect(button('Verwerfen')).toBeTruthy();
    expect(inDialog().getByLabelText('Betrag (€)').matches(':disabled')).toBe(true);
    await userEvent.click(button('Unverändert erneut senden'));
    const [first, second] = f.client.named('sendErpCommand');
    expect(second?.args).toEqual(first?.args);
  });

  it('refuses saving while an update blocks it, and says so', async () => {
    const f = await renderDialogArea('finance', { permissions: everyone });
    f.open('invoices.recordPayment', fixtureRecord('invoices', { state: 'issued' }));
    act(() => f.controller.blockForUpdate());
    expect(button('Speichern')).toHaveProperty('disabled', true);
    expect(
      inDialog().getByText('Speichern ist während der Programmaktualisierung gesperrt.'),
    ).toBeTruthy();
  });

  it('marks the field a build or the server names, and keeps the entries', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    const order = fixtureRecord('orders', {
      items: [
        {
          id: ids.b,
          articleId: ids.d,
          description: 'Laufschiene 2 m',
          quantityMilli: 5000,
          unitPriceCents: 21000,
          taxKey: 'standard',
          issuedMilli: 3000,
          material: null,
        },
      ],
    });
    f.open('orders.issueMaterial', order);
    const quantity = inDialog().getByLabelText('Menge');
    await userEvent.clear(quantity);
    await userEvent.type(quantity, '1.5');
    expect(inDialog().getByText('nicht lesbar')).toBeTruthy();
    await userEvent.click(button('Speichern'));
    expect(quantity.getAttribute('aria-invalid')).toBe('true');
    expect(inDialog().getByRole('alert').textContent).toBe('Bitte die markierten Angaben prüfen.');
    expect(f.client.named('sendErpCommand')).toHaveLength(0);

    await userEvent.clear(quantity);
    await userEvent.type(quantity, '1,5');
    expect(quantity.getAttribute('aria-invalid')).toBeNull();
    expect(inDialog().getByText('= 1,5')).toBeTruthy();
    await userEvent.click(button('Speichern'));
    await f.fail('sendErpCommand', conflict('INSUFFICIENT_STOCK', 'quantityMilli'));
    expect(quantity.getAttribute('aria-invalid')).toBe('true');
    expect((quantity as HTMLInputElement).value).toBe('1,5');
    expect(inDialog().getByRole('alert').textContent).toContain('Der Bestand reicht nicht aus.');
  });

  it('shows an envelope the contract refuses as an input failure without a marked field', async () => {
    const f = await renderDialogArea('articles', { permissions: everyone });
    f.open('articles.create');
    await userEvent.type(inDialog().getByLabelText('Artikelnummer'), 'TL-1');
    await userEvent.type(inDialog().getByLabelText('Bezeichnung'), 'Sitzlift');
    await userEvent.type(inDialog().getByLabelText('Verkaufspreis netto (€)'), '100');
    const taxKey = inDialog().getByLabelText('Steuerschlüssel');
    await userEvent.clear(taxKey);
    await userEvent.type(taxKey, 'Standard');
    await userEvent.click(button('Speichern'));
    expect(f.controller.getState().dialog?.failure).toMatchObject({ kind: 'input', field: null });
    expect(dialog().querySelectorAll('[aria-invalid="true"]')).toHaveLength(0);
    expect(f.client.named('sendErpCommand')).toHaveLength(0);
  });
});

describe('previews', () => {
  const pdfBase64 = btoa('%PDF-1.4\n%âãÏÓ\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n');

  it('frames a PDF preview and releases it when replaced and on closing', async () => {
    const created: string[] = [];
    const revoked: string[] = [];
    URL.createObjectURL = (blob: Blob) => {
      created.push(blob.type);
      return `blob:preview-${created.length}`;
    };
    URL.revokeObjectURL = (url: string) => void revoked.push(url);
    const f = await renderDialogArea('finance', { permissions: everyone });
    f.open('invoices.issue', fixtureRecord('invoices', { state: 'draft' }));
    await f.answer('listErpRecords', page([], null, 20));
    expect(inDialog().getByText(/Vor dem Ausstellen die Vorschau erstellen/)).toBeTruthy();
    const preview = {
      fileName: 'Vorschau.pdf',
      byteLength: atob(pdfBase64).length,
      contentBase64: pdfBase64,
      contentSha256: 'c'.repeat(64),
      previewSha256: 'd'.repeat(64),
    };
    await userEvent.click(button('Vorschau erstellen'));
    await f.answer('previewErpInvoice', preview);
    const frame = inDialog().getByTitle('Belegvorschau (PDF)');
    expect(frame.getAttribute('src')).toBe('blob:preview-1');
    expect(created).toEqual(['application/pdf']);
    expect(button('Ausstellen')).toHaveProperty('disabled', false);

    await userEvent.click(button('Vorschau erstellen'));
    await f.answer('previewErpInvoice', { ...preview, previewSha256: 'e'.repeat(64) });
    expect(revoked).toEqual(['blob:preview-1']);
    await userEvent.click(button('Abbrechen'));
    expect(revoked).toEqual(['blob:preview-1', 'blob:preview-2']);
  });

  it('never frames bytes that are not a PDF', async () => {
    const f = await renderDialogArea('finance', { permissions: everyone });
    f.open('invoices.issue', fixtureRecord('invoices', { state: 'draft' }));
    await userEvent.click(button('Vorschau erstellen'));
    const html = btoa('<html><script>alert(1)</script></html>');
    await f.answer('previewErpInvoice', {
      fileName: 'Vorschau.pdf',
      byteLength: atob(html).length,
      contentBase64: html,
      contentSha256: 'c'.repeat(64),
      previewSha256: 'd'.repeat(64),
    });
    expect(inDialog().queryByTitle('Belegvorschau (PDF)')).toBeNull();
    expect(inDialog().getByRole('alert').textContent).toContain('kein lesbares PDF');
  });
});

describe('accessibility', () => {
  /** One dialog with an editor of every type. */
  const everyEditor: ErpCommandAction = {
    id: 'articles.create',
    label: 'Alle Eingaben',
    permissions: [],
    previewKind: null,
    fields: () => [
      { key: 'text', label: 'Text', type: 'text', hint: 'Ein Hinweis.' },
      { key: 'email', label: 'E-Mail', type: 'email' },
      { key: 'cents', label: 'Betrag', type: 'cents' },
      { key: 'quantity', label: 'Menge', type: 'quantity' },
      { key: 'body', label: 'Inhalt', type: 'textarea' },
      { key: 'select', label: 'Art', type: 'select', options: [{ value: 'a', label: 'A' }] },
      { key: 'checkbox', label: 'Bestätigt', type: 'checkbox' },
      { key: 'date', label: 'Datum', type: 'date' },
      { key: 'ref', label: 'Kontakt', type: 'ref', source: 'contacts' },
      { key: 'file', label: 'Datei', type: 'file' },
      { key: 'lines', label: 'Positionen', type: 'lines' },
      { key: 'appointments', label: 'Termine', type: 'appointments' },
      { key: 'taxRates', label: 'Steuersätze', type: 'taxRates' },
      { key: 'taxGroups', label: 'Steuergruppen', type: 'taxGroups' },
      { key: 'sources', label: 'Datenarten', type: 'sources' },
    ],
    initial: () => ({
      text: 'Treppenlift',
      cents: '1.234,56',
      quantity: '1.5',
      lines: [row('invoices.createDraft').initial(null).lines as never].flat(),
      appointments: [
        {
          id: null,
          startsAt: '2026-03-28T18:00',
          endsAt: '',
          note: '',
          confirmed: false,
          stored: null,
        },
      ],
      taxRates: [{ key: 'standard', label: 'Regelsteuersatz', percent: '19,00' }],
      taxGroups: [{ taxKey: '', rate: 1900, net: '100,00', tax: '19,00' }],
      sources: ['customer'],
    }),
    build: () => ({ kind: 'invalid', field: 'text' }),
  };

  it('finds nothing on a dialog with every editor, marked or not', async () => {
    const f = await renderDialogArea('articles', {
      permissions: everyone,
      rows: [everyEditor, ...productRows.filter((entry) => entry.id !== 'articles.create')],
    });
    act(() => f.controller.startDialog('articles.create', null, everyEditor.initial(null), null));
    expect(await axeViolations(dialog())).toEqual([]);
    expect(inDialog().getByText('= 1.234,56 €')).toBeTruthy();
    await userEvent.click(button('Speichern'));
    expect(inDialog().getByLabelText('Text').getAttribute('aria-invalid')).toBe('true');
    expect(await axeViolations(dialog())).toEqual([]);
  });

  it('finds nothing on either preview', async () => {
    const f = await renderDialogArea('orders', { permissions: everyone });
    f.open('orders.sendAppointmentMail', fixtureRecord('orders'));
    f.controller.editDialog('template', { id: ids.c, label: 'Terminbestätigung', version: 2 });
    f.controller.editDialog('templateVersion', '2');
    f.controller.editDialog('recipient', 'familie.weiss@example.de');
    await userEvent.click(button('Vorschau erstellen'));
    await f.answer('previewErpMail', {
      to: 'familie.weiss@example.de',
      subject: 'Ihr Termin',
      body: 'Guten Tag',
      attachments: [{ documentId: ids.b, version: 1 }],
      contentSha256: 'b'.repeat(64),
    });
    expect(inDialog().getByText('Anhang: festgeschriebener Beleg (PDF)')).toBeTruthy();
    expect(await axeViolations(dialog())).toEqual([]);
    await userEvent.click(button('Abbrechen'));

    URL.createObjectURL = () => 'blob:preview';
    URL.revokeObjectURL = () => undefined;
    f.open('invoices.issue', fixtureRecord('invoices', { state: 'draft' }));
    await userEvent.click(button('Vorschau erstellen'));
    const pdf = btoa('%PDF-1.4\n%%EOF\n');
    await f.answer('previewErpInvoice', {
      fileName: 'Vorschau.pdf',
      byteLength: atob(pdf).length,
      contentBase64: pdf,
      contentSha256: 'c'.repeat(64),
      previewSha256: 'd'.repeat(64),
    });
    await flush();
    expect(await axeViolations(dialog())).toEqual([]);
  });
});
