// A stand-in for the window shell's script message handler, for tests of the
// bridge modules in a plain page.
export type FakeAnswer = (message: unknown) => Promise<unknown>;

export interface FakeShell {
  readonly posted: unknown[];
  /** Sends an event the way the shell does: channel number and JSON text. */
  emit(channel: unknown, payload: unknown): void;
  remove(): void;
}

export function installFakeShell(answer: FakeAnswer): FakeShell {
  const posted: unknown[] = [];
  Object.defineProperty(window, 'webkit', {
    configurable: true,
    value: {
      messageHandlers: {
        hallwerk: {
          postMessage(message: unknown): Promise<unknown> {
            posted.push(message);
            return answer(message);
          },
        },
      },
    },
  });
  return {
    posted,
    emit(channel, payload) {
      const target: unknown = Reflect.get(window, '__hallwerkNative');
      if (typeof target !== 'object' || target === null) throw new Error('no dispatcher');
      const dispatch: unknown = Reflect.get(target, 'dispatch');
      if (typeof dispatch !== 'function') throw new Error('no dispatch');
      Reflect.apply(dispatch, target, [channel, payload]);
    },
    remove() {
      Reflect.deleteProperty(window, 'webkit');
    },
  };
}

/** What WebKit rejects with when the shell answers a call with an error. */
export function nativeError(message: string): Error {
  return new Error(message);
}
