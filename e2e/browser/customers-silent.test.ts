// The customer directory is built into the page but not activated: through a
// whole browser session (sign-in, every available area, a change of user and
// sign-out) no request reaches the server's customer routes.
import { afterAll, beforeAll, expect, it } from 'vitest';
import {
  demo,
  demoId,
  monteur,
  monteurId,
  signIn,
  startAccessStack,
  type AccessStack,
} from './access-stack';

let stack: AccessStack;

beforeAll(async () => {
  stack = await startAccessStack();
});
afterAll(async () => {
  await stack?.close();
});

const customerRequests = () =>
  stack.server.requests().filter((request) => request.path.startsWith('/api/v1/customers'));

/** Waits until the server has seen no new request for `quietMs`. */
async function serverQuiet(quietMs = 600): Promise<void> {
  let seen = -1;
  while (seen !== stack.server.requests().length) {
    seen = stack.server.requests().length;
    await new Promise((resolve) => setTimeout(resolve, quietMs));
  }
}

it('sends no customer request during a whole session in the browser', async () => {
  const app = await stack.openApp();
  const { page } = app;
  const main = page.locator('main.access-main');
  const nav = page.getByRole('navigation', { name: 'Hauptnavigation' });

  async function walkAreas(): Promise<number> {
    const areas = nav.locator('.nav-list').first().getByRole('button');
    const count = await areas.count();
    for (let index = 0; index < count; index += 1) {
      const area = areas.nth(index);
      await area.click();
      await expect.poll(() => area.getAttribute('aria-current')).toBe('page');
      await serverQuiet(300);
    }
    return count;
  }

  await signIn(page, demo);
  await expect.poll(() => main.getAttribute('data-workspace-owner')).toBe(demoId);
  expect(await walkAreas()).toBeGreaterThanOrEqual(13);
  // Time passes in the signed-in page: session checks, update checks, ticks.
  await app.elapse(65_000);
  await serverQuiet();

  await page.getByRole('button', { name: 'Abmelden', exact: true }).click();
  await page.getByRole('heading', { level: 1, name: 'Anmelden' }).waitFor();
  await signIn(page, monteur);
  await expect.poll(() => main.getAttribute('data-workspace-owner')).toBe(monteurId);
  await walkAreas();
  await page.getByRole('button', { name: 'Abmelden', exact: true }).click();
  await page.getByRole('heading', { level: 1, name: 'Anmelden' }).waitFor();
  await serverQuiet();

  const logins = stack.server
    .requests()
    .filter((request) => request.method === 'POST' && request.path === '/api/v1/auth/login');
  expect(logins).toHaveLength(2);
  expect(customerRequests()).toEqual([]);
  expect(await app.violations()).toEqual([]);

  // The log would have caught one: the same page asking the route by hand is seen.
  const status = await page.evaluate(async (server) => {
    const login = await fetch(`${server}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' }),
    });
    const { accessToken } = (await login.json()) as { accessToken: string };
    const answer = await fetch(`${server}/api/v1/customers?limit=25&order=name_asc`, {
      headers: { Authorization: `Bearer ${accessToken}` },
    });
    return answer.status;
  }, stack.server.url);
  expect(status).toBe(200);
  expect(customerRequests().filter((request) => request.method === 'GET')).toHaveLength(1);
  await app.context.close();
});
