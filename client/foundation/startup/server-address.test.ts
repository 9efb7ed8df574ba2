import { describe, expect, it } from 'vitest';
import {
  addressReasons as r,
  resolveServerAddress,
  type AddressResolution,
} from './server-address';

const missing: AddressResolution = { kind: 'missing' };
const invalid = (reason: string, scheme: 'http' | 'https' | null): AddressResolution => ({
  kind: 'invalid',
  reason,
  scheme,
});
const configured = (baseUrl: string): AddressResolution => ({ kind: 'configured', baseUrl });

describe('resolveServerAddress', () => {
  it.each<[string, string | null | undefined, AddressResolution]>([
    ['absent', undefined, missing],
    ['null', null, missing],
    ['empty', '', missing],
    ['only spaces', '   ', missing],
    ['only white space of several kinds', '\t\n ', missing],
    ['leading space', ' https://erp.example.com', invalid(r.whitespace, 'https')],
    ['trailing newline', 'https://erp.example.com\n', invalid(r.whitespace, 'https')],
    ['white space around an unknown scheme', ' ftp://x ', invalid(r.whitespace, null)],
    ['white space wins over a query', ' https://x.example?a=1', invalid(r.whitespace, 'https')],
    ['query', 'https://erp.example.com/?a=1', invalid(r.query, 'https')],
    ['bare question mark', 'https://erp.example.com?', invalid(r.query, 'https')],
    ['query and credentials', 'https://u:p@erp.example.com?x', invalid(r.query, 'https')],
    ['query before fragment', 'https://erp.example.com/?a#b', invalid(r.query, 'https')],
    ['fragment', 'https://erp.example.com/#top', invalid(r.fragment, 'https')],
    ['fragment on a text that would not parse', 'not a url#x', invalid(r.fragment, null)],
    ['no scheme', 'erp.example.com', invalid(r.notAbsolute, null)],
    ['relative path', '/api', invalid(r.notAbsolute, null)],
    ['https without host', 'https://', invalid(r.notAbsolute, 'https')],
    ['upper-case scheme reported in lower case', 'HTTPS://', invalid(r.notAbsolute, 'https')],
    ['user and password', 'https://user:pw@erp.example.com', invalid(r.credentials, 'https')],
    ['user name only', 'http://admin@localhost:8080', invalid(r.credentials, 'http')],
    ['password only', 'https://:secret@erp.example.com', invalid(r.credentials, 'https')],
    ['remote http', 'http://erp.example.com', invalid(r.insecure, 'http')],
    ['http to a private address', 'http://10.0.0.5:8080', invalid(r.insecure, 'http')],
    ['ftp', 'ftp://x', invalid(r.insecure, null)],
    ['mailto', 'mailto:erp@example.com', invalid(r.insecure, null)],
    ['websocket', 'wss://erp.example.com', invalid(r.insecure, null)],
    ['https origin', 'https://erp.example.com', configured('https://erp.example.com')],
    [
      'https with trailing slash',
      'https://erp.example.com/',
      configured('https://erp.example.com'),
    ],
    [
      'several trailing slashes',
      'https://erp.example.com///',
      configured('https://erp.example.com'),
    ],
    ['path kept', 'https://erp.example.com/base//', configured('https://erp.example.com/base')],
    ['port kept', 'https://erp.example.com:8443', configured('https://erp.example.com:8443')],
    ['host lower-cased', 'HTTPS://ERP.Example.COM', configured('https://erp.example.com')],
    ['http localhost', 'http://localhost', configured('http://localhost')],
    ['http localhost with port', 'http://localhost:8080/', configured('http://localhost:8080')],
    ['http 127.0.0.1', 'http://127.0.0.1:3000', configured('http://127.0.0.1:3000')],
    ['http [::1]', 'http://[::1]', configured('http://[::1]')],
    ['http [::1] with port', 'http://[::1]:8443/', configured('http://[::1]:8443')],
    ['https loopback', 'https://localhost:8443', configured('https://localhost:8443')],
  ])('%s', (_name, value, expected) => {
    expect(resolveServerAddress(value)).toEqual(expected);
  });

  it('never carries the value into a refusal', () => {
    const secret = 'https://operator:hunter2@erp.example.com';
    expect(JSON.stringify(resolveServerAddress(secret))).not.toContain('hunter2');
    expect(JSON.stringify(resolveServerAddress(' ' + secret))).not.toContain('hunter2');
  });
});
