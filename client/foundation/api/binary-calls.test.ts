import { createHash } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { afterEach, describe, expect, it } from 'vitest';
import { archiveDocumentMessages, erpDocumentMessages } from './binary-calls';
import { binaryMessages } from './binary-body';
import { ErpApiClient } from './erp-api-client';
import { ErpApiContractError, ErpApiError, ErpApiNetworkError } from './errors';
import { identifierMessage } from './identifiers';
import { fetchAnswering, startLoopback, type Loopback } from './test-support/loopback';

const pdf = Buffer.from('%PDF-1.7\n' + 'x'.repeat(3000) + '\n%%EOF\n');
const sha = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');
const requestId = '5b0f3c1e-9d2a-4c7b-8e1f-2a3b4c5d6e7f';
const documentId = '0f8e7d6c-5b4a-4392-8170-6f5e4d3c2b1a';
const snapshotId = '1a2b3c4d-5e6f-4a0b-9c1d-2e3f4a5b6c7d';
const archiveRequest = {
  id: documentId,
  snapshotId,
  expectedSha256: sha(pdf),
  expectedByteLength: pdf.length,
};

type Answer = (request: IncomingMessage, response: ServerResponse) => void;
let server: Loopback | null = null;
afterEach(async () => {
  await server?.close();
  server = null;
});

async function clientFor(answer: Answer, requestTimeoutMs = 2000): Promise<ErpApiClient> {
  server = await startLoopback((request, response) => answer(request, response));
  const client = new ErpApiClient({ baseUrl: server.url, requestTimeoutMs });
  client.setAccessToken('T'.repeat(43));
  return client;
}

/** Without content-length Node sends the body chunked. */
const send =
  (status: number, headers: Record<string, string>, body: Buffer | string = ''): Answer =>
  (_request, response) =>
    response.writeHead(status, headers).end(body);

const pdfHeaders = { 'content-type': 'application/pdf' };
const envelopeBody = (code: string, id = requestId) =>
  JSON.stringify({ error: { code, message: 'Nicht gefunden.', requestId: id, details: [] } });

async function failure(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => {
      throw new Error('expected a failure');
    },
    (error: unknown) => error,
  );
}

describe('archive document bytes', () => {
  it('answers exactly the expected bytes, with and without content-length', async () => {
    for (const headers of [pdfHeaders, { ...pdfHeaders, 'content-length': String(pdf.length) }]) {
      const client = await clientFor(send(200, headers, pdf));
      const bytes = await client.getVovazDocumentBytes(archiveRequest);
      expect(Buffer.from(bytes).equals(pdf)).toBe(true);
      const seen = server?.seen[0];
      expect(seen?.url).toBe(
        `/api/v1/quendal-vovaz/documents/${documentId}/content?snapshotId=${snapshotId}`,
      );
      expect(seen?.headers.accept).toBe('application/pdf');
      expect(seen?.headers.authorization).toBe(`Bearer ${'T'.repeat(43)}`);
      await server?.close();
      server = null;
    }
  });

  const refusals: [string, Answer, string][] = [
    ['a redirect', send(302, { location: '/elsewhere' }), archiveDocumentMessages.redirect],
    [
      'a content-type with a parameter',
      send(200, { 'content-type': 'application/pdf; charset=binary' }, pdf),
      archiveDocumentMessages.response,
    ],
    [
      'another media type',
      send(200, { 'content-type': 'application/octet-stream' }, pdf),
      archiveDocumentMessages.response,
    ],
    ['status 203', send(203, pdfHeaders, pdf), archiveDocumentMessages.response],
    ['one byte short', send(200, pdfHeaders, pdf.subarray(1)), archiveDocumentMessages.length],
    [
      'one byte short, announced',
      send(200, { ...pdfHeaders, 'content-length': String(pdf.length - 1) }, pdf.subarray(1)),
      archiveDocumentMessages.length,
    ],
    [
      'one byte long',
      send(200, pdfHeaders, Buffer.concat([pdf, Buffer.from('x')])),
      binaryMessages.bounds,
    ],
    [
      'one byte long, announced',
      send(
        200,
        { ...pdfHeaders, 'content-length': String(pdf.length + 1) },
        Buffer.concat([pdf, Buffer.from('x')]),
      ),
      archiveDocumentMessages.length,
    ],
    [
      'other bytes of the same length',
      send(200, pdfHeaders, Buffer.from(pdf).fill(0x20, 100, 101)),
      archiveDocumentMessages.integrity,
    ],
    [
      'an error body of 65537 bytes',
      send(500, { 'content-type': 'application/json' }, ' '.repeat(65537)),
      binaryMessages.bounds,
    ],
    ['an error body that is no JSON', send(404, {}, 'Not Found'), binaryMessages.errorResponse],
    [
      'an error body that is no UTF-8',
      send(404, {}, Buffer.from([0x7b, 0xff, 0x7d])),
      binaryMessages.errorResponse,
    ],
    [
      'an error envelope whose requestId differs from x-request-id',
      send(
        404,
        { 'x-request-id': '6c1a4d2f-0e3b-4d8c-9f20-3b4c5d6e7f80' },
        envelopeBody('ROUTE_NOT_FOUND'),
      ),
      binaryMessages.errorResponse,
    ],
  ];
  it.each(refusals)('refuses %s', async (_name, answer, message) => {
    const client = await clientFor(answer);
    const error = await failure(client.getVovazDocumentBytes(archiveRequest));
    expect(error).toBeInstanceOf(ErpApiContractError);
    expect((error as Error).message).toBe(message);
  });

  it('answers a 404 with a valid envelope as an ErpApiError', async () => {
    const client = await clientFor(
      send(404, { 'x-request-id': requestId, 'retry-after': '7' }, envelopeBody('ROUTE_NOT_FOUND')),
    );
    const error = await failure(client.getVovazDocumentBytes(archiveRequest));
    expect(error).toBeInstanceOf(ErpApiError);
    expect(error).toMatchObject({
      status: 404,
      code: 'ROUTE_NOT_FOUND',
      message: 'Nicht gefunden.',
      requestId,
      retryAfterSeconds: 7,
    });
  });

  it('a connection reset mid-body is a network error', async () => {
    const client = await clientFor((_q, response) => {
      response.writeHead(200, { ...pdfHeaders, 'content-length': String(pdf.length) });
      response.write(pdf.subarray(0, 1000), () => response.socket?.resetAndDestroy());
    });
    await expect(client.getVovazDocumentBytes(archiveRequest)).rejects.toBeInstanceOf(
      ErpApiNetworkError,
    );
  });

  it('a body slower than the deadline is a network error', async () => {
    const client = await clientFor((_q, response) => {
      response.writeHead(200, pdfHeaders);
      let sent = 0;
      const timer = setInterval(() => {
        response.write(pdf.subarray(sent, sent + 10));
        sent += 10;
      }, 30);
      response.on('close', () => clearInterval(timer));
    }, 300);
    await expect(client.getVovazDocumentBytes(archiveRequest)).rejects.toBeInstanceOf(
      ErpApiNetworkError,
    );
  });

  it('refuses a malformed request at once and sends nothing', async () => {
    const client = await clientFor(send(200, pdfHeaders, pdf));
    const bad = [
      { ...archiveRequest, expectedSha256: archiveRequest.expectedSha256.toUpperCase() },
      { ...archiveRequest, expectedByteLength: 0 },
      { ...archiveRequest, expectedByteLength: 26214401 },
      { ...archiveRequest, id: documentId.toUpperCase() },
      { ...archiveRequest, extra: 1 },
      null,
    ];
    for (const request of bad) {
      expect(() => client.getVovazDocumentBytes(request as never)).toThrow(
        new TypeError(archiveDocumentMessages.request),
      );
    }
    expect(server?.seen).toEqual([]);
  });

  it('refuses a chunk that is not a byte array', async () => {
    const fetch = fetchAnswering(200, pdfHeaders, () => ['%PDF']);
    const client = new ErpApiClient({ baseUrl: 'https://x.example', fetch });
    await expect(
      client.getVovazDocumentBytes({ ...archiveRequest, expectedByteLength: 4 }),
    ).rejects.toThrow(binaryMessages.bounds);
  });
});

describe('ERP document content', () => {
  const doc = Buffer.from('Rechnung 2024-0042\n');
  const headersFor = (body: Buffer, extra: Record<string, string> = {}) => ({
    'content-type': 'text/plain',
    'x-content-sha256': sha(body),
    'content-disposition': "attachment; filename*=UTF-8''Rechnung.txt",
    ...extra,
  });

  it('answers bytes, media type, digest and the decoded file name', async () => {
    const client = await clientFor(
      send(
        200,
        headersFor(doc, {
          'content-type': 'application/pdf; charset=binary',
          'content-disposition': "attachment; filename*=UTF-8''Pr%C3%BCfbericht%20M%C3%A4rz.pdf",
        }),
        doc,
      ),
    );
    const content = await client.getErpDocumentContent(documentId, 3);
    expect(Buffer.from(content.bytes).equals(doc)).toBe(true);
    expect(content).toMatchObject({
      contentType: 'application/pdf',
      sha256: sha(doc),
      fileName: 'Prüfbericht März.pdf',
    });
    expect(server?.seen[0]?.url).toBe(`/api/v1/erp/documents/${documentId}/content?version=3`);
    expect(server?.seen[0]?.headers.accept).toBe('*/*');
  });

  it('answers an empty document when its digest matches', async () => {
    const empty = Buffer.alloc(0);
    const client = await clientFor(send(200, headersFor(empty), empty));
    const content = await client.getErpDocumentContent(documentId, null);
    expect(content.bytes.byteLength).toBe(0);
    expect(server?.seen[0]?.url).toBe(`/api/v1/erp/documents/${documentId}/content`);
  });

  const refusals: [string, Answer, string][] = [
    [
      'a redirect',
      send(307, { location: 'https://elsewhere.example/' }),
      erpDocumentMessages.redirect,
    ],
    [
      'a media type outside the five',
      send(200, headersFor(doc, { 'content-type': 'text/html' }), doc),
      erpDocumentMessages.response,
    ],
    [
      'no content-type',
      send(200, headersFor(doc, { 'content-type': '' }), doc),
      erpDocumentMessages.response,
    ],
    [
      'an upper-case digest header',
      send(200, headersFor(doc, { 'x-content-sha256': sha(doc).toUpperCase() }), doc),
      erpDocumentMessages.response,
    ],
    [
      'a plain file name only',
      send(200, headersFor(doc, { 'content-disposition': 'attachment; filename="a.txt"' }), doc),
      erpDocumentMessages.response,
    ],
    [
      'a file name with a broken escape',
      send(
        200,
        headersFor(doc, {
          'content-disposition': "attachment; filename*=UTF-8''Pr%C3%fcfung%2.pdf",
        }),
        doc,
      ),
      erpDocumentMessages.response,
    ],
    [
      'a file name that is no UTF-8',
      send(
        200,
        headersFor(doc, { 'content-disposition': "attachment; filename*=UTF-8''%FF.txt" }),
        doc,
      ),
      erpDocumentMessages.response,
    ],
    [
      'a digest of other bytes',
      send(200, headersFor(Buffer.from('other')), doc),
      erpDocumentMessages.integrity,
    ],
    ['status 206', send(206, headersFor(doc), doc), erpDocumentMessages.response],
    ['an error body of 65537 bytes', send(503, {}, 'x'.repeat(65537)), binaryMessages.bounds],
  ];
  it.each(refusals)('refuses %s', async (_name, answer, message) => {
    const client = await clientFor(answer);
    const error = await failure(client.getErpDocumentContent(documentId, null));
    expect(error).toBeInstanceOf(ErpApiContractError);
    expect((error as Error).message).toBe(message);
  });

  it('refuses an upper-case digest before reading the body', async () => {
    let pulled = 0;
    const fetch = fetchAnswering(
      200,
      headersFor(doc, { 'x-content-sha256': sha(doc).toUpperCase() }),
      function* () {
        pulled += 1;
        yield new Uint8Array(doc);
      },
    );
    const client = new ErpApiClient({ baseUrl: 'https://x.example', fetch });
    await expect(client.getErpDocumentContent(documentId, null)).rejects.toThrow(
      erpDocumentMessages.response,
    );
    expect(pulled).toBe(0);
  });

  it('refuses bad arguments at once and sends nothing', async () => {
    const client = await clientFor(send(200, headersFor(doc), doc));
    expect(() => client.getErpDocumentContent(documentId.toUpperCase(), null)).toThrow(
      identifierMessage,
    );
    for (const version of [0, 1001, 1.5, Number.NaN, '3', undefined]) {
      expect(() => client.getErpDocumentContent(documentId, version as number)).toThrow(
        new TypeError(erpDocumentMessages.version),
      );
    }
    expect(client.getErpDocumentContent(documentId, 1000)).toBeInstanceOf(Promise);
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(server?.seen.map((seen) => seen.url)).toEqual([
      `/api/v1/erp/documents/${documentId}/content?version=1000`,
    ]);
  });
});
