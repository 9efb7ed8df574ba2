// Resolves the configured ERP server address. The checks run in a fixed order
// and the first failing one decides, so that an operator always sees the same
// reason for the same value. The value itself never leaves this module: a
// refused address may carry credentials, so only the scheme is reported.

export type AddressScheme = 'http' | 'https';

export type AddressProblem =
  | { readonly kind: 'missing' }
  | { readonly kind: 'invalid'; readonly reason: string; readonly scheme: AddressScheme | null };

export type AddressResolution =
  AddressProblem | { readonly kind: 'configured'; readonly baseUrl: string };

export const addressReasons = {
  whitespace: 'Der Wert hat Leerzeichen am Anfang oder Ende.',
  query: 'Die Adresse darf keine Query enthalten.',
  fragment: 'Die Adresse darf kein Fragment enthalten.',
  notAbsolute: 'Der Wert ist keine vollständige Adresse.',
  credentials: 'Die Adresse darf keine Zugangsdaten enthalten.',
  insecure: 'Entfernte Adressen müssen HTTPS verwenden. HTTP ist nur lokal erlaubt.',
  clientRejected: 'Der API-Client hat die konfigurierte Adresse abgelehnt.',
} as const;

const loopbackHosts: ReadonlySet<string> = new Set(['localhost', '127.0.0.1', '[::1]']);

/** The leading scheme of the text when it is http or https (any case), else null. */
export function detectScheme(text: string): AddressScheme | null {
  const match = /^([A-Za-z][A-Za-z0-9+.-]*):/.exec(text);
  const scheme = match?.[1]?.toLowerCase();
  return scheme === 'http' || scheme === 'https' ? scheme : null;
}

function parseAbsolute(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

export function resolveServerAddress(value: string | null | undefined): AddressResolution {
  if (value === undefined || value === null) return { kind: 'missing' };
  const trimmed = value.trim();
  if (trimmed === '') return { kind: 'missing' };
  const invalid = (reason: string): AddressResolution => ({
    kind: 'invalid',
    reason,
    scheme: detectScheme(trimmed),
  });
  if (trimmed !== value) return invalid(addressReasons.whitespace);
  if (value.includes('?')) return invalid(addressReasons.query);
  if (value.includes('#')) return invalid(addressReasons.fragment);
  const url = parseAbsolute(value);
  if (url === null) return invalid(addressReasons.notAbsolute);
  if (url.username !== '' || url.password !== '') return invalid(addressReasons.credentials);
  const secure = url.protocol === 'https:';
  const loopbackHttp = url.protocol === 'http:' && loopbackHosts.has(url.hostname);
  if (!secure && !loopbackHttp) return invalid(addressReasons.insecure);
  return { kind: 'configured', baseUrl: url.href.replace(/\/+$/, '') };
}
