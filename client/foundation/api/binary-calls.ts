// The two calls that fetch file content: no redirects, bounded media type and
// size, and a SHA-256 digest that must match before any byte is answered.
import { Type } from '@sinclair/typebox';
import { closedObject, normalizeRecord } from '../contract';
import { digestWithin, readVovazBody, throwVovazDocumentError } from './binary-body';
import type { ErpApiExchange } from './exchange';
import { checkOperationsId } from './identifiers';
import { contractError, discardBody, isSuccessStatus } from './json-calls';

export const archiveDocumentMessages = {
  request: 'Invalid Quendal pilot document request.',
  redirect: 'ERP API PDF redirect was rejected.',
  response: 'ERP API PDF response violated the expected contract.',
  length: 'ERP API PDF length did not match.',
  integrity: 'ERP API PDF integrity check failed.',
} as const;

export const erpDocumentMessages = {
  version: 'ERP API document version violated the expected contract.',
  redirect: 'ERP API document redirect was rejected.',
  response: 'ERP API document response violated the expected contract.',
  integrity: 'ERP API document integrity check failed.',
} as const;

export const maxArchiveDocumentBytes = 26214400;
export const maxErpDocumentBytes = 8388608;

const archiveId = Type.String({
  minLength: 36,
  maxLength: 36,
  pattern: '^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$',
});
const sha256Text = Type.String({ minLength: 64, maxLength: 64, pattern: '^[0-9a-f]{64}$' });

const ArchiveDocumentRequest = Type.Object(
  {
    id: archiveId,
    snapshotId: archiveId,
    expectedSha256: sha256Text,
    expectedByteLength: Type.Integer({ minimum: 1, maximum: maxArchiveDocumentBytes }),
  },
  closedObject,
);

export interface ArchiveDocumentRequest {
  readonly id: string;
  readonly snapshotId: string;
  readonly expectedSha256: string;
  readonly expectedByteLength: number;
}

export const erpDocumentTypes = [
  'application/pdf',
  'image/png',
  'image/jpeg',
  'text/plain',
  'application/xml',
] as const;
export type ErpDocumentType = (typeof erpDocumentTypes)[number];

export interface ErpDocumentContent {
  readonly bytes: Uint8Array<ArrayBuffer>;
  readonly contentType: ErpDocumentType;
  readonly sha256: string;
  readonly fileName: string;
}

/** Manual redirects: a browser answers them as an opaque redirect, Node as the 3xx itself. */
function wasRedirected(response: Response): boolean {
  return (
    response.redirected ||
    response.type === 'opaqueredirect' ||
    (response.status >= 300 && response.status <= 399)
  );
}

/** The archive document request, checked and frozen; nothing is sent for anything else. */
export function normalizeArchiveDocumentRequest(
  request: unknown,
): Readonly<ArchiveDocumentRequest> {
  return normalizeRecord(
    request,
    ['id', 'snapshotId', 'expectedSha256', 'expectedByteLength'],
    ArchiveDocumentRequest,
    archiveDocumentMessages.request,
  );
}

export function archiveDocumentPath(request: unknown): {
  readonly path: string;
  readonly request: ArchiveDocumentRequest;
} {
  const checked = normalizeArchiveDocumentRequest(request);
  return {
    path: `/api/v1/quendal-vovaz/documents/${checked.id}/content?snapshotId=${checked.snapshotId}`,
    request: checked,
  };
}

export async function fetchArchiveDocument(
  exchange: ErpApiExchange,
  request: ArchiveDocumentRequest,
): Promise<Uint8Array<ArrayBuffer>> {
  const { response, correlationId } = exchange;
  try {
    if (wasRedirected(response)) {
      throw contractError(response, correlationId, archiveDocumentMessages.redirect);
    }
    if (!isSuccessStatus(response.status)) return await throwVovazDocumentError(exchange);
    if (response.status !== 200 || response.headers.get('content-type') !== 'application/pdf') {
      throw contractError(response, correlationId, archiveDocumentMessages.response);
    }
    const length = response.headers.get('content-length');
    if (
      length !== null &&
      (!/^\d+$/.test(length) || Number(length) !== request.expectedByteLength)
    ) {
      throw contractError(response, correlationId, archiveDocumentMessages.length);
    }
    const bytes = await readVovazBody(exchange, request.expectedByteLength);
    if (bytes.byteLength !== request.expectedByteLength) {
      throw contractError(response, correlationId, archiveDocumentMessages.length);
    }
    if ((await digestWithin(exchange, bytes)) !== request.expectedSha256) {
      throw contractError(response, correlationId, archiveDocumentMessages.integrity);
    }
    return bytes;
  } finally {
    discardBody(response);
    exchange.dispose();
  }
}

export function erpDocumentPath(id: unknown, version: unknown): string {
  const checkedId = checkOperationsId(id);
  if (
    version !== null &&
    !(Number.isSafeInteger(version) && (version as number) >= 1 && (version as number) <= 1000)
  ) {
    throw new TypeError(erpDocumentMessages.version);
  }
  const query = version === null ? '' : `?version=${version as number}`;
  return `/api/v1/erp/documents/${checkedId}/content${query}`;
}

const fileNameParameter = /filename\*=UTF-8''([^;]+)$/;
const digestText = /^[0-9a-f]{64}$/;

function isErpDocumentType(value: string): value is ErpDocumentType {
  return (erpDocumentTypes as readonly string[]).includes(value);
}

export async function fetchErpDocument(exchange: ErpApiExchange): Promise<ErpDocumentContent> {
  const { response, correlationId } = exchange;
  try {
    if (wasRedirected(response)) {
      throw contractError(response, correlationId, erpDocumentMessages.redirect);
    }
    if (!isSuccessStatus(response.status)) return await throwVovazDocumentError(exchange);
    const contentType = (response.headers.get('content-type') ?? '').split(';', 1)[0] ?? '';
    const sha256 = response.headers.get('x-content-sha256') ?? '';
    const encodedName = fileNameParameter.exec(
      response.headers.get('content-disposition') ?? '',
    )?.[1];
    if (
      response.status !== 200 ||
      !isErpDocumentType(contentType) ||
      !digestText.test(sha256) ||
      encodedName === undefined
    ) {
      throw contractError(response, correlationId, erpDocumentMessages.response);
    }
    const bytes = await readVovazBody(exchange, maxErpDocumentBytes);
    if ((await digestWithin(exchange, bytes)) !== sha256) {
      throw contractError(response, correlationId, erpDocumentMessages.integrity);
    }
    let fileName: string;
    try {
      fileName = decodeURIComponent(encodedName);
    } catch {
      throw contractError(response, correlationId, erpDocumentMessages.response);
    }
    return Object.freeze({ bytes, contentType, sha256, fileName });
  } finally {
    discardBody(response);
    exchange.dispose();
  }
}
