import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  isAccessToken,
  isDashboardSummary,
  isDomainEventEnvelope,
  isHealth,
  isLoginResponse,
  isMeta,
  isSessionResponse,
} from './session-contract';

const user = {
  id: '3f1c2a4b-5d6e-4f70-8a9b-0c1d2e3f4a5b',
  email: 'anna@example.com',
  name: 'Anna Beispiel',
  roles: ['office', 'erp.read', 'erp:write-orders'],
};
const at = (ms: number) => new Date(Date.UTC(2024, 5, 1, 8) + ms).toISOString();
const session = (idleMs: number, hardMs: number) => ({
  serverTime: at(0),
  idleExpiresAt: at(idleMs),
  reauthenticateAt: at(hardMs),
  user,
});
const login = (overrides: object = {}) => ({
  accessToken: 'a'.repeat(43),
  tokenType: 'Bearer',
  ...session(900_000, 28_800_000),
  ...overrides,
});

describe('session timing rule', () => {
  const cases: [string, number, number, boolean][] = [
    ['ordinary deadlines', 900_000, 28_800_000, true],
    ['idle equal to the hard deadline', 600_000, 600_000, true],
    ['idle equal to server time', 0, 600_000, false],
    ['idle before server time', -1, 600_000, false],
    ['idle after the hard deadline', 600_001, 600_000, false],
    ['idle remainder of exactly 3600 s', 3_600_000, 86_400_000, true],
    ['idle remainder of 3600.001 s', 3_600_001, 86_400_000, false],
    ['hard remainder of exactly 86400 s', 1, 86_400_000, true],
    ['hard remainder of 86400.001 s', 1, 86_400_001, false],
  ];
  it.each(cases)('%s', (_name, idleMs, hardMs, valid) => {
    expect(isSessionResponse(session(idleMs, hardMs))).toBe(valid);
    expect(isLoginResponse(login(session(idleMs, hardMs)))).toBe(valid);
  });
});

describe('session bodies', () => {
  const cases: [string, unknown, boolean][] = [
    ['a login response', login(), true],
    ['tokenType in lower case', login({ tokenType: 'bearer' }), false],
    ['a padded token', login({ accessToken: `${'a'.repeat(42)}=` }), false],
    ['a timestamp without milliseconds', login({ serverTime: '2024-06-01T08:00:00Z' }), false],
    ['a timestamp with an offset', login({ serverTime: '2024-06-01T08:00:00.000+00:00' }), false],
    ['an impossible date', login({ reauthenticateAt: '2024-02-30T00:00:00.000Z' }), false],
    ['an extra member', login({ refreshToken: null }), false],
    ['no roles', login({ user: { ...user, roles: [] } }), true],
    [
      '32 roles',
      login({ user: { ...user, roles: Array.from({ length: 32 }, (_, i) => `r${i}`) } }),
      true,
    ],
    [
      '33 roles',
      login({ user: { ...user, roles: Array.from({ length: 33 }, (_, i) => `r${i}`) } }),
      false,
    ],
    ['a repeated role', login({ user: { ...user, roles: ['office', 'office'] } }), false],
    ['an upper-case role', login({ user: { ...user, roles: ['Office'] } }), false],
    ['a role with a doubled separator', login({ user: { ...user, roles: ['erp..read'] } }), false],
    ['a role of 65 characters', login({ user: { ...user, roles: ['r'.repeat(65)] } }), false],
    ['an empty name', login({ user: { ...user, name: '' } }), false],
    ['a name of 201 characters', login({ user: { ...user, name: 'n'.repeat(201) } }), false],
    ['an e-mail without domain dot', login({ user: { ...user, email: 'anna@localhost' } }), false],
    ['a user id that is no UUID', login({ user: { ...user, id: 'user-1' } }), false],
    [
      'a session response with a token',
      { ...session(1000, 2000), accessToken: 'a'.repeat(43) },
      false,
    ],
  ];
  it.each(cases)('%s', (_name, value, valid) => {
    const guard =
      'accessToken' in (value as object) && 'tokenType' in (value as object)
        ? isLoginResponse
        : isSessionResponse;
    expect(guard(value)).toBe(valid);
  });
});

describe('access token', () => {
  it.each([
    [32, true],
    [33, false],
    [34, true],
    [35, true],
    [36, true],
  ])('%i characters: %s', (length, valid) => {
    expect(isAccessToken('A'.repeat(length))).toBe(valid);
  });
});

describe('health, metadata and dashboard', () => {
  const health = { status: 'ok', service: 'hallwerk-api', version: '1.2.3', timestamp: at(0) };
  const meta = {
    service: 'hallwerk-api',
    apiVersion: 'v1',
    customerMode: 'single-customer',
    vorlantContractVersion: '2024-06',
  };
  const summary = {
    overdueInvoices: 3,
    overdueAmount: '12.50',
    lowStockItems: 0,
    openLeads: 7,
    todaysSchedules: 2,
    vorlantStatus: 'connected',
  };
  const cases: [string, (value: unknown) => boolean, unknown, boolean][] = [
    ['health', isHealth, health, true],
    ['degraded health', isHealth, { ...health, status: 'degraded' }, true],
    ['health with another status', isHealth, { ...health, status: 'down' }, false],
    ['metadata', isMeta, meta, true],
    ['metadata of another service', isMeta, { ...meta, service: 'other' }, false],
    ['metadata in another mode', isMeta, { ...meta, customerMode: 'multi-customer' }, false],
    ['dashboard', isDashboardSummary, summary, true],
    ['amount 0.00', isDashboardSummary, { ...summary, overdueAmount: '0.00' }, true],
    ['amount 012.50', isDashboardSummary, { ...summary, overdueAmount: '012.50' }, false],
    ['amount 12.5', isDashboardSummary, { ...summary, overdueAmount: '12.5' }, false],
    ['amount -1.00', isDashboardSummary, { ...summary, overdueAmount: '-1.00' }, false],
    [
      'amount of 31 characters',
      isDashboardSummary,
      { ...summary, overdueAmount: `${'1'.repeat(28)}.00` },
      false,
    ],
    ['negative count', isDashboardSummary, { ...summary, openLeads: -1 }, false],
    ['fractional count', isDashboardSummary, { ...summary, openLeads: 1.5 }, false],
    ['unknown vorlant status', isDashboardSummary, { ...summary, vorlantStatus: 'unknown' }, false],
  ];
  it.each(cases)('%s', (_name, guard, value, valid) => {
    expect(guard(value)).toBe(valid);
  });
});

describe('domain event envelope', () => {
  const event = {
    id: '3f1c2a4b-5d6e-4f70-8a9b-0c1d2e3f4a5b',
    type: 'finance.invoice.paid',
    version: 1,
    occurredAt: at(0),
    correlationId: '5b0f3c1e-9d2a-4c7b-8e1f-2a3b4c5d6e7f',
    data: { invoiceId: 'x', amount: 12, nested: { ok: true }, list: [1] },
  };
  it.each([
    ['an event', event, true],
    ['empty data', { ...event, data: {} }, true],
    ['version 2', { ...event, version: 2 }, false],
    ['an unknown type', { ...event, type: 'finance.invoice.deleted' }, false],
    ['data as an array', { ...event, data: [] }, false],
    ['data as null', { ...event, data: null }, false],
  ])('%s', (_name, value, valid) => {
    expect(isDomainEventEnvelope(value)).toBe(valid);
  });
});

describe('guards never throw', () => {
  const guards = {
    isHealth,
    isMeta,
    isLoginResponse,
    isSessionResponse,
    isAccessToken,
    isDashboardSummary,
    isDomainEventEnvelope,
  };
  it.each(Object.entries(guards))('%s answers a boolean for any JSON value', (_name, guard) => {
    fc.assert(
      fc.property(fc.jsonValue(), (value) => typeof guard(value) === 'boolean'),
      { numRuns: 500 },
    );
  });

  it.each(Object.entries(guards))(
    '%s answers a boolean for near-miss session bodies',
    (_name, guard) => {
      // Mutations of a valid body reach the timing rule far more often than random JSON.
      const nearMiss = fc.record({
        accessToken: fc.oneof(fc.constant('a'.repeat(43)), fc.string()),
        tokenType: fc.constantFrom('Bearer', 'bearer'),
        serverTime: fc.oneof(
          fc.date({ noInvalidDate: true }).map((d) => d.toISOString()),
          fc.string(),
        ),
        idleExpiresAt: fc.oneof(
          fc.date({ noInvalidDate: true }).map((d) => d.toISOString()),
          fc.jsonValue(),
        ),
        reauthenticateAt: fc.date({ noInvalidDate: true }).map((d) => d.toISOString()),
        user: fc.oneof(fc.constant(user), fc.jsonValue()),
      });
      fc.assert(
        fc.property(nearMiss, (value) => typeof guard(value) === 'boolean'),
        { numRuns: 300 },
      );
    },
  );
});
