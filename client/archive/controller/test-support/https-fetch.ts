// A fetch function over node:https that trusts one given certificate, so the
// client's tests speak real TLS to the test server without turning off
// certificate checks for the whole process.
import { request } from 'node:https';
import { Readable } from 'node:stream';
import type { FetchFunction } from '../../../foundation/api';

export function httpsFetch(ca: Buffer): FetchFunction {
  return (input, init) =>
    new Promise<Response>((resolve, reject) => {
      const headers = new Headers(init.headers);
      const outgoing = request(
        input,
        {
          method: init.method ?? 'GET',
          headers: Object.fromEntries(headers.entries()),
          ca,
          ...(init.signal === null || init.signal === undefined ? {} : { signal: init.signal }),
        },
        (incoming) => {
          const answerHeaders = new Headers();
          for (const [name, value] of Object.entries(incoming.headers)) {
            if (typeof value === 'string') answerHeaders.set(name, value);
            else if (Array.isArray(value))
              for (const item of value) answerHeaders.append(name, item);
          }
          const status = incoming.statusCode ?? 500;
          const body =
            status === 204 || status === 304 || init.method === 'HEAD'
              ? null
              : (Readable.toWeb(incoming) as ReadableStream<Uint8Array>);
          if (body === null) incoming.resume();
          resolve(new Response(body, { status, headers: answerHeaders }));
        },
      );
      outgoing.on('error', reject);
      if (typeof init.body === 'string') outgoing.write(init.body);
      outgoing.end();
    });
}
