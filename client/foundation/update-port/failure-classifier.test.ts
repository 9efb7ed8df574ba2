import { describe, expect, it } from 'vitest';
import { NativeBridgeError, bridgeMessages } from '../native/core';
import { classifyFailure, type ClassifiedOperation } from './failure-classifier';
import type { UpdateErrorCode } from './update-error';

type Row = readonly [
  message: string,
  check: UpdateErrorCode,
  download: UpdateErrorCode,
  install: UpdateErrorCode,
  relaunch: UpdateErrorCode,
];

// Messages that reach the page without a code: the bridge's and the invoke
// channel's own refusals, and the service texts should a code ever be lost.
const rows: readonly Row[] = [
  [bridgeMessages.outsideShell, 'UNAVAILABLE', 'UNAVAILABLE', 'UNAVAILABLE', 'UNAVAILABLE'],
  ['unknown command', 'UNAVAILABLE', 'UNAVAILABLE', 'UNAVAILABLE', 'UNAVAILABLE'],
  [
    'command not available in this build',
    'UNAVAILABLE',
    'UNAVAILABLE',
    'UNAVAILABLE',
    'UNAVAILABLE',
  ],
  ['Plugin updater not found', 'UNAVAILABLE', 'UNAVAILABLE', 'UNAVAILABLE', 'UNAVAILABLE'],
  [
    "command not allowed by the window's capability",
    'UNAVAILABLE',
    'UNAVAILABLE',
    'INSTALL_DENIED',
    'RESTART_FAILED',
  ],
  ['native service failed', 'NETWORK', 'NETWORK', 'INSTALL_FAILED', 'RESTART_FAILED'],
  [
    'update server did not answer in time',
    'NETWORK',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
  [
    'update server answered with HTTP status 404',
    'NETWORK',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
  [
    'update signature does not match the signed content',
    'UNTRUSTED_ARTIFACT',
    'UNTRUSTED_ARTIFACT',
    'UNTRUSTED_ARTIFACT',
    'RESTART_FAILED',
  ],
  [
    'update signature uses the legacy minisign form Ed, which is refused',
    'UNTRUSTED_ARTIFACT',
    'UNTRUSTED_ARTIFACT',
    'UNTRUSTED_ARTIFACT',
    'RESTART_FAILED',
  ],
  [
    'update package is larger than declared',
    'UNTRUSTED_ARTIFACT',
    'UNTRUSTED_ARTIFACT',
    'UNTRUSTED_ARTIFACT',
    'RESTART_FAILED',
  ],
  [
    'update metadata is not valid JSON',
    'INVALID_METADATA',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
  [
    'update metadata has an invalid value: version',
    'INVALID_METADATA',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
  [
    'update platform not found in the update metadata',
    'INVALID_METADATA',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
  [
    'update URL is not an https URL',
    'INVALID_METADATA',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
  [
    'cannot write the new program next to the installed one: Permission denied',
    'UNAVAILABLE',
    'UNAVAILABLE',
    'INSTALL_DENIED',
    'RESTART_FAILED',
  ],
  [
    'failed to move the new program into place: Read-only file system',
    'UNAVAILABLE',
    'UNAVAILABLE',
    'INSTALL_DENIED',
    'RESTART_FAILED',
  ],
  [
    'installed program cannot be inspected: No such file or directory',
    'NETWORK',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
  [
    'restart failed: Permission denied',
    'UNAVAILABLE',
    'UNAVAILABLE',
    'INSTALL_DENIED',
    'RESTART_FAILED',
  ],
  [
    'update package is shorter than declared',
    'NETWORK',
    'NETWORK',
    'INSTALL_FAILED',
    'RESTART_FAILED',
  ],
];

const operations: readonly ClassifiedOperation[] = ['check', 'download', 'install', 'relaunch'];

describe('classification by message', () => {
  describe.each(rows)('%s', (message, ...codes) => {
    it.each(operations.map((operation, index) => [operation, codes[index]] as const))(
      'for %s: %s',
      (operation, code) => {
        expect(classifyFailure(new NativeBridgeError(message), operation)).toEqual({ code });
        expect(classifyFailure(message, operation)).toEqual({ code });
      },
    );
  });

  it('tells a download failure after the Finished event from one before it', () => {
    expect(classifyFailure(new Error('update transfer was cut off'), 'download', true)).toEqual({
      code: 'UNTRUSTED_ARTIFACT',
    });
    expect(classifyFailure(new Error('update transfer was cut off'), 'download', false)).toEqual({
      code: 'NETWORK',
    });
  });

  it('reads only the first 1024 characters, without regard to case', () => {
    expect(classifyFailure(`${'x'.repeat(1000)}SIGNATURE`, 'check')).toEqual({
      code: 'UNTRUSTED_ARTIFACT',
    });
    expect(classifyFailure(`${'x'.repeat(1024)}signature`, 'check')).toEqual({ code: 'NETWORK' });
  });

  it('needs "not found" on the same line as "platform"', () => {
    expect(classifyFailure('platform linux\nnot found', 'check')).toEqual({ code: 'NETWORK' });
  });
});

describe('classification by code', () => {
  it.each<[string, unknown, UpdateErrorCode]>([
    ['a coded bridge error', new NativeBridgeError('anything', 'INSTALL_DENIED'), 'INSTALL_DENIED'],
    ['an error value', { code: 'UNTRUSTED_ARTIFACT' }, 'UNTRUSTED_ARTIFACT'],
    ['a function with a code', Object.assign(() => undefined, { code: 'NETWORK' }), 'NETWORK'],
    // The code wins over the message and the operation.
    ['a code against its message', { code: 'NETWORK', message: 'signature' }, 'NETWORK'],
  ])('takes the code of %s', (_name, failure, code) => {
    expect(classifyFailure(failure, 'install')).toEqual({ code });
  });

  it.each<[string, unknown]>([
    ['an unknown code', { code: 'EXPLODED', message: 'update signature is malformed' }],
    ['an inherited code', Object.create({ code: 'NETWORK', message: 'x' }) as object],
    [
      'a code behind a getter',
      Object.defineProperty({ message: 'update signature is malformed' }, 'code', {
        get: () => 'NETWORK',
      }),
    ],
  ])('ignores %s and falls back to the message', (_name, failure) => {
    expect(classifyFailure(failure, 'check')).toEqual({
      code: (failure as { message?: string }).message === 'x' ? 'NETWORK' : 'UNTRUSTED_ARTIFACT',
    });
  });

  it('never throws on a hostile failure', () => {
    const hostile = new Proxy(
      {},
      {
        getOwnPropertyDescriptor() {
          throw new Error('trap');
        },
      },
    );
    expect(classifyFailure(hostile, 'download')).toEqual({ code: 'NETWORK' });
    expect(classifyFailure(null, 'relaunch')).toEqual({ code: 'RESTART_FAILED' });
  });
});
