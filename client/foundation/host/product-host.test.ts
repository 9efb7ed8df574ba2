import { describe, expect, it, vi } from 'vitest';
import { createWorkGate } from '../work-gate';
import type { WorkGate } from '../work-gate';
import { bindArchiveToHost } from './archive-binder';
import { bindModuleToHost } from './module-binder';
import { createProductHost } from './product-host';
import type { CustomerDirectoryHost, HostSnapshot, ProductHostOptions } from './product-host';
import {
  accessStates,
  FakeAccess,
  FakeUpdates,
  RecordingArchive,
  RecordingCustomers,
  RecordingModule,
} from './test-doubles';

const { signedIn, expired, locked, signingOut } = accessStates;
const REQUEST_ID = '3F2504E0-4F89-41D3-9A0C-0305E82C3301';

// The host as the program wires it: gate, access, customers, one work-holding
// module and the archive, all reporting into one log.
function world(options: Partial<ProductHostOptions> = {}) {
  const log: string[] = [];
  const access = new FakeAccess(log);
  const gate = createWorkGate();
  gate.register({ id: 'access', holdsWork: false });
  const customers = new RecordingCustomers(log);
  let customerHost: CustomerDirectoryHost | null = null;
  const host = createProductHost({
    access,
    gate,
    createCustomers: (given) => {
      customerHost = given;
      return customers;
    },
    ...options,
  });
  const updates = new FakeUpdates();
  bindModuleToHost({ controller: new RecordingModule(log, 'operations'), host, updates });
  bindArchiveToHost({ controller: new RecordingArchive(log), host, updates });
  host.start();
  const signIn = (user: string) => access.set(signedIn(user), true);
  const take = (): string[] => log.splice(0);
  return { log, access, gate, host, customers, customerHost: () => customerHost, signIn, take };
}

function leaseReasons(gate: WorkGate): readonly string[] {
  const result = gate.workSafety.acquire('install');
  if (result.kind === 'blocked') return result.reasons;
  result.lease.release();
  return [];
}

function pick(snapshot: HostSnapshot) {
  const { released, activation, actor, retaining, logoutPending } = snapshot;
  return { released, activation, actor, retaining, logoutPending };
}

describe('construction', () => {
  it.each<[string, Partial<ProductHostOptions>, string]>([
    [
      'an unknown customer read activation',
      { customerReadActivation: 'on' as never },
      'customerReadActivation must be "enabled" or "disabled".',
    ],
    [
      'a null customer read activation',
      { customerReadActivation: null as never },
      'customerReadActivation must be "enabled" or "disabled".',
    ],
    [
      'a logout block that is not a function',
      { voluntaryLogoutBlocked: true as never },
      'voluntaryLogoutBlocked must be a function or null.',
    ],
  ])('refuses %s before touching the gate', (_name, options, message) => {
    const register = vi.fn(() => () => {});
    const createCustomers = vi.fn(() => new RecordingCustomers());
    const gate = { register, begin: vi.fn(), invalidate: vi.fn() };
    expect(() =>
      createProductHost({ access: new FakeAccess(), gate, createCustomers, ...options }),
    ).toThrow(new Error(message));
    expect(register).not.toHaveBeenCalled();
    expect(createCustomers).not.toHaveBeenCalled();
  });

  it('registers its two participants without work and runs without a gate or customers', () => {
    const gate = createWorkGate();
    createProductHost({ access: new FakeAccess(), gate, voluntaryLogoutBlocked: null });
    expect(gate.begin({ participantId: 'customers', kind: 'auth' })).not.toBeNull();
    expect(gate.begin({ participantId: 'product-host', kind: 'draft' })).toBeNull();

    const access = new FakeAccess();
    const host = createProductHost({ access });
    host.start();
    access.set(signedIn('u1'), true);
    expect(pick(host.getSnapshot())).toMatchObject({ released: true, activation: 1 });
  });
});

describe('bindings and activations', () => {
  it('releases a signed-in session with a new activation and keeps the snapshot when nothing it shows changes', () => {
    const { access, host, signIn, take } = world();
    const before = host.getSnapshot();
    const listener = vi.fn();
    host.subscribe(listener);
    access.set(accessStates.signedOut());
    expect(host.getSnapshot()).toBe(before);
    signIn('u1');
    expect(pick(host.getSnapshot())).toEqual({
      released: true,
      activation: 1,
      actor: 'u1',
      retaining: false,
      logoutPending: false,
    });
    expect(take()).toEqual(['operations.bindHost(1)', 'archive.bindHost(1)', 'customers.activate']);
    const released = host.getSnapshot();
    access.set({ ...signedIn('u1'), countdown: { expired: false } });
    expect(host.getSnapshot()).toBe(released);
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('suspends the modules through a hard lock and binds the next activation after the same user signs in again', () => {
    const { access, host, signIn, take } = world();
    signIn('u1');
    take();
    // A 401 met by a module locks the workspace (the session ends: new generation).
    access.set(locked('u1', false), true);
    expect(pick(host.getSnapshot())).toMatchObject({
      released: false,
      actor: 'u1',
      retaining: true,
    });
    expect(take()).toEqual([
      'operations.suspendHost',
      'archive.releaseHost',
      'customers.deactivate',
    ]);
    signIn('u1');
    expect(take()).toEqual(['operations.bindHost(2)', 'archive.bindHost(2)', 'customers.activate']);
  });

  it('releases the modules of the previous user before binding another user', () => {
    const { access, signIn, take, log } = world();
    signIn('u1');
    access.set(locked('u1', false), true);
    take();
    signIn('u2');
    expect(log.filter((entry) => entry.startsWith('operations'))).toEqual([
      'operations.releaseHost',
      'operations.bindHost(2)',
    ]);
  });

  it('suspends, not releases, the modules when the countdown expires before its confirmation', () => {
    const { access, host, signIn, take } = world();
    signIn('u1');
    take();
    access.set(expired('u1', 'none'));
    expect(pick(host.getSnapshot())).toMatchObject({ released: false, retaining: true });
    access.set(expired('u1', 'pending'));
    expect(take()).toEqual([
      'operations.suspendHost',
      'archive.releaseHost',
      'customers.deactivate',
    ]);
    // The server confirmed the session within the same generation.
    access.set(signedIn('u1'));
    expect(take()).toEqual(['operations.bindHost(2)', 'archive.bindHost(2)', 'customers.activate']);
  });

  it('suspends during a voluntary re-authentication and resumes with the next activation', () => {
    const { access, signIn, take } = world();
    signIn('u1');
    take();
    access.set(locked('u1', true));
    access.set(signedIn('u1'));
    expect(take().filter((entry) => entry.startsWith('operations'))).toEqual([
      'operations.suspendHost',
      'operations.bindHost(2)',
    ]);
  });

  it('releases everything when the access controller signs out on its own', () => {
    const { access, host, signIn, take } = world();
    signIn('u1');
    take();
    access.set(signingOut('u1'), true);
    expect(pick(host.getSnapshot())).toMatchObject({
      released: false,
      actor: null,
      retaining: false,
    });
    expect(take()).toEqual([
      'operations.releaseHost',
      'archive.releaseHost',
      'customers.deactivate',
    ]);
  });

  it('rebinds when the session generation changes while released', () => {
    const { access, signIn, take } = world();
    signIn('u1');
    take();
    access.set(signedIn('u1'), true);
    expect(take()).toEqual([
      'operations.bindHost(2)',
      'archive.bindHost(2)',
      'customers.deactivate',
      'customers.activate',
    ]);
  });

  it('never activates the customer directory when customer read activation is disabled', () => {
    const { access, signIn, take } = world({ customerReadActivation: 'disabled' });
    signIn('u1');
    access.set(signedIn('u1'), true);
    access.set(locked('u1'), true);
    signIn('u1');
    expect(take().filter((entry) => entry === 'customers.activate')).toEqual([]);
  });

  it('makes one more pass, not a nested one, when a listener changes the access state', () => {
    const { access, host, signIn } = world();
    const seen: Pick<HostSnapshot, 'released' | 'activation' | 'retaining'>[] = [];
    host.subscribe(() => {
      const snapshot = host.getSnapshot();
      seen.push({
        released: snapshot.released,
        activation: snapshot.activation,
        retaining: snapshot.retaining,
      });
      if (snapshot.activation === 1) {
        access.set(locked('u1', true));
        // Still the snapshot being published: the change waits for the next pass.
        expect(host.getSnapshot()).toBe(snapshot);
      }
    });
    signIn('u1');
    expect(seen).toEqual([
      { released: true, activation: 1, retaining: false },
      { released: false, activation: 0, retaining: true },
    ]);
  });

  it('keeps notifying the other listeners when one throws, and reports the error apart', () => {
    const reported: unknown[] = [];
    vi.stubGlobal('queueMicrotask', (task: () => void) => {
      try {
        task();
      } catch (error) {
        reported.push(error);
      }
    });
    const { host, signIn, take } = world();
    const failure = new Error('listener failed');
    host.subscribe(() => {
      throw failure;
    });
    const after = vi.fn();
    host.subscribe(after);
    signIn('u1');
    vi.unstubAllGlobals();
    expect(reported).toEqual([failure]);
    expect(after).toHaveBeenCalledTimes(1);
    expect(take()).toContain('customers.activate');
  });

  it('stops following the access controller when stopped or disposed', () => {
    const { access, host, customers, signIn, take } = world();
    host.stop();
    expect(access.listenerCount).toBe(0);
    signIn('u1');
    expect(host.getSnapshot().released).toBe(false);
    host.start();
    host.start();
    expect(access.listenerCount).toBe(1);
    expect(host.getSnapshot().activation).toBe(1);
    take();

    host.dispose();
    host.dispose();
    expect(access.listenerCount).toBe(0);
    expect(pick(host.getSnapshot())).toMatchObject({ released: false, actor: null });
    expect(take()).toEqual(['customers.dispose', 'operations.releaseHost', 'archive.releaseHost']);
    host.start();
    host.reconcile();
    expect(access.listenerCount).toBe(0);
    expect(customers.log).toEqual([]);
  });
});

describe('voluntary logout', () => {
  it.each<[string, () => unknown]>([
    ['answers true (a draft is held)', () => true],
    [
      'throws',
      () => {
        throw new Error('broken');
      },
    ],
    ['answers something other than false', () => undefined],
  ])(
    'is refused when the block check %s: reported, and the session stays',
    async (_name, check) => {
      const { access, host, signIn, take } = world({
        voluntaryLogoutBlocked: check as () => boolean,
      });
      signIn('u1');
      take();
      const before = host.getSnapshot();
      await expect(host.logout()).resolves.toBeUndefined();
      expect(take()).toEqual(['access.reportBlockedLogout']);
      expect(access.logoutCalls).toBe(0);
      expect(host.getSnapshot()).toBe(before);
    },
  );

  it('releases the feature areas before asking the server and restores itself when the sign-out settles', async () => {
    const { access, gate, host, signIn, take } = world({ voluntaryLogoutBlocked: () => false });
    signIn('u1');
    take();
    const completion = host.logout();
    expect(pick(host.getSnapshot())).toEqual({
      released: false,
      activation: 0,
      actor: 'u1',
      retaining: false,
      logoutPending: true,
    });
    expect(take()).toEqual([
      'customers.deactivate',
      'operations.releaseHost',
      'archive.releaseHost',
      'access.logout',
    ]);
    expect(leaseReasons(gate)).toEqual(['AUTH_TRANSITION']);
    access.finishLogout();
    await completion;
    expect(pick(host.getSnapshot())).toMatchObject({ logoutPending: false, actor: null });
    expect(leaseReasons(gate)).toEqual([]);
  });

  it('gives two calls in a row the same completion and asks the server once', async () => {
    const block = vi.fn(() => false);
    const { access, host, signIn } = world({ voluntaryLogoutBlocked: block });
    signIn('u1');
    const first = host.logout();
    expect(host.logout()).toBe(first);
    expect(host.discardWorkAndLogout()).toBe(first);
    expect(block).toHaveBeenCalledTimes(1);
    expect(access.logoutCalls).toBe(1);
    access.finishLogout();
    await first;
  });

  it('completes and rebinds when the access controller fails without signing out', async () => {
    const { access, host, signIn, take } = world();
    signIn('u1');
    take();
    const completion = host.logout();
    access.finishLogout({ failed: true, signOut: false });
    await expect(completion).resolves.toBeUndefined();
    expect(pick(host.getSnapshot())).toMatchObject({
      released: true,
      activation: 2,
      logoutPending: false,
    });
  });

  it('is refused while the gate refuses the auth claim, also when discarding work', async () => {
    const { access, gate, host, signIn, take } = world();
    signIn('u1');
    take();
    const lease = gate.workSafety.acquire('restart');
    expect(lease.kind).toBe('acquired');
    await host.logout();
    await host.discardWorkAndLogout();
    expect(take()).toEqual(['access.reportBlockedLogout', 'access.reportBlockedLogout']);
    expect(access.logoutCalls).toBe(0);
  });

  it('signs out from the lock dialog and discards the held drafts', async () => {
    const { access, gate, host, signIn, take } = world({ voluntaryLogoutBlocked: () => true });
    signIn('u1');
    gate.register({ id: 'operations', holdsWork: true });
    const draft = gate.begin({ participantId: 'operations', kind: 'draft', required: true });
    access.set(locked('u1', false), true);
    take();
    expect(host.logout()).toBeInstanceOf(Promise);
    expect(take()).toEqual(['access.reportBlockedLogout']);

    const completion = host.discardWorkAndLogout();
    // The suspended module is released, which drops its drafts.
    expect(take()).toEqual(['customers.deactivate', 'operations.releaseHost', 'access.logout']);
    expect(leaseReasons(gate)).toEqual(['UNSAVED_WORK', 'AUTH_TRANSITION']);
    draft?.end();
    access.finishLogout();
    await completion;
    expect(leaseReasons(gate)).toEqual([]);
    expect(pick(host.getSnapshot())).toMatchObject({ released: false, logoutPending: false });
  });
});

describe('lost authentication', () => {
  it('forwards a report of the current binding with its generation and a clean reference', () => {
    const { access, gate, host, signIn } = world();
    signIn('u1');
    const result = gate.workSafety.acquire('install');
    if (result.kind !== 'acquired') throw new Error('lease refused');
    host.reportOperationsAuthenticationLoss({ code: 'SESSION_EXPIRED', reference: REQUEST_ID }, 1);
    host.reportVovazAuthenticationLoss({ code: 'AUTH_REQUIRED', reference: 'not-a-uuid' }, 1);
    expect(result.lease.stillValid()).toBe(false);
    expect(access.requirements).toEqual([
      { expectedGeneration: 1, code: 'SESSION_EXPIRED', reference: REQUEST_ID.toLowerCase() },
      { expectedGeneration: 1, code: 'AUTH_REQUIRED', reference: null },
    ]);
  });

  it('ignores reports of an earlier activation and reports while nothing is bound', () => {
    const { access, gate, host, signIn } = world();
    signIn('u1');
    access.set(locked('u1'), true);
    const result = gate.workSafety.acquire('install');
    if (result.kind !== 'acquired') throw new Error('lease refused');
    host.reportOperationsAuthenticationLoss({ code: 'SESSION_INVALID', reference: null }, 1);
    host.requireAuthentication('AUTH_REQUIRED', null, 0);
    signIn('u1');
    host.reportVovazAuthenticationLoss({ code: 'SESSION_INVALID', reference: null }, 1);
    expect(access.requirements).toEqual([]);
    expect(result.lease.stillValid()).toBe(true);
  });

  it('forwards the customer directory reports for the current binding only', () => {
    const { access, customerHost, signIn } = world();
    customerHost()?.onAuthenticationRequired({ code: 'AUTH_REQUIRED', reference: null });
    expect(access.requirements).toEqual([]);
    signIn('u1');
    customerHost()?.onAuthenticationRequired({
      code: 'SESSION_REVOKED',
      reference: REQUEST_ID,
      source: 'list',
    });
    expect(access.requirements).toEqual([
      { expectedGeneration: 1, code: 'SESSION_REVOKED', reference: REQUEST_ID.toLowerCase() },
    ]);
  });
});
