// The part of the access controller that the product host reads, and the two
// predicates it derives from the access state.

export type AccessPhase = 'signed-out' | 'signing-in' | 'signed-in' | 'locked' | 'signing-out';

export interface HostAccessState {
  readonly phase: AccessPhase;
  readonly session: { readonly user: { readonly id: string } } | null;
  /** The lock record: present while locked or while a voluntary re-authentication is open. */
  readonly gate: { readonly dismissible: boolean } | null;
  readonly deadlineCheck: { readonly kind: 'none' | 'pending' | 'forbidden' };
  readonly countdown: { readonly expired: boolean } | null;
}

export interface AuthenticationRequirement {
  readonly expectedGeneration: number;
  readonly code: string;
  readonly reference: string | null;
}

export interface HostAccessController {
  getState(): HostAccessState;
  subscribe(listener: () => void): () => void;
  getSessionGeneration(): number;
  logout(): PromiseLike<unknown>;
  reportBlockedLogout(): void;
  requireAuthentication(requirement: AuthenticationRequirement): void;
}

/** Feature areas may work: the session is signed in, unlocked and its deadline not overdue. */
export function isReleased(state: HostAccessState, logoutPending: boolean): boolean {
  if (logoutPending || state.phase !== 'signed-in' || state.session === null) return false;
  if (state.gate !== null || state.deadlineCheck.kind === 'pending') return false;
  if (state.deadlineCheck.kind === 'forbidden') return true;
  return state.countdown !== null && !state.countdown.expired;
}

/**
 * The session is kept for the same user but not released: the feature areas
 * pause and keep their work. A lock of any kind retains, since only a change of
 * user discards work; so does an expired countdown before its confirmation has
 * set the deadline check to pending.
 */
export function isRetaining(state: HostAccessState, logoutPending: boolean): boolean {
  if (logoutPending || state.session === null) return false;
  switch (state.phase) {
    case 'signed-in':
      return (
        state.deadlineCheck.kind === 'pending' ||
        (state.deadlineCheck.kind === 'none' && state.countdown?.expired === true)
      );
    case 'locked':
      return state.gate !== null;
    default:
      return false;
  }
}
