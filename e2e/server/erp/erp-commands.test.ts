import { createHash } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ErpCollection, ErpRecordMap, Invoice, Order } from '../../../client/erp';
import { without } from '../../../client/erp/contract/test-support/erp-fixtures';
import { officeUser } from './erp-users';
import { erpSeedIds } from './erp-seed';
import { staircasePng, xrechnungUbl } from './erp-files';
import { secondUser } from '../test-server';
import { startErpFixture, type ErpClient, type ErpFixture } from './test-support/erp-fixture';

let fixture: ErpFixture;
let client: ErpClient;
beforeAll(async () => {
  fixture = await startErpFixture();
  client = await fixture.signedIn();
});
afterAll(async () => {
  expect(fixture.server.contractFaults()).toEqual([]);
  await fixture.close();
});

const ids = erpSeedIds;
const contacts = {
  schaefer: fixtureContact('Familie Schäfer'),
  jaeger: fixtureContact('Familie Jäger'),
  schienen: fixtureContact('Schienensysteme Oberlausitz'),
};

/** A seeded operations contact by name, looked up when first used. */
function fixtureContact(name: string): () => string {
  return () => {
    const contact = fixture.server.operations.store
      .contacts()
      .find((entry) => entry.displayName === name);
    if (contact === undefined) throw new Error(`no contact ${name}`);
    return contact.id;
  };
}

const key = () => ({ idempotencyKey: crypto.randomUUID() });

function send(command: string, targetId: string | null, payload: Record<string, unknown>) {
  return client.sendErpCommand({ command, targetId, payload }, key());
}

async function read<C extends ErpCollection>(collection: C, id: string): Promise<ErpRecordMap[C]> {
  return (await client.getErpRecord(collection, id)).record;
}

/** A command refused with this status and first detail code; nothing is stored. */
async function refused(answer: Promise<unknown>, status: number, detail: string | null) {
  await expect(answer).rejects.toMatchObject({
    status,
    ...(detail === null
      ? {}
      : { details: expect.arrayContaining([expect.objectContaining({ code: detail })]) }),
  });
}

const line = (description: string, quantityMilli: number, unitPriceCents: number) => ({
  articleId: null,
  description,
  quantityMilli,
  unitPriceCents,
  taxKey: 'standard',
});

const itemsOf = (order: Order) =>
  order.items.map(({ id, articleId, description, quantityMilli, unitPriceCents, taxKey }) => ({
    id,
    articleId,
    description,
    quantityMilli,
    unitPriceCents,
    taxKey,
  }));

describe('articles and stock', () => {
  it('creates and changes an article, and books stock against it', async () => {
    const created = await send('articles.create', null, {
      number: 'ER-610',
      name: 'Polsterauflage Sitz',
      kind: 'part',
      unit: 'Stück',
      salePriceCents: 7400,
      purchasePriceCents: 3900,
      taxKey: 'standard',
      stockTracked: true,
      description: null,
    });
    const article = await read('articles', created.id);
    expect(article.onHandMilli).toBe(0);
    await refused(
      send('articles.create', null, { ...articlePayload(article), number: 'ER-610' }),
      400,
      'DUPLICATE',
    );
    await send('articles.update', article.id, {
      ...articlePayload(article),
      name: 'Polsterauflage Sitz, Kunstleder',
      archived: false,
      expectedVersion: article.version,
    });
    expect((await read('articles', article.id)).name).toBe('Polsterauflage Sitz, Kunstleder');

    const booking = await send('stock.book', null, {
      articleId: article.id,
      kind: 'receipt',
      quantityMilli: 5000,
      orderId: null,
      note: 'Lieferung',
    });
    expect(await read('stock-movements', booking.id)).toMatchObject({
      deltaMilli: 5000,
      onHandAfterMilli: 5000,
    });
    expect((await read('articles', article.id)).onHandMilli).toBe(5000);
    const tooMuch = {
      articleId: article.id,
      kind: 'issue',
      quantityMilli: 6000,
      orderId: null,
      note: null,
    };
    await refused(send('stock.book', null, tooMuch), 422, 'INSUFFICIENT_STOCK');
    await refused(
      send('stock.book', null, { ...tooMuch, kind: 'receipt', quantityMilli: -1 }),
      400,
      'FIELD_INVALID',
    );
    await refused(
      send('stock.book', null, { ...tooMuch, articleId: ids.articles.montage, kind: 'receipt' }),
      422,
      'STATE_CONFLICT',
    );
    expect((await read('articles', article.id)).onHandMilli).toBe(5000);
  });
});

function articlePayload(article: ErpRecordMap['articles']) {
  const {
    number,
    name,
    kind,
    unit,
    salePriceCents,
    purchasePriceCents,
    taxKey,
    stockTracked,
    description,
  } = article;
  return {
    number,
    name,
    kind,
    unit,
    salePriceCents,
    purchasePriceCents,
    taxKey,
    stockTracked,
    description,
  };
}

describe('orders', () => {
  it('opens an order from a work-order draft once, with a number of the released range', async () => {
    const draft = fixture.server.operations.store
      .workOrders()
      .find(
        (order) => order.takenOverAt === null && !order.archived && order.kind === 'maintenance',
      );
    if (draft === undefined) throw new Error('no maintenance draft');
    const result = await send('orders.open', null, { workOrderId: draft.id });
    const order = await read('orders', result.id);
    expect(order).toMatchObject({ state: 'geplant', title: draft.title, number: 'AU-2026-00053' });
    expect(fixture.server.operations.store.workOrder(draft.id)?.erpOrderId).toBe(order.id);
    await refused(send('orders.open', null, { workOrderId: draft.id }), 400, 'DUPLICATE');
  });

  it('moves an order along its workflow only with what each step requires', async () => {
    const id = ids.orders.wartungMuehlbach;
    let order = await read('orders', id);
    expect(order.allowedTransitions).toEqual([
      { to: 'durchgefuehrt', label: 'Wartung erledigt', missing: ['assignee'] },
    ]);
    await refused(
      send('orders.transition', id, { expectedVersion: order.version, to: 'durchgefuehrt' }),
      422,
      'REQUIREMENT_MISSING',
    );
    await refused(
      send('orders.transition', id, { expectedVersion: order.version, to: 'abgerechnet' }),
      422,
      'TRANSITION_NOT_ALLOWED',
    );
    await send('orders.update', id, {
      expectedVersion: order.version,
      assignee: 'Uwe Krüger',
      dueDate: '2026-12-31',
      notes: order.notes,
    });
    order = await read('orders', id);
    expect(order.allowedTransitions[0]?.missing).toEqual([]);
    await send('orders.transition', id, { expectedVersion: order.version, to: 'durchgefuehrt' });
    expect((await read('orders', id)).stateLabel).toBe('Durchgeführt');

    const service = await read('orders', ids.orders.stoerungOezdemir);
    expect(service.workflowConfirmed).toBe(false);
    await refused(
      send('orders.transition', service.id, { expectedVersion: service.version, to: 'abgelehnt' }),
      422,
      'PROFILE_UNCONFIRMED',
    );
  });

  it('sets items and appointments; a price change outdates the quote', async () => {
    const id = ids.orders.klosterhof;
    let order = await read('orders', id);
    const items = itemsOf(order);
    await send('orders.setItems', id, {
      expectedVersion: order.version,
      items: [...items, { id: null, ...line('Wetterschutzhaube', 1000, 39000) }],
    });
    order = await read('orders', id);
    expect(order.items).toHaveLength(items.length + 1);
    expect(order.items.at(-1)).toMatchObject({ issuedMilli: 0, material: null });
    expect(order.totals?.netCents).toBe(
      order.items.reduce((sum, item) => sum + (item.quantityMilli * item.unitPriceCents) / 1000, 0),
    );
    const appointments = [
      {
        id: null,
        startsAt: '2027-01-20T08:00:00.000Z',
        endsAt: '2027-01-20T12:00:00.000Z',
        note: 'Montage',
        confirmed: true,
      },
    ];
    await send('orders.setAppointments', id, { expectedVersion: order.version, appointments });
    order = await read('orders', id);
    expect(order.appointments.map((entry) => entry.note)).toEqual(['Montage']);
    const backwards = [{ ...appointments[0], endsAt: '2027-01-20T07:00:00.000Z' }];
    await refused(
      send('orders.setAppointments', id, {
        expectedVersion: order.version,
        appointments: backwards,
      }),
      400,
      'FIELD_INVALID',
    );

    const quoted = await read('orders', ids.orders.suederelbe);
    expect(quoted.quote?.latest.current).toBe(true);
    const cheaper = itemsOf(quoted).map((item, index) =>
      index === 0 ? { ...item, unitPriceCents: 2100000 } : item,
    );
    await send('orders.setItems', quoted.id, { expectedVersion: quoted.version, items: cheaper });
    expect((await read('orders', quoted.id)).quote?.latest.current).toBe(false);
  });

  it('renders a quote version and accepts only the current one', async () => {
    const id = ids.orders.suederelbe;
    let order = await read('orders', id);
    const latest = order.quote?.latest;
    const accept = (version: Order) => ({
      expectedVersion: version.version,
      documentId: version.quote?.latest.documentId,
      version: version.quote?.latest.version,
      sha256: version.quote?.latest.sha256,
      to: 'beauftragt',
    });
    await refused(send('orders.acceptQuote', id, accept(order)), 422, 'QUOTE_STALE');
    await send('orders.renderQuote', id, {
      expectedVersion: order.version,
      templateId: ids.templates.angebot,
      templateVersion: 2,
    });
    order = await read('orders', id);
    expect(order.quote?.latest).toMatchObject({
      version: (latest?.version ?? 0) + 1,
      current: true,
    });
    const pdf = await client.getErpDocumentContent(
      order.quote?.latest.documentId ?? '',
      order.quote?.latest.version ?? 1,
    );
    expect(pdf.sha256).toBe(order.quote?.latest.sha256);
    await refused(
      send('orders.acceptQuote', id, { ...accept(order), sha256: '0'.repeat(64) }),
      422,
      'QUOTE_MISMATCH',
    );
    await send('orders.acceptQuote', id, accept(order));
    order = await read('orders', id);
    expect(order.state).toBe('beauftragt');
    expect(order.quote?.accepted?.version).toBe(order.quote?.latest.version);
    await refused(
      send('orders.renderQuote', id, {
        expectedVersion: order.version,
        templateId: ids.templates.angebot,
        templateVersion: 2,
      }),
      422,
      'QUOTE_ACCEPTED',
    );
    const empty = await read('orders', ids.orders.grossmannAnfrage);
    await refused(
      send('orders.renderQuote', empty.id, {
        expectedVersion: empty.version,
        templateId: ids.templates.angebot,
        templateVersion: 2,
      }),
      422,
      'QUOTE_EMPTY',
    );
  });

  it('issues and returns material per position, legacy bookings kept apart', async () => {
    const id = ids.orders.nordfluegel;
    let order = await read('orders', id);
    const remote = order.items.find((item) => item.description.startsWith('Funkfernbedienung'));
    const stock = (await read('articles', ids.articles.fernbedienung)).onHandMilli ?? 0;
    await send('orders.issueMaterial', id, {
      expectedVersion: order.version,
      itemId: remote?.id,
      quantityMilli: 1000,
    });
    order = await read('orders', id);
    expect(order.items.find((item) => item.id === remote?.id)).toMatchObject({
      issuedMilli: 1000,
      material: { returnableMilli: 1000, legacyUnresolved: false },
    });
    expect((await read('articles', ids.articles.fernbedienung)).onHandMilli).toBe(stock - 1000);
    await refused(
      send('orders.issueMaterial', id, {
        expectedVersion: order.version,
        itemId: remote?.id,
        quantityMilli: 1000,
      }),
      400,
      'FIELD_INVALID',
    );
    const segment = order.items.find((item) => item.material?.legacyUnresolved === true);
    await refused(
      send('orders.returnMaterial', id, {
        expectedVersion: order.version,
        itemId: segment?.id,
        quantityMilli: 2000,
      }),
      422,
      'LEGACY_UNRESOLVED',
    );
    await refused(
      send('orders.returnMaterial', id, {
        expectedVersion: order.version,
        itemId: segment?.id,
        quantityMilli: 4000,
      }),
      422,
      'RETURN_EXCEEDS_ISSUED',
    );
    await send('orders.returnMaterial', id, {
      expectedVersion: order.version,
      itemId: segment?.id,
      quantityMilli: 1000,
    });
    order = await read('orders', id);
    expect(order.items.find((item) => item.id === segment?.id)).toMatchObject({
      issuedMilli: 2000,
      material: { returnableMilli: 0, legacyUnresolved: true },
    });
    const movements = await client.listErpRecords('stock-movements', {
      limit: 5,
      ref: { field: 'orderId', id },
    });
    expect(movements.items[0]).toMatchObject({
      kind: 'return',
      deltaMilli: 1000,
      orderItemId: segment?.id,
    });
  });

  it('sends mails only as previewed, and the outbox delivers them on the server clock', async () => {
    const id = ids.orders.praxisKuehn;
    const order = await read('orders', id);
    const mail = {
      expectedVersion: order.version,
      appointmentId: order.appointments[0]?.id,
      templateId: ids.templates.terminbestaetigung,
      templateVersion: 1,
      recipient: 'praxis@kuehn.example',
    };
    const preview = await client.previewErpMail({
      command: 'orders.sendAppointmentMail',
      targetId: id,
      payload: mail,
    });
    expect(preview.body).toContain('Dr. Brigitte Kühn');
    await refused(
      send('orders.sendAppointmentMail', id, { ...mail, previewSha256: 'f'.repeat(64) }),
      422,
      'PREVIEW_STALE',
    );
    await send('orders.sendAppointmentMail', id, { ...mail, previewSha256: preview.contentSha256 });
    const queued = await client.listErpRecords('outbox', { limit: 1, state: 'pending' });
    expect(queued.items[0]).toMatchObject({ subjectId: id, recipient: 'praxis@kuehn.example' });
    fixture.server.clock.advance(31_000);
    expect((await read('outbox', queued.items[0]?.id ?? '')).state).toBe('delivered');

    const installation = await read('orders', ids.orders.nordfluegel);
    const announce = {
      expectedVersion: installation.version,
      appointmentId: null,
      templateId: ids.templates.einbau,
      templateVersion: 1,
      recipient: 'haustechnik@muehlbach.example',
    };
    const installPreview = await client.previewErpMail({
      command: 'orders.sendInstallationMail',
      targetId: installation.id,
      payload: announce,
    });
    expect(installPreview.subject).toBe('Ihr Treppenlift: Einbau AU-2025-00038');
    await send('orders.sendInstallationMail', installation.id, {
      ...announce,
      previewSha256: installPreview.contentSha256,
    });
    expect(
      fixture.server.erp.store.outbox
        .records()
        .some((entry) => entry.subjectId === installation.id && entry.state === 'pending'),
    ).toBe(true);

    const maintenance = await read('orders', ids.orders.wartungTiefgarage);
    await refused(
      client.previewErpMail({
        command: 'orders.sendInstallationMail',
        targetId: maintenance.id,
        payload: {
          ...mail,
          expectedVersion: maintenance.version,
          appointmentId: null,
          templateId: ids.templates.einbau,
        },
      }),
      422,
      'STATE_CONFLICT',
    );
  });
});

describe('invoices', () => {
  it('drafts, changes and discards an invoice, and keeps credit notes within the open amount', async () => {
    const draft = await send('invoices.createDraft', null, {
      kind: 'outgoing',
      contactId: contacts.schaefer(),
      orderId: null,
      originalInvoiceId: null,
      externalNumber: null,
      lines: [line('Akkutausch', 1000, 18900)],
      notes: null,
    });
    let invoice = await read('invoices', draft.id);
    expect(invoice).toMatchObject({
      state: 'draft',
      netCents: 18900,
      taxCents: 3591,
      grossCents: 22491,
    });
    await send('invoices.updateDraft', invoice.id, {
      expectedVersion: invoice.version,
      contactId: contacts.schaefer(),
      externalNumber: null,
      lines: [line('Akkutausch', 2000, 18900)],
      notes: 'Zwei Akkus',
    });
    invoice = await read('invoices', draft.id);
    expect(invoice.grossCents).toBe(44982);
    await send('invoices.discardDraft', invoice.id, { expectedVersion: invoice.version });
    invoice = await read('invoices', draft.id);
    expect(invoice.state).toBe('cancelled');
    await refused(
      send('invoices.discardDraft', invoice.id, { expectedVersion: invoice.version }),
      422,
      'LOCKED',
    );

    const base = {
      kind: 'credit_note',
      contactId: contacts.schaefer(),
      orderId: null,
      externalNumber: null,
      notes: null,
    };
    await refused(
      send('invoices.createDraft', null, {
        ...base,
        originalInvoiceId: ids.invoices.bezahlt,
        lines: [line('Nachlass', 1000, 100)],
      }),
      422,
      'CREDIT_EXCEEDED',
    );
    await refused(
      send('invoices.createDraft', null, {
        ...base,
        kind: 'outgoing',
        originalInvoiceId: null,
        contactId: contacts.jaeger(),
        lines: [],
      }),
      400,
      'REFERENCE_ARCHIVED',
    );
  });

  it('issues an invoice exactly as previewed, with its number and PDF', async () => {
    let invoice: Invoice = await read('invoices', ids.invoices.entwurf);
    const choice = {
      expectedVersion: invoice.version,
      issueDate: '2026-12-15',
      dueDate: null,
      templateId: ids.templates.rechnung,
      templateVersion: 1,
    };
    const preview = await client.previewErpInvoice({
      command: 'invoices.issue',
      targetId: invoice.id,
      payload: choice,
    });
    await refused(
      send('invoices.issue', invoice.id, {
        ...choice,
        issueDate: '2026-12-16',
        previewSha256: preview.previewSha256,
      }),
      422,
      'PREVIEW_STALE',
    );
    await send('invoices.issue', invoice.id, { ...choice, previewSha256: preview.previewSha256 });
    invoice = await read('invoices', invoice.id);
    expect(invoice).toMatchObject({
      state: 'issued',
      number: 'RE-2026-00119',
      issueDate: '2026-12-15',
      dueDate: '2026-12-29',
      template: { templateId: ids.templates.rechnung, version: 1 },
    });
    const pdf = await client.getErpDocumentContent(invoice.documentId ?? '', null);
    expect(pdf.sha256).toBe(invoice.contentSha256);
    expect(pdf.fileName).toBe('Rechnung RE-2026-00119.pdf');

    const incoming = await read('invoices', ids.invoices.eingangEntwurf);
    await send('invoices.issue', incoming.id, {
      expectedVersion: incoming.version,
      issueDate: '2026-11-20',
      dueDate: null,
    });
    expect(await read('invoices', incoming.id)).toMatchObject({ state: 'issued', number: null });
  });

  it('records payments up to the open amount and queues DATEV once', async () => {
    let invoice = await read('invoices', ids.invoices.offen);
    const open = invoice.grossCents - invoice.paidCents - invoice.creditedCents;
    await refused(
      send('invoices.recordPayment', invoice.id, {
        expectedVersion: invoice.version,
        amountCents: open + 1,
        paidOn: '2026-12-15',
        reference: null,
      }),
      400,
      'FIELD_INVALID',
    );
    await send('invoices.recordPayment', invoice.id, {
      expectedVersion: invoice.version,
      amountCents: open,
      paidOn: '2026-12-15',
      reference: 'RE-2026-00109',
    });
    invoice = await read('invoices', invoice.id);
    expect(invoice).toMatchObject({ state: 'paid', paidCents: open });
    expect(invoice.datev?.state).toBe('failed');
    await send('invoices.queueDatev', invoice.id, { expectedVersion: invoice.version });
    invoice = await read('invoices', invoice.id);
    expect(invoice.datev?.state).toBe('pending');
    await refused(
      send('invoices.queueDatev', invoice.id, { expectedVersion: invoice.version }),
      422,
      'DUPLICATE',
    );
  });

  it('sends an issued invoice by mail with its PDF attached', async () => {
    const invoice = await read('invoices', ids.invoices.bezahlt);
    const payload = {
      expectedVersion: invoice.version,
      templateId: ids.templates.rechnungsversand,
      templateVersion: 1,
      recipient: 'verwaltung@schlosspark.example',
    };
    const preview = await client.previewErpMail({
      command: 'invoices.sendMail',
      targetId: invoice.id,
      payload,
    });
    await send('invoices.sendMail', invoice.id, {
      ...payload,
      previewSha256: preview.contentSha256,
    });
    const queued = fixture.server.erp.store.outbox
      .records()
      .filter((entry) => entry.subjectId === invoice.id && entry.kind === 'mail');
    expect(queued.at(-1)).toMatchObject({
      state: 'pending',
      recipient: 'verwaltung@schlosspark.example',
    });
  });
});

describe('documents, templates and text blocks', () => {
  it('uploads, versions, changes and renders documents; a locked one stays as it is', async () => {
    const png = staircasePng();
    const file = {
      fileName: 'Treppe Süd.png',
      contentType: 'image/png',
      contentBase64: png.toString('base64'),
    };
    const refs = {
      contactId: null,
      orderId: ids.orders.klosterhof,
      tenderId: null,
      invoiceId: null,
    };
    const uploaded = await send('documents.upload', null, {
      kind: 'attachment',
      title: 'Foto Süd',
      ...refs,
      ...file,
    });
    let document = await read('documents', uploaded.id);
    expect(document.versions[0]?.sha256).toBe(createHash('sha256').update(png).digest('hex'));
    await refused(
      send('documents.upload', null, {
        kind: 'attachment',
        title: 'Foto',
        ...refs,
        ...file,
        contentType: 'application/pdf',
      }),
      400,
      'CONTENT_INVALID',
    );
    await send('documents.addVersion', document.id, {
      expectedVersion: document.version,
      ...file,
      fileName: 'Treppe Süd 2.png',
    });
    document = await read('documents', document.id);
    expect(document.versions.map((version) => version.fileName)).toEqual([
      'Treppe Süd.png',
      'Treppe Süd 2.png',
    ]);
    await send('documents.update', document.id, {
      expectedVersion: document.version,
      kind: 'other',
      title: 'Fotos Süd',
      ...refs,
      archived: true,
    });
    expect(await read('documents', document.id)).toMatchObject({
      title: 'Fotos Süd',
      archived: true,
    });

    const locked = await read('documents', ids.documents.abnahme);
    const lockedRefs = {
      contactId: locked.contactId,
      orderId: locked.orderId,
      tenderId: null,
      invoiceId: null,
    };
    await refused(
      send('documents.update', locked.id, {
        expectedVersion: locked.version,
        kind: locked.kind,
        title: 'Neu',
        ...lockedRefs,
        archived: false,
      }),
      422,
      'LOCKED',
    );
    await refused(
      send('documents.addVersion', locked.id, { expectedVersion: locked.version, ...file }),
      422,
      'LOCKED',
    );

    const rendered = await send('documents.render', null, {
      templateId: ids.templates.anschreiben,
      templateVersion: 1,
      kind: 'other',
      title: 'Anschreiben Wartung',
      contactId: contacts.schaefer(),
      orderId: null,
      tenderId: null,
      invoiceId: null,
    });
    const made = await read('documents', rendered.id);
    expect(made.versions[0]).toMatchObject({
      contentType: 'application/pdf',
      templateId: ids.templates.anschreiben,
    });
  });

  it('keeps every template version and refuses unknown fields and taken keys', async () => {
    const content = {
      target: 'mail',
      purpose: 'general',
      name: 'Rückruf',
      subject: 'Ihr Rückruf',
      body: 'Guten Tag {{kontakt.name}}',
    };
    await refused(
      send('templates.create', null, { ...content, body: '{{kunde.iban}}' }),
      400,
      'PLACEHOLDER_UNKNOWN',
    );
    await refused(
      send('templates.create', null, { ...content, target: 'document' }),
      400,
      'FIELD_INVALID',
    );
    const created = await send('templates.create', null, content);
    const template = await read('templates', created.id);
    await send('templates.update', template.id, {
      ...content,
      body: 'Hallo {{kontakt.name}}',
      archived: false,
      expectedVersion: template.version,
    });
    expect((await read('templates', template.id)).version).toBe(2);
    expect((await client.getErpTemplateVersion(template.id, 1)).record.body).toBe(
      'Guten Tag {{kontakt.name}}',
    );
    expect((await client.getErpTemplateVersion(template.id, 2)).record.body).toBe(
      'Hallo {{kontakt.name}}',
    );

    const block = {
      category: 'general',
      key: 'rueckruf',
      title: 'Rückrufhinweis',
      body: 'Wir rufen zurück.',
    };
    await refused(send('textBlocks.create', null, { ...block, key: 'agb' }), 400, 'DUPLICATE');
    const made = await send('textBlocks.create', null, block);
    const stored = await read('text-blocks', made.id);
    await send('textBlocks.update', stored.id, {
      ...block,
      title: 'Rückruf',
      archived: false,
      expectedVersion: stored.version,
    });
    expect((await read('text-blocks', stored.id)).title).toBe('Rückruf');
  });
});

describe('tenders, company and settings', () => {
  it('numbers tenders only from a released range, and moves them along', async () => {
    const fields = {
      title: 'Treppenlift Bürgerhaus',
      reference: 'BH-77',
      issuerContactId: null,
      questionsDue: null,
      submissionDue: '2027-02-20',
      bindingUntil: null,
      orderId: null,
      notes: null,
    };
    const first = await read('tenders', (await send('tenders.create', null, fields)).id);
    expect(first).toMatchObject({ internalNumber: null, state: 'sichtung' });
    const range = await read(
      'settings',
      (await client.listErpRecords('settings', { limit: 25 })).items.find(
        (setting) => setting.key === 'numbers.tender',
      )?.id ?? '',
    );
    const saved = await client.sendErpCommand(
      {
        command: 'settings.save',
        targetId: null,
        payload: {
          key: 'numbers.tender',
          expectedVersion: range.version,
          confirmed: true,
          value: range.value,
        },
      },
      key(),
    );
    expect(saved.collection).toBe('settings');
    const context = await client.getErpContext();
    expect(context.settings.find((setting) => setting.key === 'numbers.tender')).toEqual({
      key: 'numbers.tender',
      configured: true,
      confirmed: true,
    });
    const second = await read('tenders', (await send('tenders.create', null, fields)).id);
    expect(second.internalNumber).toBe('AS-2026-008');
    await send('tenders.update', second.id, {
      ...fields,
      reference: 'BH-78',
      archived: false,
      expectedVersion: second.version,
    });
    const updated = await read('tenders', second.id);
    expect(updated).toMatchObject({ reference: 'BH-78', internalNumber: 'AS-2026-008' });

    const rathaus = await read('tenders', ids.tenders.rathaus);
    await send('tenders.transition', rathaus.id, {
      expectedVersion: rathaus.version,
      to: 'abgegeben',
    });
    expect((await read('tenders', rathaus.id)).stateLabel).toBe('Abgegeben');
  });

  it('saves the company only against its version', async () => {
    const company = (await client.listErpRecords('company', { limit: 1 })).items[0];
    if (company === undefined) throw new Error('no company');
    const { version } = company;
    const fields = without(company, 'id', 'version', 'updatedAt');
    await refused(
      client.sendErpCommand(
        { command: 'company.save', targetId: null, payload: { ...fields, expectedVersion: null } },
        key(),
      ),
      409,
      null,
    );
    const result = await client.sendErpCommand(
      {
        command: 'company.save',
        targetId: null,
        payload: { ...fields, phone: '+49 231 7788999', expectedVersion: version },
      },
      key(),
    );
    expect((await read('company', result.id)).phone).toBe('+49 231 7788999');
  });

  it('refuses a workflow that does not hold together or drops a state in use', async () => {
    const settings = (await client.listErpRecords('settings', { limit: 25 })).items;
    const tender = settings.find((setting) => setting.key === 'workflow.tender');
    const installation = settings.find((setting) => setting.key === 'workflow.installation');
    if (tender === undefined || installation === undefined) throw new Error('no workflows');
    const save = (setting: typeof tender, value: unknown) =>
      client.sendErpCommand(
        {
          command: 'settings.save',
          targetId: null,
          payload: { key: setting.key, expectedVersion: setting.version, confirmed: true, value },
        },
        key(),
      );
    const workflow = installation.value as {
      initial: string;
      states: { key: string }[];
      transitions: unknown[];
    };
    await refused(save(installation, { ...workflow, initial: 'unbekannt' }), 400, 'FIELD_INVALID');
    await refused(
      save(installation, {
        ...workflow,
        states: workflow.states.filter((state) => state.key !== 'montage'),
        transitions: [],
      }),
      422,
      'STATE_CONFLICT',
    );
    const tenderFlow = tender.value as { transitions: { requires: string[] }[] };
    const withQuote = {
      ...tenderFlow,
      transitions: tenderFlow.transitions.map((step, index) =>
        index === 0 ? { ...step, requires: ['quote'] } : step,
      ),
    };
    await refused(save(tender, withQuote), 400, 'FIELD_INVALID');
  });
});

describe('intake, HERO and outbox', () => {
  it('reads an uploaded XRechnung and takes it over as an incoming draft after review', async () => {
    const xml = xrechnungUbl({
      supplierName: 'Hebetechnik Nord AG',
      supplierVatId: 'DE276543210',
      invoiceNumber: '2026-801',
      issueDate: '2026-12-10',
      dueDate: '2027-01-09',
      currency: 'EUR',
      groups: [{ percent: 19, category: 'S', netCents: 100000, taxCents: 19000 }],
    });
    const upload = await send('intake.upload', null, {
      fileName: 'Rechnung 2026-801.xml',
      contentType: 'application/xml',
      contentBase64: xml.toString('base64'),
    });
    const item = await read('intake', upload.id);
    expect(item).toMatchObject({
      state: 'structured',
      format: 'xrechnung_ubl',
      warnings: [],
      extracted: {
        supplierName: 'Hebetechnik Nord AG',
        invoiceNumber: '2026-801',
        grossCents: 119000,
      },
    });
    const extracted = without(item.extracted, 'taxGroups');
    const accept = (taxCents: number, deviationReason: string | null) => ({
      expectedVersion: item.version,
      contactId: contacts.schienen(),
      fields: { ...extracted, taxCents, grossCents: 100000 + taxCents },
      taxGroups: [{ taxKey: 'standard', netCents: 100000, taxCents }],
      deviationReason,
    });
    await refused(send('intake.accept', item.id, accept(19001, null)), 400, 'TAX_DEVIATION');
    await refused(
      send('intake.accept', item.id, {
        ...accept(19000, null),
        taxGroups: [{ taxKey: 'standard', netCents: 90000, taxCents: 19000 }],
      }),
      400,
      'TOTALS_MISMATCH',
    );
    await send('intake.accept', item.id, accept(19001, 'Rundung beim Lieferanten'));
    const accepted = await read('intake', item.id);
    expect(accepted.state).toBe('accepted');
    const invoice = await read('invoices', accepted.invoiceId ?? '');
    expect(invoice).toMatchObject({
      kind: 'incoming',
      state: 'draft',
      externalNumber: '2026-801',
      grossCents: 119001,
      taxConfirmation: { reason: 'Rundung beim Lieferanten' },
    });

    const scan = await send('intake.upload', null, {
      fileName: 'Scan.png',
      contentType: 'image/png',
      contentBase64: staircasePng().toString('base64'),
    });
    const manual = await read('intake', scan.id);
    expect(manual).toMatchObject({
      state: 'manual',
      warnings: ['STRUCTURE_UNSUPPORTED', 'OCR_NOT_CONFIGURED'],
    });
    await send('intake.reject', manual.id, { expectedVersion: manual.version });
    const rejected = await read('intake', manual.id);
    expect(rejected.state).toBe('rejected');
    await refused(
      send('intake.reject', manual.id, { expectedVersion: rejected.version }),
      422,
      'STATE_CONFLICT',
    );
  });

  it('fetches HERO data and links an object to a contact', async () => {
    const run = await send('hero.startRun', null, { sourceTypes: ['customer'] });
    expect(await read('hero-runs', run.id)).toMatchObject({
      state: 'succeeded',
      fetched: 5,
      changed: 1,
      unchanged: 4,
    });
    const unmapped = (
      await client.listErpRecords('hero-objects', {
        limit: 50,
        state: 'unmapped',
        kind: 'customer',
      })
    ).items[0];
    if (unmapped === undefined) throw new Error('no unmapped object');
    await refused(
      send('hero.mapObject', unmapped.id, {
        expectedVersion: unmapped.version,
        mapping: 'linked',
        contactId: null,
      }),
      400,
      'FIELD_INVALID',
    );
    await send('hero.mapObject', unmapped.id, {
      expectedVersion: unmapped.version,
      mapping: 'linked',
      contactId: contacts.schaefer(),
    });
    expect(await read('hero-objects', unmapped.id)).toMatchObject({
      mapping: 'linked',
      contactId: contacts.schaefer(),
    });
    fixture.server.erp.setIntegration('hero', 'missing');
    try {
      await refused(
        send('hero.startRun', null, { sourceTypes: ['project'] }),
        422,
        'INTEGRATION_MISSING',
      );
    } finally {
      fixture.server.erp.setIntegration('hero', 'configured');
    }
  });

  it('retries a failed delivery, which then goes through on the server clock', async () => {
    const failed = await read('outbox', ids.outbox.fehler);
    expect(failed.state).toBe('failed');
    await send('outbox.retry', failed.id, {});
    expect((await read('outbox', failed.id)).state).toBe('pending');
    fixture.server.clock.advance(31_000);
    expect(await read('outbox', failed.id)).toMatchObject({ state: 'delivered', attempts: 3 });
    await refused(send('outbox.retry', failed.id, {}), 422, 'STATE_CONFLICT');

    const dead = await read('outbox', ids.outbox.endgueltig);
    await send('outbox.retry', dead.id, {});
    fixture.server.clock.advance(31_000);
    // This address cannot exist: the attempt fails again, and the entry is given up.
    expect(await read('outbox', dead.id)).toMatchObject({
      state: 'dead',
      lastErrorCode: 'MAILBOX_UNAVAILABLE',
      attempts: 6,
    });
  });
});

describe('permissions per command', () => {
  it('refuses a command whose permission the user lacks, and stores nothing', async () => {
    const office = await fixture.signedIn(officeUser);
    const before = fixture.server.erp.store.invoices.size;
    await refused(
      office.sendErpCommand(
        {
          command: 'invoices.createDraft',
          targetId: null,
          payload: {
            kind: 'outgoing',
            contactId: contacts.schaefer(),
            orderId: null,
            originalInvoiceId: null,
            externalNumber: null,
            lines: [],
            notes: null,
          },
        },
        key(),
      ),
      403,
      'PERMISSION_REQUIRED',
    );
    expect(fixture.server.erp.store.invoices.size).toBe(before);
    const field = await fixture.signedIn(secondUser);
    await refused(
      field.sendErpCommand(
        { command: 'hero.startRun', targetId: null, payload: { sourceTypes: ['customer'] } },
        key(),
      ),
      403,
      null,
    );
  });
});

describe('an installation where settings are missing', () => {
  it('refuses what needs them with PROFILE_MISSING, NUMBER_RANGE_MISSING and UNKNOWN_TAX_KEY', async () => {
    await refused(
      send('articles.create', null, {
        number: 'ER-999',
        name: 'Sonderteil',
        kind: 'part',
        unit: 'Stück',
        salePriceCents: 100,
        purchasePriceCents: null,
        taxKey: 'luxus',
        stockTracked: false,
        description: null,
      }),
      400,
      'UNKNOWN_TAX_KEY',
    );
    fixture.server.erp.removeSetting('numbers.credit_note');
    fixture.server.erp.removeSetting('workflow.tender');
    const context = await client.getErpContext();
    expect(context.settings.find((setting) => setting.key === 'numbers.credit_note')).toEqual({
      key: 'numbers.credit_note',
      configured: false,
      confirmed: false,
    });
    const credit = await read('invoices', ids.invoices.gutschriftEntwurf);
    await refused(
      send('invoices.issue', credit.id, {
        expectedVersion: credit.version,
        issueDate: '2026-12-15',
        dueDate: null,
      }),
      422,
      'NUMBER_RANGE_MISSING',
    );
    await refused(
      send('tenders.create', null, {
        title: 'Ohne Ablauf',
        reference: null,
        issuerContactId: null,
        questionsDue: null,
        submissionDue: null,
        bindingUntil: null,
        orderId: null,
        notes: null,
      }),
      422,
      'PROFILE_MISSING',
    );
    // Tenders in a state of the removed workflow still read as valid records.
    const tender = await read('tenders', ids.tenders.anger);
    expect(tender).toMatchObject({
      stateLabel: 'sichtung',
      workflowConfirmed: false,
      allowedTransitions: [],
    });
  });
});
