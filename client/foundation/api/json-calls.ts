// The JSON call procedure: status, body and guard decide between the checked
// body and one of the three error kinds.
import { envelopeMatchesHeaders, isErrorEnvelope, type ErrorEnvelope } from './error-envelope';
import { ErpApiContractError, ErpApiError, ErpApiNetworkError, isErpApiFailure } from './errors';
import { responseCorrelationId, type ErpApiExchange } from './exchange';
import { parseRetryAfter } from './retry-after';

/** A contract guard; calls with echo conditions may also look at the response. */
export type ResponseGuard<T> = (value: unknown, response: Response) => value is T;

export const contractMessages = {
  invalidJson: 'ERP API returned invalid JSON.',
  violated: 'ERP API response violated the expected contract.',
  bodyOnNoContent: 'ERP API returned a body for a no-content response.',
} as const;

export function unexpectedStatusMessage(status: number, expected: readonly number[]): string {
  return `ERP API returned unexpected success status ${status}; expected ${expected.join(',')}.`;
}

export function isSuccessStatus(status: number): boolean {
  return status >= 200 && status <= 299;
}

export function contractError(
  response: Response,
  correlationId: string,
  message: string,
): ErpApiContractError {
  return new ErpApiContractError(
    message,
    response.status,
    response.headers.get('x-request-id'),
    response.headers.get('x-correlation-id') ?? correlationId,
  );
}

/** Runs a read step within the deadline; a failure that is not ours is a network error. */
export async function readStep<T>(
  exchange: ErpApiExchange,
  step: () => PromiseLike<T>,
): Promise<T> {
  try {
    return await exchange.waitFor(Promise.resolve().then(step));
  } catch (error) {
    if (isErpApiFailure(error)) throw error;
    throw new ErpApiNetworkError(responseCorrelationId(exchange));
  }
}

/** Cancels a body nobody will read, so the connection is freed; failures do not matter. */
export function discardBody(response: Response): void {
  const body = response.body;
  if (body !== null && !body.locked) body.cancel().catch(() => undefined);
}

export async function readErrorEnvelope(exchange: ErpApiExchange): Promise<ErrorEnvelope | null> {
  const text = await readStep(exchange, () => exchange.response.text());
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isErrorEnvelope(value) || !envelopeMatchesHeaders(value, exchange.response.headers)) {
    return null;
  }
  return value;
}

export function apiErrorFrom(
  exchange: ErpApiExchange,
  envelope: ErrorEnvelope | null,
): ErpApiError {
  const { response } = exchange;
  return new ErpApiError({
    message: envelope?.error.message ?? `ERP API request failed with status ${response.status}`,
    status: response.status,
    code: envelope?.error.code ?? 'HTTP_ERROR',
    requestId: envelope?.error.requestId ?? response.headers.get('x-request-id'),
    correlationId: responseCorrelationId(exchange),
    details: envelope?.error.details ?? [],
    retryAfterSeconds: parseRetryAfter(response.headers.get('retry-after')),
  });
}

export async function throwApiError(exchange: ErpApiExchange): Promise<never> {
  throw apiErrorFrom(exchange, await readErrorEnvelope(exchange));
}

export async function readJson<T>(
  exchange: ErpApiExchange,
  guard: ResponseGuard<T>,
  expected: number | readonly number[],
): Promise<T> {
  const { response, correlationId } = exchange;
  if (!isSuccessStatus(response.status)) return throwApiError(exchange);
  const statuses = typeof expected === 'number' ? [expected] : expected;
  if (!statuses.includes(response.status)) {
    discardBody(response);
    throw contractError(
      response,
      correlationId,
      unexpectedStatusMessage(response.status, statuses),
    );
  }
  const text = await readStep(exchange, () => response.text());
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw contractError(response, correlationId, contractMessages.invalidJson);
  }
  let accepted: boolean;
  try {
    accepted = guard(value, response);
  } catch {
    accepted = false;
  }
  if (!accepted) throw contractError(response, correlationId, contractMessages.violated);
  return value as T;
}

const yieldEvery = 32;

/** Lets timers and input run between bursts of chunks. */
export function yieldToEventLoop(): { readonly done: Promise<void>; cancel(): void } {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const done = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, 0);
  });
  return { done, cancel: () => clearTimeout(timer) };
}

export async function readNoContent(exchange: ErpApiExchange): Promise<void> {
  const { response, correlationId } = exchange;
  if (!isSuccessStatus(response.status)) return throwApiError(exchange);
  if (response.status !== 204) {
    discardBody(response);
    throw contractError(response, correlationId, unexpectedStatusMessage(response.status, [204]));
  }
  const length = response.headers.get('content-length');
  if (length !== null && length !== '0') {
    discardBody(response);
    throw contractError(response, correlationId, contractMessages.bodyOnNoContent);
  }
  if (response.body === null) return;
  const reader = response.body.getReader();
  let pendingYield: ReturnType<typeof yieldToEventLoop> | null = null;
  try {
    for (let empty = 0; ;) {
      const chunk = await readStep(exchange, () => reader.read());
      if (chunk.done) return;
      if (!isByteArray(chunk.value) || chunk.value.byteLength > 0) {
        throw contractError(response, correlationId, contractMessages.bodyOnNoContent);
      }
      empty += 1;
      if (empty % yieldEvery === 0) {
        pendingYield = yieldToEventLoop();
        await readStep(exchange, () => pendingYield?.done ?? Promise.resolve());
        pendingYield = null;
      }
    }
  } finally {
    pendingYield?.cancel();
    releaseReader(reader);
  }
}

export function isByteArray(value: unknown): value is Uint8Array {
  return Object.prototype.toString.call(value) === '[object Uint8Array]';
}

/** Stops reading: cancels the stream and lets go of it, ignoring failures of either. */
export function releaseReader(reader: ReadableStreamDefaultReader<Uint8Array>): void {
  reader.cancel().catch(() => undefined);
  try {
    reader.releaseLock();
  } catch {
    // An older stream refuses while a read is pending; the cancel above ends it anyway.
  }
}
