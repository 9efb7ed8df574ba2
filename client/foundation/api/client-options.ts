// Checks of the client's construction options, in the order that decides
// which message a bad address gets.

export const maxTimeoutMs = 2147483647;
export const defaultTimeoutMs = 15000;

export const baseUrlMessages = {
  shape: 'ERP API base URL must not contain surrounding whitespace, a query or a fragment.',
  absolute: 'ERP API base URL must be an absolute URL.',
  https: 'ERP API base URL requires HTTPS except on explicit loopback hosts.',
  parts: 'ERP API base URL must not contain credentials, a query or a fragment.',
} as const;
export const timeoutMessage = `ERP API request timeout must be an integer from 1 to ${maxTimeoutMs} milliseconds.`;
export const fetchMessage = 'ERP API fetch option must be a function.';

const loopbackHosts = new Set(['localhost', '127.0.0.1', '[::1]']);

/** The checked server address: its serialisation without trailing `/`. */
export function checkBaseUrl(value: unknown): string {
  if (typeof value !== 'string') throw new TypeError(baseUrlMessages.absolute);
  if (value !== value.trim() || value.includes('?') || value.includes('#')) {
    throw new TypeError(baseUrlMessages.shape);
  }
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw new TypeError(baseUrlMessages.absolute);
  }
  const secure =
    url.protocol === 'https:' || (url.protocol === 'http:' && loopbackHosts.has(url.hostname));
  if (!secure) throw new TypeError(baseUrlMessages.https);
  if (url.username !== '' || url.password !== '' || url.search !== '' || url.hash !== '') {
    throw new TypeError(baseUrlMessages.parts);
  }
  return url.href.replace(/\/+$/, '');
}

export function checkTimeout(value: unknown): number {
  if (value === undefined) return defaultTimeoutMs;
  if (!Number.isSafeInteger(value) || (value as number) < 1 || (value as number) > maxTimeoutMs) {
    throw new TypeError(timeoutMessage);
  }
  return value as number;
}
