// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeShell, nativeError, type FakeShell } from '../native/test-support';
import {
  createNativeUpdateAdapter,
  createNativeVersionSource,
  shellBridgeLoaders,
  type BridgeLoaders,
} from './native-adapter';
import { updateError } from './update-error';
import { createUpdatePort } from './update-port';

let shell: FakeShell | null = null;
afterEach(() => {
  shell?.remove();
  shell = null;
});

const failure = (promise: Promise<unknown>) =>
  promise.then(
    () => null,
    (error: unknown) => error,
  );

const allow = { allows: () => true };

interface Posted {
  readonly command: string;
  readonly args?: Record<string, unknown>;
}

/** A shell that offers 0.1.8 and sends a short download. */
function releaseShell(answers: Partial<Record<string, () => Promise<unknown>>> = {}): FakeShell {
  const installed = installFakeShell((message) => {
    const { command, args } = message as Posted;
    const answer = answers[command];
    if (answer !== undefined) return answer();
    if (command === 'updater.check') {
      return Promise.resolve({ rid: 9, currentVersion: '0.1.7', version: '0.1.8', body: 'Neu' });
    }
    if (command === 'updater.download') {
      for (const event of [
        { event: 'Started', data: { contentLength: 2 } },
        { event: 'Progress', data: { chunkLength: 2 } },
        { event: 'Finished' },
      ]) {
        installed.emit(args?.onEvent, JSON.stringify(event));
      }
    }
    if (command === 'app.version') return Promise.resolve('0.1.7');
    return Promise.resolve(null);
  });
  return installed;
}

describe('outside the window shell', () => {
  it('answers UNAVAILABLE for every operation and the version', async () => {
    const port = createUpdatePort({ adapter: createNativeUpdateAdapter(allow), guard: allow });
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
    expect(await failure(createNativeVersionSource().getCurrentVersion())).toBe(
      updateError('UNAVAILABLE'),
    );
    expect(await failure(createNativeUpdateAdapter(allow).relaunch())).toBe(
      updateError('UNAVAILABLE'),
    );
  });

  it('answers UNAVAILABLE when a bridge module cannot be loaded', async () => {
    shell = releaseShell();
    const broken: BridgeLoaders = {
      ...shellBridgeLoaders,
      update: () => Promise.reject(new TypeError('Failed to fetch dynamically imported module')),
      version: () => Promise.reject(new TypeError('Failed to fetch dynamically imported module')),
    };
    const port = createUpdatePort({
      adapter: createNativeUpdateAdapter(allow, broken),
      guard: allow,
    });
    expect(await failure(port.check())).toBe(updateError('UNAVAILABLE'));
    expect(await failure(createNativeVersionSource(broken).getCurrentVersion())).toBe(
      updateError('UNAVAILABLE'),
    );
    expect(shell.posted).toEqual([]);
  });
});

describe('inside the window shell', () => {
  it('checks with 15000 ms, downloads with 120000 ms, installs and restarts', async () => {
    shell = releaseShell();
    const actions: string[] = [];
    const guard = {
      allows: (action: string) => {
        actions.push(action);
        return true;
      },
    };
    const port = createUpdatePort({ adapter: createNativeUpdateAdapter(guard), guard });
    const candidate = await port.check();
    expect(candidate).toMatchObject({ currentVersion: '0.1.7', version: '0.1.8', notes: 'Neu' });
    const reports: unknown[] = [];
    await port.download(candidate?.id ?? '', (report) => reports.push(report));
    expect(reports.at(-1)).toEqual({ receivedBytes: 2, totalBytes: 2 });
    await port.install(candidate?.id ?? '');
    await port.relaunch();
    const posted = shell.posted as Posted[];
    expect(posted.map((message) => message.command)).toEqual([
      'updater.check',
      'updater.download',
      'updater.install',
      'resources.close',
      'process.restart',
    ]);
    expect(posted[0]?.args).toEqual({ timeout: 15000 });
    expect(posted[1]?.args).toMatchObject({ rid: 9, timeout: 120000 });
    // The port asks before each native step and the adapter once more.
    expect(actions).toEqual(['install', 'install', 'restart', 'restart']);
  });

  it('stops the installation when the guard says no at the last moment', async () => {
    shell = releaseShell();
    let asked = 0;
    // Yes for the port's question, no for the adapter's, which comes after
    // the bridge was loaded.
    const guard = { allows: () => ++asked === 1 };
    const port = createUpdatePort({ adapter: createNativeUpdateAdapter(guard), guard });
    const candidate = await port.check();
    await port.download(candidate?.id ?? '', () => undefined);
    expect(await failure(port.install(candidate?.id ?? ''))).toBe(updateError('UNAVAILABLE'));
    const commands = (shell.posted as Posted[]).map((message) => message.command);
    expect(commands).not.toContain('updater.install');
    expect(commands.at(-1)).toBe('resources.close');
  });

  it('does not restart when the guard says no, and passes coded failures on', async () => {
    shell = releaseShell({
      'updater.check': () =>
        Promise.reject(
          nativeError(
            'hallwerk-error:{"message":"update server could not be reached","code":"NETWORK"}',
          ),
        ),
    });
    const adapter = createNativeUpdateAdapter({ allows: () => false });
    expect(await failure(adapter.relaunch())).toBe(updateError('UNAVAILABLE'));
    const port = createUpdatePort({ adapter, guard: allow });
    expect(await failure(port.check())).toBe(updateError('NETWORK'));
    expect((shell.posted as Posted[]).map((message) => message.command)).toEqual(['updater.check']);
  });

  it('reads the running version, and reports any failure as UNAVAILABLE', async () => {
    shell = releaseShell();
    await expect(createNativeVersionSource().getCurrentVersion()).resolves.toBe('0.1.7');
    shell.remove();
    shell = releaseShell({ 'app.version': () => Promise.resolve(17) });
    expect(await failure(createNativeVersionSource().getCurrentVersion())).toBe(
      updateError('UNAVAILABLE'),
    );
  });
});
