// Articles and stock: creating and changing articles, and free stock bookings.
import type { Article } from '../contract';
import type { ErpCommandAction } from '../catalogue/command-actions';
import { movementKindLabels, optionsOf } from '../catalogue/label-tables';
import { flagOf, itemOf, textOf } from '../dialog/editors/edit-values';
import { amountEntry, parseQuantity } from '../dialog/editors/entry-forms';
import {
  articleFields,
  articlePart,
  expectedVersion,
  invalid,
  sends,
  trimmed,
} from './shared-rules';

function articleInitial(article: Article | null) {
  if (article === null) {
    return {
      number: '',
      name: '',
      kind: 'part',
      unit: 'Stück',
      salePrice: '',
      purchasePrice: '',
      taxKey: 'standard',
      stockTracked: true,
      description: '',
    };
  }
  return {
    number: article.number,
    name: article.name,
    kind: article.kind,
    unit: article.unit,
    salePrice: amountEntry(article.salePriceCents),
    purchasePrice: amountEntry(article.purchasePriceCents),
    taxKey: article.taxKey,
    stockTracked: article.stockTracked,
    description: article.description ?? '',
    archived: article.archived,
  };
}

export const articleActions: readonly ErpCommandAction[] = [
  {
    id: 'articles.create',
    label: 'Artikel anlegen',
    permissions: ['articles.write'],
    fields: () => articleFields,
    initial: () => articleInitial(null),
    build(values) {
      const article = articlePart(values);
      if (!article.ok) return article.build;
      return sends('articles.create', 'none', article.value);
    },
  },
  {
    id: 'articles.update',
    label: 'Bearbeiten',
    permissions: ['articles.write'],
    fields: () => [...articleFields, { key: 'archived', label: 'Archiviert', type: 'checkbox' }],
    initial: (record) => articleInitial(record as Article | null),
    build(values, record) {
      const article = articlePart(values);
      if (!article.ok) return article.build;
      return sends('articles.update', record, {
        ...article.value,
        archived: flagOf(values, 'archived'),
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'stock.book',
    label: 'Bestand buchen',
    permissions: ['inventory.write'],
    description: () =>
      'Freie Lagerbuchung ohne Auftragsbezug. Material für einen Auftrag bitte in der Auftragsakte entnehmen oder zurückgeben.',
    fields: () => [
      { key: 'article', label: 'Artikel', type: 'ref', source: 'articles' },
      { key: 'kind', label: 'Buchung', type: 'select', options: optionsOf(movementKindLabels) },
      {
        key: 'quantity',
        label: 'Menge',
        type: 'quantity',
        hint: 'Bei Korrektur mit Vorzeichen, z. B. -2',
      },
      { key: 'note', label: 'Notiz', type: 'textarea' },
    ],
    initial(record) {
      // Opened on an article, that article is the one booked.
      const article = record as Article | null;
      return {
        article:
          article === null
            ? null
            : { id: article.id, label: `${article.number} · ${article.name}` },
        kind: 'receipt',
        quantity: '',
        note: '',
      };
    },
    build(values) {
      const kind = trimmed(values, 'kind') ?? 'receipt';
      const article = itemOf(values, 'article');
      if (article === null) return invalid('article');
      const quantityMilli = parseQuantity(textOf(values, 'quantity'), kind === 'adjustment');
      if (quantityMilli === null || quantityMilli === 0) return invalid('quantity');
      return sends('stock.book', 'none', {
        articleId: article.id,
        kind,
        quantityMilli,
        orderId: null,
        note: trimmed(values, 'note'),
      });
    },
  },
];
