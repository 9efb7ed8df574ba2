// Stand-ins for the host's neighbours in tests: an access store whose state the
// test sets, an update store, and feature controllers that record their calls.

import type {
  AuthenticationRequirement,
  HostAccessController,
  HostAccessState,
} from './access-view';
import type { ArchiveHostControl } from './archive-binder';
import type { ModuleHostControl } from './module-binder';
import type { HostedCustomerDirectory } from './product-host';
import type {
  UpdateBlock,
  UpdateStateSource,
  UpdateStateView,
  UpdateStatusKind,
} from './update-block';

class Store<S> {
  private readonly listeners = new Set<() => void>();
  constructor(protected state: S) {}
  getState(): S {
    return this.state;
  }
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  protected replace(next: S): void {
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }
  get listenerCount(): number {
    return this.listeners.size;
  }
}

const countdown = { expired: false };

export const accessStates = {
  signedOut: (): HostAccessState => ({
    phase: 'signed-out',
    session: null,
    gate: null,
    deadlineCheck: { kind: 'none' },
    countdown: null,
  }),
  signedIn: (user: string): HostAccessState => ({
    phase: 'signed-in',
    session: { user: { id: user } },
    gate: null,
    deadlineCheck: { kind: 'none' },
    countdown,
  }),
  expired: (user: string, check: 'none' | 'pending' | 'forbidden' = 'none'): HostAccessState => ({
    ...accessStates.signedIn(user),
    deadlineCheck: { kind: check },
    countdown: { expired: true },
  }),
  locked: (user: string, dismissible = false): HostAccessState => ({
    phase: 'locked',
    session: { user: { id: user } },
    gate: { dismissible },
    deadlineCheck: { kind: 'none' },
    countdown: dismissible ? countdown : null,
  }),
  signingOut: (user: string): HostAccessState => ({
    ...accessStates.signedIn(user),
    phase: 'signing-out',
  }),
};

export class FakeAccess extends Store<HostAccessState> implements HostAccessController {
  generation = 0;
  readonly log: string[];
  readonly requirements: AuthenticationRequirement[] = [];
  logoutCalls = 0;
  private settleLogout: ((failed: boolean) => void) | null = null;

  constructor(log: string[] = [], state: HostAccessState = accessStates.signedOut()) {
    super(state);
    this.log = log;
  }

  /** Replaces the state; a new generation is given for events that raise it. */
  set(state: HostAccessState, raiseGeneration = false): void {
    if (raiseGeneration) this.generation += 1;
    this.replace(state);
  }

  getSessionGeneration(): number {
    return this.generation;
  }
  logout(): Promise<void> {
    this.logoutCalls += 1;
    this.log.push('access.logout');
    return new Promise<void>((resolve, reject) => {
      this.settleLogout = (failed) => (failed ? reject(new Error('logout failed')) : resolve());
    });
  }
  /**
   * Ends the running sign-out: by default as the access controller does (signed
   * out, new generation); `signOut: false` settles without any state change.
   */
  finishLogout({ failed = false, signOut = true } = {}): void {
    if (signOut) this.set(accessStates.signedOut(), true);
    this.settleLogout?.(failed);
  }
  reportBlockedLogout(): void {
    this.log.push('access.reportBlockedLogout');
  }
  requireAuthentication(requirement: AuthenticationRequirement): void {
    this.log.push('access.requireAuthentication');
    this.requirements.push(requirement);
  }
}

function updateState(kind: UpdateStatusKind, lifecycle: 'ready' | 'disposed'): UpdateStateView {
  return { lifecycle, status: { kind } };
}

export class FakeUpdates extends Store<UpdateStateView> implements UpdateStateSource {
  constructor(kind: UpdateStatusKind = 'idle') {
    super(updateState(kind, 'ready'));
  }
  status(kind: UpdateStatusKind): void {
    this.replace(updateState(kind, this.state.lifecycle));
  }
  dispose(): void {
    this.replace(updateState(this.state.status.kind, 'disposed'));
  }
}

export class RecordingModule implements ModuleHostControl {
  constructor(
    readonly log: string[] = [],
    private readonly name = 'module',
  ) {}
  bindHost(activation: number): void {
    this.log.push(`${this.name}.bindHost(${activation})`);
  }
  releaseHost(): void {
    this.log.push(`${this.name}.releaseHost`);
  }
  suspendHost(): void {
    this.log.push(`${this.name}.suspendHost`);
  }
  blockForUpdate(): void {
    this.log.push(`${this.name}.blockForUpdate`);
  }
  updateBlockEnded(): void {
    this.log.push(`${this.name}.updateBlockEnded`);
  }
  setSaveBlocked(blocked: boolean): void {
    this.log.push(`${this.name}.setSaveBlocked(${blocked})`);
  }
}

export class RecordingArchive implements ArchiveHostControl {
  constructor(readonly log: string[] = []) {}
  bindHost(activation: number): void {
    this.log.push(`archive.bindHost(${activation})`);
  }
  releaseHost(): void {
    this.log.push('archive.releaseHost');
  }
  blockForUpdate(block: UpdateBlock): void {
    this.log.push(`archive.blockForUpdate(${block})`);
  }
  updateBlockEnded(): void {
    this.log.push('archive.updateBlockEnded');
  }
}

export class RecordingCustomers implements HostedCustomerDirectory {
  constructor(readonly log: string[] = []) {}
  activate(): void {
    this.log.push('customers.activate');
  }
  deactivate(): void {
    this.log.push('customers.deactivate');
  }
  dispose(): void {
    this.log.push('customers.dispose');
  }
}
