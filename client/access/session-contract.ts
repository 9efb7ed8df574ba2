// Wire bodies of health, service metadata, sign-in, the session, the
// dashboard summary and the server's domain events.
import { Type, type Static } from '@sinclair/typebox';
import {
  AccessToken,
  closedObject,
  contractGuard,
  isAccessTokenForm,
  SharedIdentifier,
  SharedTimestamp,
} from '../foundation/contract';

export const Health = Type.Object(
  {
    status: Type.Union([Type.Literal('ok'), Type.Literal('degraded')]),
    service: Type.String(),
    version: Type.String(),
    timestamp: SharedTimestamp,
  },
  closedObject,
);
export type Health = Static<typeof Health>;

export const Meta = Type.Object(
  {
    service: Type.Literal('hallwerk-api'),
    apiVersion: Type.Literal('v1'),
    customerMode: Type.Literal('single-customer'),
    vorlantContractVersion: Type.String(),
  },
  closedObject,
);
export type Meta = Static<typeof Meta>;

export const Role = Type.String({
  minLength: 1,
  maxLength: 64,
  pattern: '^[a-z][a-z0-9]*(?:[._:-][a-z0-9]+)*$',
});

export const SessionUser = Type.Object(
  {
    id: SharedIdentifier,
    email: Type.String({ maxLength: 254, format: 'email' }),
    name: Type.String({ minLength: 1, maxLength: 200 }),
    roles: Type.Array(Role, { maxItems: 32, uniqueItems: true }),
  },
  closedObject,
);
export type SessionUser = Static<typeof SessionUser>;

export { AccessToken };

const timingRule =
  'serverTime before idleExpiresAt, idleExpiresAt not after reauthenticateAt, ' +
  'at most 3600 s to idleExpiresAt and 86400 s to reauthenticateAt.';

/** The timing members and the user, common to both session bodies. */
const sessionMembers = {
  serverTime: SharedTimestamp,
  idleExpiresAt: SharedTimestamp,
  reauthenticateAt: SharedTimestamp,
  user: SessionUser,
};

export const LoginResponse = Type.Object(
  {
    accessToken: AccessToken,
    tokenType: Type.Literal('Bearer'),
    ...sessionMembers,
  },
  { ...closedObject, description: `Apply isLoginResponse too: ${timingRule}` },
);
export type LoginResponse = Static<typeof LoginResponse>;

export const SessionResponse = Type.Object(sessionMembers, {
  ...closedObject,
  description: `Apply isSessionResponse too: ${timingRule}`,
});
export type SessionResponse = Static<typeof SessionResponse>;

/** What the sign-in form sends; the client leaves its limits to the server. */
export const LoginRequest = Type.Object(
  {
    email: Type.String({ maxLength: 254, format: 'email' }),
    password: Type.String({ minLength: 1, maxLength: 256 }),
  },
  closedObject,
);
export type LoginRequest = Static<typeof LoginRequest>;

export const DashboardSummary = Type.Object(
  {
    overdueInvoices: Type.Integer({ minimum: 0 }),
    overdueAmount: Type.String({ maxLength: 30, pattern: '^(0|[1-9][0-9]*)\\.[0-9]{2}$' }),
    lowStockItems: Type.Integer({ minimum: 0 }),
    openLeads: Type.Integer({ minimum: 0 }),
    todaysSchedules: Type.Integer({ minimum: 0 }),
    vorlantStatus: Type.Union([
      Type.Literal('connected'),
      Type.Literal('degraded'),
      Type.Literal('offline'),
    ]),
  },
  closedObject,
);
export type DashboardSummary = Static<typeof DashboardSummary>;

export const domainEventTypes = [
  'finance.invoice.created',
  'finance.invoice.overdue_detected',
  'finance.invoice.paid',
  'inventory.low_threshold_reached',
  'inventory.reorder_requested',
  'crm.lead.created',
  'schedule.dispatch_created',
  'hr.time_entry.created',
  'hr.absence.created',
  'vorlant.action.completed',
  'vorlant.action.failed',
] as const;

/** Declared so that both sides share the names; the client receives no events. */
export const DomainEventEnvelope = Type.Object(
  {
    id: SharedIdentifier,
    type: Type.Union(domainEventTypes.map((type) => Type.Literal(type))),
    version: Type.Literal(1),
    occurredAt: SharedTimestamp,
    correlationId: SharedIdentifier,
    data: Type.Record(Type.String(), Type.Unknown()),
  },
  closedObject,
);
export type DomainEventEnvelope = Static<typeof DomainEventEnvelope>;

export { sessionLossCodes, type SessionLossCode } from '../foundation/api';

export const maxIdleRemainderMs = 3_600_000;
export const maxHardRemainderMs = 86_400_000;

interface SessionTiming {
  readonly serverTime: string;
  readonly idleExpiresAt: string;
  readonly reauthenticateAt: string;
}

/** The sibling comparisons a schema cannot express. */
export function keepsSessionTiming(timing: SessionTiming): boolean {
  const now = Date.parse(timing.serverTime);
  const idle = Date.parse(timing.idleExpiresAt);
  const hard = Date.parse(timing.reauthenticateAt);
  return (
    now < idle &&
    idle <= hard &&
    idle - now <= maxIdleRemainderMs &&
    hard - now <= maxHardRemainderMs
  );
}

export const isHealth = contractGuard(Health);
export const isMeta = contractGuard(Meta);
export const isLoginResponse = contractGuard(LoginResponse, keepsSessionTiming);
export const isSessionResponse = contractGuard(SessionResponse, keepsSessionTiming);
export const isAccessToken: (value: unknown) => value is string = isAccessTokenForm;
export const isDashboardSummary = contractGuard(DashboardSummary);
export const isLoginRequest = contractGuard(LoginRequest);
export const isDomainEventEnvelope = contractGuard(DomainEventEnvelope);
