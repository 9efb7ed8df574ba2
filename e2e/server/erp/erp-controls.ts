// What tests do to the ERP data behind the client's back, as a library
// (TestServer.erp) and as JSON under /__control/erp/: the interface switch,
// an older contract version, permissions, integrations, another user's edit,
// a large data set, the assignment limit, inactive users and missing settings.
import type { ErpCollection } from '../../../client/erp';
import { erpCollections, erpOnlyPermissions } from '../../../client/erp';
import type { ServerClock } from '../clock';
import { isoTime } from '../clock';
import type { Reply } from '../replies';
import { generateErpRecords } from './erp-generated';
import type { ErpStore } from './erp-store';
import type { StoredTemplate } from './erp-stored';

export type Integration = 'mail' | 'datev' | 'hero' | 'ocr';

export interface ErpControls {
  /** The store itself, for reading records in assertions. */
  readonly store: ErpStore;
  /** Off: every ERP and employee route answers 404 ROUTE_NOT_FOUND. */
  setActive(active: boolean): void;
  /** The contract version the context reports (an older server). */
  setContractVersion(version: 'erp.v1' | 'erp.v2' | 'erp.v3'): void;
  /** The twenty ERP permissions of a user, by e-mail address. */
  setPermissions(email: string, permissions: readonly string[]): void;
  setIntegration(name: Integration, status: 'configured' | 'missing'): void;
  /** Another user saves the record: version + 1, and a visible change (or the given one). */
  editAsOtherUser(
    collection: ErpCollection,
    id: string,
    changes?: Record<string, unknown>,
  ): unknown;
  /** Adds `count` generated articles, orders and invoices (deep lists, benchmarks). */
  generate(count: number): void;
  setAssignmentLimit(limit: number): void;
  /** The setting is gone, as in an installation where nobody set it up yet. */
  removeSetting(key: string): void;
  /** A user who may (or may no longer) be assigned to orders. */
  setUserActive(email: string, active: boolean): void;
}

const defaultChange: Partial<Record<ErpCollection, (at: string) => Record<string, unknown>>> = {
  articles: (at) => ({ description: `Vom Einkauf geändert am ${at.slice(0, 10)}.` }),
  orders: (at) => ({ notes: `Vom Büro geändert am ${at.slice(0, 10)}: Kunde bittet um Rückruf.` }),
  invoices: (at) => ({ notes: `Von der Buchhaltung geändert am ${at.slice(0, 10)}.` }),
  tenders: (at) => ({ notes: `Von der Vertriebsleitung geändert am ${at.slice(0, 10)}.` }),
  'text-blocks': () => ({ title: 'Geänderter Titel' }),
  templates: () => ({ name: 'Geänderte Vorlage' }),
  documents: () => ({ title: 'Geänderter Titel' }),
  company: () => ({ phone: '+49 231 7788991' }),
};

export function createErpControls(
  erp: ErpStore,
  clock: ServerClock,
  userIdOf: (email: string) => string | undefined,
): ErpControls {
  const store = () => erp.ready();
  const user = (email: string) => {
    const id = userIdOf(email);
    if (id === undefined) throw new Error(`no user ${email}`);
    return id;
  };
  return {
    get store() {
      return store();
    },
    setActive(active) {
      store().active = active;
    },
    setContractVersion(version) {
      store().contractVersion = version;
    },
    setPermissions(email, permissions) {
      store().setErpPermissions(user(email), permissions);
    },
    setIntegration(name, status) {
      store().integrations[name] = status;
    },
    editAsOtherUser(collection, id, changes) {
      const table = store().table(collection);
      const record = table.get(id) as { id: string; version?: number } | undefined;
      if (record === undefined) throw new Error(`no ${collection} record ${id}`);
      if (typeof record.version !== 'number')
        throw new Error(`${collection} records have no version`);
      const at = isoTime(clock.now());
      const next = {
        ...record,
        ...(changes ?? defaultChange[collection]?.(at) ?? {}),
        version: record.version + 1,
        updatedAt: at,
      };
      table.update(next);
      if (collection === 'templates') {
        const { version, target, purpose, name, subject, body } = next as unknown as StoredTemplate;
        const versions = store().templateVersions.get(id) ?? [];
        versions.push({
          templateId: id,
          version,
          target,
          purpose,
          name,
          subject,
          body,
          createdAt: at,
        });
        store().templateVersions.set(id, versions);
      }
      return next;
    },
    generate(count) {
      generateErpRecords(store(), count, isoTime(clock.now()));
    },
    setAssignmentLimit(limit) {
      store().assignmentLimit = limit;
    },
    removeSetting(key) {
      const setting = store().setting(key);
      if (setting === undefined) throw new Error(`no setting ${key}`);
      store().settings.delete(setting.id);
    },
    setUserActive(email, active) {
      const id = user(email);
      if (active) store().inactiveUsers.delete(id);
      else store().inactiveUsers.add(id);
    },
  };
}

const done = (): Reply => ({ kind: 'empty', status: 204 });
const ok = (body: unknown): Reply => ({ kind: 'json', status: 200, body, guard: () => true });

function object(body: string): Record<string, unknown> {
  const value: unknown = body === '' ? {} : JSON.parse(body);
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new TypeError('the body must be a JSON object');
  }
  return value as Record<string, unknown>;
}

function text(value: unknown, name: string): string {
  if (typeof value !== 'string') throw new TypeError(`${name} must be a text`);
  return value;
}

/** The JSON form of the controls; null for a path that is not one of them. */
export function erpControlRoute(
  controls: ErpControls,
  method: string,
  path: string,
  body: string,
): Reply | null {
  if (method !== 'POST') return null;
  const json = object(body);
  switch (path) {
    case '/active':
      controls.setActive(json.active === true);
      return done();
    case '/contract-version': {
      const version = text(json.version, 'version');
      if (version !== 'erp.v1' && version !== 'erp.v2' && version !== 'erp.v3') {
        throw new TypeError('version must be erp.v1, erp.v2 or erp.v3');
      }
      controls.setContractVersion(version);
      return done();
    }
    case '/permissions': {
      const permissions = Array.isArray(json.permissions) ? json.permissions.map(String) : [];
      const unknown = permissions.filter(
        (permission) => !(erpOnlyPermissions as readonly string[]).includes(permission),
      );
      if (unknown.length > 0) throw new TypeError(`unknown permissions ${unknown.join(', ')}`);
      controls.setPermissions(text(json.email, 'email'), permissions);
      return done();
    }
    case '/integrations': {
      const name = text(json.name, 'name');
      if (!['mail', 'datev', 'hero', 'ocr'].includes(name))
        throw new TypeError('unknown integration');
      controls.setIntegration(
        name as Integration,
        json.status === 'missing' ? 'missing' : 'configured',
      );
      return done();
    }
    case '/edit': {
      const collection = text(json.collection, 'collection');
      if (!(erpCollections as readonly string[]).includes(collection)) {
        throw new TypeError('unknown collection');
      }
      const changes =
        typeof json.changes === 'object' && json.changes !== null
          ? (json.changes as Record<string, unknown>)
          : undefined;
      return ok(
        controls.editAsOtherUser(collection as ErpCollection, text(json.id, 'id'), changes),
      );
    }
    case '/generate':
      controls.generate(Number(json.count));
      return done();
    case '/assignment-limit':
      controls.setAssignmentLimit(Number(json.limit));
      return done();
    case '/settings/remove':
      controls.removeSetting(text(json.key, 'key'));
      return done();
    case '/users/active':
      controls.setUserActive(text(json.email, 'email'), json.active === true);
      return done();
    default:
      return null;
  }
}
