// A large data set on top of the demo data: generated articles, orders with
// positions and draft invoices, for deep paging and benchmarks.
import { operationsSeedIds } from '../operations';
import { pricedLines } from './commands-invoices';
import { financeValue } from './erp-seed';
import type { ErpStore } from './erp-store';

const streets = ['Lindenallee', 'Mühlweg', 'Schloßstraße', 'Am Bürgerpark', 'Gärtnerweg'];
const cities = ['Köln', 'Lübeck', 'Görlitz', 'Fürth', 'Münster'];

export function generateErpRecords(store: ErpStore, count: number, at: string): void {
  if (!Number.isSafeInteger(count) || count < 0 || count > 100_000) {
    throw new RangeError('count must be 0 to 100000');
  }
  const contacts = Object.values(operationsSeedIds.contacts);
  const start = store.articles.size;
  for (let index = 0; index < count; index += 1) {
    const serial = start + index;
    const article = {
      id: crypto.randomUUID(),
      version: 1,
      createdAt: at,
      updatedAt: at,
      number: `GEN-${String(serial).padStart(6, '0')}`,
      name: `Ersatzteil Größe ${serial % 40} für Sitzlift-Baureihe ${serial % 7}`,
      kind: 'part' as const,
      unit: 'Stück',
      salePriceCents: 1000 + (serial % 500) * 37,
      purchasePriceCents: 600 + (serial % 500) * 21,
      taxKey: 'standard',
      stockTracked: true,
      description: null,
      archived: serial % 17 === 0,
      onHandMilli: (serial % 25) * 1000,
    };
    store.articles.insert(article, store.nextSeq());
    const contactId = contacts[serial % contacts.length] ?? null;
    const items = Array.from({ length: 3 + (serial % 3) }, (_, position) => ({
      id: crypto.randomUUID(),
      articleId: article.id,
      description: `${article.name}, Position ${position + 1}`,
      quantityMilli: 1000 + position * 500,
      unitPriceCents: article.salePriceCents,
      taxKey: 'standard',
      issuedMilli: 0,
      material: { returnableMilli: 0, legacyUnresolved: false },
    }));
    store.orders.insert(
      {
        id: crypto.randomUUID(),
        version: 1,
        createdAt: at,
        updatedAt: at,
        kind: (['installation', 'maintenance', 'service'] as const)[serial % 3] ?? 'service',
        title: `Wartung Sitzlift ${streets[serial % streets.length]} ${(serial % 90) + 1}, ${cities[serial % cities.length]}`,
        contactId,
        workOrderId: null,
        siteAddress: {
          street: `${streets[serial % streets.length]} ${(serial % 90) + 1}`,
          postalCode: String(10000 + (serial % 89999)),
          city: cities[serial % cities.length] ?? null,
          countryCode: 'DE',
        },
        number: null,
        state: (['anfrage', 'geplant', 'gemeldet'] as const)[serial % 3] ?? 'gemeldet',
        assignee: null,
        dueDate: null,
        notes: null,
        items,
        appointments: [],
        quote: null,
      },
      store.nextSeq(),
    );
    store.invoices.insert(
      {
        id: crypto.randomUUID(),
        version: 1,
        createdAt: at,
        updatedAt: at,
        kind: 'outgoing',
        state: 'draft',
        number: null,
        externalNumber: null,
        contactId,
        orderId: null,
        originalInvoiceId: null,
        issueDate: null,
        dueDate: null,
        ...pricedLines(financeValue, items),
        paidCents: 0,
        creditedCents: 0,
        payments: [],
        notes: null,
        contentSha256: null,
        documentId: null,
        datevOutboxId: null,
        template: null,
        taxConfirmation: null,
      },
      store.nextSeq(),
    );
  }
}
