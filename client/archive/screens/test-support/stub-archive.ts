// A stand-in archive controller for screen tests: the test sets its state and
// reads which operations the screen called.
import { readableKinds } from '../../contract';
import {
  archiveId,
  contactRecord,
  readyContext,
} from '../../contract/test-support/archive-fixtures';
import type { ArchiveController } from '../../controller/archive-controller';
import {
  initialArchiveState,
  type ArchiveState,
  type RecordEntry,
} from '../../controller/archive-state';
import type { VovazRecord } from '../../contract';

export class StubArchive implements ArchiveController {
  readonly calls: string[] = [];
  #state: ArchiveState;
  readonly #listeners = new Set<() => void>();

  constructor(state: ArchiveState) {
    this.#state = state;
  }

  set(state: ArchiveState): void {
    this.#state = state;
    for (const listener of [...this.#listeners]) listener();
  }

  getState(): ArchiveState {
    return this.#state;
  }
  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  #record(name: string, ...args: unknown[]): void {
    this.calls.push(
      args.length === 0 ? name : `${name}(${args.map((arg) => JSON.stringify(arg)).join(', ')})`,
    );
  }

  bindHost(activation: number) {
    this.#record('bindHost', activation);
  }
  releaseHost() {
    this.#record('releaseHost');
  }
  blockForUpdate(reason: 'restarting' | 'disposed') {
    this.#record('blockForUpdate', reason);
  }
  updateBlockEnded() {
    this.#record('updateBlockEnded');
  }
  dispose() {
    this.#record('dispose');
  }
  openArea() {
    this.#record('openArea');
  }
  closeArea() {
    this.#record('closeArea');
  }
  restart() {
    this.#record('restart');
  }
  retry() {
    this.#record('retry');
  }
  selectKind(kind: string) {
    this.#record('selectKind', kind);
  }
  submitSearch(text: string) {
    this.#record('submitSearch', text);
  }
  clearSearch() {
    this.#record('clearSearch');
  }
  applyFilters(choice: { archive: string; category: string | null }) {
    this.#record('applyFilters', choice.archive, choice.category);
  }
  removeRelationFilter(target: string) {
    this.#record('removeRelationFilter', target);
  }
  showRelated(kind: string, target: string, id: string, label: string | null) {
    this.#record('showRelated', kind, target, id, label);
  }
  loadList() {
    this.#record('loadList');
  }
  nextPage() {
    this.#record('nextPage');
  }
  previousPage() {
    this.#record('previousPage');
  }
  firstPage() {
    this.#record('firstPage');
  }
  openRecord(kind: string, id: string, origin: string | null) {
    this.#record('openRecord', kind, id, origin);
  }
  back() {
    this.#record('back');
  }
  closeRecords() {
    this.#record('closeRecords');
  }
}

const context = readyContext();

/** The archive open and bound, contacts listed on page 1. */
export const browsingState: ArchiveState = {
  ...initialArchiveState,
  area: 'open',
  activation: 1,
  generation: 2,
  sequence: { context: 1, list: 1, record: 0 },
  context: { kind: 'ready', context, kinds: readableKinds(context.scopes) },
  selectedKind: 'contact',
  list: {
    kind: 'ready',
    items: [contactRecord(1, 'Gertrud Meißner'), contactRecord(2, null)],
    nextCursor: 'c2',
  },
};

export function withState(overrides: Partial<ArchiveState>): ArchiveState {
  return { ...browsingState, ...overrides };
}

export function readyEntry(record: VovazRecord, origin: string | null = null): RecordEntry {
  return { kind: record.kind, id: record.id, origin, view: { kind: 'ready', record } };
}

export { archiveId };
