import { createHash } from 'node:crypto';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  ErpApiContractError,
  ErpApiError,
  keyHolderMessage,
  identifierMessage,
} from '../../foundation/api';
import { erpSeedIds } from '../../../e2e/server/erp';
import {
  startErpFixture,
  type ErpClient,
  type ErpFixture,
} from '../../../e2e/server/erp/test-support/erp-fixture';
import { erpAccept, collectionMessage, templateVersionMessage } from './erp-calls';
import { checkErpCommand, invalidCommandMessage } from './erp-command-check';
import { invalidQueryMessage } from './erp-list-query';
import { envelopeFixture } from './test-support/erp-fixtures';

let fixture: ErpFixture;
let client: ErpClient;
beforeAll(async () => {
  fixture = await startErpFixture();
  client = await fixture.signedIn();
});
afterAll(() => fixture.close());
afterEach(() => {
  fixture.server.clearFaults();
  fixture.server.clearRequests();
  expect(fixture.server.contractFaults()).toEqual([]);
});

const key = () => ({ idempotencyKey: crypto.randomUUID() });
const lastRequest = () => fixture.server.requests().at(-1);
const a = erpSeedIds.articles;
const t = erpSeedIds.templates;

const newArticle = (number: string) => ({
  command: 'articles.create',
  targetId: null,
  payload: {
    number,
    name: 'Armlehne gepolstert, links',
    kind: 'part',
    unit: 'Stück',
    salePriceCents: 8900,
    purchasePriceCents: null,
    taxKey: 'standard',
    stockTracked: true,
    description: null,
  },
});

describe('ERP calls as sent', () => {
  it('reads the context with the ERP Accept and the bearer token', async () => {
    const context = await client.getErpContext();
    expect(context.contractVersion).toBe('erp.v3');
    expect(context.permissions).toHaveLength(24);
    const request = lastRequest();
    expect(request?.headers.accept).toBe('application/json, application/vnd.quendal.erp.v3+json');
    expect(request?.headers.authorization).toMatch(/^Bearer /);
  });

  it('lists with the built query and reads one record', async () => {
    const page = await client.listErpRecords('articles', {
      limit: 2,
      search: 'Schiene',
      archived: 'false',
    });
    expect(lastRequest()?.query).toBe('?limit=2&search=Schiene');
    expect(page.items.map((item) => item.number)).toEqual(['TL-100', 'TL-200']);
    const next = await client.listErpRecords('articles', {
      limit: 2,
      search: 'Schiene',
      cursor: page.page.nextCursor,
    });
    expect(next.items.map((item) => item.number)).toEqual(['ER-220', 'ER-230']);
    expect(lastRequest()?.query).toBe(`?limit=2&cursor=${page.page.nextCursor}&search=Schiene`);
    const answer = await client.getErpRecord('articles', a.schiene);
    expect(answer.record.name).toBe('Laufschiene gerade, 2 m');
    expect(lastRequest()?.path).toBe(`/api/v1/erp/records/articles/${a.schiene}`);
    expect(lastRequest()?.headers.accept).toBe(erpAccept);
  });

  it('sends a command as canonical text with its key, whatever the member order', async () => {
    const holder = key();
    const envelope = newArticle('ER-501');
    const reordered = {
      payload: { ...envelope.payload },
      targetId: null,
      command: envelope.command,
    };
    const result = await client.sendErpCommand(reordered, holder);
    expect(result.collection).toBe('articles');
    const request = lastRequest();
    expect(request?.method).toBe('POST');
    expect(request?.headers['idempotency-key']).toBe(holder.idempotencyKey);
    expect(request?.headers['content-type']).toBe('application/json');
    expect(request?.headers.accept).toBe(erpAccept);
    expect(request?.body).toBe(
      '{"command":"articles.create","payload":{"description":null,"kind":"part",' +
        '"name":"Armlehne gepolstert, links","number":"ER-501","purchasePriceCents":null,' +
        '"salePriceCents":8900,"stockTracked":true,"taxKey":"standard","unit":"Stück"},"targetId":null}',
    );
  });

  it('asks for previews and template versions with the Accept of their rows', async () => {
    const invoice = (await client.getErpRecord('invoices', erpSeedIds.invoices.bezahlt)).record;
    const mail = await client.previewErpMail({
      command: 'invoices.sendMail',
      targetId: invoice.id,
      payload: {
        expectedVersion: invoice.version,
        templateId: t.rechnungsversand,
        templateVersion: 1,
        recipient: 'verwaltung@schlosspark.example',
      },
    });
    expect(mail.subject).toBe('Ihre Rechnung RE-2026-00061');
    expect(mail.attachments).toEqual([{ documentId: invoice.documentId, version: 1 }]);
    expect(lastRequest()?.headers.accept).toBe('application/json');
    expect(lastRequest()?.body).not.toContain('previewSha256');

    const draft = (await client.getErpRecord('invoices', erpSeedIds.invoices.entwurf)).record;
    const preview = await client.previewErpInvoice({
      command: 'invoices.issue',
      targetId: draft.id,
      payload: {
        expectedVersion: draft.version,
        issueDate: '2026-12-15',
        dueDate: null,
        templateId: null,
        templateVersion: null,
      },
    });
    expect(Buffer.from(preview.contentBase64, 'base64').subarray(0, 5).toString()).toBe('%PDF-');
    expect(lastRequest()?.headers.accept).toBe(erpAccept);

    const version = await client.getErpTemplateVersion(t.angebot, 1);
    expect(version.record.body).toContain('vier Wochen');
    expect(lastRequest()?.headers.accept).toBe('application/json');
  });

  it('downloads a document whose digest and umlaut file name check out', async () => {
    const content = await client.getErpDocumentContent(erpSeedIds.documents.aufmass, null);
    expect(content.fileName).toBe('Aufmaß Nordflügel.pdf');
    expect(content.contentType).toBe('application/pdf');
    expect(createHash('sha256').update(content.bytes).digest('hex')).toBe(content.sha256);
    const document = (await client.getErpRecord('documents', erpSeedIds.documents.montagehinweise))
      .record;
    const first = await client.getErpDocumentContent(document.id, 1);
    expect(first.sha256).toBe(document.versions[0]?.sha256);
    expect(new TextDecoder().decode(first.bytes)).toContain('Stützen alle 80 cm');
    expect(lastRequest()?.headers.accept).toBe('*/*');
  });
});

describe('echoes broken by the server', () => {
  const page = (limit: number) => JSON.stringify({ items: [], page: { limit, nextCursor: null } });

  it.each([
    [
      'a page that answers another limit',
      '/api/v1/erp/records/articles',
      page(50),
      () => client.listErpRecords('articles', { limit: 25 }),
    ],
    [
      'a record of another id',
      `/api/v1/erp/records/articles/${a.akku}`,
      null,
      () => client.getErpRecord('articles', a.akku),
    ],
    [
      'a template version of another number',
      `/api/v1/erp/templates/${t.angebot}/versions/2`,
      null,
      () => client.getErpTemplateVersion(t.angebot, 2),
    ],
  ] as const)('refuses %s', async (_name, path, body, call) => {
    let scripted = body;
    if (scripted === null) {
      // The real answer for a neighbouring record or version, under this path.
      const real = path.includes('/records/')
        ? JSON.stringify(await client.getErpRecord('articles', a.gurt))
        : JSON.stringify(await client.getErpTemplateVersion(t.angebot, 1));
      scripted = real;
    }
    fixture.server.script({ path, body: scripted });
    await expect(call()).rejects.toThrow(ErpApiContractError);
  });

  it('refuses a context whose permissions are not sorted, and a document whose digest is not its own', async () => {
    const context = await client.getErpContext();
    fixture.server.script({
      path: '/api/v1/erp/context',
      body: JSON.stringify({ ...context, permissions: [...context.permissions].reverse() }),
    });
    await expect(client.getErpContext()).rejects.toThrow(ErpApiContractError);
    fixture.server.script({
      path: `/api/v1/erp/documents/${erpSeedIds.documents.aufmass}/content`,
      headers: { 'x-content-sha256': '0'.repeat(64) },
    });
    await expect(client.getErpDocumentContent(erpSeedIds.documents.aufmass, null)).rejects.toThrow(
      'ERP API document integrity check failed.',
    );
  });

  it('refuses a command result of another collection or another target', async () => {
    const article = (await client.getErpRecord('articles', a.gurt)).record;
    const otherResult = { collection: 'articles', id: a.gurt, record: article };
    fixture.server.script({
      path: '/api/v1/erp/commands',
      body: JSON.stringify(otherResult),
      status: 201,
    });
    await expect(client.sendErpCommand(envelopeFixture('tenders.create'), key())).rejects.toThrow(
      ErpApiContractError,
    );
    fixture.server.script({ path: '/api/v1/erp/commands', body: JSON.stringify(otherResult) });
    const update = { ...envelopeFixture('articles.update'), targetId: a.akku };
    await expect(client.sendErpCommand(update, key())).rejects.toThrow(ErpApiContractError);
  });

  it('expects 201 for a creating command and 200 or 201 for one without target', async () => {
    const article = (await client.getErpRecord('articles', a.gurt)).record;
    fixture.server.script({
      path: '/api/v1/erp/commands',
      body: JSON.stringify({ collection: 'articles', id: a.gurt, record: article }),
      status: 200,
    });
    await expect(client.sendErpCommand(newArticle('ER-502'), key())).rejects.toThrow(
      'ERP API returned unexpected success status 200; expected 201.',
    );
    const company = (await client.listErpRecords('company', { limit: 1 })).items[0];
    fixture.server.script({
      path: '/api/v1/erp/commands',
      body: JSON.stringify({ collection: 'company', id: company?.id, record: company }),
      status: 202,
    });
    await expect(client.sendErpCommand(envelopeFixture('company.save'), key())).rejects.toThrow(
      'ERP API returned unexpected success status 202; expected 200,201.',
    );
  });

  it('refuses an invoice preview whose content is one byte short of its length', async () => {
    fixture.server.script({
      path: '/api/v1/erp/invoice-previews',
      body: JSON.stringify({
        fileName: 'Vorschau.pdf',
        byteLength: 11,
        contentBase64: Buffer.from('0123456789').toString('base64'),
        contentSha256: 'a'.repeat(64),
        previewSha256: 'b'.repeat(64),
      }),
    });
    const draft = (await client.getErpRecord('invoices', erpSeedIds.invoices.entwurf)).record;
    await expect(
      client.previewErpInvoice({
        command: 'invoices.issue',
        targetId: draft.id,
        payload: {
          expectedVersion: draft.version,
          issueDate: '2026-12-15',
          dueDate: null,
          templateId: null,
          templateVersion: null,
        },
      }),
    ).rejects.toThrow(ErpApiContractError);
  });
});

describe('bad arguments', () => {
  const cases: [string, () => unknown, string][] = [
    [
      'an unknown collection',
      () => client.listErpRecords('customers' as 'articles', { limit: 5 }),
      collectionMessage,
    ],
    [
      'a filter the collection lacks',
      () => client.listErpRecords('orders', { limit: 5, archived: 'true' }),
      invalidQueryMessage,
    ],
    ['limit 51', () => client.listErpRecords('orders', { limit: 51 }), invalidQueryMessage],
    [
      'an upper-case id',
      () => client.getErpRecord('articles', a.akku.toUpperCase()),
      identifierMessage,
    ],
    [
      'a record of an unknown collection',
      () => client.getErpRecord('kunden' as 'articles', a.akku),
      collectionMessage,
    ],
    [
      'an invalid command',
      () => client.sendErpCommand({ ...newArticle('X'), targetId: a.akku }, key()),
      invalidCommandMessage,
    ],
    [
      'a key holder without a UUID',
      () => client.sendErpCommand(newArticle('ER-503'), { idempotencyKey: 'x' }),
      keyHolderMessage,
    ],
    [
      'a mail preview of the invoice command',
      () => client.previewErpMail(envelopeFixture('invoices.issue')),
      invalidCommandMessage,
    ],
    [
      'an invoice preview that holds its hash',
      () => client.previewErpInvoice(envelopeFixture('invoices.issue')),
      invalidCommandMessage,
    ],
    [
      'template version 0',
      () => client.getErpTemplateVersion(t.angebot, 0),
      templateVersionMessage,
    ],
    [
      'a fractional template version',
      () => client.getErpTemplateVersion(t.angebot, 1.5),
      templateVersionMessage,
    ],
  ];
  it.each(cases)('refuse %s and send nothing', (_name, call, message) => {
    expect(call).toThrow(new TypeError(message));
    expect(fixture.server.requests()).toEqual([]);
  });
});

describe('writes', () => {
  it('makes one record of a create and its replay, and refuses the key for another body', async () => {
    const holder = key();
    const before = (await client.listErpRecords('articles', { limit: 50, search: 'ER-510' })).items;
    const first = await client.sendErpCommand(newArticle('ER-510'), holder);
    const replay = await client.sendErpCommand(newArticle('ER-510'), holder);
    expect(replay).toEqual(first);
    const after = (await client.listErpRecords('articles', { limit: 50, search: 'ER-510' })).items;
    expect(after.length).toBe(before.length + 1);
    const other = client.sendErpCommand(newArticle('ER-511'), holder);
    await expect(other).rejects.toMatchObject({ status: 409, code: 'IDEMPOTENCY_CONFLICT' });
  });

  it('refuses a stale version with a conflict and changes nothing', async () => {
    const record = (await client.getErpRecord('articles', a.fussraste)).record;
    const { number, kind, unit, salePriceCents, purchasePriceCents, taxKey } = record;
    const { version, archived, stockTracked, description } = record;
    const fields = { number, kind, unit, salePriceCents, purchasePriceCents, taxKey };
    const update = (expectedVersion: number, name: string) => ({
      command: 'articles.update',
      targetId: record.id,
      payload: { ...fields, stockTracked, description, name, archived, expectedVersion },
    });
    await client.sendErpCommand(update(version, 'Klappbare Fußraste, elektrisch (neu)'), key());
    const stale = client.sendErpCommand(update(version, 'Veraltet'), key());
    await expect(stale).rejects.toBeInstanceOf(ErpApiError);
    await expect(stale).rejects.toMatchObject({ status: 409, code: 'VERSION_CONFLICT' });
    expect((await client.getErpRecord('articles', a.fussraste)).record.name).toBe(
      'Klappbare Fußraste, elektrisch (neu)',
    );
  });

  it('uploads 8 MiB that pass the command check, and gives back the same bytes', async () => {
    const bytes = Buffer.alloc(8388608, 0x20);
    bytes.write('%PDF-1.4\n');
    const envelope = {
      command: 'documents.upload',
      targetId: null,
      payload: {
        kind: 'attachment',
        title: 'Großes Aufmaß',
        contactId: null,
        orderId: null,
        tenderId: null,
        invoiceId: null,
        fileName: 'Großes Aufmaß.pdf',
        contentType: 'application/pdf',
        contentBase64: bytes.toString('base64'),
      },
    };
    expect(() => checkErpCommand(envelope)).not.toThrow();
    const result = await client.sendErpCommand(envelope, key());
    const content = await client.getErpDocumentContent(result.id, 1);
    expect(content.bytes.byteLength).toBe(8388608);
    expect(content.sha256).toBe(createHash('sha256').update(bytes).digest('hex'));
    expect(content.fileName).toBe('Großes Aufmaß.pdf');
  });

  it('answers a missing record with 404 that is not a missing route', async () => {
    const missing = client.getErpRecord('orders', '00000000-0000-4000-8000-000000000000');
    await expect(missing).rejects.toMatchObject({ status: 404, code: 'REQUEST_REJECTED' });
  });
});
