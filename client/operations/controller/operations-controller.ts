// The operations controller's runner. State changes go through the pure
// transition; this runner starts the server call of every channel whose
// counter a dispatch raised (after that dispatch and its listeners have
// finished), turns every answer into a result event stamped with the request's
// generation and counter, and reports lost authentication of the current
// session to the host.
import { randomUuid } from '../../foundation/api';
import { readOwnData } from '../../foundation/contract';
import {
  archivedFilters,
  contactCategories,
  workOrderKinds,
  type ArchivedFilter,
  type ContactCategory,
  type ContactWorkOrderPage,
  type OperationsCalls,
  type WorkOrderKind,
} from '../contract';
import { buildPending, readContactDraftValue, readWorkOrderDraftValue } from './operations-drafts';
import { normalizeOperationsFailure } from './operations-failure';
import {
  channels,
  holdsDraft,
  holdsWrite,
  initialOperationsState,
  isAreaReadable,
  isOperationsArea,
  isOperationsIdText,
  isWriteHeld,
  pageSize,
  type Channel,
  type ConflictServerState,
  type OperationsArea,
  type OperationsEvent,
  type OperationsFailure,
  type OperationsState,
  type PendingWrite,
} from './operations-state';
import { transitionOperations } from './operations-transition';

export type OperationsClient = Pick<
  OperationsCalls,
  | 'getOperationsContext'
  | 'listOperationalContacts'
  | 'getOperationalContact'
  | 'createOperationalContact'
  | 'replaceOperationalContact'
  | 'listContactWorkOrders'
  | 'listOperationalWorkOrders'
  | 'getOperationalWorkOrder'
  | 'createOperationalWorkOrder'
  | 'replaceOperationalWorkOrder'
>;

export interface OperationsHost {
  reportAuthenticationLoss(
    info: { readonly code: string; readonly reference: string | null },
    activation: number,
  ): void;
}

export interface OperationsControllerOptions {
  readonly client: OperationsClient;
  readonly host?: OperationsHost | null;
  /** A fresh lower-case version-4 UUID per call; default a random one. */
  readonly keySource?: () => string;
  /** Runs a callback once the current dispatch has finished; runs keep their order. */
  readonly defer?: (run: () => void) => void;
}

export interface ContactFilterChoice {
  readonly search: string;
  readonly category: ContactCategory | null;
  readonly archived: ArchivedFilter;
}

export interface WorkOrderFilterChoice {
  readonly search: string;
  readonly contactId: string | null;
  readonly kind: WorkOrderKind | null;
  readonly archived: ArchivedFilter;
}

export interface ContactOrderFilterChoice {
  readonly kind: WorkOrderKind | null;
  readonly archived: ArchivedFilter;
}

export interface RecordChoice {
  readonly kind: 'contact' | 'workOrder';
  readonly id: string;
}

export interface OperationsController {
  getState(): OperationsState;
  subscribe(listener: () => void): () => void;
  // work-gate queries
  holdsDraft(): boolean;
  holdsWrite(): boolean;
  // host operations
  bindHost(activation: number): void;
  releaseHost(): void;
  suspendHost(): void;
  blockForUpdate(): void;
  updateBlockEnded(): void;
  setSaveBlocked(blocked: boolean): void;
  dispose(): void;
  // screen operations
  openArea(): void;
  closeArea(): void;
  retryContext(): void;
  selectArea(area: OperationsArea): void;
  applyContactFilters(filters: ContactFilterChoice): void;
  applyWorkOrderFilters(filters: WorkOrderFilterChoice): void;
  loadList(area: OperationsArea): void;
  nextPage(area: OperationsArea): void;
  firstPage(area: OperationsArea): void;
  openRecord(target: RecordChoice): void;
  closeRecord(): void;
  reloadRecord(): void;
  applyContactOrderFilters(filters: ContactOrderFilterChoice): void;
  firstContactOrders(): void;
  nextContactOrders(): void;
  startContactDraft(): void;
  editOpenContact(): void;
  startWorkOrderDraft(contactId: string): void;
  editOpenWorkOrder(): void;
  changeContactDraft(value: unknown): void;
  changeWorkOrderDraft(value: unknown): void;
  submitDraft(): void;
  resendDraft(): void;
  resolveConflict(): void;
  discardDraft(): void;
}

export const operationsParticipantId = 'operations';

interface Token {
  readonly generation: number;
  readonly activation: number;
  readonly sequence: number;
}

const microtask = (run: () => void): void => queueMicrotask(run);

/** An error of a listener or the host must not break the controller; it surfaces on its own. */
function rethrowLater(error: unknown): void {
  queueMicrotask(() => {
    throw error;
  });
}

/** Reads an own data member; anything unreadable counts as absent. */
function member(source: unknown, key: string): unknown {
  const read = readOwnData(source, key);
  return read.ok ? read.value : undefined;
}

const isArchivedFilter = (value: unknown): value is ArchivedFilter =>
  (archivedFilters as readonly unknown[]).includes(value);
const categoryOrNull = (value: unknown): ContactCategory | null =>
  (contactCategories as readonly unknown[]).includes(value) ? (value as ContactCategory) : null;
const kindOrNull = (value: unknown): WorkOrderKind | null =>
  (workOrderKinds as readonly unknown[]).includes(value) ? (value as WorkOrderKind) : null;

class OperationsControllerRunner implements OperationsController {
  readonly #client: OperationsClient;
  readonly #host: OperationsHost | null;
  readonly #keySource: () => string;
  readonly #defer: (run: () => void) => void;

  #state: OperationsState = initialOperationsState;
  readonly #listeners = new Set<() => void>();

  constructor(options: OperationsControllerOptions) {
    this.#client = options.client;
    this.#host = options.host ?? null;
    this.#keySource = options.keySource ?? randomUuid;
    this.#defer = options.defer ?? microtask;
  }

  getState(): OperationsState {
    return this.#state;
  }

  subscribe(listener: () => void): () => void {
    // Each subscription is its own entry, so subscribing one function twice needs two removals.
    const entry = () => listener();
    this.#listeners.add(entry);
    return () => {
      this.#listeners.delete(entry);
    };
  }

  holdsDraft(): boolean {
    return holdsDraft(this.#state);
  }

  holdsWrite(): boolean {
    return holdsWrite(this.#state);
  }

  #dispatch(event: OperationsEvent): void {
    const previous = this.#state;
    const next = transitionOperations(previous, event);
    if (next === previous) return;
    this.#state = next;
    for (const listener of [...this.#listeners]) {
      try {
        listener();
      } catch (error) {
        rethrowLater(error);
      }
    }
    for (const channel of channels) {
      if (next.sequence[channel] > previous.sequence[channel] && next.inFlight[channel]) {
        const token: Token = {
          generation: next.generation,
          activation: next.activation,
          sequence: next.sequence[channel],
        };
        this.#defer(() => this.#run(channel, token));
      }
    }
    if (event.type !== 'draft-contact-requested') this.#defer(() => this.#ensureDraftContact());
  }

  /** A work-order draft shows its contact's name and persons: load it once per contact. */
  #ensureDraftContact(): void {
    const { draft } = this.#state;
    if (draft.kind === 'workOrder' && isOperationsIdText(draft.value.contactId)) {
      this.#dispatch({ type: 'draft-contact-requested', id: draft.value.contactId });
    }
  }

  // --- runs -------------------------------------------------------------------

  #isCurrent(channel: Channel, token: Token): boolean {
    const state = this.#state;
    return (
      state.lifecycle !== 'disposed' &&
      state.generation === token.generation &&
      state.activation === token.activation &&
      state.sequence[channel] === token.sequence &&
      state.inFlight[channel]
    );
  }

  #run(channel: Channel, token: Token): void {
    if (!this.#isCurrent(channel, token)) return;
    let running: Promise<void> | null;
    try {
      running = this.#start(channel, token);
    } catch (error) {
      // A call that refuses its arguments throws before sending.
      running = Promise.reject(error);
    }
    running?.catch((error: unknown) => this.#failed(channel, token, error));
  }

  /** Starts the channel's call; null when there is nothing to ask. */
  #start(channel: Channel, token: Token): Promise<void> | null {
    const state = this.#state;
    const answer = { generation: token.generation, sequence: token.sequence };
    switch (channel) {
      case 'context':
        return this.#client.getOperationsContext().then((response) => {
          this.#dispatch({ type: 'context-succeeded', ...answer, response });
        });
      case 'contactList': {
        const { search, category, archived } = state.contactFilters;
        return this.#client
          .listOperationalContacts({
            limit: pageSize,
            cursor: state.contacts.history.at(-1) ?? null,
            search: search === '' ? null : search,
            category,
            archived,
          })
          .then((response) => {
            this.#dispatch({ type: 'contact-list-succeeded', ...answer, response });
          });
      }
      case 'workOrderList': {
        const { search, contactId, kind, archived } = state.workOrderFilters;
        return this.#client
          .listOperationalWorkOrders({
            limit: pageSize,
            cursor: state.workOrders.history.at(-1) ?? null,
            search: search === '' ? null : search,
            contactId,
            kind,
            archived,
          })
          .then((response) => {
            this.#dispatch({ type: 'work-order-list-succeeded', ...answer, response });
          });
      }
      case 'record':
        return this.#runRecord(token);
      case 'write':
        return this.#runWrite(token);
      case 'conflict':
        return this.#loadConflictView(token);
      case 'contactOrders':
        return this.#runContactOrders(token);
      case 'draftContact': {
        const { draftContact } = state;
        if (draftContact.kind !== 'loading') return null;
        return this.#client.getOperationalContact(draftContact.id).then(({ contact }) => {
          this.#dispatch({ type: 'draft-contact-succeeded', ...answer, contact });
        });
      }
    }
  }

  /** A contact comes with the first page of its work orders when those are readable. */
  async #runRecord(token: Token): Promise<void> {
    const { record, recordOrderFilters } = this.#state;
    if (record.kind !== 'loading') return;
    const answer = { generation: token.generation, sequence: token.sequence };
    const { target } = record;
    if (target.kind === 'workOrder') {
      const { workOrder } = await this.#client.getOperationalWorkOrder(target.id);
      this.#dispatch({ type: 'work-order-succeeded', ...answer, workOrder });
      return;
    }
    const { contact } = await this.#client.getOperationalContact(target.id);
    if (!this.#isCurrent('record', token)) return;
    const workOrders = isAreaReadable(this.#state, 'workOrders')
      ? await this.#client.listContactWorkOrders(target.id, {
          limit: pageSize,
          cursor: null,
          kind: recordOrderFilters.kind,
          archived: recordOrderFilters.archived,
        })
      : null;
    this.#dispatch({ type: 'contact-succeeded', ...answer, contact, workOrders });
  }

  /** Only while a contact is open; a failure names the contact whose list was asked for. */
  async #runContactOrders(token: Token): Promise<void> {
    const { record, recordOrderFilters } = this.#state;
    if (record.kind !== 'contact') return;
    const answer = { generation: token.generation, sequence: token.sequence };
    const contactId = record.contact.id;
    let response: ContactWorkOrderPage;
    try {
      response = await this.#client.listContactWorkOrders(contactId, {
        limit: pageSize,
        cursor: record.workOrders.history.at(-1) ?? null,
        kind: recordOrderFilters.kind,
        archived: recordOrderFilters.archived,
      });
    } catch (error) {
      const failure = this.#failure('contactOrders', token, error);
      this.#dispatch({ type: 'contact-orders-failed', ...answer, contactId, failure });
      return;
    }
    this.#dispatch({ type: 'contact-orders-succeeded', ...answer, contactId, response });
  }

  #send(pending: PendingWrite): Promise<string> {
    const options = { idempotencyKey: pending.idempotencyKey };
    // The payload was checked when the write was built; the calls check it again.
    const payload = pending.payload as never;
    const target = pending.targetId ?? '';
    switch (pending.operation) {
      case 'contact.create':
        return this.#client.createOperationalContact(payload, options).then((a) => a.contact.id);
      case 'contact.replace':
        return this.#client
          .replaceOperationalContact(target, payload, options)
          .then((a) => a.contact.id);
      case 'workOrder.create':
        return this.#client
          .createOperationalWorkOrder(payload, options)
          .then((a) => a.workOrder.id);
      case 'workOrder.replace':
        return this.#client
          .replaceOperationalWorkOrder(target, payload, options)
          .then((a) => a.workOrder.id);
    }
  }

  /** A saved record is reopened from the server and the list of its kind reloaded; the tab stays. */
  async #runWrite(token: Token): Promise<void> {
    const pending = this.#state.pending;
    if (pending === null) return;
    const id = await this.#send(pending);
    if (!this.#isCurrent('write', token)) return;
    const { operation } = pending;
    this.#dispatch({
      type: 'write-succeeded',
      generation: token.generation,
      sequence: token.sequence,
      operation,
      id,
    });
    const state = this.#state;
    if (
      state.lifecycle !== 'ready' ||
      state.generation !== token.generation ||
      state.activation !== token.activation
    ) {
      return;
    }
    const isContact = operation === 'contact.create' || operation === 'contact.replace';
    this.#dispatch({
      type: 'record-opened',
      target: { kind: isContact ? 'contact' : 'workOrder', id },
    });
    const area: OperationsArea = isContact ? 'contacts' : 'workOrders';
    if (isAreaReadable(this.#state, area)) this.#dispatch({ type: 'list-requested', area });
  }

  async #loadConflictView(token: Token): Promise<void> {
    const { draft } = this.#state;
    if (draft.kind === 'none' || draft.mode.kind !== 'replace') return;
    const answer = { generation: token.generation, sequence: token.sequence };
    let view: ConflictServerState;
    try {
      view =
        draft.kind === 'contact'
          ? {
              kind: 'contact',
              contact: (await this.#client.getOperationalContact(draft.mode.id)).contact,
            }
          : {
              kind: 'workOrder',
              workOrder: (await this.#client.getOperationalWorkOrder(draft.mode.id)).workOrder,
            };
    } catch (error) {
      view = { kind: 'failed', failure: this.#failure('conflict', token, error) };
    }
    this.#dispatch({ type: 'conflict-server-succeeded', ...answer, view });
  }

  /** Normalises a call's error and reports lost authentication; answers the failure. */
  #failure(channel: Channel, token: Token, error: unknown): OperationsFailure {
    const failure = normalizeOperationsFailure(error, channel === 'context');
    this.#forwardAuthentication(failure, token);
    return failure;
  }

  #failed(channel: Channel, token: Token, error: unknown): void {
    const failure = this.#failure(channel, token, error);
    const answer = { generation: token.generation, sequence: token.sequence, failure };
    switch (channel) {
      case 'context':
        this.#dispatch({ type: 'context-failed', ...answer });
        return;
      case 'contactList':
        this.#dispatch({ type: 'list-failed', area: 'contacts', ...answer });
        return;
      case 'workOrderList':
        this.#dispatch({ type: 'list-failed', area: 'workOrders', ...answer });
        return;
      case 'record':
        this.#dispatch({ type: 'record-failed', ...answer });
        return;
      case 'write':
        this.#dispatch({ type: 'write-failed', ...answer });
        return;
      case 'draftContact':
        this.#dispatch({ type: 'draft-contact-failed', ...answer });
        return;
      case 'conflict':
      case 'contactOrders':
        // Their runs turn their own failures into events.
        return;
    }
  }

  /** Only the session that made the request may be reported as lost. */
  #forwardAuthentication(failure: OperationsFailure, token: Token): void {
    if (failure.kind !== 'authentication-required' || this.#host === null) return;
    const state = this.#state;
    if (state.lifecycle === 'disposed') return;
    if (state.generation !== token.generation || state.activation !== token.activation) return;
    if (token.activation <= 0) return;
    try {
      this.#host.reportAuthenticationLoss(
        { code: failure.code, reference: failure.reference },
        token.activation,
      );
    } catch (error) {
      rethrowLater(error);
    }
  }

  // --- host operations ----------------------------------------------------------

  bindHost(activation: number): void {
    this.#dispatch({ type: 'host-bound', activation });
  }

  releaseHost(): void {
    this.#dispatch({ type: 'host-released' });
  }

  suspendHost(): void {
    this.#dispatch({ type: 'host-suspended' });
  }

  blockForUpdate(): void {
    this.#dispatch({ type: 'update-blocked' });
  }

  updateBlockEnded(): void {
    this.#dispatch({ type: 'update-block-ended' });
  }

  setSaveBlocked(blocked: boolean): void {
    if (typeof blocked !== 'boolean') return;
    this.#dispatch({ type: 'save-blocked-changed', blocked });
  }

  dispose(): void {
    this.#dispatch({ type: 'disposed' });
  }

  // --- screen operations --------------------------------------------------------

  openArea(): void {
    this.#dispatch({ type: 'area-opened' });
  }

  closeArea(): void {
    this.#dispatch({ type: 'area-closed' });
  }

  retryContext(): void {
    this.#dispatch({ type: 'retry-context' });
  }

  selectArea(area: OperationsArea): void {
    if (!isOperationsArea(area)) return;
    this.#dispatch({ type: 'area-selected', area });
    // Also when the area was selected already: a press reloads page 1.
    if (isAreaReadable(this.#state, area)) this.#dispatch({ type: 'list-requested', area });
  }

  applyContactFilters(filters: ContactFilterChoice): void {
    const search = member(filters, 'search');
    const archived = member(filters, 'archived');
    if (typeof search !== 'string' || !isArchivedFilter(archived)) return;
    this.#dispatch({
      type: 'contact-filters-applied',
      filters: { search, category: categoryOrNull(member(filters, 'category')), archived },
    });
  }

  applyWorkOrderFilters(filters: WorkOrderFilterChoice): void {
    const search = member(filters, 'search');
    const archived = member(filters, 'archived');
    if (typeof search !== 'string' || !isArchivedFilter(archived)) return;
    const contactId = member(filters, 'contactId');
    this.#dispatch({
      type: 'work-order-filters-applied',
      filters: {
        search,
        contactId: isOperationsIdText(contactId) ? contactId : null,
        kind: kindOrNull(member(filters, 'kind')),
        archived,
      },
    });
  }

  loadList(area: OperationsArea): void {
    if (isOperationsArea(area)) this.#dispatch({ type: 'list-requested', area });
  }

  nextPage(area: OperationsArea): void {
    if (isOperationsArea(area)) this.#dispatch({ type: 'page-next', area });
  }

  firstPage(area: OperationsArea): void {
    if (isOperationsArea(area)) this.#dispatch({ type: 'page-first', area });
  }

  openRecord(target: RecordChoice): void {
    const kind = member(target, 'kind');
    const id = member(target, 'id');
    if ((kind !== 'contact' && kind !== 'workOrder') || !isOperationsIdText(id)) return;
    this.#dispatch({ type: 'record-opened', target: { kind, id } });
  }

  closeRecord(): void {
    this.#dispatch({ type: 'record-closed' });
  }

  reloadRecord(): void {
    this.#dispatch({ type: 'record-reloaded' });
  }

  applyContactOrderFilters(filters: ContactOrderFilterChoice): void {
    const archived = member(filters, 'archived');
    if (!isArchivedFilter(archived)) return;
    this.#dispatch({
      type: 'contact-orders-filters-applied',
      filters: { kind: kindOrNull(member(filters, 'kind')), archived },
    });
  }

  firstContactOrders(): void {
    this.#dispatch({ type: 'contact-orders-page-first' });
  }

  nextContactOrders(): void {
    this.#dispatch({ type: 'contact-orders-page-next' });
  }

  startContactDraft(): void {
    this.#dispatch({ type: 'contact-draft-started', contact: null });
  }

  editOpenContact(): void {
    const { record } = this.#state;
    if (record.kind !== 'contact') return;
    this.#dispatch({ type: 'contact-draft-started', contact: record.contact });
  }

  startWorkOrderDraft(contactId: string): void {
    if (!isOperationsIdText(contactId)) return;
    this.#dispatch({ type: 'work-order-draft-started', contactId, workOrder: null });
  }

  editOpenWorkOrder(): void {
    const { record } = this.#state;
    if (record.kind !== 'workOrder' || record.workOrder.contact.state !== 'visible') return;
    this.#dispatch({
      type: 'work-order-draft-started',
      contactId: record.workOrder.contact.id,
      workOrder: record.workOrder,
    });
  }

  changeContactDraft(value: unknown): void {
    const copy = readContactDraftValue(value);
    if (copy !== null) this.#dispatch({ type: 'contact-draft-changed', value: copy });
  }

  changeWorkOrderDraft(value: unknown): void {
    const copy = readWorkOrderDraftValue(value);
    if (copy !== null) this.#dispatch({ type: 'work-order-draft-changed', value: copy });
  }

  submitDraft(): void {
    const state = this.#state;
    const { draft } = state;
    if (draft.kind === 'none' || state.lifecycle !== 'ready' || isWriteHeld(draft)) return;
    // Every new submission has its own key; only a resend repeats one.
    const built = buildPending(draft, this.#keySource());
    if (built.kind === 'invalid') {
      this.#dispatch({ type: 'draft-invalid', field: built.field });
      return;
    }
    this.#dispatch({ type: 'write-submitted', pending: built.pending });
  }

  resendDraft(): void {
    const { draft, pending } = this.#state;
    if (draft.kind === 'none' || pending === null || draft.status.kind !== 'uncertain') return;
    this.#dispatch({ type: 'write-submitted', pending });
  }

  resolveConflict(): void {
    const { draft } = this.#state;
    if (draft.kind === 'none' || draft.status.kind !== 'conflict') return;
    const { server } = draft.status;
    if (server.kind === 'contact') {
      this.#dispatch({ type: 'conflict-resolved', expectedVersion: server.contact.version });
    } else if (server.kind === 'workOrder') {
      this.#dispatch({ type: 'conflict-resolved', expectedVersion: server.workOrder.version });
    }
  }

  discardDraft(): void {
    this.#dispatch({ type: 'draft-discarded' });
  }
}

export function createOperationsController(
  options: OperationsControllerOptions,
): OperationsController {
  return new OperationsControllerRunner(options);
}
