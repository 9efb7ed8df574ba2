// What the operations routes share: the store, the cursor signer, the
// stored outcomes of writes, the server clock, and the scripted "apply the
// next write, then answer 503 OUTCOME_UNKNOWN".
import type { ServerClock } from '../clock';
import { CursorSigner } from './operations-cursor';
import { IdempotencyLog } from './operations-idempotency';
import type { OperationsStore } from './operations-store';

export class OperationsService {
  readonly cursors = new CursorSigner();
  readonly idempotency = new IdempotencyLog();
  #outcomeUnknown = 0;

  constructor(
    readonly store: OperationsStore,
    readonly clock: ServerClock,
  ) {}

  /** The next `times` writes are carried out, then answered with 503 OUTCOME_UNKNOWN. */
  answerOutcomeUnknown(times = 1): void {
    if (!Number.isSafeInteger(times) || times < 0) throw new RangeError('times must be 0 or more');
    this.#outcomeUnknown = times;
  }

  /** Uses up one scripted unknown outcome, if any is left. */
  takeOutcomeUnknown(): boolean {
    if (this.#outcomeUnknown === 0) return false;
    this.#outcomeUnknown -= 1;
    return true;
  }
}
