// Reduces a failure of a native call to one of the seven codes. The shell
// names the code of its own service failures; the message rules cover what
// arrives without one (bridge and invoke-channel refusals, a missing bridge)
// and keep the order of precedence the codes have always had.
import { readOwnMember } from '../contract';
import { isUpdateErrorCode, updateError, type UpdateError } from './update-error';

export type ClassifiedOperation = 'check' | 'download' | 'install' | 'relaunch';

export const examinedMessageLength = 1024;

function messageOf(failure: unknown): string {
  let text = '';
  if (typeof failure === 'string') {
    text = failure;
  } else {
    const message = readOwnMember(failure, 'message');
    if (message.kind === 'value' && typeof message.value === 'string') text = message.value;
  }
  return text.slice(0, examinedMessageLength).toLowerCase();
}

const containsAny = (message: string, parts: readonly string[]): boolean =>
  parts.some((part) => message.includes(part));

/** "<first>" followed on the same line by "<second>". */
const followedOnLine = (message: string, first: string, second: string): boolean =>
  message.split(/\r\n|\r|\n/).some((line) => {
    const at = line.indexOf(first);
    return at >= 0 && line.includes(second, at + first.length);
  });

// The bridge is missing: outside the window shell, or the build has no such
// command or service.
const missingBridgeMessages = [
  'native bridge not available',
  'unknown plugin',
  'unknown command',
  'command not available in this build',
];

const untrustedMessages = [
  'signature',
  'minisign',
  'invalid encoding',
  'invalid padding',
  'invalid last symbol',
  'package is larger than declared',
];

const deniedMessages = [
  'not allowed',
  'not permitted',
  'permission denied',
  'authentication failed',
  'read-only file system',
  'failed to move the new app into place',
];

const metadataMessages = [
  'update metadata',
  'release json',
  'semver',
  'missing field',
  'invalid type',
  'invalid value',
  'is not an https url',
];

/**
 * The code of `failure` for `operation`. For a download, `finished` tells
 * whether the `Finished` event had arrived: a failure after it means the
 * package arrived but was not accepted.
 */
export function classifyFailure(
  failure: unknown,
  operation: ClassifiedOperation,
  finished = false,
): UpdateError {
  if ((typeof failure === 'object' && failure !== null) || typeof failure === 'function') {
    const code = readOwnMember(failure, 'code');
    if (code.kind === 'value' && isUpdateErrorCode(code.value)) return updateError(code.value);
  }
  const message = messageOf(failure);
  if (
    containsAny(message, missingBridgeMessages) ||
    followedOnLine(message, 'plugin', 'not found')
  ) {
    return updateError('UNAVAILABLE');
  }
  if (operation === 'relaunch') return updateError('RESTART_FAILED');
  if (containsAny(message, untrustedMessages)) return updateError('UNTRUSTED_ARTIFACT');
  if (containsAny(message, deniedMessages)) {
    return updateError(operation === 'install' ? 'INSTALL_DENIED' : 'UNAVAILABLE');
  }
  if (operation === 'install') return updateError('INSTALL_FAILED');
  if (
    operation === 'check' &&
    (containsAny(message, metadataMessages) || followedOnLine(message, 'platform', 'not found'))
  ) {
    return updateError('INVALID_METADATA');
  }
  if (operation === 'download' && finished) return updateError('UNTRUSTED_ARTIFACT');
  return updateError('NETWORK');
}
