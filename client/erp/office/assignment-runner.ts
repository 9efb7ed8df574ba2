// Sends the office commands of one order: one at a time, each with a fresh
// idempotency key, and an unconfirmed one kept so that it can be repeated with
// exactly its key. The controller's office port keeps that memory when it
// offers it (it survives closing the order); otherwise the runner keeps it.
import type { OfficeCommandAnswer } from '../employee';
import type { ErpOfficeCalls, PendingOfficeCommand } from '../controller/office-port';
import { assignmentFailureOf, type AssignmentFailure } from './assignment-failures';

/** The office calls, and the port's memory of sends where it offers one. */
export interface AssignmentPort extends ErpOfficeCalls {
  pendingOffice?(orderId: string): PendingOfficeCommand | null;
  rememberOffice?(orderId: string, entry: PendingOfficeCommand | null): void;
  sendingOffice?(orderId: string): boolean;
  subscribeOffice?(listener: () => void): () => void;
  officeSnapshot?(): number;
}

export type AssignmentOutcome =
  | { readonly kind: 'success'; readonly command: unknown; readonly answer: OfficeCommandAnswer }
  | { readonly kind: 'failure'; readonly command: unknown; readonly failure: AssignmentFailure };

/** Failures after which the command may have taken effect: it stays to be repeated. */
const keeps = (failure: AssignmentFailure) => failure === 'unknown' || failure === 'ended';

export class AssignmentRunner {
  readonly #port: AssignmentPort;
  readonly #orderId: string;
  readonly #newKey: () => string;
  readonly #listeners = new Set<() => void>();
  #sending = 0;
  #own: PendingOfficeCommand | null = null;
  #version = 0;

  constructor(port: AssignmentPort, orderId: string, newKey: () => string) {
    this.#port = port;
    this.#orderId = orderId;
    this.#newKey = newKey;
  }

  get #portMemory(): boolean {
    return typeof this.#port.pendingOffice === 'function';
  }

  /** A send of this runner runs, or the port reports one for the order. */
  get busy(): boolean {
    return this.#sending > 0 || this.#port.sendingOffice?.(this.#orderId) === true;
  }

  /** The command whose outcome is open, with its key. */
  get pending(): PendingOfficeCommand | null {
    return this.#portMemory ? (this.#port.pendingOffice?.(this.#orderId) ?? null) : this.#own;
  }

  /** Changes whenever `busy` or `pending` may have changed. */
  get version(): number {
    return this.#version;
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  /** Sends the command with a new key; null while another is pending or sending. */
  run(command: unknown): Promise<AssignmentOutcome> | null {
    if (this.pending !== null || this.busy) return null;
    return this.#send(command, this.#newKey());
  }

  /** Sends the pending command again with its own key. */
  retry(): Promise<AssignmentOutcome> | null {
    const pending = this.pending;
    if (pending === null || this.busy) return null;
    return this.#send(pending.command, pending.key);
  }

  /** Gives up the pending command, unless it is being sent. */
  discard(): void {
    if (this.busy) return;
    if (this.#portMemory) this.#port.rememberOffice?.(this.#orderId, null);
    else this.#own = null;
    this.#changed();
  }

  #changed(): void {
    this.#version += 1;
    for (const listener of [...this.#listeners]) listener();
  }

  #settleOwn(
    entry: PendingOfficeCommand,
    earlier: PendingOfficeCommand | null,
    failure: AssignmentFailure | null,
  ) {
    if (this.#portMemory) return;
    if (failure === null) this.#own = null;
    else if (keeps(failure)) this.#own = entry;
    else this.#own = failure === 'blocked' ? earlier : null;
  }

  #send(command: unknown, key: string): Promise<AssignmentOutcome> {
    const entry = { command, key };
    const earlier = this.#own;
    if (!this.#portMemory) this.#own = entry;
    let sent: Promise<OfficeCommandAnswer>;
    try {
      sent = this.#port.sendEmployeeOfficeCommand(this.#orderId, command, { idempotencyKey: key });
    } catch (error) {
      // Refused before anything was sent: never busy.
      const failure = assignmentFailureOf(error, true);
      this.#settleOwn(entry, earlier, failure);
      this.#changed();
      return Promise.resolve({ kind: 'failure', command, failure });
    }
    this.#sending += 1;
    this.#changed();
    return sent.then(
      (answer): AssignmentOutcome => {
        this.#sending -= 1;
        this.#settleOwn(entry, earlier, null);
        this.#changed();
        return { kind: 'success', command, answer };
      },
      (error: unknown): AssignmentOutcome => {
        this.#sending -= 1;
        const failure = assignmentFailureOf(error, true);
        this.#settleOwn(entry, earlier, failure);
        this.#changed();
        return { kind: 'failure', command, failure };
      },
    );
  }
}
