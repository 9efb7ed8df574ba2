import { describe, expect, it } from 'vitest';
import { createWorkGate } from './work-gate';
import type { WorkGate } from './work-gate';
import { bindWork } from './work-binder';
import type { WorkHolder } from './work-binder';

class FakeHolder implements WorkHolder {
  draft = false;
  write = false;
  failing = false;
  private listeners = new Set<() => void>();

  holdsDraft(): boolean {
    if (this.failing) throw new Error('broken');
    return this.draft;
  }
  holdsWrite(): boolean {
    return this.write;
  }
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  set(change: Partial<Pick<FakeHolder, 'draft' | 'write' | 'failing'>>): void {
    Object.assign(this, change);
    for (const listener of [...this.listeners]) listener();
  }
  get listenerCount(): number {
    return this.listeners.size;
  }
}

function setup(): { gate: WorkGate; holder: FakeHolder } {
  const gate = createWorkGate();
  gate.register({ id: 'erp', holdsWork: true });
  return { gate, holder: new FakeHolder() };
}

function reasons(gate: WorkGate): readonly string[] {
  const result = gate.workSafety.acquire('install');
  if (result.kind === 'blocked') return result.reasons;
  result.lease.release();
  return [];
}

describe('work binder', () => {
  it('claims a draft held at binding time and follows every change', () => {
    const { gate, holder } = setup();
    holder.draft = true;
    bindWork(gate, 'erp', holder);
    expect(reasons(gate)).toEqual(['UNSAVED_WORK']);
    holder.set({ write: true });
    expect(reasons(gate)).toEqual(['UNSAVED_WORK', 'WRITE_PENDING']);
    holder.set({ draft: false });
    expect(reasons(gate)).toEqual(['WRITE_PENDING']);
    holder.set({ write: false });
    expect(reasons(gate)).toEqual([]);
  });

  it('keeps one claim per kind however often the controller announces a change', () => {
    const { gate, holder } = setup();
    bindWork(gate, 'erp', holder);
    holder.set({ draft: true });
    holder.set({ draft: true });
    holder.set({ draft: false });
    expect(reasons(gate)).toEqual([]);
  });

  it.each<[string, Partial<FakeHolder>, string]>([
    ['draft', { draft: true }, 'UNSAVED_WORK'],
    ['write', { write: true }, 'WRITE_PENDING'],
  ])(
    'a %s begun while an installation holds its lease is claimed and stops the installation',
    (_kind, change, reason) => {
      const { gate, holder } = setup();
      bindWork(gate, 'erp', holder);
      const result = gate.workSafety.acquire('install');
      if (result.kind !== 'acquired') throw new Error('lease refused');
      holder.set(change);
      expect(result.lease.stillValid()).toBe(false);
      expect(gate.nativeGuard.allows('install')).toBe(false);
      result.lease.release();
      expect(reasons(gate)).toEqual([reason]);
    },
  );

  it('counts a query that throws as held work', () => {
    const { gate, holder } = setup();
    bindWork(gate, 'erp', holder);
    holder.set({ failing: true });
    expect(reasons(gate)).toEqual(['UNSAVED_WORK']);
    holder.set({ failing: false });
    expect(reasons(gate)).toEqual([]);
  });

  it('ends both claims and stops following the controller when unbound, once', () => {
    const { gate, holder } = setup();
    holder.draft = true;
    holder.write = true;
    const unbind = bindWork(gate, 'erp', holder);
    unbind();
    expect(holder.listenerCount).toBe(0);
    expect(reasons(gate)).toEqual([]);
    holder.set({ draft: true });
    expect(reasons(gate)).toEqual([]);
    expect(() => unbind()).not.toThrow();
  });

  it('tries a refused claim again at the next change', () => {
    const gate = createWorkGate();
    const holder = new FakeHolder();
    holder.draft = true;
    bindWork(gate, 'late', holder);
    gate.register({ id: 'late', holdsWork: true });
    holder.set({ write: true });
    // The first attempt was a fault (not registered yet); the retry is claimed.
    expect(reasons(gate)).toEqual(['UNKNOWN', 'UNSAVED_WORK', 'WRITE_PENDING']);
  });
});
