// A stand-in for the native update client adapter: scripted answers, calls
// recorded in order, and steps a test can hold open or fail.
import type { NativeCandidate, NativeUpdateAdapter } from './update-port';

export type NativeCall = 'check' | 'download' | 'install' | 'close' | 'relaunch';

export interface Deferred<T = void> {
  readonly promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

export function deferred<T = void>(): Deferred<T> {
  let resolve: (value: T) => void = () => undefined;
  let reject: (error: unknown) => void = () => undefined;
  const promise = new Promise<T>((settle, fail) => {
    resolve = settle;
    reject = fail;
  });
  return { promise, resolve, reject };
}

export interface Offer {
  readonly currentVersion?: unknown;
  readonly version?: unknown;
  readonly body?: unknown;
}

/** A step in place of a call's default: gets the download's event sink. */
export type Step = (emit: (event: unknown) => void) => Promise<void>;

/** The events of a download of `size` bytes in `chunks` pieces. */
export function downloadEvents(size: number, chunks = 2): unknown[] {
  const events: unknown[] = [{ event: 'Started', data: { contentLength: size } }];
  let left = size;
  for (let index = chunks; index > 0; index -= 1) {
    const chunk = Math.ceil(left / index);
    events.push({ event: 'Progress', data: { chunkLength: chunk } });
    left -= chunk;
  }
  events.push({ event: 'Finished' });
  return events;
}

export class StandInNative {
  readonly calls: NativeCall[] = [];
  /** The next check's answer; null offers nothing. */
  offer: Offer | null = { currentVersion: '0.1.7', version: '0.1.8', body: 'Neue Funktionen.' };
  /** What every download sends unless a step says otherwise. */
  events: unknown[] = downloadEvents(3072);
  /** Whether the default relaunch returns (it fails with a restart message otherwise). */
  relaunchReturns = false;
  readonly #steps = new Map<NativeCall, Step[]>();

  /** Replaces the next `call` with `step`. */
  next(call: NativeCall, step: Step): void {
    const queue = this.#steps.get(call) ?? [];
    queue.push(step);
    this.#steps.set(call, queue);
  }

  /** The next `call` fails with `failure`. */
  fail(call: NativeCall, failure: unknown): void {
    this.next(call, () => Promise.reject(failure));
  }

  /** The next `call` waits for the answer's settlement; download events go first. */
  hold(call: NativeCall, events: readonly unknown[] = []): Deferred {
    const gate = deferred();
    this.next(call, async (emit) => {
      for (const event of events) emit(event);
      await gate.promise;
    });
    return gate;
  }

  count(call: NativeCall): number {
    return this.calls.filter((entry) => entry === call).length;
  }

  #run(call: NativeCall, emit: (event: unknown) => void, fallback: Step): Promise<void> {
    this.calls.push(call);
    const step = this.#steps.get(call)?.shift() ?? fallback;
    return step(emit);
  }

  readonly adapter: NativeUpdateAdapter = {
    // Steps of a check only delay or fail it; it answers the offer of the moment.
    check: async () => {
      await this.#run(
        'check',
        () => undefined,
        () => Promise.resolve(),
      );
      return this.offer === null ? null : this.#candidate(this.offer);
    },
    relaunch: () =>
      this.#run(
        'relaunch',
        () => undefined,
        () =>
          this.relaunchReturns
            ? Promise.resolve()
            : Promise.reject(new Error('restart failed: Permission denied')),
      ),
  };

  #candidate(offer: Offer): NativeCandidate {
    const noEvents = () => undefined;
    return {
      currentVersion: offer.currentVersion,
      version: offer.version,
      body: offer.body,
      download: (onEvent) =>
        this.#run('download', onEvent, async (emit) => {
          for (const event of this.events) emit(event);
        }),
      install: () => this.#run('install', noEvents, () => Promise.resolve()),
      close: () => this.#run('close', noEvents, () => Promise.resolve()),
    };
  }
}
