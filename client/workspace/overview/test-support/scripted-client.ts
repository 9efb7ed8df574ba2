// A stand-in for the ERP API client whose answers the test gives one by one:
// each call waits until the test answers or fails it by its label.
import { ErpApiContractError, ErpApiError, ErpApiNetworkError } from '../../../foundation/api';
import type { OverviewClient } from '../controller/overview-controller';

interface PendingCall {
  readonly label: string;
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

/** Labels: `context`, `orders`, `invoices:outgoing`, `invoices:incoming`, `intake`, `outbox`. */
export class ScriptedClient implements OverviewClient {
  readonly calls: string[] = [];
  #pending: PendingCall[] = [];

  getErpContext: OverviewClient['getErpContext'] = () => this.#wait('context') as never;

  listErpRecords: OverviewClient['listErpRecords'] = (collection, query) =>
    this.#wait(query.kind === undefined ? collection : `${collection}:${query.kind}`) as never;

  /** Labels of the calls still waiting for an answer. */
  get waiting(): readonly string[] {
    return this.#pending.map((call) => call.label);
  }

  answer(label: string, value: unknown): Promise<void> {
    this.#take(label).resolve(value);
    return settled();
  }

  fail(label: string, error: unknown): Promise<void> {
    this.#take(label).reject(error);
    return settled();
  }

  #wait(label: string): Promise<unknown> {
    this.calls.push(label);
    return new Promise((resolve, reject) => this.#pending.push({ label, resolve, reject }));
  }

  #take(label: string): PendingCall {
    const call = this.#pending.find((entry) => entry.label === label);
    if (call === undefined) throw new Error(`no call ${label} is waiting`);
    this.#pending = this.#pending.filter((entry) => entry !== call);
    return call;
  }
}

/** Lets every answer already given run through the controller. */
export function settled(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

export function apiError(
  status: number,
  changes: { code?: string; requestId?: string | null; correlationId?: string } = {},
): ErpApiError {
  return new ErpApiError({
    message: 'ERP API request failed with status ' + status,
    status,
    code: changes.code ?? 'HTTP_ERROR',
    requestId: changes.requestId ?? null,
    correlationId: changes.correlationId ?? '8a1f2c3d-0000-4000-8000-00000000c0de',
    details: [],
    retryAfterSeconds: null,
  });
}

export const contractFailure = () =>
  new ErpApiContractError('ERP API response violated the expected contract.', 200, null, 'c');
export const networkFailure = () => new ErpApiNetworkError('8a1f2c3d-0000-4000-8000-00000000c0de');
