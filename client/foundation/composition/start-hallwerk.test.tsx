// @vitest-environment jsdom
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ErpApiClient } from '../api';
import type { HostAccessController } from '../host';
import { addressReasons, startUp } from '../startup';
import { compose } from './compose';
import { startHallwerk } from './start-hallwerk';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  document.body.innerHTML = '';
});

function pageWithRoot(): HTMLElement {
  document.body.innerHTML = '<div id="root"></div>';
  return document.getElementById('root') as HTMLElement;
}

describe('startUp', () => {
  it('builds nothing for a missing or invalid address', () => {
    const composeSpy = vi.fn();
    expect(startUp(composeSpy, { kind: 'missing' })).toEqual({
      kind: 'unconfigured',
      problem: { kind: 'missing' },
    });
    const invalid = { kind: 'invalid', reason: addressReasons.insecure, scheme: 'http' } as const;
    expect(startUp(composeSpy, invalid)).toEqual({ kind: 'unconfigured', problem: invalid });
    expect(composeSpy).not.toHaveBeenCalled();
  });

  it('reports a client that refuses the address, without a scheme', () => {
    const composeSpy = vi.fn();
    expect(startUp(composeSpy, { kind: 'configured', baseUrl: 'ftp://erp.example.com' })).toEqual({
      kind: 'unconfigured',
      problem: { kind: 'invalid', reason: addressReasons.clientRejected, scheme: null },
    });
    expect(composeSpy).not.toHaveBeenCalled();
  });

  it('hands the client for the normalised address to the composition', () => {
    const composeSpy = vi.fn((client: ErpApiClient) => ({ kind: 'ready', client }) as const);
    const runtime = startUp(composeSpy, {
      kind: 'configured',
      baseUrl: 'https://erp.example.com',
    });
    expect(composeSpy).toHaveBeenCalledTimes(1);
    expect(runtime.kind).toBe('ready');
    if (runtime.kind === 'ready') expect(runtime.client.baseUrl).toBe('https://erp.example.com');
  });

  it('resolves the build default when no resolution is given (none in tests)', () => {
    expect(startUp(vi.fn())).toEqual({ kind: 'unconfigured', problem: { kind: 'missing' } });
  });
});

describe('compose', () => {
  it('registers access at the gate and signs nobody in', () => {
    const runtime = compose(new ErpApiClient({ baseUrl: 'https://erp.example.com' }));
    expect(runtime.kind).toBe('ready');
    expect(runtime.access.getState().phase).toBe('signed-out');
    expect(runtime.access.getSessionGeneration()).toBe(0);
    // The access participant exists: its auth claim is granted, not a fault.
    const claim = runtime.gate.begin({ participantId: 'access', kind: 'auth' });
    expect(claim).not.toBeNull();
    claim?.end();
    expect(runtime.gate.workSafety.acquire('install').kind).toBe('acquired');
    expect(typeof runtime.client.login).toBe('function');
    // The product host will follow this very controller.
    const followed: HostAccessController = runtime.access;
    expect(followed.getSessionGeneration()).toBe(0);
  });

  it('builds the product host on the gate, with nothing held and nothing released', () => {
    const runtime = compose(new ErpApiClient({ baseUrl: 'https://erp.example.com' }));
    expect(runtime.host.getSnapshot()).toEqual({
      logoutPending: false,
      released: false,
      activation: 0,
      actor: null,
      retaining: false,
    });
    // The host registered its participants: their auth claims are granted.
    for (const participantId of ['product-host', 'customers']) {
      const claim = runtime.gate.begin({ participantId, kind: 'auth' });
      expect(claim).not.toBeNull();
      claim?.end();
    }
    expect(runtime.gate.workSafety.acquire('install').kind).toBe('acquired');
  });
});

describe('startHallwerk', () => {
  it('shows the configuration error screen for a missing address', () => {
    const root = pageWithRoot();
    let runtime;
    act(() => {
      runtime = startHallwerk({ resolution: { kind: 'missing' } });
    });
    expect(runtime).toEqual({ kind: 'unconfigured', problem: { kind: 'missing' } });
    expect(root.querySelector('main.configuration-error h1')?.textContent).toBe(
      'Hallwerk ist nicht konfiguriert',
    );
  });

  it('mounts the sign-in page for a configured address', () => {
    const root = pageWithRoot();
    let runtime: ReturnType<typeof startHallwerk> | undefined;
    act(() => {
      runtime = startHallwerk({
        resolution: { kind: 'configured', baseUrl: 'https://erp.example.com' },
      });
    });
    expect(root.querySelector('.configuration-error')).toBeNull();
    expect(root.querySelector('main.access-login h1')?.textContent).toBe('Anmelden');
    expect(root.querySelector('.access-lead')?.textContent).toBe('Ihr Arbeitsplatz in Hallwerk');
    expect(runtime?.kind).toBe('ready');
  });

  it('fails with "Root-Element fehlt" without a root element, after composing', () => {
    document.body.innerHTML = '';
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    expect(() =>
      startHallwerk({ resolution: { kind: 'configured', baseUrl: 'https://erp.example.com' } }),
    ).toThrow(new Error('Root-Element fehlt'));
    expect(document.body.childElementCount).toBe(0);
    expect(fetchSpy).not.toHaveBeenCalled();
  });
});
