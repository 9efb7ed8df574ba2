// Reading binary answers into a buffer of fixed maximum size, and the error
// path of the binary calls, which reads its envelope with a byte bound too.
import { envelopeMatchesHeaders, isErrorEnvelope } from './error-envelope';
import { ErpApiNetworkError, isErpApiFailure } from './errors';
import { responseCorrelationId, type ErpApiExchange } from './exchange';
import {
  apiErrorFrom,
  contractError,
  isByteArray,
  releaseReader,
  yieldToEventLoop,
} from './json-calls';

export const binaryMessages = {
  bounds: 'ERP API binary body exceeded its permitted bounds.',
  errorResponse: 'ERP API binary error response violated the expected contract.',
} as const;

export const maxErrorBodyBytes = 65536;
const yieldEvery = 32;

/**
 * Reads the body into one buffer of `maxLength` bytes. A chunk that would
 * overflow it stops the read at once: the rest is never fetched.
 */
export async function readVovazBody(
  exchange: ErpApiExchange,
  maxLength: number,
): Promise<Uint8Array<ArrayBuffer>> {
  const { response, correlationId } = exchange;
  if (response.body === null) return new Uint8Array(0);
  const buffer = new Uint8Array(maxLength);
  let received = 0;
  let chunks = 0;
  let pendingYield: ReturnType<typeof yieldToEventLoop> | null = null;
  let reader: ReadableStreamDefaultReader<Uint8Array> | null = null;
  try {
    reader = response.body.getReader();
    for (;;) {
      const chunk = await exchange.waitFor(reader.read());
      if (chunk.done) break;
      const value: unknown = chunk.value;
      if (!isByteArray(value) || value.byteLength > maxLength - received) {
        throw contractError(response, correlationId, binaryMessages.bounds);
      }
      buffer.set(value, received);
      received += value.byteLength;
      chunks += 1;
      if (chunks % yieldEvery === 0) {
        pendingYield = yieldToEventLoop();
        await exchange.waitFor(pendingYield.done);
        pendingYield = null;
      }
    }
  } catch (error) {
    if (isErpApiFailure(error)) throw error;
    throw new ErpApiNetworkError(responseCorrelationId(exchange));
  } finally {
    pendingYield?.cancel();
    if (reader !== null) releaseReader(reader);
    else response.body.cancel().catch(() => undefined);
  }
  return received === maxLength ? buffer : buffer.slice(0, received);
}

/** The error path of the binary calls: a valid envelope or a contract error. Always fails. */
export async function throwVovazDocumentError(exchange: ErpApiExchange): Promise<never> {
  const { response, correlationId } = exchange;
  const bytes = await readVovazBody(exchange, maxErrorBodyBytes);
  let value: unknown;
  try {
    value = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    throw contractError(response, correlationId, binaryMessages.errorResponse);
  }
  if (!isErrorEnvelope(value) || !envelopeMatchesHeaders(value, response.headers)) {
    throw contractError(response, correlationId, binaryMessages.errorResponse);
  }
  throw apiErrorFrom(exchange, value);
}

/** Lower-case hexadecimal SHA-256, computed within the exchange's deadline. */
export async function digestWithin(
  exchange: ErpApiExchange,
  bytes: Uint8Array<ArrayBuffer>,
): Promise<string> {
  let digest: ArrayBuffer;
  try {
    digest = await exchange.waitFor(crypto.subtle.digest('SHA-256', bytes));
  } catch {
    throw new ErpApiNetworkError(responseCorrelationId(exchange));
  }
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');
}
