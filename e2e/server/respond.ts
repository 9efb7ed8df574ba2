// Turns a reply into bytes on the wire: request id, correlation echo, CORS,
// the contract check of every body, and the scripted transport faults.
import type { ServerResponse } from 'node:http';
import type { Socket } from 'node:net';
import { TLSSocket } from 'node:tls';
import { isErrorEnvelope } from '../../client/foundation/api';
import type { ScriptedFault } from './faults';
import { codeForStatus, type Reply } from './replies';

export interface ContractFault {
  readonly method: string;
  readonly path: string;
  readonly status: number;
  readonly reason: string;
}

export interface Wire {
  readonly status: number;
  readonly headers: Record<string, string>;
  readonly body: Buffer;
  /** The reply's own pacing of its body; a scripted slow body takes precedence. */
  readonly pace?: { readonly chunkBytes: number; readonly intervalMs: number };
}

const jsonType = { 'content-type': 'application/json' };

/** The reply as status, headers and bytes; a body that fails its guard becomes a 500. */
export function materialize(
  reply: Reply,
  requestId: string,
  onContractFault: (reason: string, status: number) => void,
): Wire {
  const headers = { ...reply.headers };
  switch (reply.kind) {
    case 'empty':
      return { status: reply.status, headers, body: Buffer.alloc(0) };
    case 'bytes':
      return {
        status: reply.status,
        headers,
        body: reply.body,
        ...(reply.pace === undefined ? {} : { pace: reply.pace }),
      };
    case 'json':
      if (!reply.guard(reply.body)) {
        onContractFault(`the ${reply.status} body failed its contract guard`, reply.status);
        return internalError(requestId);
      }
      return {
        status: reply.status,
        headers: { ...jsonType, ...headers },
        body: Buffer.from(JSON.stringify(reply.body)),
      };
    case 'error': {
      const envelope = {
        error: {
          code: reply.code,
          message: reply.message,
          requestId,
          details: reply.details ?? [],
        },
      };
      if (!isErrorEnvelope(envelope)) {
        onContractFault(
          `the ${reply.status} error envelope failed its contract guard`,
          reply.status,
        );
        return internalError(requestId);
      }
      return {
        status: reply.status,
        headers: { ...jsonType, ...headers },
        body: Buffer.from(JSON.stringify(envelope)),
      };
    }
  }
}

export function internalError(requestId: string): Wire {
  const envelope = {
    error: {
      code: 'INTERNAL_ERROR',
      message: 'The test server refused to send a body that breaks its contract.',
      requestId,
      details: [],
    },
  };
  return { status: 500, headers: { ...jsonType }, body: Buffer.from(JSON.stringify(envelope)) };
}

/** The answer a fault puts in place of the route's, or null when the route answers. */
export function faultReply(fault: ScriptedFault): Reply | null {
  if (fault.body !== undefined) {
    const body = typeof fault.body === 'string' ? Buffer.from(fault.body) : fault.body;
    return { kind: 'bytes', status: fault.status ?? 200, body };
  }
  if (fault.error !== undefined) {
    const status = fault.status ?? 500;
    return {
      kind: 'error',
      status,
      code: fault.error.code,
      message: fault.error.message ?? `Scripted ${fault.error.code}.`,
      ...(fault.error.details === undefined ? {} : { details: fault.error.details }),
    };
  }
  if (fault.status !== undefined && fault.status >= 400) {
    const code = codeForStatus(fault.status);
    return { kind: 'error', status: fault.status, code, message: `Scripted ${code}.` };
  }
  return null;
}

export interface Timers {
  sleep(ms: number): Promise<void>;
}

/** Writes the answer, applying the transport part of a fault. */
/**
 * Ends a connection abruptly. A plain TCP socket is reset; Node cannot reset
 * the TCP handle under a TLS socket, so that one is destroyed without a
 * close_notify, which the client sees as the same dropped connection.
 */
export function dropConnection(socket: Socket | null): void {
  if (socket === null || socket.destroyed) return;
  if (socket instanceof TLSSocket) socket.destroy();
  else socket.resetAndDestroy();
}

export async function writeWire(
  response: ServerResponse,
  wire: Wire,
  fault: ScriptedFault | null,
  timers: Timers,
): Promise<void> {
  const headers: Record<string, string> = {
    'content-length': String(wire.body.length),
    ...wire.headers,
  };
  if (wire.status === 204 || wire.status === 304) delete headers['content-length'];
  response.writeHead(wire.status, headers);
  const socket = response.socket;
  if (fault?.reset === 'mid-body') {
    response.write(wire.body.subarray(0, Math.floor(wire.body.length / 2)), () =>
      dropConnection(socket),
    );
    return;
  }
  const limit = fault?.truncateAfterBytes;
  const body = limit === undefined ? wire.body : wire.body.subarray(0, limit);
  const slowBody = fault?.slowBody ?? wire.pace;
  if (slowBody !== undefined) {
    const { chunkBytes, intervalMs } = slowBody;
    for (let offset = 0; offset < body.length; offset += Math.max(1, chunkBytes)) {
      if (response.socket === null || response.socket.destroyed) return;
      response.write(body.subarray(offset, offset + Math.max(1, chunkBytes)));
      await timers.sleep(intervalMs);
    }
  } else if (body.length > 0) {
    response.write(body);
  }
  if (limit !== undefined) {
    // Flush what was written, then close the connection short of the announced length.
    socket?.end();
    return;
  }
  response.end();
}
