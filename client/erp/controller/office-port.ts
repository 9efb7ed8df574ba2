// The office port: the guarded channel that the employee-assignment panel of
// an order sends through. It refuses sends while the session is not served or
// an update blocks saving, runs at most one send per order, and remembers an
// unconfirmed command per order so that it is repeated with the same key.
import type { IdempotencyKeyHolder } from '../contract';
import type {
  AssignableUserPage,
  EmployeeQueryInput,
  OfficeAssignmentList,
  OfficeCommandAnswer,
} from '../employee';
import { mapErpFailure } from './erp-failure';
import type { ErpFailure } from './erp-state';

/** The employee office calls; in the product, the one ERP API client. */
export interface ErpOfficeCalls {
  getEmployeeOfficeAssignments(orderId: string): Promise<OfficeAssignmentList>;
  listEmployeeAssignableUsers(query?: string | EmployeeQueryInput): Promise<AssignableUserPage>;
  sendEmployeeOfficeCommand(
    orderId: string,
    command: unknown,
    keyHolder: IdempotencyKeyHolder,
  ): Promise<OfficeCommandAnswer>;
}

export type OfficeBlockReason = 'inactive' | 'updateBlocked' | 'saveBlocked' | 'sending';

export const officeBlockedMessage = 'ERP office action is blocked.';
export const officeStaleMessage = 'ERP office response belongs to an ended activation.';

/** The port refused before anything was sent. */
export class EmployeeOfficeBlockedError extends Error {
  override readonly name = 'EmployeeOfficeBlockedError';
  readonly reason: OfficeBlockReason;

  constructor(reason: OfficeBlockReason) {
    super(officeBlockedMessage);
    this.reason = reason;
  }
}

/** The answer arrived after the session it belonged to had changed. */
export class EmployeeOfficeStaleError extends Error {
  override readonly name = 'EmployeeOfficeStaleError';

  constructor() {
    super(officeStaleMessage);
  }
}

/** An office command that was sent but whose outcome is not confirmed. */
export interface PendingOfficeCommand {
  readonly command: unknown;
  readonly key: string;
}

export interface ErpOfficePort extends ErpOfficeCalls {
  pendingOffice(orderId: string): PendingOfficeCommand | null;
  /** Ignored while a send for the order runs; null forgets the entry. */
  rememberOffice(orderId: string, entry: PendingOfficeCommand | null): void;
  sendingOffice(orderId: string): boolean;
  subscribeOffice(listener: () => void): () => void;
  /** Changes whenever the office state (sends in flight, pending commands) changes. */
  officeSnapshot(): number;
}

/** What the port needs of its controller. */
export interface OfficeHost {
  /** The generation when open with an activation, else null. */
  servingGeneration(): number | null;
  isLive(generation: number): boolean;
  updateBlocked(): boolean;
  saveBlocked(): boolean;
  /** Reports a failure that is still live (an authentication loss reaches the host). */
  report(failure: ErpFailure): void;
  subscribe(listener: () => void): () => void;
  notify(): void;
}

/** The office half of the controller's private counters. */
export class OfficeMemory {
  #inFlight = 0;
  readonly #sending = new Map<string, number>();
  readonly #pending = new Map<string, PendingOfficeCommand>();
  #snapshot = 0;

  get snapshot(): number {
    return this.#snapshot;
  }

  /** A send is in flight or a command awaits confirmation. */
  holdsWrite(): boolean {
    return this.#inFlight > 0 || this.#pending.size > 0;
  }

  sending(orderId: string): boolean {
    return (this.#sending.get(orderId) ?? 0) > 0;
  }

  pending(orderId: string): PendingOfficeCommand | null {
    return this.#pending.get(orderId) ?? null;
  }

  remember(orderId: string, entry: PendingOfficeCommand | null): void {
    if (entry === null) this.#pending.delete(orderId);
    else this.#pending.set(orderId, entry);
    this.#snapshot += 1;
  }

  /** Drops the entry only if it is still the one sent with `key`. */
  settle(orderId: string, key: string): void {
    if (this.#pending.get(orderId)?.key === key) this.#pending.delete(orderId);
  }

  started(orderId: string): void {
    this.#inFlight += 1;
    this.#sending.set(orderId, (this.#sending.get(orderId) ?? 0) + 1);
    this.#snapshot += 1;
  }

  ended(orderId: string): void {
    this.#inFlight -= 1;
    const left = (this.#sending.get(orderId) ?? 1) - 1;
    if (left > 0) this.#sending.set(orderId, left);
    else this.#sending.delete(orderId);
    this.#snapshot += 1;
  }

  /** A session ends: nothing unconfirmed is carried into the next one. */
  forget(): void {
    this.#pending.clear();
    this.#snapshot += 1;
  }
}

function settle<T>(call: () => Promise<T>): Promise<T> {
  try {
    return Promise.resolve(call());
  } catch (error) {
    return Promise.reject(error);
  }
}

function keyOf(keyHolder: unknown): string | null {
  if (typeof keyHolder !== 'object' || keyHolder === null) return null;
  const key = (keyHolder as { readonly idempotencyKey?: unknown }).idempotencyKey;
  return typeof key === 'string' ? key : null;
}

export function createOfficePort(
  calls: ErpOfficeCalls,
  memory: OfficeMemory,
  host: OfficeHost,
): ErpOfficePort {
  /** A read: refused unless served; a late answer belongs to an ended session. */
  const read = <T>(call: () => Promise<T>): Promise<T> => {
    const generation = host.servingGeneration();
    if (generation === null) throw new EmployeeOfficeBlockedError('inactive');
    return settle(call).then(
      (answer) => {
        if (!host.isLive(generation)) throw new EmployeeOfficeStaleError();
        return answer;
      },
      (error: unknown) => {
        if (!host.isLive(generation)) throw new EmployeeOfficeStaleError();
        host.report(mapErpFailure(error, false));
        throw error;
      },
    );
  };

  return {
    getEmployeeOfficeAssignments: (orderId) =>
      read(() => calls.getEmployeeOfficeAssignments(orderId)),
    listEmployeeAssignableUsers: (query) => read(() => calls.listEmployeeAssignableUsers(query)),

    sendEmployeeOfficeCommand(orderId, command, keyHolder) {
      const generation = host.servingGeneration();
      if (generation === null) throw new EmployeeOfficeBlockedError('inactive');
      if (host.updateBlocked()) throw new EmployeeOfficeBlockedError('updateBlocked');
      if (host.saveBlocked()) throw new EmployeeOfficeBlockedError('saveBlocked');
      if (memory.sending(orderId)) throw new EmployeeOfficeBlockedError('sending');
      const key = keyOf(keyHolder);
      const existing = memory.pending(orderId);
      if (existing !== null && existing.key !== key) {
        throw new EmployeeOfficeBlockedError('sending');
      }
      const sent = settle(() => calls.sendEmployeeOfficeCommand(orderId, command, keyHolder));
      // A key the client refuses fails the send below; nothing is remembered for it.
      if (existing === null && key !== null) memory.remember(orderId, { command, key });
      memory.started(orderId);
      host.notify();
      return sent.then(
        (answer) => {
          memory.ended(orderId);
          if (key !== null) memory.settle(orderId, key);
          host.notify();
          if (!host.isLive(generation)) throw new EmployeeOfficeStaleError();
          return answer;
        },
        (error: unknown) => {
          memory.ended(orderId);
          const live = host.isLive(generation);
          const failure = mapErpFailure(error, true);
          const unclear = failure.kind === 'outcome-unknown' || failure.kind === 'busy';
          if (live && !unclear && key !== null) memory.settle(orderId, key);
          host.notify();
          if (!live) throw new EmployeeOfficeStaleError();
          host.report(failure);
          throw error;
        },
      );
    },

    pendingOffice: (orderId) => memory.pending(orderId),
    rememberOffice(orderId, entry) {
      if (memory.sending(orderId)) return;
      memory.remember(orderId, entry);
      host.notify();
    },
    sendingOffice: (orderId) => memory.sending(orderId),
    subscribeOffice: (listener) => host.subscribe(listener),
    officeSnapshot: () => memory.snapshot,
  };
}
