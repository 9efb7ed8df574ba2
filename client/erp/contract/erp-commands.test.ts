import { describe, expect, it } from 'vitest';
import {
  checkErpCommand,
  erpInvoicePreviewRequest,
  erpMailPreviewRequest,
  invalidCommandMessage,
  isValidErpCommand,
  serializeErpCommand,
} from './erp-command-check';
import { erpCommandNames, erpCommandRow, type ErpCommandName } from './erp-commands';
import { envelopeFixture, ids, payloadFixtures, without } from './test-support/erp-fixtures';

const order = ['orders.read', 'orders.write', 'workOrders.read'];

// command: collection, creates, target, permissions — as the command table gives them.
const table: [ErpCommandName, string, boolean, 'required' | 'none', string[]][] = [
  ['articles.create', 'articles', true, 'none', ['articles.read', 'articles.write']],
  ['articles.update', 'articles', false, 'required', ['articles.read', 'articles.write']],
  [
    'stock.book',
    'stock-movements',
    true,
    'none',
    ['articles.read', 'inventory.read', 'inventory.write'],
  ],
  ['orders.open', 'orders', true, 'none', order],
  ['orders.update', 'orders', false, 'required', order],
  ['orders.transition', 'orders', false, 'required', order],
  ['orders.setItems', 'orders', false, 'required', order],
  ['orders.setAppointments', 'orders', false, 'required', order],
  [
    'orders.issueMaterial',
    'orders',
    false,
    'required',
    [...order, 'inventory.read', 'inventory.write'],
  ],
  [
    'orders.returnMaterial',
    'orders',
    false,
    'required',
    [...order, 'inventory.read', 'inventory.write'],
  ],
  [
    'orders.renderQuote',
    'orders',
    false,
    'required',
    [...order, 'documents.read', 'documents.write', 'settings.read', 'contacts.read'],
  ],
  ['orders.acceptQuote', 'orders', false, 'required', [...order, 'documents.read']],
  [
    'orders.sendAppointmentMail',
    'orders',
    false,
    'required',
    [...order, 'integrations.write', 'contacts.read', 'settings.read'],
  ],
  [
    'orders.sendInstallationMail',
    'orders',
    false,
    'required',
    [...order, 'integrations.write', 'contacts.read', 'settings.read'],
  ],
  [
    'invoices.createDraft',
    'invoices',
    true,
    'none',
    ['finance.read', 'finance.write', 'contacts.read'],
  ],
  [
    'invoices.updateDraft',
    'invoices',
    false,
    'required',
    ['finance.read', 'finance.write', 'contacts.read'],
  ],
  ['invoices.discardDraft', 'invoices', false, 'required', ['finance.read', 'finance.write']],
  [
    'invoices.issue',
    'invoices',
    false,
    'required',
    ['finance.read', 'finance.write', 'settings.read', 'documents.write', 'contacts.read'],
  ],
  ['invoices.recordPayment', 'invoices', false, 'required', ['finance.read', 'finance.write']],
  ['invoices.queueDatev', 'invoices', false, 'required', ['finance.read', 'integrations.write']],
  [
    'invoices.sendMail',
    'invoices',
    false,
    'required',
    ['finance.read', 'documents.read', 'integrations.write', 'contacts.read', 'settings.read'],
  ],
  ['documents.upload', 'documents', true, 'none', ['documents.read', 'documents.write']],
  ['documents.addVersion', 'documents', false, 'required', ['documents.read', 'documents.write']],
  ['documents.update', 'documents', false, 'required', ['documents.read', 'documents.write']],
  [
    'documents.render',
    'documents',
    true,
    'none',
    ['documents.read', 'documents.write', 'settings.read'],
  ],
  ['templates.create', 'templates', true, 'none', ['settings.read', 'settings.write']],
  ['templates.update', 'templates', false, 'required', ['settings.read', 'settings.write']],
  ['textBlocks.create', 'text-blocks', true, 'none', ['settings.read', 'settings.write']],
  ['textBlocks.update', 'text-blocks', false, 'required', ['settings.read', 'settings.write']],
  ['tenders.create', 'tenders', true, 'none', ['tenders.read', 'tenders.write']],
  ['tenders.update', 'tenders', false, 'required', ['tenders.read', 'tenders.write']],
  ['tenders.transition', 'tenders', false, 'required', ['tenders.read', 'tenders.write']],
  ['company.save', 'company', false, 'none', ['settings.read', 'settings.write']],
  ['settings.save', 'settings', false, 'none', ['settings.read', 'settings.write']],
  ['intake.upload', 'intake', true, 'none', ['intake.read', 'intake.write', 'documents.write']],
  [
    'intake.accept',
    'intake',
    false,
    'required',
    ['intake.read', 'intake.write', 'finance.read', 'finance.write', 'contacts.read'],
  ],
  ['intake.reject', 'intake', false, 'required', ['intake.read', 'intake.write']],
  ['hero.startRun', 'hero-runs', true, 'none', ['hero.read', 'hero.write']],
  [
    'hero.mapObject',
    'hero-objects',
    false,
    'required',
    ['hero.read', 'hero.write', 'contacts.read'],
  ],
  ['outbox.retry', 'outbox', false, 'required', ['integrations.read', 'integrations.write']],
];

const refuses = (envelope: unknown) =>
  expect(() => checkErpCommand(envelope)).toThrow(new TypeError(invalidCommandMessage));

describe('command table', () => {
  it('has exactly the forty commands', () => {
    expect(new Set(erpCommandNames)).toEqual(new Set(table.map(([name]) => name)));
    expect(erpCommandNames).toHaveLength(40);
    expect(erpCommandRow('orders.delete')).toBeNull();
  });

  describe.each(table)('%s', (command, collection, creates, target, permissions) => {
    const row = erpCommandRow(command);

    it('has its collection, creation, target, permissions and success statuses', () => {
      expect(row).toMatchObject({ command, collection, creates, target, permissions });
      const statuses = creates ? [201] : target === 'none' ? [200, 201] : [200];
      expect(row?.successStatuses).toEqual(statuses);
    });

    it('accepts its fixture, whatever the member order', () => {
      const envelope = envelopeFixture(command);
      const reversed = Object.fromEntries(Object.entries(envelope).reverse());
      expect(serializeErpCommand(reversed)).toBe(serializeErpCommand(envelope));
      expect(checkErpCommand(envelope)).toEqual(envelope);
    });

    it('refuses the other target form', () => {
      refuses({ ...envelopeFixture(command), targetId: target === 'required' ? null : ids.a });
      if (target === 'required')
        refuses({ ...envelopeFixture(command), targetId: ids.a.toUpperCase() });
    });

    it('refuses an added payload member, and a dropped one', () => {
      const envelope = envelopeFixture(command);
      refuses({ ...envelope, payload: { ...(envelope.payload as object), extra: null } });
      const [first] = Object.keys(payloadFixtures[command]);
      if (first !== undefined) {
        refuses({
          ...envelope,
          payload: without(envelope.payload as Record<string, unknown>, first),
        });
      }
    });
  });
});

function withPayload(
  command: ErpCommandName,
  change: Record<string, unknown>,
  drop: string[] = [],
) {
  const envelope = envelopeFixture(command);
  const payload = { ...(envelope.payload as Record<string, unknown>), ...change };
  return { ...envelope, payload: without(payload, ...drop) };
}

const finance = {
  currency: 'EUR',
  rounding: 'halfUp',
  taxCalculation: 'perLine',
  taxRates: [{ key: 'standard', label: 'Regelsatz', basisPoints: 1900 }],
  paymentTermDays: 14,
  allowNegativeStock: false,
};
const workflow = (requires: string[], states = 2) => ({
  initial: 's0',
  states: Array.from({ length: states }, (_, index) => ({
    key: `s${index}`,
    label: `Stufe ${index}`,
    category: 'open',
  })),
  transitions: [{ from: 's0', to: 's1', label: 'Weiter', requires }],
});

describe('command rules', () => {
  const cases: [string, unknown, boolean][] = [
    ['the envelope as a text', JSON.stringify(envelopeFixture('orders.open')), false],
    ['an envelope with a fourth member', { ...envelopeFixture('orders.open'), key: 'x' }, false],
    ['an unknown command', { ...envelopeFixture('orders.open'), command: 'orders.delete' }, false],
    [
      'settings.save of a finance profile under numbers.invoice',
      withPayload('settings.save', { key: 'numbers.invoice', value: finance }),
      false,
    ],
    [
      'the same under finance',
      withPayload('settings.save', { key: 'finance', value: finance }),
      true,
    ],
    [
      'a number range under finance',
      withPayload('settings.save', {
        key: 'finance',
        value: { prefix: 'RE', width: 5, yearly: true },
      }),
      false,
    ],
    [
      'a workflow under numbers.order',
      withPayload('settings.save', { key: 'numbers.order', value: workflow([]) }),
      false,
    ],
    [
      'an order workflow whose transition requires a quote',
      withPayload('settings.save', { key: 'workflow.installation', value: workflow(['quote']) }),
      true,
    ],
    [
      'a workflow with 21 states',
      withPayload('settings.save', { key: 'workflow.service', value: workflow([], 21) }),
      false,
    ],
    [
      'a workflow with one state',
      withPayload('settings.save', { key: 'workflow.service', value: workflow([], 1) }),
      false,
    ],
    [
      'a new setting with expected version null',
      withPayload('settings.save', { expectedVersion: null }),
      true,
    ],
    [
      'a width of 12 digits',
      withPayload('settings.save', { value: { prefix: 'RE', width: 12, yearly: true } }),
      false,
    ],
    [
      'invoices.issue form B with a template and no version',
      withPayload('invoices.issue', { templateId: ids.c, templateVersion: null }),
      false,
    ],
    [
      'invoices.issue form B with a version and no template',
      withPayload('invoices.issue', { templateId: null, templateVersion: 2 }),
      false,
    ],
    [
      'invoices.issue form B with both set',
      withPayload('invoices.issue', { templateId: ids.c, templateVersion: 2 }),
      true,
    ],
    [
      'invoices.issue form A',
      withPayload('invoices.issue', {}, ['templateId', 'templateVersion', 'previewSha256']),
      true,
    ],
    [
      'invoices.issue with a template but no preview hash',
      withPayload('invoices.issue', {}, ['previewSha256']),
      false,
    ],
    [
      'intake.accept form A',
      withPayload('intake.accept', { taxKey: 'standard' }, ['taxGroups', 'deviationReason']),
      true,
    ],
    [
      'intake.accept form B without tax groups',
      withPayload('intake.accept', { taxGroups: [] }),
      false,
    ],
    [
      'intake.accept mixing both forms',
      withPayload('intake.accept', { taxKey: 'standard' }),
      false,
    ],
    [
      'outbox.retry with an expected version',
      withPayload('outbox.retry', { expectedVersion: 1 }),
      false,
    ],
    [
      'invoices.discardDraft without one',
      withPayload('invoices.discardDraft', {}, ['expectedVersion']),
      false,
    ],
    [
      'hero.startRun with a source twice',
      withPayload('hero.startRun', { sourceTypes: ['customer', 'customer'] }),
      false,
    ],
    ['hero.startRun without sources', withPayload('hero.startRun', { sourceTypes: [] }), false],
    [
      'stock.book of a negative quantity, whose sign the server judges by kind',
      withPayload('stock.book', { quantityMilli: -2000 }),
      true,
    ],
    [
      'company.save with a lower-case IBAN',
      withPayload('company.save', { iban: 'de89370400440532013000' }),
      false,
    ],
    ['a payload with a Date', withPayload('orders.update', { dueDate: new Date(0) }), false],
    [
      'a payload with NaN',
      withPayload('orders.issueMaterial', { quantityMilli: Number.NaN }),
      false,
    ],
  ];
  it.each(cases)('%s', (_name, envelope, valid) => {
    expect(isValidErpCommand(envelope)).toBe(valid);
    if (!valid) refuses(envelope);
  });

  it('answers a frozen envelope that later changes of the input do not reach', () => {
    const envelope = envelopeFixture('orders.setItems');
    const checked = checkErpCommand(envelope);
    (envelope.payload as { items: unknown[] }).items.push({});
    expect(Object.isFrozen(checked) && Object.isFrozen(checked.payload)).toBe(true);
    expect(isValidErpCommand(checked)).toBe(true);
  });
});

describe('preview requests', () => {
  const mail = withPayload('invoices.sendMail', {}, ['previewSha256']);
  const invoice = withPayload('invoices.issue', {}, ['previewSha256']);

  it('check a mail command without its hash and answer it without the hash', () => {
    for (const command of [
      'invoices.sendMail',
      'orders.sendAppointmentMail',
      'orders.sendInstallationMail',
    ] as const) {
      const request = erpMailPreviewRequest(withPayload(command, {}, ['previewSha256']));
      expect(Object.hasOwn(request.payload, 'previewSha256')).toBe(false);
      expect(request.command).toBe(command);
    }
    expect(erpInvoicePreviewRequest(invoice).payload).not.toHaveProperty('previewSha256');
  });

  const refusedMail: [string, unknown][] = [
    ['a payload that holds the hash', envelopeFixture('invoices.sendMail')],
    ['the invoice command', invoice],
    [
      'a payload that fails otherwise',
      withPayload('invoices.sendMail', { recipient: 'x' }, ['previewSha256']),
    ],
    ['no object', null],
  ];
  it.each(refusedMail)('refuse as a mail preview %s', (_name, value) => {
    expect(() => erpMailPreviewRequest(value)).toThrow(new TypeError(invalidCommandMessage));
  });

  const refusedInvoice: [string, unknown][] = [
    ['a mail command', mail],
    [
      'form A (no templateId)',
      withPayload('invoices.issue', {}, ['templateId', 'templateVersion', 'previewSha256']),
    ],
    [
      'a template without version',
      withPayload('invoices.issue', { templateId: ids.c }, ['previewSha256']),
    ],
    ['a payload that holds the hash', envelopeFixture('invoices.issue')],
  ];
  it.each(refusedInvoice)('refuse as an invoice preview %s', (_name, value) => {
    expect(() => erpInvoicePreviewRequest(value)).toThrow(new TypeError(invalidCommandMessage));
  });
});
