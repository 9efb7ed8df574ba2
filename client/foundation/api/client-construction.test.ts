import { describe, expect, it } from 'vitest';
import { accessTokenMessage, ErpApiClient } from './erp-api-client';
import { baseUrlMessages, timeoutMessage } from './client-options';
import { parseRetryAfter } from './retry-after';
import { failureReference } from './failure-reference';
import {
  checkIdempotencyKey,
  idempotencyKeyOf,
  keyHolderMessage,
  keyMessage,
  randomUuid,
} from './identifiers';

describe('client construction', () => {
  const refusals: [unknown, string][] = [
    [' https://erp.example.com', baseUrlMessages.shape],
    ['https://erp.example.com\n', baseUrlMessages.shape],
    ['https://erp.example.com/?a=1', baseUrlMessages.shape],
    ['https://user:pw@erp.example.com/?a=1', baseUrlMessages.shape],
    ['https://erp.example.com/#top', baseUrlMessages.shape],
    ['erp.example.com', baseUrlMessages.absolute],
    ['/api', baseUrlMessages.absolute],
    ['', baseUrlMessages.absolute],
    [42, baseUrlMessages.absolute],
    ['http://erp.example.com', baseUrlMessages.https],
    ['http://localhost.example.com', baseUrlMessages.https],
    ['http://[::2]:8080', baseUrlMessages.https],
    ['ftp://erp.example.com', baseUrlMessages.https],
    ['https://user@erp.example.com', baseUrlMessages.parts],
    ['https://:secret@erp.example.com', baseUrlMessages.parts],
  ];
  it.each(refusals)('refuses %j', (baseUrl, message) => {
    expect(() => new ErpApiClient({ baseUrl: baseUrl as string })).toThrow(new TypeError(message));
  });

  const accepted: [string, string][] = [
    ['https://erp.example.com', 'https://erp.example.com'],
    ['https://erp.example.com///', 'https://erp.example.com'],
    ['https://ERP.example.com:8443/api/', 'https://erp.example.com:8443/api'],
    ['http://localhost:8080', 'http://localhost:8080'],
    ['http://127.0.0.1', 'http://127.0.0.1'],
    ['http://[::1]:9/', 'http://[::1]:9'],
  ];
  it.each(accepted)('stores %s as %s', (baseUrl, stored) => {
    expect(new ErpApiClient({ baseUrl }).baseUrl).toBe(stored);
  });

  it('checks the time-out', () => {
    expect(timeoutMessage).toBe(
      'ERP API request timeout must be an integer from 1 to 2147483647 milliseconds.',
    );
    for (const requestTimeoutMs of [0, -1, 1.5, 2147483648, Number.NaN, Infinity, '15000']) {
      expect(
        () =>
          new ErpApiClient({
            baseUrl: 'https://x.example',
            requestTimeoutMs: requestTimeoutMs as number,
          }),
        String(requestTimeoutMs),
      ).toThrow(new TypeError(timeoutMessage));
    }
    expect(new ErpApiClient({ baseUrl: 'https://x.example' }).requestTimeoutMs).toBe(15000);
    expect(
      new ErpApiClient({ baseUrl: 'https://x.example', requestTimeoutMs: 1 }).requestTimeoutMs,
    ).toBe(1);
    expect(
      new ErpApiClient({ baseUrl: 'https://x.example', requestTimeoutMs: 2147483647 })
        .requestTimeoutMs,
    ).toBe(2147483647);
  });
});

describe('access token', () => {
  const client = new ErpApiClient({ baseUrl: 'https://x.example' });
  const tokens: [string, string, boolean][] = [
    ['32 characters', 'a'.repeat(32), true],
    ['33 characters', 'a'.repeat(33), false],
    ['34 characters', 'a'.repeat(34), true],
    ['35 characters', 'a'.repeat(35), true],
    ['31 characters', 'a'.repeat(31), false],
    ['4096 characters', 'a'.repeat(4096), true],
    ['4097 characters', 'a'.repeat(4097), false],
    ['base64url alphabet', `${'Az09-_'.repeat(6)}ab`, true],
    ['padding', `${'a'.repeat(34)}==`, false],
    ['standard base64', `${'a'.repeat(31)}+`, false],
  ];
  it.each(tokens)('%s: %s', (_name, token, valid) => {
    if (valid) {
      client.setAccessToken(token);
      expect(client.accessToken).toBe(token);
    } else {
      expect(() => client.setAccessToken(token)).toThrow(new TypeError(accessTokenMessage));
    }
  });
  it('clears with null', () => {
    client.setAccessToken('a'.repeat(32));
    client.setAccessToken(null);
    expect(client.accessToken).toBeNull();
  });
});

describe('Retry-After', () => {
  const cases: [string | null, number | null][] = [
    ['30', 30],
    ['1', 1],
    ['9007199254740991', 9007199254740991],
    ['9007199254740992', null],
    ['0', null],
    ['030', null],
    ['1.5', null],
    ['-5', null],
    [' 30', null],
    ['', null],
    ['Wed, 21 Oct 2015 07:28:00 GMT', null],
    [null, null],
  ];
  it.each(cases)('%j gives %j', (header, seconds) => {
    expect(parseRetryAfter(header)).toBe(seconds);
  });
});

describe('failure reference', () => {
  const id = '3F1C2A4B-5D6E-4F70-8A9B-0C1D2E3F4A5B';
  it.each([
    [[id, 'x'], id.toLowerCase()],
    [[null, 'not-a-uuid', id], id.toLowerCase()],
    [['00000000-0000-0000-0000-000000000000'], '00000000-0000-0000-0000-000000000000'],
    [[undefined, null, 'x', 7], null],
    [[`${id} `], null],
  ])('%j gives %j', (candidates, expected) => {
    expect(failureReference(...candidates)).toBe(expected);
  });
});

describe('idempotency keys', () => {
  it('checks and lower-cases a key', () => {
    expect(checkIdempotencyKey('3F1C2A4B-5D6E-4F70-8A9B-0C1D2E3F4A5B')).toBe(
      '3f1c2a4b-5d6e-4f70-8a9b-0c1d2e3f4a5b',
    );
    for (const bad of [
      '3f1c2a4b-5d6e-0f70-8a9b-0c1d2e3f4a5b',
      '3f1c2a4b-5d6e-4f70-ca9b-0c1d2e3f4a5b',
      '',
      5,
    ]) {
      expect(() => checkIdempotencyKey(bad)).toThrow(new TypeError(keyMessage));
    }
  });

  it('takes a write key only from an own data member holding an operations id', () => {
    const key = '3f1c2a4b-5d6e-4f70-8a9b-0c1d2e3f4a5b';
    expect(idempotencyKeyOf({ idempotencyKey: key })).toBe(key);
    const holders = [
      null,
      {},
      { idempotencyKey: key.toUpperCase() },
      Object.create({ idempotencyKey: key }) as object,
      Object.defineProperty({}, 'idempotencyKey', { get: () => key }),
    ];
    for (const holder of holders) {
      expect(() => idempotencyKeyOf(holder)).toThrow(new TypeError(keyHolderMessage));
    }
    // An operations id that breaks the key rule (version 0) fails the key rule.
    expect(() =>
      idempotencyKeyOf({ idempotencyKey: '3f1c2a4b-5d6e-0f70-8a9b-0c1d2e3f4a5b' }),
    ).toThrow(new TypeError(keyMessage));
  });

  it('makes fresh version-4 UUIDs', () => {
    const ids = new Set(Array.from({ length: 200 }, randomUuid));
    expect(ids.size).toBe(200);
    for (const id of ids) expect(checkIdempotencyKey(id)).toBe(id);
    expect([...ids].every((id) => id[14] === '4')).toBe(true);
  });
});
