// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { bridgeMessages, invoke, isInsideShell, NativeBridgeError, openEventChannel } from './core';
import { installFakeShell, nativeError, type FakeShell } from './test-support';

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.remove();
  shell = null;
});

describe('outside the window shell', () => {
  it('is not inside the shell and refuses every call with the bridge message', async () => {
    expect(isInsideShell()).toBe(false);
    const failure = await invoke('app.version').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(NativeBridgeError);
    expect((failure as Error).message).toBe(bridgeMessages.outsideShell);
  });

  it.each([
    ['webkit without handlers', {}],
    ['another handler', { messageHandlers: { other: { postMessage: () => Promise.resolve(1) } } }],
    ['handler without postMessage', { messageHandlers: { hallwerk: {} } }],
    ['null webkit', null],
  ])('treats %s as outside', (_name, webkit) => {
    Object.defineProperty(window, 'webkit', { configurable: true, value: webkit });
    try {
      expect(isInsideShell()).toBe(false);
    } finally {
      Reflect.deleteProperty(window, 'webkit');
    }
  });
});

describe('invoke', () => {
  it('posts the command with its arguments and resolves with the answer', async () => {
    shell = installFakeShell(() => Promise.resolve({ ok: true }));
    expect(isInsideShell()).toBe(true);
    await expect(invoke('updater.install', { rid: 3 })).resolves.toEqual({ ok: true });
    await expect(invoke('app.version')).resolves.toEqual({ ok: true });
    expect(shell.posted).toEqual([
      { command: 'updater.install', args: { rid: 3 } },
      { command: 'app.version' },
    ]);
  });

  it('passes a null answer through', async () => {
    shell = installFakeShell(() => Promise.resolve(null));
    await expect(invoke('resources.close', { rid: 1 })).resolves.toBeNull();
  });

  it.each([
    [
      'an Error',
      nativeError("command not allowed by the window's capability"),
      "command not allowed by the window's capability",
    ],
    ['a text', 'unknown command', 'unknown command'],
    ['an object', { code: 1 }, bridgeMessages.unreadableError],
  ])(
    'passes the native refusal through when rejected with %s',
    async (_name, rejection, message) => {
      shell = installFakeShell(() => Promise.reject(rejection));
      const failure = await invoke('process.exit').catch((error: unknown) => error);
      expect(failure).toBeInstanceOf(NativeBridgeError);
      expect((failure as Error).message).toBe(message);
    },
  );

  it.each([
    [
      'a coded failure',
      'hallwerk-error:{"message":"update signature does not match the signed content","code":"UNTRUSTED_ARTIFACT"}',
      'update signature does not match the signed content',
      'UNTRUSTED_ARTIFACT',
    ],
    ['a plain failure', 'unknown command', 'unknown command', undefined],
    ['a broken envelope', 'hallwerk-error:{"message":', 'hallwerk-error:{"message":', undefined],
    [
      'an envelope without a code',
      'hallwerk-error:{"message":"x"}',
      'hallwerk-error:{"message":"x"}',
      undefined,
    ],
    [
      'an envelope with a code of another form',
      'hallwerk-error:{"message":"x","code":"network"}',
      'hallwerk-error:{"message":"x","code":"network"}',
      undefined,
    ],
  ])('takes %s apart into message and code', async (_name, text, message, code) => {
    shell = installFakeShell(() => Promise.reject(nativeError(text)));
    const failure = await invoke('updater.check', { timeout: 15000 }).catch(
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(NativeBridgeError);
    expect((failure as NativeBridgeError).message).toBe(message);
    expect((failure as NativeBridgeError).code).toBe(code);
    expect(Object.hasOwn(failure as object, 'code')).toBe(true);
  });

  it('turns a handler that throws at once into a rejection', async () => {
    shell = installFakeShell(() => {
      throw new TypeError('DataCloneError');
    });
    await expect(invoke('app.version')).rejects.toThrow('DataCloneError');
  });

  it('treats a call that got no answer as failed', async () => {
    shell = installFakeShell(() => Promise.resolve(undefined));
    await expect(invoke('app.version')).rejects.toThrow(bridgeMessages.noAnswer);
  });
});

describe('event channels', () => {
  it('delivers events in order to the channel they were sent to', () => {
    shell = installFakeShell(() => Promise.resolve(null));
    const first = vi.fn();
    const second = vi.fn();
    const a = openEventChannel(first);
    const b = openEventChannel(second);
    expect(a.id).not.toBe(b.id);
    shell.emit(a.id, JSON.stringify({ event: 'Started', data: { contentLength: 4 } }));
    shell.emit(b.id, JSON.stringify({ event: 'Finished' }));
    shell.emit(a.id, JSON.stringify({ event: 'Progress', data: { chunkLength: 4 } }));
    expect(first.mock.calls).toEqual([
      [{ event: 'Started', data: { contentLength: 4 } }],
      [{ event: 'Progress', data: { chunkLength: 4 } }],
    ]);
    expect(second.mock.calls).toEqual([[{ event: 'Finished' }]]);
  });

  it('drops events of closed or unknown channels and unreadable payloads', () => {
    shell = installFakeShell(() => Promise.resolve(null));
    const listener = vi.fn();
    const channel = openEventChannel(listener);
    shell.emit(channel.id, '{not json');
    shell.emit(String(channel.id), '{}');
    shell.emit(channel.id, { event: 'Finished' });
    shell.emit(channel.id + 1000, '{}');
    channel.close();
    shell.emit(channel.id, JSON.stringify({ event: 'Finished' }));
    expect(listener).not.toHaveBeenCalled();
  });

  it('keeps delivering after a listener throws', () => {
    shell = installFakeShell(() => Promise.resolve(null));
    const listener = vi.fn(() => {
      throw new Error('listener failed');
    });
    const channel = openEventChannel(listener);
    shell.emit(channel.id, '1');
    shell.emit(channel.id, '2');
    expect(listener).toHaveBeenCalledTimes(2);
  });

  it('cannot have its dispatcher replaced by page code', () => {
    openEventChannel(() => undefined);
    const dispatcher: unknown = Reflect.get(window, '__hallwerkNative');
    expect(Reflect.set(window, '__hallwerkNative', { dispatch: () => undefined })).toBe(false);
    expect(Reflect.defineProperty(window, '__hallwerkNative', { value: {} })).toBe(false);
    expect(Reflect.deleteProperty(window, '__hallwerkNative')).toBe(false);
    expect(Reflect.get(window, '__hallwerkNative')).toBe(dispatcher);
  });
});
