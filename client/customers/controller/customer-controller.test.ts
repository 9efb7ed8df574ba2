// The customer directory against the real ERP API client, the real product
// host (customer read activation enabled) and the scripted test ERP server;
// monotonic time moves only when the test moves it.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { accessStates } from '../../foundation/host/test-doubles';
import type { CustomerDirectoryState } from './customer-state';
import {
  monteur,
  startCustomerFixture,
  type CustomerFixture,
} from './test-support/customer-harness';

const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

let f: CustomerFixture;

beforeEach(async () => {
  f = await startCustomerFixture();
});
afterEach(async () => {
  expect(f.server.contractFaults()).toEqual([]);
  await f.close();
});

const state = (): CustomerDirectoryState => f.customers.getState();
const settled = () => f.until((next) => next.list.kind !== 'loading');
const shown = (next: CustomerDirectoryState) =>
  next.list.kind === 'ready' ? next.list.items.map((entry) => entry.id) : [];
const seeded = (from: number, to: number) =>
  f.server.customers
    .all()
    .slice(from, to)
    .map((customer) => customer.id);

async function signedIn(): Promise<CustomerDirectoryState> {
  await f.signIn();
  return settled();
}

describe('activation through the product host', () => {
  it('loads the first name-ordered page of 25 once a session is released', async () => {
    expect(state().lifecycle).toBe('inactive');
    const first = await signedIn();
    expect(first.lifecycle).toBe('active');
    expect(shown(first)).toEqual(seeded(0, 25));
    expect(first.list.kind === 'ready' && first.list.nextCursor).toMatch(/^[A-Za-z0-9_-]+$/);
    expect(f.customerRequests()).toEqual([
      { method: 'GET', path: '/api/v1/customers', query: '?limit=25&order=name_asc' },
    ]);
  });

  it('is released when the session ends and starts afresh for the next one', async () => {
    await signedIn();
    f.customers.nextPage();
    await settled();
    f.access.set(accessStates.signedOut(), true);
    expect(state()).toMatchObject({
      lifecycle: 'inactive',
      list: { kind: 'idle' },
      pages: { cursors: [null] },
    });
    const again = await signedIn();
    expect(shown(again)).toEqual(seeded(0, 25));
  });
});

describe('paging', () => {
  it('pages forward 100 times keeping 100 cursors (dropped 1), and back to the first page', async () => {
    await signedIn();
    for (let page = 1; page <= 100; page += 1) {
      f.customers.nextPage();
      const next = await settled();
      expect(shown(next)).toEqual(seeded(page * 25, page * 25 + 25));
    }
    expect(state().pages.cursors).toHaveLength(100);
    expect(state().pages.cursors[0]).toBeNull();
    expect(state().pages.dropped).toBe(1);

    // The dropped entry was the second page's: going back skips it.
    for (let page = 99; page >= 2; page -= 1) {
      f.customers.previousPage();
      expect(shown(await settled())).toEqual(seeded(page * 25, page * 25 + 25));
    }
    f.customers.previousPage();
    const first = await settled();
    expect(shown(first)).toEqual(seeded(0, 25));
    expect(first.pages).toEqual({ cursors: [null], dropped: 0 });
  });

  it('jumps back to the first page and stops at the last', async () => {
    await signedIn();
    f.customers.nextPage();
    await settled();
    f.customers.firstPage();
    expect(shown(await settled())).toEqual(seeded(0, 25));

    f.customers.search('Großalmerode');
    let page = await settled();
    while (page.list.kind === 'ready' && page.list.nextCursor !== null) {
      f.customers.nextPage();
      page = await settled();
    }
    const before = f.customerRequests().length;
    f.customers.nextPage();
    expect(f.customerRequests()).toHaveLength(before);
    expect(state()).toBe(page);
  });
});

describe('search', () => {
  it('lists all customers for blanks and refuses a control character without sending', async () => {
    await signedIn();
    f.customers.search('   ');
    const all = await settled();
    expect(all.search).toBeNull();
    expect(shown(all)).toEqual(seeded(0, 25));

    const sent = f.customerRequests().length;
    f.customers.search('Mül\u0007ler');
    expect(state().searchInvalid).toBe(true);
    expect(f.customerRequests()).toHaveLength(sent);
    f.customers.resetSearch();
    expect(state().searchInvalid).toBe(false);
    expect(f.customerRequests()).toHaveLength(sent);
  });

  it('searches, trims, and resets to all customers', async () => {
    await signedIn();
    f.customers.search('  Eschwege ');
    const found = await settled();
    expect(found.search).toBe('Eschwege');
    expect(f.customerRequests().at(-1)?.query).toBe('?search=Eschwege&limit=25&order=name_asc');
    expect(
      found.list.kind === 'ready' &&
        found.list.items.every(
          (entry) => entry.city === 'Eschwege' || entry.displayName.includes('Eschwege'),
        ),
    ).toBe(true);
    f.customers.resetSearch();
    const all = await settled();
    expect(all.search).toBeNull();
    expect(shown(all)).toEqual(seeded(0, 25));
  });

  it('ignores a page that answers after a new search was submitted', async () => {
    await signedIn();
    f.server.script({ method: 'GET', path: '/api/v1/customers', delayMs: 300 });
    f.customers.nextPage();
    f.customers.search('Korbach');
    const found = await settled();
    expect(found.search).toBe('Korbach');
    // Let the slow page arrive: it must change nothing.
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(state()).toBe(found);
    expect(found.pages.cursors).toEqual([null]);
  });
});

describe('rate limit', () => {
  it('waits out Retry-After 30 on the monotonic clock, counting down each second', async () => {
    await signedIn();
    f.server.customers.setRateLimit({ attempts: 1, windowMs: 600_000, retryAfterSeconds: 30 });
    f.customers.nextPage();
    await settled();
    f.customers.nextPage();
    const limited = await settled();
    expect(limited.list).toMatchObject({
      kind: 'failed',
      failure: {
        kind: 'rate-limited',
        retryAfterSeconds: 30,
        reference: expect.stringMatching(uuid),
      },
    });
    expect(limited.throttle).toMatchObject({ kind: 'timed', remainingSeconds: 30 });
    f.server.customers.setRateLimit({ attempts: 600, windowMs: 60_000 });

    const sent = f.customerRequests().length;
    const [someone] = f.server.customers.all();
    f.customers.retry();
    f.customers.search('Kassel');
    f.customers.openCustomer(someone?.id ?? '');
    f.customers.firstPage();
    expect(f.customerRequests()).toHaveLength(sent);

    const seconds: number[] = [];
    for (let step = 0; step < 29; step += 1) {
      f.time.elapse(1000);
      const { throttle } = state();
      if (throttle?.kind === 'timed') seconds.push(throttle.remainingSeconds);
    }
    expect(seconds).toEqual(Array.from({ length: 29 }, (_, n) => 29 - n));
    expect(f.time.pendingTasks).toBe(1);
    f.time.elapse(1000);
    expect(state().throttle).toBeNull();
    expect(f.time.pendingTasks).toBe(0);

    f.customers.retry();
    const retried = await settled();
    expect(retried.list.kind).toBe('ready');
    expect(retried.pages.cursors).toHaveLength(3);
  });

  it('keeps a running wait across deactivation, and a new activation respects it', async () => {
    await signedIn();
    f.server.script({
      method: 'GET',
      path: '/api/v1/customers',
      status: 429,
      headers: { 'retry-after': '30' },
    });
    f.customers.nextPage();
    await settled();
    f.time.elapse(12_000);
    f.access.set(accessStates.signedOut(), true);
    expect(state().throttle).toMatchObject({ kind: 'timed', remainingSeconds: 18 });
    const sent = f.customerRequests().length;
    await f.signIn();
    expect(state().list).toEqual({
      kind: 'failed',
      failure: { kind: 'rate-limited', retryAfterSeconds: 18, reference: null },
    });
    expect(f.customerRequests()).toHaveLength(sent);
  });

  it('without a server wait blocks nothing, and the next request clears the marker', async () => {
    await signedIn();
    f.server.script({ method: 'GET', path: '/api/v1/customers', status: 429 });
    f.customers.nextPage();
    expect((await settled()).throttle).toEqual({ kind: 'manual' });
    expect(f.time.pendingTasks).toBe(0);
    f.customers.retry();
    const retried = await settled();
    expect(retried.throttle).toBeNull();
    expect(retried.list.kind).toBe('ready');
  });
});

describe('locks', () => {
  it('locks on 403, asks for the notice, and a retry unlocks and starts over', async () => {
    await signedIn();
    f.customers.search('Kassel');
    await settled();
    f.server.script({ method: 'GET', path: '/api/v1/customers', status: 403 });
    f.customers.nextPage();
    const locked = await f.until((next) => next.lock !== null);
    expect(locked).toMatchObject({
      lock: { kind: 'forbidden', reference: expect.stringMatching(uuid) },
      list: { kind: 'idle' },
      search: null,
      focus: { target: { kind: 'notice' } },
    });
    expect(f.access.requirements).toEqual([]);
    f.customers.retry();
    const unlocked = await settled();
    expect(unlocked.lock).toBeNull();
    expect(shown(unlocked)).toEqual(seeded(0, 25));
  });

  it('locks field staff out with 403 straight away', async () => {
    await f.signIn(monteur);
    expect((await f.until((next) => next.lock !== null)).lock?.kind).toBe('forbidden');
  });

  it('reports a 401 to the host, which asks the access side to re-authenticate; retry cannot unlock', async () => {
    await signedIn();
    f.server.revokeSessions();
    f.customers.nextPage();
    const locked = await f.until((next) => next.lock !== null);
    expect(locked.lock).toEqual({
      kind: 'authentication-required',
      code: 'SESSION_REVOKED',
      reference: expect.stringMatching(uuid),
    });
    expect(f.access.requirements).toEqual([
      { expectedGeneration: 1, code: 'SESSION_REVOKED', reference: locked.lock?.reference },
    ]);
    const sent = f.customerRequests().length;
    f.customers.retry();
    expect(state()).toBe(locked);
    expect(f.customerRequests()).toHaveLength(sent);

    // The access side locks: the host deactivates; a new session unlocks.
    f.access.set(accessStates.locked('7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d'));
    expect(state()).toMatchObject({ lifecycle: 'inactive', lock: null });
    const fresh = await signedIn();
    expect(fresh.lock).toBeNull();
    expect(shown(fresh)).toEqual(seeded(0, 25));
  });

  it('reports a 401 met while opening a customer as coming from the detail', async () => {
    const first = await signedIn();
    f.server.revokeSessions();
    f.customers.openCustomer(shown(first)[0] ?? '');
    await f.until((next) => next.lock !== null);
    expect(f.access.requirements).toMatchObject([{ code: 'SESSION_REVOKED' }]);
  });
});

describe('detail', () => {
  it('opens a listed customer and, on closing, asks to focus its row', async () => {
    const first = await signedIn();
    const id = shown(first)[3] ?? '';
    f.customers.openCustomer(id);
    const open = await f.until((next) => next.detail.kind === 'ready');
    expect(open.detail).toEqual({ kind: 'ready', customer: f.server.customers.all()[3] });
    expect(open.focus?.target).toEqual({ kind: 'detail' });
    f.customers.closeCustomer();
    expect(state().detail).toEqual({ kind: 'closed' });
    expect(state().focus).toEqual({
      sequence: (open.focus?.sequence ?? 0) + 1,
      target: { kind: 'row', customerId: id },
    });
  });

  it('keeps a missing customer as a failed detail and refuses a malformed id without sending', async () => {
    await signedIn();
    f.customers.openCustomer('0b8a1d1e-5a43-4c1c-9d8f-3f1b2c4d5e6f');
    const missing = await f.until((next) => next.detail.kind === 'failed');
    expect(missing.detail).toMatchObject({ failure: { kind: 'not-found' } });
    const sent = f.customerRequests().length;
    f.customers.openCustomer('nobody');
    const refused = await f.until(
      (next) => next.detail.kind === 'failed' && next.detail.customerId === 'nobody',
    );
    expect(refused.detail).toMatchObject({ failure: { kind: 'client-input' } });
    expect(f.customerRequests()).toHaveLength(sent);
    f.customers.closeCustomer();
    expect(state().focus?.target).toEqual({ kind: 'list-heading' });
  });

  it('retries a detail that failed on a server error', async () => {
    const first = await signedIn();
    f.server.script({ method: 'GET', path: /^\/api\/v1\/customers\//, status: 503 });
    f.customers.openCustomer(shown(first)[0] ?? '');
    const failed = await f.until((next) => next.detail.kind === 'failed');
    expect(failed.detail).toMatchObject({ failure: { kind: 'unavailable', status: 503 } });
    f.customers.retry();
    expect((await f.until((next) => next.detail.kind === 'ready')).list).toBe(first.list);
  });
});

describe('disposal', () => {
  it('ends with the host, stops the tick and drops late answers', async () => {
    await signedIn();
    f.server.script({
      method: 'GET',
      path: '/api/v1/customers',
      status: 429,
      headers: { 'retry-after': '30' },
    });
    f.customers.nextPage();
    await settled();
    expect(f.time.pendingTasks).toBe(1);
    f.host.dispose();
    expect(state().lifecycle).toBe('disposed');
    expect(f.time.pendingTasks).toBe(0);
    f.customers.activate();
    expect(state().lifecycle).toBe('disposed');
  });
});

describe('activation disabled', () => {
  it('creates the directory but never activates it: no customer request is sent', async () => {
    await f.close();
    f = await startCustomerFixture({ activation: 'disabled' });
    await f.signIn();
    f.access.set(accessStates.signedOut(), true);
    await f.signIn();
    expect(state()).toMatchObject({ lifecycle: 'inactive', list: { kind: 'idle' } });
    expect(f.customerRequests()).toEqual([]);
  });
});
