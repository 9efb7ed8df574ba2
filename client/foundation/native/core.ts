// The native bridge core: whether the page runs inside the window shell,
// calls to the shell's native commands and delivery of native events. Loaded
// on demand, so that a page in an ordinary browser touches none of this until
// it first asks.

/**
 * The error of every failed native call; `message` is the native side's text
 * and `code` the failure class it named (for example `UNTRUSTED_ARTIFACT`),
 * when it named one.
 */
export class NativeBridgeError extends Error {
  override readonly name = 'NativeBridgeError';
  readonly code: string | undefined;

  constructor(message: string, code?: string) {
    super(message);
    this.code = code;
  }
}

export const bridgeMessages = {
  outsideShell:
    'native bridge not available: the page does not run inside the Hallwerk window shell',
  noAnswer: 'native bridge received no answer',
  unreadableError: 'native call failed without a message',
} as const;

/** The channel name under which the shell receives calls. */
const handlerName = 'hallwerk';
/** The global through which the shell delivers events (never replaced). */
const dispatcherName = '__hallwerkNative';

interface ScriptMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

function messageHandler(): ScriptMessageHandler | null {
  if (typeof window === 'undefined') return null;
  const webkit: unknown = Reflect.get(window, 'webkit');
  if (typeof webkit !== 'object' || webkit === null) return null;
  const handlers: unknown = Reflect.get(webkit, 'messageHandlers');
  if (typeof handlers !== 'object' || handlers === null) return null;
  const handler: unknown = Reflect.get(handlers, handlerName);
  if (typeof handler !== 'object' || handler === null) return null;
  return typeof Reflect.get(handler, 'postMessage') === 'function'
    ? (handler as ScriptMessageHandler)
    : null;
}

/** True when the page runs inside the window shell. */
export function isInsideShell(): boolean {
  return messageHandler() !== null;
}

function messageOf(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return bridgeMessages.unreadableError;
}

// The WebView carries only a message text, so the shell sends a failure with
// a class as this prefix and the JSON object {"message", "code"}.
const codedPrefix = 'hallwerk-error:';
const codePattern = /^[A-Z][A-Z_]{0,63}$/;

function nativeError(error: unknown): NativeBridgeError {
  const text = messageOf(error);
  if (text.startsWith(codedPrefix)) {
    let coded: unknown;
    try {
      coded = JSON.parse(text.slice(codedPrefix.length));
    } catch {
      coded = null;
    }
    if (typeof coded === 'object' && coded !== null) {
      const message: unknown = Reflect.get(coded, 'message');
      const code: unknown = Reflect.get(coded, 'code');
      if (typeof message === 'string' && typeof code === 'string' && codePattern.test(code)) {
        return new NativeBridgeError(message, code);
      }
    }
  }
  return new NativeBridgeError(text);
}

/**
 * Runs one native command. Resolves with the command's JSON answer; rejects
 * with a NativeBridgeError carrying the native side's message (refused
 * commands, invalid arguments, service failures) or, outside the shell,
 * `bridgeMessages.outsideShell`.
 */
export async function invoke(
  command: string,
  args?: Readonly<Record<string, unknown>>,
): Promise<unknown> {
  const handler = messageHandler();
  if (handler === null) throw new NativeBridgeError(bridgeMessages.outsideShell);
  let answer: unknown;
  try {
    answer = await handler.postMessage(args === undefined ? { command } : { command, args });
  } catch (error) {
    throw nativeError(error);
  }
  // The shell answers every call; an absent answer means the call got lost.
  if (answer === undefined) throw new NativeBridgeError(bridgeMessages.noAnswer);
  return answer;
}

export interface EventChannel {
  /** The number to hand to a native command that sends events. */
  readonly id: number;
  /** Stops delivery; events that arrive later are dropped. */
  close(): void;
}

type EventListener = (event: unknown) => void;

const listeners = new Map<number, EventListener>();
let lastChannel = 0;

// The shell calls dispatch(channel, payload) with the payload as JSON text.
function dispatch(channel: unknown, payload: unknown): void {
  if (typeof channel !== 'number' || typeof payload !== 'string') return;
  const listener = listeners.get(channel);
  if (listener === undefined) return;
  let event: unknown;
  try {
    event = JSON.parse(payload);
  } catch {
    return;
  }
  try {
    listener(event);
  } catch {
    // A failing listener must not stop later events.
  }
}

function installDispatcher(): void {
  if (typeof window === 'undefined' || Object.hasOwn(window, dispatcherName)) return;
  Object.defineProperty(window, dispatcherName, {
    value: Object.freeze({ dispatch }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
}

/** Opens a channel on which native events reach `listener`, in order. */
export function openEventChannel(listener: EventListener): EventChannel {
  installDispatcher();
  lastChannel += 1;
  const id = lastChannel;
  listeners.set(id, listener);
  return Object.freeze({
    id,
    close: () => {
      listeners.delete(id);
    },
  });
}
