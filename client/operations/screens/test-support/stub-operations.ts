// A stand-in operations controller for screen tests: the test sets its state
// directly and reads which operations the screens called. Draft changes are
// applied to the state, as the controller would, so typed text shows.
import { vi } from 'vitest';
import type { OperationsController } from '../../controller/operations-controller';
import {
  initialOperationsState,
  type ContactDraftValue,
  type OperationsState,
  type WorkOrderDraftValue,
} from '../../controller/operations-state';

type Operation = Exclude<keyof OperationsController, 'getState' | 'subscribe'>;

export type StubOperations = OperationsController & {
  /** Replaces members of the state and notifies the screens. */
  set(next: Partial<OperationsState>): void;
  /** The calls made, as [operation, ...arguments]. */
  readonly calls: unknown[][];
} & { readonly [name in Operation]: ReturnType<typeof vi.fn> };

const operations: readonly Operation[] = [
  'holdsDraft',
  'holdsWrite',
  'bindHost',
  'releaseHost',
  'suspendHost',
  'blockForUpdate',
  'updateBlockEnded',
  'setSaveBlocked',
  'dispose',
  'openArea',
  'closeArea',
  'retryContext',
  'selectArea',
  'applyContactFilters',
  'applyWorkOrderFilters',
  'loadList',
  'nextPage',
  'firstPage',
  'openRecord',
  'closeRecord',
  'reloadRecord',
  'applyContactOrderFilters',
  'firstContactOrders',
  'nextContactOrders',
  'startContactDraft',
  'editOpenContact',
  'startWorkOrderDraft',
  'editOpenWorkOrder',
  'changeContactDraft',
  'changeWorkOrderDraft',
  'submitDraft',
  'resendDraft',
  'resolveConflict',
  'discardDraft',
];

export function createStubOperations(initial: Partial<OperationsState> = {}): StubOperations {
  let state: OperationsState = { ...initialOperationsState, ...initial };
  const listeners = new Set<{ readonly listener: () => void }>();
  const calls: unknown[][] = [];
  const set = (next: Partial<OperationsState>) => {
    state = { ...state, ...next };
    for (const entry of [...listeners]) entry.listener();
  };
  const stub = {
    getState: () => state,
    subscribe(listener: () => void) {
      const entry = { listener };
      listeners.add(entry);
      return () => {
        listeners.delete(entry);
      };
    },
    set,
    calls,
  } as Record<string, unknown>;
  for (const name of operations) {
    stub[name] = vi.fn((...args: unknown[]) => {
      calls.push([name, ...args]);
    });
  }
  stub.changeContactDraft = vi.fn((value: ContactDraftValue) => {
    calls.push(['changeContactDraft', value]);
    if (state.draft.kind === 'contact')
      set({ draft: { ...state.draft, value, status: { kind: 'editing' } } });
  });
  stub.changeWorkOrderDraft = vi.fn((value: WorkOrderDraftValue) => {
    calls.push(['changeWorkOrderDraft', value]);
    if (state.draft.kind === 'workOrder')
      set({ draft: { ...state.draft, value, status: { kind: 'editing' } } });
  });
  return stub as unknown as StubOperations;
}
