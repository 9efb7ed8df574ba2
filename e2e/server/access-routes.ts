// Health, metadata, the dashboard summary, sign-in, the session and sign-out.
import {
  isDashboardSummary,
  isHealth,
  isLoginRequest,
  isLoginResponse,
  isMeta,
  isSessionResponse,
} from '../../client/access/session-contract';
import { publicUser } from './accounts';
import { isoTime } from './clock';
import { health, meta } from './fixtures';
import { failure, json, noContent } from './replies';
import type { Route } from './routes';

const idempotencyKey = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export const accessRoutes: readonly Route[] = [
  {
    method: 'GET',
    path: '/health',
    auth: 'none',
    handle: ({ now }) => json(200, health(isoTime(now)), isHealth),
  },
  {
    method: 'GET',
    path: '/api/v1/meta',
    auth: 'none',
    handle: () => json(200, meta, isMeta),
  },
  {
    method: 'GET',
    path: '/api/v1/dashboard/summary',
    auth: 'session',
    handle: ({ state }) => json(200, state.dashboardSummary, isDashboardSummary),
  },
  {
    method: 'POST',
    path: '/api/v1/auth/login',
    auth: 'none',
    handle({ body, state, now }) {
      const admission = state.limiter.admit(now);
      if (!admission.admitted) {
        const headers =
          admission.retryAfter === null ? undefined : { 'retry-after': admission.retryAfter };
        return failure(429, 'RATE_LIMITED', 'Too many sign-in attempts.', [], headers);
      }
      let credentials: unknown;
      try {
        credentials = JSON.parse(body);
      } catch {
        return failure(400, 'INVALID_JSON', 'The request body is not valid JSON.');
      }
      if (!isLoginRequest(credentials)) {
        return failure(400, 'VALIDATION_FAILED', 'The sign-in request is invalid.');
      }
      const session = state.accounts.signIn(credentials.email, credentials.password, now);
      if (session === null) {
        return failure(401, 'AUTH_INVALID_CREDENTIALS', 'E-mail address or password is wrong.');
      }
      return json(
        200,
        {
          accessToken: session.token,
          tokenType: 'Bearer',
          ...state.accounts.timing(session, now),
          user: publicUser(session.user),
        },
        isLoginResponse,
      );
    },
  },
  {
    method: 'GET',
    path: '/api/v1/auth/session',
    auth: 'session',
    handle({ session, state, now }) {
      if (session === null) return failure(401, 'AUTH_REQUIRED', 'Sign-in required.');
      return json(
        200,
        { ...state.accounts.timing(session, now), user: publicUser(session.user) },
        isSessionResponse,
      );
    },
  },
  {
    method: 'DELETE',
    path: '/api/v1/auth/session',
    // Checked here, so that a repeated sign-out with the same key answers 204 again.
    auth: 'none',
    handle({ headers, state, now }) {
      const key = headers['idempotency-key'];
      if (typeof key !== 'string' || !idempotencyKey.test(key)) {
        return failure(400, 'VALIDATION_FAILED', 'Idempotency-Key is required.', [
          { field: 'Idempotency-Key', code: 'REQUIRED', message: 'A UUID is required.' },
        ]);
      }
      const check = state.accounts.authenticate(headers.authorization, now);
      if (check.ok) {
        state.accounts.signOut(check.session, key.toLowerCase());
        return noContent();
      }
      if (state.accounts.isRepeatedSignOut(check.session, key.toLowerCase())) return noContent();
      return failure(401, check.code, sessionLossMessages[check.code]);
    },
  },
];

export const sessionLossMessages = {
  AUTH_REQUIRED: 'Sign-in required.',
  SESSION_INVALID: 'The session is unknown.',
  SESSION_EXPIRED: 'The session has expired.',
  SESSION_REVOKED: 'The session was revoked.',
} as const;
