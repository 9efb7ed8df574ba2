// The ERP workspace controller's runner. State changes go through the pure
// transition; this runner keeps the private tickets that tell the newest
// request of each kind, starts the server calls that an operation asks for
// once the operation's change has been announced, drops every answer that
// belongs to an earlier request or session, and reports a lost session.
import type { ErpDocumentContent } from '../../foundation/api';
import {
  checkErpCommand,
  diffErpRecords,
  referenceFilters,
  type ArchivedFilter,
  type ErpCalls,
  type ErpCollection,
  type ErpCommand,
  type ErpListQuery,
  type ErpRecord,
  type ReferenceFilter,
  type TemplateVersionRecord,
} from '../contract';
import { belongsToArea, isErpArea, type ErpArea } from './erp-areas';
import { inputFailure, mapErpFailure } from './erp-failure';
import {
  holdsDialogDraft,
  holdsDialogWrite,
  initialErpState,
  isLive,
  isServing,
  type ErpDialogValues,
  type ErpEvent,
  type ErpFailure,
  type ErpPreview,
  type ErpQuery,
  type ErpState,
} from './erp-state';
import { isOpenOn, transitionErp } from './erp-transition';
import { previewPlaceholder, type ErpActionBuild, type ErpDialogAction } from './dialog-action';
import {
  createOfficePort,
  OfficeMemory,
  type ErpOfficeCalls,
  type ErpOfficePort,
} from './office-port';
import { normalizeSearchText } from './search-text';

/** The operational lists the reference pickers search (the operations calls). */
export interface OperationalLookupCalls {
  listOperationalContacts(query: {
    readonly limit: number;
    readonly cursor: string | null;
    readonly search: string | null;
    readonly category: null;
    readonly archived: 'false';
  }): Promise<{
    readonly items: readonly { readonly id: string; readonly displayName: string }[];
    readonly page: { readonly nextCursor: string | null };
  }>;
  listOperationalWorkOrders(query: {
    readonly limit: number;
    readonly cursor: string | null;
    readonly search: string | null;
    readonly contactId: null;
    readonly kind: null;
    readonly archived: 'false';
  }): Promise<{
    readonly items: readonly { readonly id: string; readonly title: string }[];
    readonly page: { readonly nextCursor: string | null };
  }>;
}

/** What the controller uses of the ERP API client. */
export type ErpWorkspaceClient = Pick<
  ErpCalls,
  | 'getErpContext'
  | 'listErpRecords'
  | 'getErpRecord'
  | 'sendErpCommand'
  | 'previewErpMail'
  | 'previewErpInvoice'
  | 'getErpTemplateVersion'
> &
  OperationalLookupCalls & {
    getErpDocumentContent(id: string, version: number | null): Promise<ErpDocumentContent>;
  };

export interface ErpAuthenticationLoss {
  readonly code: string;
  readonly reference: string | null;
}

/** The product host's side: told when a call of the current activation met a lost session. */
export interface ErpWorkspaceHost {
  reportAuthenticationLoss(info: ErpAuthenticationLoss, activation: number): void;
}

export interface ErpWorkspaceOptions {
  readonly client: ErpWorkspaceClient;
  /** The employee office calls for the assignment panel; in the product, the same client. */
  readonly office?: ErpOfficeCalls | null;
  readonly host?: ErpWorkspaceHost | null;
  /** A new idempotency key (a lower-case version-4 UUID); by default a random one. */
  readonly newKey?: () => string;
}

/** Where a reference picker searches: the operational lists or any ERP collection. */
export type LookupSource = 'contacts' | 'workOrders' | ErpCollection;

export interface LookupItem {
  readonly id: string;
  readonly label: string;
  /** Templates only: their current version, which a choice pre-fills. */
  readonly version?: number;
}

export interface LookupPage {
  readonly items: readonly LookupItem[];
  readonly nextCursor: string | null;
}

/** Extra list filters of a lookup (the page members are the controller's). */
export type LookupFilter = Partial<Omit<ErpListQuery, 'limit' | 'cursor' | 'search'>>;

export interface TaxRateEntry {
  readonly key: string;
  readonly label: string;
  readonly basisPoints: number;
}

export interface ErpWorkspaceController {
  getState(): ErpState;
  subscribe(listener: () => void): () => void;
  // navigation and loading
  openArea(area: ErpArea): void;
  closeArea(): void;
  showCollection(collection: ErpCollection): void;
  setQuery(partial: Partial<ErpQuery>): void;
  loadMore(): void;
  reload(): void;
  openRecord(collection: ErpCollection, id: string): void;
  closeRecord(): void;
  // dialogs
  startDialog(
    actionId: string,
    targetId: string | null,
    values: ErpDialogValues,
    record?: ErpRecord | null,
  ): void;
  editDialog(key: string, value: unknown): void;
  previewDialog(action: ErpDialogAction): void;
  submitDialog(action: ErpDialogAction): void;
  cancelDialog(): void;
  // helpers that change no state; each promise rejects with the call's error
  lookup(
    source: LookupSource,
    term: string,
    filter?: LookupFilter,
    cursor?: string | null,
  ): Promise<LookupPage>;
  taxRates(): Promise<readonly TaxRateEntry[] | null>;
  templateVersion(templateId: string, version: number): Promise<TemplateVersionRecord>;
  /** The verified bytes, content type and file name of a stored document version. */
  documentContent(documentId: string, version: number | null): Promise<ErpDocumentContent>;
  // work gate
  holdsDraft(): boolean;
  holdsWrite(): boolean;
  // host inputs
  bindHost(activation: number): void;
  releaseHost(): void;
  suspendHost(): void;
  blockForUpdate(): void;
  updateBlockEnded(): void;
  setSaveBlocked(blocked: boolean): void;
  dispose(): void;
  /** The office port, or null without office calls; made on first use and then kept. */
  readonly office: ErpOfficePort | null;
}

export const erpParticipantId = 'erp';
export const lookupLimit = 20;

/** Page size of a collection's list: the company is listed one record at a time. */
export function listLimit(collection: ErpCollection): number {
  return collection === 'company' ? 1 : 25;
}

function reportLater(error: unknown): void {
  queueMicrotask(() => {
    throw error;
  });
}

/** The call's promise; a call that throws before sending becomes a rejection. */
function settle<T>(call: () => Promise<T>): Promise<T> {
  try {
    return Promise.resolve(call());
  } catch (error) {
    return Promise.reject(error);
  }
}

function isPlainObject(value: unknown): value is Readonly<Record<string, unknown>> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function buildSafely(
  action: ErpDialogAction,
  values: ErpDialogValues,
  record: ErpRecord | null,
): ErpActionBuild | { readonly kind: 'thrown'; readonly error: unknown } {
  try {
    return action.build(values, record);
  } catch (error) {
    return { kind: 'thrown', error };
  }
}

/** The envelope of a preview request: the built command without its preview hash. */
function withoutPreviewHash(envelope: unknown): unknown {
  if (!isPlainObject(envelope) || !isPlainObject(envelope.payload)) return envelope;
  const payload = { ...envelope.payload };
  delete payload.previewSha256;
  return { ...envelope, payload };
}

/** The hash a send carries: what the user saw in the preview. */
function previewHash(preview: ErpPreview | null): string | null {
  if (preview === null) return null;
  return 'previewSha256' in preview ? preview.previewSha256 : preview.contentSha256;
}

function versionOf(record: ErpRecord | null): number | null {
  const version = (record as { readonly version?: unknown } | null)?.version;
  return typeof version === 'number' ? version : null;
}

/** The members of a partial query that are well-typed; anything else is left out. */
function queryPart(partial: unknown): Partial<ErpQuery> {
  if (!isPlainObject(partial)) return {};
  const part: { -readonly [K in keyof ErpQuery]?: ErpQuery[K] } = {};
  const nullableText = (value: unknown) => value === null || typeof value === 'string';
  if (Object.hasOwn(partial, 'search') && nullableText(partial.search)) {
    part.search = partial.search as string | null;
  }
  if (Object.hasOwn(partial, 'kind') && nullableText(partial.kind)) {
    part.kind = partial.kind as string | null;
  }
  if (Object.hasOwn(partial, 'state') && nullableText(partial.state)) {
    part.state = partial.state as string | null;
  }
  const archived = partial.archived;
  if (archived === 'false' || archived === 'true' || archived === 'all') {
    part.archived = archived as ArchivedFilter;
  }
  if (Object.hasOwn(partial, 'ref')) {
    const ref = partial.ref;
    if (ref === null) part.ref = null;
    else if (
      isPlainObject(ref) &&
      (referenceFilters as readonly unknown[]).includes(ref.field) &&
      typeof ref.id === 'string'
    ) {
      part.ref = { field: ref.field as ReferenceFilter, id: ref.id };
    }
  }
  return part;
}

function lookupLabel(record: Readonly<Record<string, unknown>>): string {
  const text = (value: unknown): value is string => typeof value === 'string' && value !== '';
  const named = ['name', 'title', 'displayName', 'key'].map((key) => record[key]).find(text);
  const parts = [record.number, named].filter(text);
  return parts.length > 0 ? parts.join(' · ') : String(record.id);
}

class ErpWorkspaceRunner implements ErpWorkspaceController {
  readonly #client: ErpWorkspaceClient;
  readonly #officeCalls: ErpOfficeCalls | null;
  readonly #host: ErpWorkspaceHost | null;
  readonly #newKey: () => string;

  #state: ErpState = initialErpState;
  #announced: ErpState = initialErpState;
  #announcedOffice = 0;
  readonly #listeners = new Set<() => void>();
  readonly #tickets = { list: 0, record: 0, command: 0, preview: 0 };
  readonly #memory = new OfficeMemory();
  #office: ErpOfficePort | null = null;
  #depth = 0;
  #requests: (() => void)[] = [];

  constructor(options: ErpWorkspaceOptions) {
    this.#client = options.client;
    this.#officeCalls = options.office ?? null;
    this.#host = options.host ?? null;
    this.#newKey = options.newKey ?? (() => crypto.randomUUID());
  }

  getState(): ErpState {
    return this.#state;
  }

  subscribe(listener: () => void): () => void {
    if (this.#state.lifecycle === 'disposed') return () => undefined;
    // Each subscription is its own entry, so subscribing one function twice needs two removals.
    const entry = () => listener();
    this.#listeners.add(entry);
    return () => {
      this.#listeners.delete(entry);
    };
  }

  // --- operations, announcements and deferred calls ----------------------------

  /**
   * Runs one operation: its changes are announced once at the end, and the
   * calls it asked for start only after that announcement.
   */
  #operate(body: () => void): void {
    if (this.#state.lifecycle === 'disposed') return;
    this.#depth += 1;
    try {
      body();
    } finally {
      this.#depth -= 1;
    }
    if (this.#depth > 0) return;
    const requests = this.#requests;
    this.#requests = [];
    this.#announce();
    for (const request of requests) request();
  }

  #announce(): void {
    if (this.#state === this.#announced && this.#memory.snapshot === this.#announcedOffice) return;
    this.#announced = this.#state;
    this.#announcedOffice = this.#memory.snapshot;
    for (const listener of [...this.#listeners]) {
      try {
        listener();
      } catch (error) {
        // A faulty listener must not stop the others or the calls that follow.
        reportLater(error);
      }
    }
  }

  #dispatch(event: ErpEvent): void {
    this.#state = transitionErp(this.#state, event);
  }

  #later(request: () => void): void {
    this.#requests.push(request);
  }

  /** Starts a call and routes its settled answer through one operation. */
  #track<T>(
    call: () => Promise<T>,
    succeeded: (answer: T) => void,
    failed: (error: unknown) => void,
  ): void {
    settle(call).then(
      (answer) => this.#operate(() => succeeded(answer)),
      (error: unknown) => this.#operate(() => failed(error)),
    );
  }

  /** A lost session of the current activation goes to the host; nothing else is reported. */
  #report(failure: ErpFailure, activation: number): void {
    if (failure.kind !== 'auth' || activation <= 0) return;
    if (activation !== this.#state.activation || this.#host === null) return;
    try {
      this.#host.reportAuthenticationLoss(
        { code: failure.detail ?? 'AUTH_REQUIRED', reference: failure.reference },
        activation,
      );
    } catch (error) {
      reportLater(error);
    }
  }

  // --- loading ----------------------------------------------------------------

  #refresh(): void {
    const state = this.#state;
    if (!isServing(state)) return;
    if (state.context.status !== 'ready') {
      this.#dispatch({ type: 'context-loading' });
      const { generation, activation } = state;
      this.#later(() => {
        if (!isLive(this.#state, generation)) return;
        this.#track(
          () => this.#client.getErpContext(),
          (context) => {
            if (isLive(this.#state, generation))
              this.#dispatch({ type: 'context-loaded', context });
          },
          (error) => {
            if (!isLive(this.#state, generation)) return;
            const failure = mapErpFailure(error, false);
            this.#dispatch({ type: 'context-failed', failure });
            this.#report(failure, activation);
          },
        );
      });
    }
    this.#loadList(false);
  }

  #loadList(more: boolean): void {
    if (!isServing(this.#state)) return;
    this.#tickets.list += 1;
    const ticket = this.#tickets.list;
    this.#dispatch({ type: 'list-loading', more });
    const { generation, activation, list } = this.#state;
    const { collection, query } = list;
    const request = {
      ...query,
      limit: listLimit(collection),
      cursor: more ? list.nextCursor : null,
    };
    const current = () => isLive(this.#state, generation) && this.#tickets.list === ticket;
    this.#later(() => {
      if (!current()) return;
      this.#track(
        () => this.#client.listErpRecords(collection, request),
        (page) => {
          if (!current()) return;
          this.#dispatch({
            type: 'list-loaded',
            items: page.items,
            nextCursor: page.page.nextCursor,
          });
        },
        (error) => {
          if (!current()) return;
          const failure = mapErpFailure(error, false);
          this.#dispatch({ type: 'list-failed', failure });
          this.#report(failure, activation);
        },
      );
    });
  }

  #openRecord(collection: ErpCollection, id: string): void {
    if (!isServing(this.#state)) return;
    this.#tickets.record += 1;
    const ticket = this.#tickets.record;
    this.#dispatch({ type: 'record-loading', collection, id });
    const { generation, activation } = this.#state;
    const current = () => isLive(this.#state, generation) && this.#tickets.record === ticket;
    this.#later(() => {
      if (!current()) return;
      this.#track(
        () => this.#client.getErpRecord(collection, id),
        (answer) => {
          if (!current()) return;
          const shown = this.#state.record?.value ?? null;
          const before = versionOf(shown);
          const after = versionOf(answer.record);
          const changed =
            before !== null && after !== null && after > before
              ? diffErpRecords(collection, shown, answer.record)
              : [];
          this.#dispatch({ type: 'record-loaded', value: answer.record, changed });
        },
        (error) => {
          if (!current()) return;
          const failure = mapErpFailure(error, false);
          this.#dispatch({ type: 'record-failed', failure });
          this.#report(failure, activation);
        },
      );
    });
  }

  #closeRecord(): void {
    this.#tickets.record += 1;
    this.#dispatch({ type: 'record-closed' });
  }

  // --- navigation ---------------------------------------------------------------

  openArea(area: ErpArea): void {
    if (!isErpArea(area)) return;
    this.#operate(() => {
      if (!isOpenOn(this.#state, area)) {
        this.#tickets.list += 1;
        this.#tickets.record += 1;
      }
      this.#dispatch({ type: 'area-opened', area });
      this.#refresh();
    });
  }

  closeArea(): void {
    this.#operate(() => {
      if (this.#state.lifecycle !== 'open') return;
      this.#tickets.list += 1;
      this.#tickets.record += 1;
      this.#dispatch({ type: 'area-closed' });
    });
  }

  showCollection(collection: ErpCollection): void {
    this.#operate(() => {
      if (!belongsToArea(this.#state.area, collection)) return;
      this.#tickets.record += 1;
      this.#dispatch({ type: 'collection-shown', collection });
      this.#loadList(false);
    });
  }

  setQuery(partial: Partial<ErpQuery>): void {
    this.#operate(() => {
      this.#dispatch({ type: 'query-merged', query: queryPart(partial) });
      this.#loadList(false);
    });
  }

  loadMore(): void {
    this.#operate(() => {
      const { list } = this.#state;
      if (list.nextCursor === null || list.status !== 'ready') return;
      this.#loadList(true);
    });
  }

  reload(): void {
    this.#operate(() => {
      this.#refresh();
      const { record } = this.#state;
      if (record !== null) this.#openRecord(record.collection, record.id);
    });
  }

  openRecord(collection: ErpCollection, id: string): void {
    this.#operate(() => this.#openRecord(collection, id));
  }

  closeRecord(): void {
    this.#operate(() => this.#closeRecord());
  }

  // --- dialogs --------------------------------------------------------------------

  startDialog(
    actionId: string,
    targetId: string | null,
    values: ErpDialogValues,
    record: ErpRecord | null = null,
  ): void {
    if (typeof actionId !== 'string' || (targetId !== null && typeof targetId !== 'string')) {
      return;
    }
    if (!isPlainObject(values)) return;
    this.#operate(() => {
      const { dialog } = this.#state;
      if (dialog !== null && dialog.status !== 'editing') return;
      this.#dispatch({
        type: 'dialog-started',
        actionId,
        targetId,
        values: { ...values },
        record,
        key: this.#newKey(),
      });
    });
  }

  editDialog(key: string, value: unknown): void {
    if (typeof key !== 'string') return;
    this.#operate(() => {
      const { dialog } = this.#state;
      if (dialog === null) return;
      // Only a failed dialog starts over with a new key; an edit keeps the current one.
      const next = dialog.status === 'failed' ? this.#newKey() : dialog.key;
      this.#dispatch({ type: 'dialog-edited', field: key, value, key: next });
    });
  }

  #invalid(built: Exclude<ReturnType<typeof buildSafely>, { kind: 'command' }>): void {
    if (built.kind === 'invalid') {
      this.#dispatch({ type: 'dialog-invalid', field: built.field, detail: built.detail ?? null });
    } else {
      this.#dispatch({ type: 'command-failed', failure: mapErpFailure(built.error, false) });
    }
  }

  previewDialog(action: ErpDialogAction): void {
    this.#operate(() => {
      const state = this.#state;
      const { dialog } = state;
      if (dialog === null || typeof action !== 'object' || action === null) return;
      if (dialog.actionId !== action.id) return;
      if (dialog.status === 'sending' || dialog.status === 'unknown') return;
      const built = buildSafely(
        action,
        { ...dialog.values, previewSha256: previewPlaceholder },
        dialog.record,
      );
      if (built.kind !== 'command') {
        this.#invalid(built);
        return;
      }
      const envelope = withoutPreviewHash(built.envelope);
      const values = dialog.values;
      this.#tickets.preview += 1;
      const ticket = this.#tickets.preview;
      const { generation } = state;
      const current = () => {
        const now = this.#state;
        const status = now.dialog?.status;
        return (
          this.#tickets.preview === ticket &&
          now.generation === generation &&
          now.dialog?.values === values &&
          (status === 'editing' || status === 'failed')
        );
      };
      const invoice = action.previewKind === 'invoice';
      this.#later(() => {
        if (!current()) return;
        this.#track<ErpPreview>(
          () =>
            invoice
              ? this.#client.previewErpInvoice(envelope)
              : this.#client.previewErpMail(envelope),
          (preview) => {
            if (!current()) return;
            const failed = this.#state.dialog?.status === 'failed';
            const key = failed ? this.#newKey() : (this.#state.dialog?.key ?? '');
            this.#dispatch({ type: 'preview-succeeded', preview, key });
          },
          (error) => {
            if (!current()) return;
            const failure = mapErpFailure(error, false);
            this.#dispatch({ type: 'preview-failed', failure });
            this.#report(failure, this.#state.activation);
          },
        );
      });
    });
  }

  submitDialog(action: ErpDialogAction): void {
    this.#operate(() => {
      const state = this.#state;
      const { dialog } = state;
      if (dialog === null || typeof action !== 'object' || action === null) return;
      if (dialog.actionId !== action.id || dialog.status === 'sending') return;
      if (state.activation <= 0 || state.saveBlocked || state.updateBlocked) return;
      let envelope: ErpCommand;
      if (dialog.status === 'unknown' && dialog.sent !== null) {
        // A repeat sends exactly the command whose outcome is open.
        envelope = dialog.sent;
      } else {
        const built = buildSafely(
          action,
          { ...dialog.values, previewSha256: previewHash(dialog.preview) },
          dialog.record,
        );
        if (built.kind !== 'command') {
          this.#invalid(built);
          return;
        }
        try {
          envelope = checkErpCommand(built.envelope);
        } catch {
          // The command check refused it: nothing is sent, and no field is to blame.
          this.#dispatch({ type: 'command-failed', failure: inputFailure(null, null) });
          return;
        }
      }
      this.#tickets.command += 1;
      this.#tickets.preview += 1;
      const ticket = this.#tickets.command;
      const { generation, activation } = state;
      const { key } = dialog;
      this.#dispatch({ type: 'dialog-sending', envelope });
      const current = () =>
        this.#state.generation === generation && this.#tickets.command === ticket;
      this.#later(() => {
        if (!current()) return;
        this.#track(
          () => this.#client.sendErpCommand(envelope, { idempotencyKey: key }),
          (result) => {
            if (!current()) return;
            this.#saved(result.collection, result.id);
          },
          (error) => {
            if (!current() || this.#state.dialog === null) return;
            const failure = mapErpFailure(error, true);
            this.#dispatch({ type: 'command-failed', failure });
            this.#report(failure, activation);
          },
        );
      });
    });
  }

  /** After a saved command: the list (and for settings the context) afresh, a record reopened. */
  #saved(collection: ErpCollection, id: string): void {
    const remembered = this.#state.record;
    this.#dispatch({ type: 'command-succeeded' });
    if (this.#state.lifecycle !== 'open') return;
    if (collection === 'settings') {
      this.#dispatch({ type: 'context-reset' });
      this.#refresh();
    } else {
      this.#loadList(false);
    }
    const visible = collection === this.#state.list.collection;
    if (visible && collection !== 'company' && collection !== 'settings') {
      this.#openRecord(collection, id);
    } else if (remembered !== null) {
      this.#openRecord(remembered.collection, remembered.id);
    }
  }

  cancelDialog(): void {
    this.#operate(() => this.#dispatch({ type: 'dialog-cancelled' }));
  }

  // --- helpers ---------------------------------------------------------------------

  lookup(
    source: LookupSource,
    term: string,
    filter: LookupFilter = {},
    cursor: string | null = null,
  ): Promise<LookupPage> {
    const search = normalizeSearchText(term);
    if (source === 'contacts') {
      return settle(() =>
        this.#client.listOperationalContacts({
          limit: lookupLimit,
          cursor,
          search,
          category: null,
          archived: 'false',
        }),
      ).then((page) => ({
        items: page.items.map((contact) => ({ id: contact.id, label: contact.displayName })),
        nextCursor: page.page.nextCursor,
      }));
    }
    if (source === 'workOrders') {
      return settle(() =>
        this.#client.listOperationalWorkOrders({
          limit: lookupLimit,
          cursor,
          search,
          contactId: null,
          kind: null,
          archived: 'false',
        }),
      ).then((page) => ({
        items: page.items.map((order) => ({ id: order.id, label: order.title })),
        nextCursor: page.page.nextCursor,
      }));
    }
    const query = { ...(isPlainObject(filter) ? filter : {}), limit: lookupLimit, cursor, search };
    return settle(() => this.#client.listErpRecords(source, query)).then((page) => ({
      items: page.items.map((item) => {
        const record = item as unknown as Readonly<Record<string, unknown>>;
        const entry = { id: String(record.id), label: lookupLabel(record) };
        return source === 'templates' && typeof record.version === 'number'
          ? { ...entry, version: record.version }
          : entry;
      }),
      nextCursor: page.page.nextCursor,
    }));
  }

  taxRates(): Promise<readonly TaxRateEntry[] | null> {
    const context = this.#state.context.value;
    if (context === null || !context.permissions.includes('settings.read')) {
      return Promise.resolve(null);
    }
    return settle(() => this.#client.listErpRecords('settings', { limit: lookupLimit })).then(
      (page) => {
        const finance = page.items.find((setting) => setting.key === 'finance');
        const value = finance?.value;
        if (value === undefined || !('taxRates' in value)) return null;
        return value.taxRates.map(({ key, label, basisPoints }) => ({ key, label, basisPoints }));
      },
    );
  }

  templateVersion(templateId: string, version: number): Promise<TemplateVersionRecord> {
    return settle(() => this.#client.getErpTemplateVersion(templateId, version)).then(
      (answer) => answer.record,
    );
  }

  documentContent(documentId: string, version: number | null): Promise<ErpDocumentContent> {
    return settle(() => this.#client.getErpDocumentContent(documentId, version));
  }

  // --- work gate --------------------------------------------------------------------

  holdsDraft(): boolean {
    return holdsDialogDraft(this.#state);
  }

  holdsWrite(): boolean {
    return holdsDialogWrite(this.#state) || this.#memory.holdsWrite();
  }

  // --- host inputs -------------------------------------------------------------------

  bindHost(activation: number): void {
    if (!Number.isSafeInteger(activation) || activation <= 0) return;
    this.#operate(() => {
      this.#dispatch({ type: 'host-bound', activation });
      this.#refresh();
    });
  }

  releaseHost(): void {
    this.#operate(() => {
      this.#tickets.list += 1;
      this.#tickets.record += 1;
      this.#tickets.command += 1;
      this.#memory.forget();
      this.#dispatch({ type: 'host-released' });
    });
  }

  suspendHost(): void {
    this.#operate(() => {
      this.#tickets.list += 1;
      this.#tickets.record += 1;
      this.#dispatch({ type: 'host-suspended' });
    });
  }

  blockForUpdate(): void {
    this.#operate(() => this.#dispatch({ type: 'update-blocked' }));
  }

  updateBlockEnded(): void {
    this.#operate(() => this.#dispatch({ type: 'update-block-ended' }));
  }

  setSaveBlocked(blocked: boolean): void {
    if (typeof blocked !== 'boolean') return;
    this.#operate(() => this.#dispatch({ type: 'save-blocked', blocked }));
  }

  dispose(): void {
    this.#operate(() => {
      this.#tickets.list += 1;
      this.#tickets.record += 1;
      this.#tickets.command += 1;
      this.#memory.forget();
      this.#dispatch({ type: 'dialog-dropped' });
    });
    if (this.#state.lifecycle === 'disposed') return;
    // The final state is not announced: nobody listens any more.
    this.#state = { ...this.#state, lifecycle: 'disposed' };
    this.#listeners.clear();
  }

  // --- office port ------------------------------------------------------------------

  get office(): ErpOfficePort | null {
    if (this.#officeCalls === null) return null;
    this.#office ??= createOfficePort(this.#officeCalls, this.#memory, {
      servingGeneration: () => (isServing(this.#state) ? this.#state.generation : null),
      isLive: (generation) => isLive(this.#state, generation),
      updateBlocked: () => this.#state.updateBlocked,
      saveBlocked: () => this.#state.saveBlocked,
      report: (failure) => this.#report(failure, this.#state.activation),
      subscribe: (listener) => this.subscribe(listener),
      notify: () => this.#operate(() => undefined),
    });
    return this.#office;
  }
}

export function createErpWorkspace(options: ErpWorkspaceOptions): ErpWorkspaceController {
  return new ErpWorkspaceRunner(options);
}
