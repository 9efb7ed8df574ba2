// The access calls of the ERP API client: health, metadata, the dashboard
// summary, sign-in, the session and sign-out. The composition root adds them
// to the one client with extendErpApiClient(client, sessionCalls).
import type { ErpApiClient } from '../foundation/api';
import { checkIdempotencyKey, randomUuid } from '../foundation/api';
import {
  isDashboardSummary,
  isHealth,
  isLoginResponse,
  isMeta,
  isSessionResponse,
  type DashboardSummary,
  type Health,
  type LoginResponse,
  type Meta,
  type SessionResponse,
} from './session-contract';

export interface LoginCredentials {
  readonly email: string;
  readonly password: string;
}

export interface LogoutOptions {
  readonly idempotencyKey?: string;
}

export const credentialsMessage = 'ERP API login credentials violated the expected contract.';

export interface SessionCalls {
  health(): Promise<Health>;
  meta(): Promise<Meta>;
  dashboardSummary(): Promise<DashboardSummary>;
  /** Signs in; the answer's token becomes the held token. */
  login(credentials: LoginCredentials): Promise<LoginResponse>;
  restoreSession(): Promise<SessionResponse>;
  /** Deletes the server session when a token is held; the token is dropped whatever happens. */
  logout(options?: LogoutOptions): Promise<void>;
}

export function sessionCalls(client: ErpApiClient): SessionCalls {
  return {
    health: () => client.requestJson('/health', isHealth),
    meta: () => client.requestJson('/api/v1/meta', isMeta),
    dashboardSummary: () =>
      client.requestJson('/api/v1/dashboard/summary', isDashboardSummary, {
        authenticated: true,
      }),
    login(credentials) {
      if (
        typeof credentials !== 'object' ||
        credentials === null ||
        typeof credentials.email !== 'string' ||
        typeof credentials.password !== 'string'
      ) {
        throw new TypeError(credentialsMessage);
      }
      // Sent as given, members in this order; the server judges the values.
      const body = JSON.stringify({ email: credentials.email, password: credentials.password });
      return client
        .requestJson('/api/v1/auth/login', isLoginResponse, { method: 'POST', body })
        .then((answer) => {
          client.setAccessToken(answer.accessToken);
          return answer;
        });
    },
    restoreSession: () =>
      client.requestJson('/api/v1/auth/session', isSessionResponse, { authenticated: true }),
    logout(options = {}) {
      const idempotencyKey = checkIdempotencyKey(options.idempotencyKey ?? randomUuid());
      if (client.accessToken === null) return Promise.resolve();
      return client
        .requestNoContent('/api/v1/auth/session', {
          method: 'DELETE',
          authenticated: true,
          idempotencyKey,
        })
        .finally(() => client.setAccessToken(null));
    },
  };
}
