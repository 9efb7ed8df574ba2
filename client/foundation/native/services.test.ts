// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bridgeMessages, NativeBridgeError } from './core';
import { relaunch } from './process';
import { check, updateMessages } from './update';
import { getVersion, versionMessages } from './version';
import { installFakeShell, nativeError, type FakeShell } from './test-support';

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.remove();
  shell = null;
});

const unavailable = 'update service not available in this build';

describe('version service', () => {
  it('answers the version text', async () => {
    shell = installFakeShell(() => Promise.resolve('0.1.7'));
    await expect(getVersion()).resolves.toBe('0.1.7');
    expect(shell.posted).toEqual([{ command: 'app.version' }]);
  });

  it('refuses an answer that is not a text', async () => {
    shell = installFakeShell(() => Promise.resolve(17));
    await expect(getVersion()).rejects.toThrow(versionMessages.invalidAnswer);
  });

  it('fails outside the shell', async () => {
    await expect(getVersion()).rejects.toThrow(bridgeMessages.outsideShell);
  });
});

describe('process service', () => {
  it('asks for a restart and reports its failure', async () => {
    shell = installFakeShell(() => Promise.reject(nativeError('restart failed: no such file')));
    await expect(relaunch()).rejects.toThrow('restart failed: no such file');
    expect(shell.posted).toEqual([{ command: 'process.restart' }]);
  });
});

describe('update service', () => {
  it('answers null when no newer version is offered', async () => {
    shell = installFakeShell(() => Promise.resolve(null));
    await expect(check({ timeout: 15000 })).resolves.toBeNull();
    expect(shell.posted).toEqual([{ command: 'updater.check', args: { timeout: 15000 } }]);
  });

  it('passes the native error of a check through', async () => {
    shell = installFakeShell(() => Promise.reject(nativeError(unavailable)));
    const failure = await check({ timeout: 15000 }).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(NativeBridgeError);
    expect((failure as Error).message).toBe(unavailable);
  });

  it.each([
    ['a number', 5],
    ['no rid', { version: '1.0.0' }],
    ['a negative rid', { rid: -1 }],
    ['a fractional rid', { rid: 1.5 }],
    ['a text rid', { rid: '1' }],
  ])('refuses a candidate with %s', async (_name, answer) => {
    shell = installFakeShell(() => Promise.resolve(answer));
    await expect(check({ timeout: 15000 })).rejects.toThrow(updateMessages.invalidCandidate);
  });

  it('downloads with an event channel, installs and closes by resource id', async () => {
    let events: FakeShell['emit'] = () => undefined;
    shell = installFakeShell((message) => {
      const { command, args } = message as { command: string; args: Record<string, unknown> };
      if (command === 'updater.check') {
        return Promise.resolve({ rid: 4, currentVersion: '0.1.7', version: '0.2.0', body: 'Neu' });
      }
      if (command === 'updater.download') {
        events(args.onEvent, JSON.stringify({ event: 'Started', data: { contentLength: 3 } }));
        events(args.onEvent, JSON.stringify({ event: 'Progress', data: { chunkLength: 3 } }));
        events(args.onEvent, JSON.stringify({ event: 'Finished' }));
      }
      return Promise.resolve(null);
    });
    events = shell.emit;
    const update = await check({ timeout: 15000 });
    expect(update).not.toBeNull();
    expect(update?.currentVersion).toBe('0.1.7');
    expect(update?.version).toBe('0.2.0');
    expect(update?.body).toBe('Neu');

    const sink = vi.fn();
    await update?.download(sink, { timeout: 120000 });
    expect(sink.mock.calls).toEqual([
      [{ event: 'Started', data: { contentLength: 3 } }],
      [{ event: 'Progress', data: { chunkLength: 3 } }],
      [{ event: 'Finished' }],
    ]);
    const download = shell.posted[1] as { args: { onEvent: number } };
    expect(shell.posted[1]).toEqual({
      command: 'updater.download',
      args: { rid: 4, onEvent: download.args.onEvent, timeout: 120000 },
    });
    // The channel is closed once the download settled.
    shell.emit(download.args.onEvent, JSON.stringify({ event: 'Finished' }));
    expect(sink).toHaveBeenCalledTimes(3);

    await update?.install();
    await update?.close();
    expect(shell.posted.slice(2)).toEqual([
      { command: 'updater.install', args: { rid: 4 } },
      { command: 'resources.close', args: { rid: 4 } },
    ]);
  });

  it('closes the event channel when the download fails', async () => {
    let channel = 0;
    shell = installFakeShell((message) => {
      const { command, args } = message as { command: string; args: { onEvent: number } };
      if (command === 'updater.check') return Promise.resolve({ rid: 1 });
      channel = args.onEvent;
      return Promise.reject(nativeError('download failed'));
    });
    const update = await check({ timeout: 15000 });
    const sink = vi.fn();
    await expect(update?.download(sink, { timeout: 120000 })).rejects.toThrow('download failed');
    shell.emit(channel, JSON.stringify({ event: 'Finished' }));
    expect(sink).not.toHaveBeenCalled();
  });
});
