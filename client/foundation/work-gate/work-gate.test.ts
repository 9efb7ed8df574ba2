import { describe, expect, it, vi } from 'vitest';
import { createWorkGate } from './work-gate';
import type { WorkGate, WorkParticipant, WorkRequest, SafetyAction } from './work-gate';

// The participants the program registers.
function programGate(): WorkGate {
  const gate = createWorkGate();
  for (const id of ['access', 'product-host', 'customers', 'quendal-vovaz', 'overview']) {
    gate.register({ id, holdsWork: false });
  }
  gate.register({ id: 'operations', holdsWork: true });
  gate.register({ id: 'erp', holdsWork: true });
  return gate;
}

function reasonsOf(gate: WorkGate, action: SafetyAction = 'install'): readonly string[] {
  const result = gate.workSafety.acquire(action);
  if (result.kind === 'acquired') {
    result.lease.release();
    return [];
  }
  return result.reasons;
}

function acquireLease(gate: WorkGate, action: SafetyAction = 'install') {
  const result = gate.workSafety.acquire(action);
  if (result.kind !== 'acquired') throw new Error(`lease refused: ${result.reasons.join()}`);
  return result.lease;
}

describe('reasons list', () => {
  it('lists the reasons of open claims in the order of claiming, each once', () => {
    const gate = programGate();
    expect(reasonsOf(gate)).toEqual([]);
    const draft = gate.begin({ participantId: 'erp', kind: 'draft' });
    expect(reasonsOf(gate)).toEqual(['UNSAVED_WORK']);
    const write = gate.begin({ participantId: 'operations', kind: 'write' });
    gate.begin({ participantId: 'operations', kind: 'draft' });
    gate.begin({ participantId: 'access', kind: 'auth' });
    expect(reasonsOf(gate)).toEqual(['UNSAVED_WORK', 'WRITE_PENDING', 'AUTH_TRANSITION']);
    draft?.end();
    expect(reasonsOf(gate)).toEqual(['WRITE_PENDING', 'UNSAVED_WORK', 'AUTH_TRANSITION']);
    write?.end();
    expect(reasonsOf(gate, 'restart')).toEqual(['UNSAVED_WORK', 'AUTH_TRANSITION']);
  });

  it('turns claims of a replaced or removed participant into UNKNOWN until they end', () => {
    const gate = createWorkGate();
    const unregister = gate.register({ id: 'erp', holdsWork: true });
    gate.register({ id: 'operations', holdsWork: true });
    const orphan = gate.begin({ participantId: 'erp', kind: 'draft' });
    gate.begin({ participantId: 'operations', kind: 'write' });
    unregister();
    expect(reasonsOf(gate)).toEqual(['UNKNOWN', 'WRITE_PENDING']);
    orphan?.end();
    expect(reasonsOf(gate)).toEqual(['WRITE_PENDING']);
  });

  it('turns the open claims of a re-registered id into UNKNOWN', () => {
    const gate = programGate();
    gate.begin({ participantId: 'access', kind: 'auth' });
    const unregisterFirst = gate.register({ id: 'erp', holdsWork: true });
    gate.begin({ participantId: 'erp', kind: 'draft' });
    expect(reasonsOf(gate)).toEqual(['AUTH_TRANSITION', 'UNSAVED_WORK']);
    gate.register({ id: 'erp', holdsWork: true });
    expect(reasonsOf(gate)).toEqual(['AUTH_TRANSITION', 'UNKNOWN']);
    // The first registration's unregister function no longer removes the new one.
    unregisterFirst();
    expect(gate.begin({ participantId: 'erp', kind: 'write' })).not.toBeNull();
    expect(reasonsOf(gate)).toEqual(['AUTH_TRANSITION', 'UNKNOWN', 'WRITE_PENDING']);
  });

  it('invalidates a granted lease when a participant id is registered again', () => {
    const gate = programGate();
    const lease = acquireLease(gate);
    gate.register({ id: 'erp', holdsWork: true });
    expect(lease.stillValid()).toBe(false);
    expect(gate.nativeGuard.allows('install')).toBe(false);
  });
});

describe('claims', () => {
  it('ends a claim once; a second end has no effect', () => {
    const gate = programGate();
    const first = gate.begin({ participantId: 'erp', kind: 'draft' });
    const second = gate.begin({ participantId: 'erp', kind: 'draft' });
    first?.end();
    first?.end();
    expect(reasonsOf(gate)).toEqual(['UNSAVED_WORK']);
    second?.end();
    expect(reasonsOf(gate)).toEqual([]);
  });

  it('removes a participant only once through its unregister function', () => {
    const gate = createWorkGate();
    const unregister = gate.register({ id: 'erp', holdsWork: true });
    unregister();
    gate.register({ id: 'erp', holdsWork: true });
    unregister();
    expect(gate.begin({ participantId: 'erp', kind: 'draft' })).not.toBeNull();
    expect(reasonsOf(gate)).toEqual(['UNSAVED_WORK']);
  });

  it.each([
    ['a participant without work asking for a draft', { participantId: 'overview', kind: 'draft' }],
    ['a participant without work asking for a write', { participantId: 'access', kind: 'write' }],
    ['an unregistered participant', { participantId: 'nobody', kind: 'auth' }],
  ])('refuses %s and blocks with UNKNOWN from then on', (_name, request) => {
    const gate = programGate();
    expect(gate.begin(request as WorkRequest)).toBeNull();
    expect(reasonsOf(gate)).toEqual(['UNKNOWN']);
    gate.begin({ participantId: 'erp', kind: 'draft' })?.end();
    expect(reasonsOf(gate, 'restart')).toEqual(['UNKNOWN']);
  });

  it('lets every participant claim auth', () => {
    const gate = programGate();
    expect(gate.begin({ participantId: 'overview', kind: 'auth' })).not.toBeNull();
    expect(reasonsOf(gate)).toEqual(['AUTH_TRANSITION']);
  });
});

describe('work-safety lease', () => {
  it('refuses new work while held unless it is required, which invalidates the lease', () => {
    const gate = programGate();
    const lease = acquireLease(gate);
    expect(gate.begin({ participantId: 'erp', kind: 'draft' })).toBeNull();
    expect(gate.begin({ participantId: 'access', kind: 'auth', required: false })).toBeNull();
    // A plain refusal is not a fault: the lease stays valid.
    expect(lease.stillValid()).toBe(true);
    expect(gate.nativeGuard.allows('install')).toBe(true);

    const claim = gate.begin({ participantId: 'access', kind: 'auth', required: true });
    expect(claim).not.toBeNull();
    expect(lease.stillValid()).toBe(false);
    expect(gate.nativeGuard.allows('install')).toBe(false);

    lease.release();
    expect(reasonsOf(gate)).toEqual(['AUTH_TRANSITION']);
    claim?.end();
    expect(reasonsOf(gate)).toEqual([]);
  });

  it('answers a second acquire while the first lease is unreleased with UNKNOWN', () => {
    const gate = programGate();
    const lease = acquireLease(gate, 'install');
    expect(gate.workSafety.acquire('restart')).toEqual({ kind: 'blocked', reasons: ['UNKNOWN'] });
    // Even a lease that became invalid must be released before the next one.
    gate.invalidate('AUTH_TRANSITION');
    expect(gate.workSafety.acquire('install')).toEqual({ kind: 'blocked', reasons: ['UNKNOWN'] });
    lease.release();
    expect(acquireLease(gate, 'restart').stillValid()).toBe(true);
  });

  it('allows the native step only for the leased action', () => {
    const gate = programGate();
    expect(gate.nativeGuard.allows('install')).toBe(false);
    const lease = acquireLease(gate, 'install');
    expect(gate.nativeGuard.allows('install')).toBe(true);
    expect(gate.nativeGuard.allows('restart')).toBe(false);
    lease.release();
    expect(lease.stillValid()).toBe(false);
    expect(gate.nativeGuard.allows('install')).toBe(false);
  });

  it('does not let releasing an old lease twice clear a newer one', () => {
    const gate = programGate();
    const first = acquireLease(gate, 'install');
    first.release();
    const second = acquireLease(gate, 'restart');
    first.release();
    expect(second.stillValid()).toBe(true);
    expect(gate.nativeGuard.allows('restart')).toBe(true);
  });

  it.each<[string, (gate: WorkGate) => void, boolean]>([
    ['invalidate', (gate) => gate.invalidate('AUTH_TRANSITION'), false],
    ['removing a participant', (gate) => gate.register({ id: 'extra', holdsWork: false })(), false],
    ['replacing a participant', (gate) => gate.register({ id: 'erp', holdsWork: true }), false],
    ['a fault', (gate) => gate.begin({ participantId: 'overview', kind: 'draft' }), false],
    [
      'a required claim',
      (gate) => gate.begin({ participantId: 'erp', kind: 'write', required: true }),
      false,
    ],
    ['registering a new id', (gate) => gate.register({ id: 'new', holdsWork: true }), true],
    ['a refused plain claim', (gate) => gate.begin({ participantId: 'erp', kind: 'draft' }), true],
    ['a native guard query', (gate) => gate.nativeGuard.allows('restart'), true],
  ])('after %s the lease is still valid: %s', (_name, change, valid) => {
    const gate = programGate();
    gate.register({ id: 'extra', holdsWork: false });
    const lease = acquireLease(gate);
    change(gate);
    expect(lease.stillValid()).toBe(valid);
    expect(gate.nativeGuard.allows('install')).toBe(valid);
  });
});

describe('defensive reading', () => {
  const throwingProxy = new Proxy(
    {},
    {
      getOwnPropertyDescriptor() {
        throw new Error('trap');
      },
    },
  );
  const revoked = Proxy.revocable({ id: 'erp', holdsWork: true }, {});
  revoked.revoke();

  const malformedParticipants: [string, unknown][] = [
    ['null', null],
    ['a text', 'erp'],
    ['a number', 7],
    ['an empty id', { id: '', holdsWork: true }],
    ['a numeric id', { id: 1, holdsWork: true }],
    ['a missing holdsWork', { id: 'erp' }],
    ['holdsWork as text', { id: 'erp', holdsWork: 'true' }],
    ['an inherited id', Object.assign(Object.create({ id: 'erp' }) as object, { holdsWork: true })],
    ['a throwing proxy', throwingProxy],
    ['a revoked proxy', revoked.proxy],
  ];

  it.each(malformedParticipants)('counts registering %s as a fault', (_name, participant) => {
    const gate = createWorkGate();
    const unregister = gate.register(participant as WorkParticipant);
    expect(() => unregister()).not.toThrow();
    expect(reasonsOf(gate)).toEqual(['UNKNOWN']);
  });

  const malformedRequests: [string, unknown][] = [
    ['undefined', undefined],
    ['a text', 'erp'],
    ['an empty participant id', { participantId: '', kind: 'draft' }],
    ['an unknown kind', { participantId: 'erp', kind: 'edit' }],
    ['a missing kind', { participantId: 'erp' }],
    ['required as text', { participantId: 'erp', kind: 'draft', required: 'yes' }],
    ['required as null', { participantId: 'erp', kind: 'draft', required: null }],
    ['a throwing proxy', throwingProxy],
  ];

  it.each(malformedRequests)('refuses the request %s as a fault', (_name, request) => {
    const gate = programGate();
    expect(gate.begin(request as WorkRequest)).toBeNull();
    expect(reasonsOf(gate)).toEqual(['UNKNOWN']);
  });

  it('never runs a getter of an argument and counts it as a fault', () => {
    const getter = vi.fn(() => 'erp');
    const gate = programGate();
    const request = { kind: 'draft' };
    Object.defineProperty(request, 'participantId', { get: getter, enumerable: true });
    const participant = { holdsWork: true };
    Object.defineProperty(participant, 'id', { get: getter, enumerable: true });
    expect(gate.begin(request as WorkRequest)).toBeNull();
    expect(gate.register(participant as WorkParticipant)).toBeTypeOf('function');
    const optional = { participantId: 'erp', kind: 'draft' };
    Object.defineProperty(optional, 'required', { get: () => true, enumerable: true });
    expect(gate.begin(optional as WorkRequest)).toBeNull();
    expect(getter).not.toHaveBeenCalled();
    expect(reasonsOf(gate)).toEqual(['UNKNOWN']);
  });

  it('reads a request whose optional member is undefined as not required', () => {
    const gate = programGate();
    const lease = acquireLease(gate);
    expect(gate.begin({ participantId: 'erp', kind: 'draft', required: undefined })).toBeNull();
    expect(lease.stillValid()).toBe(true);
  });

  it.each<[string, (gate: WorkGate) => unknown]>([
    ['acquire of an unknown action', (gate) => gate.workSafety.acquire('update' as SafetyAction)],
    ['the native guard with no action', (gate) => gate.nativeGuard.allows(undefined as never)],
    ['invalidate without a text', (gate) => gate.invalidate(42 as unknown as string)],
  ])('counts %s as a fault', (_name, call) => {
    const gate = programGate();
    expect(() => call(gate)).not.toThrow();
    expect(reasonsOf(gate)).toEqual(['UNKNOWN']);
  });

  it('keeps installing blocked for good after one fault', () => {
    const gate = programGate();
    gate.begin({ participantId: 'overview', kind: 'write' });
    gate.register({ id: 'overview', holdsWork: true });
    gate.invalidate('AUTH_TRANSITION');
    expect(gate.workSafety.acquire('install')).toEqual({ kind: 'blocked', reasons: ['UNKNOWN'] });
    expect(gate.workSafety.acquire('restart')).toEqual({ kind: 'blocked', reasons: ['UNKNOWN'] });
    expect(gate.nativeGuard.allows('install')).toBe(false);
  });
});
