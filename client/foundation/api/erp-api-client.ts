// The one object through which the page talks to the ERP server.
import { isAccessTokenForm } from '../contract';
import {
  archiveDocumentPath,
  fetchArchiveDocument,
  fetchErpDocument,
  erpDocumentPath,
  type ArchiveDocumentRequest,
  type ErpDocumentContent,
} from './binary-calls';
import { checkBaseUrl, checkTimeout, fetchMessage } from './client-options';
import { send, type ErpApiExchange, type FetchFunction, type SendOptions } from './exchange';
import { readJson, readNoContent, type ResponseGuard } from './json-calls';

export interface ErpApiClientOptions {
  readonly baseUrl: string;
  readonly fetch?: FetchFunction;
  readonly requestTimeoutMs?: number;
}

export const accessTokenMessage = 'ERP API access token violated the transport contract.';

/**
 * The client core: address, token, time-out and the call procedure. It knows
 * no feature: the calls of the feature modules (sign-in, records, archive…)
 * are contributed as call sets by whoever assembles the client (see
 * `extendErpApiClient`), so foundation never imports a feature's contract.
 * Only the two binary calls live here, because their checks are foundation's.
 */
export class ErpApiClient {
  readonly baseUrl: string;
  readonly requestTimeoutMs: number;
  readonly #fetch: FetchFunction;
  #accessToken: string | null = null;

  constructor(options: ErpApiClientOptions) {
    this.baseUrl = checkBaseUrl(options.baseUrl);
    if (options.fetch !== undefined && typeof options.fetch !== 'function') {
      throw new TypeError(fetchMessage);
    }
    this.requestTimeoutMs = checkTimeout(options.requestTimeoutMs);
    const platformFetch: FetchFunction = (input, init) => globalThis.fetch(input, init);
    this.#fetch = options.fetch ?? platformFetch;
  }

  get accessToken(): string | null {
    return this.#accessToken;
  }

  /** Null clears; anything but the access-token form is a programming error. */
  setAccessToken(token: string | null): void {
    if (token !== null && !isAccessTokenForm(token)) throw new TypeError(accessTokenMessage);
    this.#accessToken = token;
  }

  /** One exchange under one deadline; the caller disposes it once settled. */
  send(path: string, options: SendOptions = {}): Promise<ErpApiExchange> {
    return send(
      {
        baseUrl: this.baseUrl,
        fetch: this.#fetch,
        requestTimeoutMs: this.requestTimeoutMs,
        accessToken: this.#accessToken,
      },
      path,
      options,
    );
  }

  /** The body of a JSON answer with the expected status that passed the guard. */
  async requestJson<T>(
    path: string,
    guard: ResponseGuard<T>,
    options: SendOptions = {},
    expected: number | readonly number[] = 200,
  ): Promise<T> {
    const exchange = await this.send(path, options);
    try {
      return await readJson(exchange, guard, expected);
    } finally {
      exchange.dispose();
    }
  }

  /** A 204 answer without a body. */
  async requestNoContent(path: string, options: SendOptions = {}): Promise<void> {
    const exchange = await this.send(path, options);
    try {
      await readNoContent(exchange);
    } finally {
      exchange.dispose();
    }
  }

  /**
   * The source PDF of an archive document, exactly the expected bytes and
   * digest. The request is checked again here, so a caller that skipped the
   * archive normaliser still sends nothing malformed.
   */
  getVovazDocumentBytes(request: ArchiveDocumentRequest): Promise<Uint8Array<ArrayBuffer>> {
    const { path, request: checked } = archiveDocumentPath(request);
    return this.send(path, {
      accept: 'application/pdf',
      authenticated: true,
      redirect: 'manual',
    }).then((exchange) => fetchArchiveDocument(exchange, checked));
  }

  /** The stored content of an ERP document, checked against the server's digest. */
  getErpDocumentContent(id: string, version: number | null): Promise<ErpDocumentContent> {
    const path = erpDocumentPath(id, version);
    return this.send(path, { accept: '*/*', authenticated: true, redirect: 'manual' }).then(
      fetchErpDocument,
    );
  }
}

/** A feature's calls, built once per client on its call procedure. */
export type ErpApiCallSet<Calls extends object> = (client: ErpApiClient) => Calls;

export const callClashMessage = 'ERP API call set must add only new call names.';

/**
 * Adds a feature's calls to the one client object and returns it with their
 * types. The composition root does this once per feature; a name that
 * already exists is refused so no call silently replaces another.
 */
export function extendErpApiClient<Client extends ErpApiClient, Calls extends object>(
  client: Client,
  calls: ErpApiCallSet<Calls>,
): Client & Calls {
  const built = calls(client);
  const entries = Object.entries(built);
  for (const [name, call] of entries) {
    if (name in client || typeof call !== 'function') throw new TypeError(callClashMessage);
  }
  for (const [name, call] of entries) {
    Object.defineProperty(client, name, { value: call, enumerable: true });
  }
  return client as Client & Calls;
}
