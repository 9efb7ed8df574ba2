import { describe, expect, it } from 'vitest';
import { erpCollections, type ErpCollection } from './erp-collections';
import { isValidErpRecord } from './erp-guards';
import { recordFixture, recordFixtures, without } from './test-support/erp-fixtures';

// The members that may be null, per collection; every other member must not be.
const nullable: Record<ErpCollection, readonly string[]> = {
  articles: ['purchasePriceCents', 'description', 'onHandMilli'],
  'stock-movements': ['orderId', 'note', 'orderItemId'],
  orders: ['contact', 'number', 'assignee', 'dueDate', 'notes', 'quote', 'totals'],
  invoices: [
    'number',
    'externalNumber',
    'contact',
    'orderId',
    'originalInvoiceId',
    'issueDate',
    'dueDate',
    'notes',
    'contentSha256',
    'documentId',
    'datev',
    'template',
    'taxConfirmation',
  ],
  documents: ['contactId', 'orderId', 'tenderId', 'invoiceId'],
  templates: ['subject'],
  'text-blocks': [],
  tenders: [
    'reference',
    'issuerContactId',
    'questionsDue',
    'submissionDue',
    'bindingUntil',
    'orderId',
    'notes',
    'issuer',
    'internalNumber',
  ],
  company: [
    'street',
    'postalCode',
    'city',
    'countryCode',
    'email',
    'phone',
    'website',
    'taxNumber',
    'vatId',
    'iban',
    'bic',
    'bankName',
    'register',
    'managingDirector',
  ],
  settings: ['confirmedAt'],
  intake: ['contactId', 'invoiceId'],
  outbox: ['recipient', 'nextAttemptAt', 'lastErrorCode', 'externalReceipt', 'deliveredAt'],
  'hero-runs': ['finishedAt', 'errorCode'],
  'hero-objects': ['contactId'],
};

describe.each(erpCollections)('record of %s', (collection) => {
  const members = Object.keys(recordFixtures[collection]);

  it('accepts the fixture and refuses it under every other collection', () => {
    expect(isValidErpRecord(collection, recordFixture(collection))).toBe(true);
    for (const other of erpCollections) {
      if (other !== collection) {
        expect(isValidErpRecord(other, recordFixture(collection)), other).toBe(false);
      }
    }
  });

  it('refuses a record with an added member, even one that is null', () => {
    expect(isValidErpRecord(collection, { ...recordFixture(collection), extra: null })).toBe(false);
  });

  it.each(members)('refuses the record without %s', (member) => {
    expect(isValidErpRecord(collection, without(recordFixture(collection), member))).toBe(false);
  });

  it.each(members)('treats null in %s as the contract says', (member) => {
    const record = { ...recordFixture(collection), [member]: null };
    expect(isValidErpRecord(collection, record)).toBe(nullable[collection].includes(member));
  });
});

describe('record rules inside the shapes', () => {
  const cases: [string, ErpCollection, (record: Record<string, unknown>) => void, boolean][] = [
    [
      'a quote requirement in a tender transition',
      'tenders',
      (tender) => {
        tender.allowedTransitions = [{ to: 'won', label: 'Gewonnen', missing: ['quote'] }];
      },
      false,
    ],
    [
      'five requirements in a tender transition',
      'tenders',
      (tender) => {
        tender.allowedTransitions = [
          {
            to: 'won',
            label: 'Gewonnen',
            missing: ['assignee', 'appointment', 'invoice', 'document', 'document'],
          },
        ];
      },
      false,
    ],
    [
      'all five requirements in an order transition',
      'orders',
      (order) => {
        order.allowedTransitions = [
          {
            to: 'done',
            label: 'Erledigt',
            missing: ['assignee', 'appointment', 'invoice', 'document', 'quote'],
          },
        ];
      },
      true,
    ],
    [
      'a restricted party with a display name',
      'orders',
      (order) => {
        order.contact = { state: 'restricted', displayName: 'Geheim' };
      },
      false,
    ],
    [
      '201 order items',
      'orders',
      (order) => {
        const [item] = order.items as unknown[];
        order.items = Array.from({ length: 201 }, () => item);
      },
      false,
    ],
    [
      'a document without versions',
      'documents',
      (document) => {
        document.versions = [];
      },
      false,
    ],
    [
      'a tender number in lower case',
      'tenders',
      (tender) => {
        tender.internalNumber = 'as-2025-003';
      },
      false,
    ],
    [
      'an IBAN with a blank',
      'company',
      (company) => {
        company.iban = 'DE89 370400440532013000';
      },
      false,
    ],
    [
      'a workflow value with one state',
      'settings',
      (setting) => {
        setting.value = {
          initial: 'open',
          states: [{ key: 'open', label: 'Offen', category: 'open' }],
          transitions: [],
        };
      },
      false,
    ],
    [
      'a finance profile in another currency',
      'settings',
      (setting) => {
        setting.value = {
          currency: 'CHF',
          rounding: 'halfUp',
          taxCalculation: 'perLine',
          taxRates: [{ key: 'standard', label: 'Regelsatz', basisPoints: 1900 }],
          paymentTermDays: 14,
          allowNegativeStock: false,
        };
      },
      false,
    ],
    [
      'an outbox entry with 51 attempts',
      'outbox',
      (entry) => {
        entry.attempts = 51;
      },
      false,
    ],
    [
      'a document version of 8 MiB and one byte',
      'documents',
      (document) => {
        const [version] = document.versions as Record<string, unknown>[];
        document.versions = [{ ...version, byteLength: 8388609 }];
      },
      false,
    ],
  ];
  it.each(cases)('%s', (_name, collection, change, valid) => {
    const record = recordFixture(collection);
    change(record);
    expect(isValidErpRecord(collection, record)).toBe(valid);
  });

  it('refuses values that are not records, and unknown collections', () => {
    for (const value of [null, [], 'x', 1, undefined]) {
      expect(isValidErpRecord('articles', value)).toBe(false);
    }
    expect(isValidErpRecord('customers' as ErpCollection, recordFixture('articles'))).toBe(false);
  });
});
