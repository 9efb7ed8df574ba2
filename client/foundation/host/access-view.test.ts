import { describe, expect, it } from 'vitest';
import { isReleased, isRetaining } from './access-view';
import type { HostAccessState } from './access-view';
import { accessStates } from './test-doubles';

const { signedOut, signedIn, expired, locked, signingOut } = accessStates;

describe('released and retaining', () => {
  it.each<[string, HostAccessState, boolean, boolean]>([
    ['signed out', signedOut(), false, false],
    ['signing in', { ...signedOut(), phase: 'signing-in' }, false, false],
    ['signed in with a running countdown', signedIn('u1'), true, false],
    ['signed in without a countdown', { ...signedIn('u1'), countdown: null }, false, false],
    // The tick that expires the countdown comes before the confirmation starts.
    ['an expired countdown not yet being confirmed', expired('u1', 'none'), false, true],
    ['an expired countdown being confirmed', expired('u1', 'pending'), false, true],
    ['an expired countdown the server answered with 403', expired('u1', 'forbidden'), true, false],
    ['a voluntary re-authentication', locked('u1', true), false, true],
    ['a hard lock', locked('u1', false), false, true],
    ['locked without a lock record', { ...locked('u1'), gate: null }, false, false],
    ['locked without a session', { ...locked('u1'), session: null }, false, false],
    ['signing out', signingOut('u1'), false, false],
  ])('%s: released %s, retaining %s', (_name, state, released, retaining) => {
    expect(isReleased(state, false)).toBe(released);
    expect(isRetaining(state, false)).toBe(retaining);
  });

  it.each([signedIn('u1'), expired('u1', 'pending'), locked('u1', false)])(
    'is neither while a logout is pending (%#)',
    (state) => {
      expect(isReleased(state, true)).toBe(false);
      expect(isRetaining(state, true)).toBe(false);
    },
  );
});
