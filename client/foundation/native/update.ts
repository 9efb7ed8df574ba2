// The update service client: check, download (with progress events) and
// install, and the release of the native candidate. Values the update
// service reports are passed on unchecked; the update port validates them.
import { invoke, NativeBridgeError, openEventChannel } from './core';

export const updateMessages = {
  invalidCandidate: 'native update service answered an invalid value for the candidate',
} as const;

/**
 * An event of a download, as the update service sends it:
 * `{ event: 'Started', data: { contentLength?: number | null } }`,
 * `{ event: 'Progress', data: { chunkLength: number } }` or
 * `{ event: 'Finished' }`. Delivered unchecked.
 */
export type DownloadEventSink = (event: unknown) => void;

export interface NativeUpdate {
  readonly currentVersion: unknown;
  readonly version: unknown;
  readonly body: unknown;
  /** Downloads the package; events reach `onEvent` until the promise settles. */
  download(onEvent: DownloadEventSink, options: { readonly timeout: number }): Promise<void>;
  install(): Promise<void>;
  /** Releases the native candidate and its downloaded bytes. */
  close(): Promise<void>;
}

function field(value: object, name: string): unknown {
  return Object.hasOwn(value, name) ? Reflect.get(value, name) : undefined;
}

function candidate(rid: number, answer: object): NativeUpdate {
  return Object.freeze({
    currentVersion: field(answer, 'currentVersion'),
    version: field(answer, 'version'),
    body: field(answer, 'body'),
    async download(onEvent: DownloadEventSink, options: { readonly timeout: number }) {
      const channel = openEventChannel(onEvent);
      try {
        await invoke('updater.download', { rid, onEvent: channel.id, timeout: options.timeout });
      } finally {
        channel.close();
      }
    },
    async install() {
      await invoke('updater.install', { rid });
    },
    async close() {
      await invoke('resources.close', { rid });
    },
  });
}

/** Asks for a newer version; null when none is offered. */
export async function check(options: { readonly timeout: number }): Promise<NativeUpdate | null> {
  const answer = await invoke('updater.check', { timeout: options.timeout });
  if (answer === null) return null;
  if (typeof answer !== 'object') throw new NativeBridgeError(updateMessages.invalidCandidate);
  const rid = field(answer, 'rid');
  if (typeof rid !== 'number' || !Number.isSafeInteger(rid) || rid < 0) {
    throw new NativeBridgeError(updateMessages.invalidCandidate);
  }
  return candidate(rid, answer);
}
