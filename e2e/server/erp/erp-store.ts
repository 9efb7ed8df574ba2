// The one ERP store of the test server: the fourteen collections, stored
// file contents, template histories, number counters, per-user permissions,
// idempotency records, the office assignments and the switches that tests
// and the control endpoints use. Contacts and work orders are not here: they
// are the operations store's records, which this store reads and takes over.
import type { ErpCollection, ErpPermission } from '../../../client/erp';
import { erpOnlyPermissions } from '../../../client/erp';
import type { OperationsStore } from '../operations';
import { ErpCursors } from './erp-cursor';
import type {
  StoredArticle,
  StoredAssignment,
  StoredCompany,
  StoredDocument,
  StoredHeroObject,
  StoredHeroRun,
  StoredIntake,
  StoredInvoice,
  StoredMovement,
  StoredOrder,
  StoredOutbox,
  StoredSetting,
  StoredTemplate,
  StoredTemplateVersion,
  StoredTender,
  StoredTextBlock,
} from './erp-stored';
import { ErpTable } from './erp-table';

export type ErpOnlyPermission = (typeof erpOnlyPermissions)[number];

/** A stored command answer, replayed for the same key and body. */
export interface IdempotentAnswer {
  readonly body: string;
  readonly status: number;
  readonly answer: unknown;
}

export class ErpStore {
  readonly operations: OperationsStore;
  readonly cursors = new ErpCursors();

  readonly articles = new ErpTable<StoredArticle>();
  readonly movements = new ErpTable<StoredMovement>();
  readonly orders = new ErpTable<StoredOrder>();
  readonly invoices = new ErpTable<StoredInvoice>();
  readonly documents = new ErpTable<StoredDocument>();
  readonly templates = new ErpTable<StoredTemplate>();
  readonly textBlocks = new ErpTable<StoredTextBlock>();
  readonly tenders = new ErpTable<StoredTender>();
  readonly companies = new ErpTable<StoredCompany>();
  readonly settings = new ErpTable<StoredSetting>();
  readonly intake = new ErpTable<StoredIntake>();
  readonly outbox = new ErpTable<StoredOutbox>();
  readonly heroRuns = new ErpTable<StoredHeroRun>();
  readonly heroObjects = new ErpTable<StoredHeroObject>();

  /** Bytes of every document version, by `${documentId}:${version}`. */
  readonly contents = new Map<string, Buffer>();
  /** Every stored version of every template, by template id. */
  readonly templateVersions = new Map<string, StoredTemplateVersion[]>();
  /** Last running number per range and year, by `${settingsKey}:${year}`. */
  readonly counters = new Map<string, number>();
  /** Per order: user id → flow (null: linked without flow), in assignment order. */
  readonly assignments = new Map<string, Map<string, StoredAssignment | null>>();
  /** Outbox entries that the server clock moves on (queued or retried while it runs). */
  readonly liveOutbox = new Set<string>();
  /** Answers of successful writes, by `${userId}:${idempotencyKey}`. */
  readonly idempotency = new Map<string, IdempotentAnswer>();

  /** Off: the ERP interface is not installed, every route answers 404 ROUTE_NOT_FOUND. */
  active = true;
  /** The contract version the context reports. */
  contractVersion: 'erp.v1' | 'erp.v2' | 'erp.v3' = 'erp.v3';
  integrations = {
    mail: 'configured',
    datev: 'configured',
    hero: 'configured',
    ocr: 'missing',
  } as {
    mail: 'configured' | 'missing';
    datev: 'configured' | 'missing';
    hero: 'configured' | 'missing';
    ocr: 'configured' | 'missing';
  };
  /** Users that may no longer be assigned (left the company, say). */
  readonly inactiveUsers = new Set<string>();
  /** At most this many people per order. */
  assignmentLimit = 4;

  readonly #permissions = new Map<string, readonly ErpOnlyPermission[]>();
  #seq = 0;
  #seed: ((store: ErpStore) => void) | null;

  /** `seed` runs once, on first use, so a server that never serves the ERP pays nothing. */
  constructor(operations: OperationsStore, seed: ((store: ErpStore) => void) | null = null) {
    this.operations = operations;
    this.#seed = seed;
  }

  /** Runs the seed if it has not run yet; every route calls it first. */
  ready(): this {
    const seed = this.#seed;
    if (seed !== null) {
      this.#seed = null;
      seed(this);
    }
    return this;
  }

  nextSeq(): number {
    this.#seq += 1;
    return this.#seq;
  }

  /** The ERP permissions of a user (the four operational ones live in the operations store). */
  erpPermissionsOf(userId: string): readonly ErpOnlyPermission[] {
    return this.#permissions.get(userId) ?? [];
  }

  setErpPermissions(userId: string, permissions: readonly string[]): void {
    for (const permission of permissions) {
      if (!(erpOnlyPermissions as readonly string[]).includes(permission)) {
        throw new Error(`unknown ERP permission ${permission}`);
      }
    }
    this.#permissions.set(
      userId,
      erpOnlyPermissions.filter((permission) => permissions.includes(permission)),
    );
  }

  /** All 24 permissions of a user, in ascending code-unit order. */
  permissionsOf(userId: string): readonly ErpPermission[] {
    return [...this.operations.permissionsOf(userId), ...this.erpPermissionsOf(userId)].sort();
  }

  setting(key: string): StoredSetting | undefined {
    return this.settings.records().find((setting) => setting.key === key);
  }

  company(): StoredCompany | undefined {
    return this.companies.records()[0];
  }

  /** The table behind a collection name. */
  table(collection: ErpCollection): ErpTable<{ readonly id: string }> {
    const tables: Record<ErpCollection, ErpTable<{ readonly id: string }>> = {
      articles: this.articles,
      'stock-movements': this.movements,
      orders: this.orders,
      invoices: this.invoices,
      documents: this.documents,
      templates: this.templates,
      'text-blocks': this.textBlocks,
      tenders: this.tenders,
      company: this.companies,
      settings: this.settings,
      intake: this.intake,
      outbox: this.outbox,
      'hero-runs': this.heroRuns,
      'hero-objects': this.heroObjects,
    };
    return tables[collection];
  }

  content(documentId: string, version: number): Buffer | undefined {
    return this.contents.get(`${documentId}:${version}`);
  }

  orderAssignments(orderId: string): Map<string, StoredAssignment | null> {
    let entries = this.assignments.get(orderId);
    if (entries === undefined) {
      entries = new Map();
      this.assignments.set(orderId, entries);
    }
    return entries;
  }
}
