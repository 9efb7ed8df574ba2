// The outbox on the server clock: an entry queued (or retried) while the
// server runs is attempted when its time comes. An attempt without the
// integration, or to an address that cannot exist, fails and is planned
// again; after five failed attempts the entry is given up ("dead").
import type { OutboxEntry } from '../../../client/erp';
import type { CommandContext } from './erp-command-kit';
import { newId } from './erp-command-kit';
import type { ErpStore } from './erp-store';
import type { StoredOutbox } from './erp-stored';

/** Delay before the first attempt, and between failed attempts (doubling). */
export const outboxDelayMs = 30_000;
const maxAttempts = 5;

export function queueOutbox(
  context: CommandContext,
  entry: Pick<OutboxEntry, 'kind' | 'subjectType' | 'subjectId' | 'recipient'>,
): StoredOutbox {
  const { store, at, now } = context;
  const record: StoredOutbox = {
    id: newId(),
    ...entry,
    state: 'pending',
    attempts: 0,
    nextAttemptAt: new Date(now + outboxDelayMs).toISOString(),
    lastErrorCode: null,
    externalReceipt: null,
    createdAt: at,
    updatedAt: at,
    deliveredAt: null,
  };
  store.outbox.insert(record, store.nextSeq());
  store.liveOutbox.add(record.id);
  return record;
}

function failureOf(store: ErpStore, entry: StoredOutbox): string | null {
  if (store.integrations[entry.kind] !== 'configured') return 'INTEGRATION_MISSING';
  if (entry.recipient?.endsWith('.invalid') === true) return 'MAILBOX_UNAVAILABLE';
  return null;
}

function receiptOf(entry: StoredOutbox, attempt: number): string {
  const serial = entry.id.slice(0, 8).toUpperCase();
  if (entry.kind === 'datev') return `DATEV-Stapel ${serial}`;
  if (entry.kind === 'hero') return `HERO-Abruf ${serial}`;
  return `250 2.0.0 OK ${serial}-${attempt}`;
}

/** Runs every attempt that is due at `now`, in time order. */
export function advanceOutbox(store: ErpStore, now: number): void {
  for (const id of store.liveOutbox) {
    let entry = store.outbox.get(id);
    while (
      entry !== undefined &&
      (entry.state === 'pending' || entry.state === 'failed' || entry.state === 'sending') &&
      entry.nextAttemptAt !== null &&
      Date.parse(entry.nextAttemptAt) <= now
    ) {
      const at = entry.nextAttemptAt;
      const attempts = entry.attempts + 1;
      const failure = failureOf(store, entry);
      if (failure === null) {
        entry = {
          ...entry,
          state: 'delivered',
          attempts,
          nextAttemptAt: null,
          lastErrorCode: null,
          externalReceipt: receiptOf(entry, attempts),
          updatedAt: at,
          deliveredAt: at,
        };
      } else {
        const dead = attempts >= maxAttempts;
        entry = {
          ...entry,
          state: dead ? 'dead' : 'failed',
          attempts,
          nextAttemptAt: dead
            ? null
            : new Date(Date.parse(at) + outboxDelayMs * 2 ** attempts).toISOString(),
          lastErrorCode: failure,
          updatedAt: at,
        };
      }
      store.outbox.update(entry);
    }
    if (entry === undefined || entry.nextAttemptAt === null) store.liveOutbox.delete(id);
  }
}
