// Real HTTP servers on 127.0.0.1 for the client's tests: one built on Node's
// http module, and one that writes raw bytes for answers http refuses to make.
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import { createServer as createRawServer, type Socket } from 'node:net';
import type { AddressInfo } from 'node:net';

export interface SeenRequest {
  readonly method: string;
  readonly url: string;
  readonly headers: IncomingMessage['headers'];
  readonly body: string;
}

export interface Loopback {
  readonly url: string;
  readonly seen: SeenRequest[];
  close(): Promise<void>;
}

export type Handler = (request: IncomingMessage, response: ServerResponse, body: string) => void;

export async function startLoopback(handler: Handler): Promise<Loopback> {
  const seen: SeenRequest[] = [];
  const server = createServer((request, response) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      seen.push({
        method: request.method ?? '',
        url: request.url ?? '',
        headers: request.headers,
        body,
      });
      handler(request, response, body);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    seen,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** Answers every request with the given bytes, then closes the connection. */
export async function startRawLoopback(answer: string | Buffer): Promise<Loopback> {
  const sockets = new Set<Socket>();
  const server = createRawServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.once('data', () => socket.end(answer));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    seen: [],
    close: () =>
      new Promise((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}

/** A fetch that answers with a stream of the given chunks (what no real server can send). */
export function fetchAnswering(
  status: number,
  headers: Record<string, string>,
  chunks: () => Iterable<unknown>,
): (input: string, init: RequestInit) => Promise<Response> {
  return () => {
    const iterator = chunks()[Symbol.iterator]();
    // No read-ahead: a chunk is produced only when the client reads.
    const body = new ReadableStream<Uint8Array>(
      {
        pull(controller) {
          const next = iterator.next();
          if (next.done === true) controller.close();
          else controller.enqueue(next.value as Uint8Array);
        },
      },
      { highWaterMark: 0 },
    );
    if (status !== 204) return Promise.resolve(new Response(body, { status, headers }));
    // Response refuses a body for 204; give the stream to the reader all the same.
    const response = new Response(null, { status, headers });
    Object.defineProperty(response, 'body', { value: body });
    return Promise.resolve(response);
  };
}
