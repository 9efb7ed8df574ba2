import { describe, expect, it } from 'vitest';
import { isValidErpContext } from './erp-context';
import { isValidErpPage, isValidErpRecordAnswer, isValidErpResult } from './erp-guards';
import { erpPermissions } from './erp-permissions';
import { isValidInvoicePreview, isValidMailPreview, isValidTemplateVersion } from './erp-previews';
import { ids, recordFixture } from './test-support/erp-fixtures';

const context = (change: object = {}) => ({
  contractVersion: 'erp.v3',
  permissions: [...erpPermissions].sort(),
  settings: [
    { key: 'finance', configured: true, confirmed: true },
    { key: 'numbers.invoice', configured: true, confirmed: false },
  ],
  integrations: { mail: 'configured', datev: 'missing', hero: 'configured', ocr: 'missing' },
  ...change,
});

describe('ERP context', () => {
  const cases: [string, unknown, boolean][] = [
    ['all 24 permissions, sorted', context(), true],
    ['an erp.v2 server (well-formed, too old)', context({ contractVersion: 'erp.v2' }), true],
    ['an erp.v1 server', context({ contractVersion: 'erp.v1' }), true],
    ['an erp.v4 server', context({ contractVersion: 'erp.v4' }), false],
    ['no permissions and no settings', context({ permissions: [], settings: [] }), true],
    [
      'valid permissions out of order',
      context({ permissions: ['orders.read', 'contacts.read'] }),
      false,
    ],
    ['a permission twice', context({ permissions: ['orders.read', 'orders.read'] }), false],
    ['an unknown permission', context({ permissions: ['orders.delete'] }), false],
    [
      'ten settings',
      context({
        settings: Array(10).fill({ key: 'finance', configured: false, confirmed: false }),
      }),
      false,
    ],
    [
      'an unknown settings key',
      context({ settings: [{ key: 'numbers.offer', configured: true, confirmed: true }] }),
      false,
    ],
    [
      'an integration missing',
      context({ integrations: { mail: 'configured', datev: 'missing', hero: 'missing' } }),
      false,
    ],
  ];
  it.each(cases)('%s', (_name, value, valid) => {
    expect(isValidErpContext(value)).toBe(valid);
  });
});

const page = (items: unknown[], limit = 25, nextCursor: string | null = null) => ({
  items,
  page: { limit, nextCursor },
});
const article = (id: string) => ({ ...recordFixture('articles'), id });
const cursor = 'x'.repeat(43);

describe('ERP list page', () => {
  const cases: [string, unknown, number | undefined, boolean][] = [
    ['two articles', page([article(ids.a), article(ids.b)], 2, cursor), 2, true],
    ['an empty last page', page([]), 25, true],
    ['an empty page with a next cursor', page([], 25, cursor), 25, false],
    ['a limit other than the requested one', page([article(ids.a)], 50), 25, false],
    ['no requested limit to echo', page([article(ids.a)], 50), undefined, true],
    ['an id twice', page([article(ids.a), article(ids.a)]), 25, false],
    ['more items than the limit', page([article(ids.a), article(ids.b)], 1), 1, false],
    ['an order among the articles', page([recordFixture('orders')]), 25, false],
    ['a page with an extra member', { ...page([]), total: 0 }, 25, false],
    ['a limit of 51', page([], 51), 51, false],
  ];
  it.each(cases)('%s', (_name, value, limit, valid) => {
    expect(isValidErpPage('articles', value, limit)).toBe(valid);
  });

  it('answers no for an unknown collection', () => {
    expect(isValidErpPage('customers' as 'articles', page([]), 25)).toBe(false);
  });
});

describe('record answer and command result', () => {
  it('accepts a record answer only with the requested id', () => {
    const answer = { record: recordFixture('orders') };
    expect(isValidErpRecordAnswer('orders', answer, ids.a)).toBe(true);
    expect(isValidErpRecordAnswer('orders', answer, ids.b)).toBe(false);
    expect(isValidErpRecordAnswer('orders', { ...answer, etag: null }, ids.a)).toBe(false);
  });

  const cases: [string, unknown, boolean][] = [
    [
      'a valid result',
      { collection: 'tenders', id: ids.a, record: recordFixture('tenders') },
      true,
    ],
    [
      'another id than its record',
      { collection: 'tenders', id: ids.b, record: recordFixture('tenders') },
      false,
    ],
    [
      'a record of another collection',
      { collection: 'orders', id: ids.a, record: recordFixture('tenders') },
      false,
    ],
    [
      'an unknown collection',
      { collection: 'customers', id: ids.a, record: recordFixture('tenders') },
      false,
    ],
    ['an invalid record', { collection: 'tenders', id: ids.a, record: { id: ids.a } }, false],
    [
      'an extra member',
      { collection: 'tenders', id: ids.a, record: recordFixture('tenders'), ok: true },
      false,
    ],
  ];
  it.each(cases)('%s', (_name, value, valid) => {
    expect(isValidErpResult(value)).toBe(valid);
  });
});

describe('previews and template versions', () => {
  const preview = (change: object = {}) => ({
    fileName: 'Rechnung Vorschau.pdf',
    byteLength: 10,
    contentBase64: Buffer.from('0123456789').toString('base64'),
    contentSha256: 'b'.repeat(64),
    previewSha256: 'c'.repeat(64),
    ...change,
  });
  it('checks the byte count that the content encodes', () => {
    expect(isValidInvoicePreview(preview())).toBe(true);
    expect(isValidInvoicePreview(preview({ byteLength: 11 }))).toBe(false);
    expect(isValidInvoicePreview(preview({ byteLength: 9 }))).toBe(false);
    expect(isValidInvoicePreview(preview({ contentBase64: 'MDEy\nMzQ1' }))).toBe(false);
  });

  it('accepts a mail preview with one attachment at most', () => {
    const mail = {
      to: 'kunde@example.de',
      subject: '',
      body: 'Guten Tag',
      attachments: [{ documentId: ids.a, version: 1 }],
      contentSha256: 'd'.repeat(64),
    };
    expect(isValidMailPreview(mail)).toBe(true);
    expect(
      isValidMailPreview({ ...mail, attachments: [...mail.attachments, ...mail.attachments] }),
    ).toBe(false);
    expect(isValidMailPreview({ ...mail, subject: 'x'.repeat(2001) })).toBe(false);
    expect(isValidMailPreview({ ...mail, to: 'kunde' })).toBe(false);
  });

  it('accepts a template version only for the requested template and version', () => {
    const template = recordFixture('templates');
    const answer = {
      record: {
        templateId: ids.a,
        version: 2,
        target: template.target,
        purpose: template.purpose,
        name: template.name,
        subject: template.subject,
        body: template.body,
        createdAt: template.createdAt,
      },
    };
    expect(isValidTemplateVersion(answer, ids.a, 2)).toBe(true);
    expect(isValidTemplateVersion(answer, ids.a, 3)).toBe(false);
    expect(isValidTemplateVersion(answer, ids.b, 2)).toBe(false);
    expect(isValidTemplateVersion({ record: { ...answer.record, archived: false } })).toBe(false);
  });
});
