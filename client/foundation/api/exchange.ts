// One exchange with the server: headers, a fresh correlation id, and one
// deadline that bounds sending and every later step run through `waitFor`.
import { ErpApiNetworkError } from './errors';
import { checkIdempotencyKey, randomUuid } from './identifiers';

export type FetchFunction = (input: string, init: RequestInit) => Promise<Response>;

export interface SendOptions {
  readonly method?: string;
  /** Accept header; "application/json" unless the call says otherwise. */
  readonly accept?: string;
  /** Send the bearer token when one is held. */
  readonly authenticated?: boolean;
  /** The request body as JSON text, serialised by the call. */
  readonly body?: string;
  readonly idempotencyKey?: string;
  /** Only the binary calls set it. */
  readonly redirect?: RequestRedirect;
}

export interface ErpApiExchange {
  readonly response: Response;
  /** The correlation id this client sent. */
  readonly correlationId: string;
  /** Bounds a later step (reading, digesting) by the exchange's deadline. */
  waitFor<T>(step: PromiseLike<T>): Promise<T>;
  /** Ends the deadline; call once the exchange has settled. */
  dispose(): void;
}

export interface Transport {
  readonly baseUrl: string;
  readonly fetch: FetchFunction;
  readonly requestTimeoutMs: number;
  readonly accessToken: string | null;
}

/** The server's correlation id when it sent one, else ours. */
export function responseCorrelationId(exchange: ErpApiExchange): string {
  return exchange.response.headers.get('x-correlation-id') ?? exchange.correlationId;
}

const expired = Symbol('deadline expired');

/**
 * Sends one request. Argument checks run before anything is sent and fail at
 * once; afterwards every failure to send or to answer in time is a network
 * error with this exchange's correlation id.
 */
export function send(
  transport: Transport,
  path: string,
  options: SendOptions = {},
): Promise<ErpApiExchange> {
  if (typeof path !== 'string' || !path.startsWith('/')) {
    throw new TypeError('ERP API path must start with "/".');
  }
  const idempotencyKey =
    options.idempotencyKey === undefined ? undefined : checkIdempotencyKey(options.idempotencyKey);
  const correlationId = randomUuid();
  const headers: Record<string, string> = {
    Accept: options.accept ?? 'application/json',
    'X-Correlation-Id': correlationId,
  };
  if (options.body !== undefined) headers['Content-Type'] = 'application/json';
  if (idempotencyKey !== undefined) headers['Idempotency-Key'] = idempotencyKey;
  const token = transport.accessToken;
  if (options.authenticated === true && token !== null) headers.Authorization = `Bearer ${token}`;

  const init: RequestInit = { method: options.method ?? 'GET', headers };
  if (options.body !== undefined) init.body = options.body;
  if (options.redirect !== undefined) init.redirect = options.redirect;
  return exchangeWith(transport, transport.baseUrl + path, init, correlationId);
}

async function exchangeWith(
  transport: Transport,
  url: string,
  init: RequestInit,
  correlationId: string,
): Promise<ErpApiExchange> {
  const abort = new AbortController();
  let expire: (reason: typeof expired) => void = () => undefined;
  const expiry = new Promise<never>((_, reject) => {
    expire = reject;
  });
  expiry.catch(() => undefined);
  const timer = setTimeout(() => {
    // Settle the race first, so that waiting steps see the deadline rather
    // than the abort it causes.
    expire(expired);
    abort.abort();
  }, transport.requestTimeoutMs);
  const dispose = () => clearTimeout(timer);

  let response: Response | null = null;
  const waitFor = async <T>(step: PromiseLike<T>): Promise<T> => {
    try {
      return await Promise.race([step, expiry]);
    } catch (error) {
      if (error === expired) {
        throw new ErpApiNetworkError(response?.headers.get('x-correlation-id') ?? correlationId);
      }
      throw error;
    }
  };

  try {
    const answered = await waitFor(
      Promise.resolve().then(() => transport.fetch(url, { ...init, signal: abort.signal })),
    );
    response = answered;
    return { response: answered, correlationId, waitFor, dispose };
  } catch {
    dispose();
    throw new ErpApiNetworkError(correlationId);
  }
}
