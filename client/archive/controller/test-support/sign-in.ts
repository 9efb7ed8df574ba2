// Signs a test user in on the test server through the one client, without the
// access feature: the archive's tests need a session, not the sign-in flow.
import type { ErpApiClient } from '../../../foundation/api';

export const demoCredentials = {
  email: 'demo@hallwerk.example',
  password: 'hallwerk-demo',
} as const;

const hasToken = (value: unknown): value is { accessToken: string } =>
  typeof value === 'object' &&
  value !== null &&
  typeof (value as { accessToken?: unknown }).accessToken === 'string';

export async function signInOnServer(
  client: ErpApiClient,
  credentials: { readonly email: string; readonly password: string } = demoCredentials,
): Promise<void> {
  const answer = await client.requestJson('/api/v1/auth/login', hasToken, {
    method: 'POST',
    body: JSON.stringify(credentials),
  });
  client.setAccessToken(answer.accessToken);
}
