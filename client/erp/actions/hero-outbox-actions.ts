// HERO imports and the outbox: fetching HERO data, mapping a fetched record to
// a contact, and retrying a failed delivery.
import type { ErpRecord, HeroObject, OutboxEntry } from '../contract';
import type { ErpCommandAction } from '../catalogue/command-actions';
import { heroMappingLabels, optionsOf } from '../catalogue/label-tables';
import { stringsOf } from '../dialog/editors/edit-values';
import { chosenId, expectedVersion, invalid, referenceItem, sends, trimmed } from './shared-rules';

const heroOf = (record: ErpRecord | null) => record as HeroObject | null;

export const heroOutboxActions: readonly ErpCommandAction[] = [
  {
    id: 'hero.startRun',
    label: 'HERO-Daten abrufen',
    permissions: ['hero.write'],
    fields: () => [{ key: 'sources', label: 'Datenarten', type: 'sources' }],
    initial: () => ({ sources: ['customer'] }),
    build(values) {
      // In the order in which they were ticked.
      const sourceTypes = stringsOf(values, 'sources');
      if (sourceTypes.length === 0) return invalid('sources');
      return sends('hero.startRun', 'none', { sourceTypes });
    },
  },
  {
    id: 'hero.mapObject',
    label: 'Zuordnen',
    permissions: ['hero.write'],
    fields: () => [
      { key: 'mapping', label: 'Zuordnung', type: 'select', options: optionsOf(heroMappingLabels) },
      { key: 'contact', label: 'Kontakt (bei Verknüpfung)', type: 'ref', source: 'contacts' },
    ],
    initial: (record) => ({
      mapping: heroOf(record)?.mapping ?? 'unmapped',
      contact: referenceItem(heroOf(record)?.contactId, 'Kontakt'),
    }),
    build(values, record) {
      const mapping = trimmed(values, 'mapping') ?? 'unmapped';
      const contactId = chosenId(values, 'contact');
      if (mapping === 'linked' && contactId === null) return invalid('contact');
      return sends('hero.mapObject', record, {
        mapping,
        // Only a link keeps a contact; ignoring or unmapping drops a choice left behind.
        contactId: mapping === 'linked' ? contactId : null,
        expectedVersion: expectedVersion(record),
      });
    },
  },
  {
    id: 'outbox.retry',
    label: 'Erneut versuchen',
    permissions: ['integrations.write'],
    when: (record) => {
      const state = (record as OutboxEntry).state;
      return state === 'failed' || state === 'dead';
    },
    fields: () => [],
    initial: () => ({}),
    build: (_values, record) => sends('outbox.retry', record, {}),
  },
];
