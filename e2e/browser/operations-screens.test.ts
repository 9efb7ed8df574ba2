// The operations screens in Chromium against the test ERP server over HTTPS:
// contacts and work-order drafts written, conflicts rebased, unclear outcomes
// resent unchanged, sessions lost and regained under a draft, refusals with
// their texts, deep paging, permissions and the module switch; axe-core over
// every screen state at 1280 and 900 px, with screenshots of each.
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { operationsPermissions } from '../../client/operations';
import { operationsSeedIds } from '../server/operations';
import type { TestServer } from '../server/test-server';
import {
  axeViolations,
  demo,
  demoId,
  monteur,
  monteurId,
  resetServer,
  signIn,
  startAccessStack,
  type AccessStack,
  type AppPage,
} from './access-stack';

/** Waits for answers over the network; a loaded machine may take seconds. */
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read, { timeout: 15_000 });

const contactsPath = '/api/v1/operations/contacts';

class OperationsView {
  constructor(readonly page: Page) {}

  get section(): Locator {
    return this.page.locator('section.erp-operations');
  }

  action(name: string): Locator {
    return this.section.locator(`[data-op-action="${name}"]`);
  }

  field(name: string): Locator {
    return this.section.locator(`[data-op-field="${name}"]`);
  }

  note(name: string): Locator {
    return this.section.locator(`[data-op-note="${name}"]`);
  }

  rows(list: string): Locator {
    return this.section.locator(`[data-op-list="${list}"] .op-row-title`);
  }

  get recordTitle(): Locator {
    return this.section.locator('.op-record-title');
  }

  /** The fact's value under a term of the open record. */
  fact(term: string): Locator {
    return this.section
      .locator('.op-facts > div')
      .filter({ has: this.page.locator('dt', { hasText: new RegExp(`^${term}$`) }) })
      .locator('dd');
  }

  /** Searches the contact list (active and archived) and opens the first row. */
  async openContact(search: string, archived = 'Nur aktive'): Promise<void> {
    await this.field('contact-search').fill(search);
    await this.field('contact-archived').selectOption({ label: archived });
    await this.action('contact-filter').click();
    await poll(() => this.rows('contacts').first().textContent()).toBe(search);
    await this.section.locator('[data-op-list="contacts"] .op-row').first().click();
    await poll(() => this.recordTitle.textContent()).toBe(search);
  }

  /** Searches the work-order list and opens the row titled exactly so. */
  async openWorkOrder(title: string, archived = 'Nur aktive'): Promise<void> {
    await this.field('order-search').fill(title);
    await this.field('order-archived').selectOption({ label: archived });
    await this.action('order-filter').click();
    const row = this.section
      .locator('[data-op-list="work-orders"] .op-row')
      .filter({ has: this.page.locator('.op-row-title', { hasText: new RegExp(`^${title}$`) }) });
    await row.first().click();
    await poll(() => this.recordTitle.textContent()).toBe(title);
  }

  /** The draft status (the note's marker), or "none". */
  async statusNote(): Promise<string> {
    for (const name of ['uncertain', 'failed', 'conflict']) {
      if ((await this.note(name).count()) > 0) return name;
    }
    return 'none';
  }
}

/** A fresh page signed in on the operations area, its first list shown. */
async function openOperations(
  stack: AccessStack,
  user: { email: string; password: string } = demo,
  viewport?: { width: number; height: number },
): Promise<{ app: AppPage; view: OperationsView }> {
  const app = await stack.openApp(viewport);
  await signIn(app.page, user);
  const view = new OperationsView(app.page);
  const list = user === monteur ? 'work-orders' : 'contacts';
  await poll(() =>
    view.section.locator(`[data-op-list="${list}"] .op-row`).count(),
  ).toBeGreaterThan(0);
  return { app, view };
}

/** The default permissions, the module on, no scripted unknown outcome. */
function resetOperations(server: TestServer): void {
  server.operations.setModuleActive(true);
  server.operations.setPermissions(demo.email, operationsPermissions);
  server.operations.setPermissions(monteur.email, ['workOrders.read']);
  server.operations.answerNextWritesOutcomeUnknown(0);
}

/** The operations writes the server received (method, path, key, body). */
function writes(server: TestServer) {
  return server
    .requests()
    .filter(
      (request) =>
        request.path.startsWith('/api/v1/operations/') &&
        (request.method === 'POST' || request.method === 'PUT'),
    )
    .map((request) => ({
      method: request.method,
      path: request.path,
      key: request.headers['idempotency-key'],
      body: request.body,
    }));
}

const seeded = operationsSeedIds;
const shots = resolve(import.meta.dirname, '../../build/screenshots');

let stack: AccessStack;
let app: AppPage;
let page: Page;
let ops: OperationsView;

beforeAll(async () => {
  stack = await startAccessStack();
  mkdirSync(shots, { recursive: true });
});
afterAll(() => stack.close());

beforeEach(() => {
  resetServer(stack.server);
  resetOperations(stack.server);
  stack.server.clearRequests();
});
afterEach(async () => {
  expect(await app.violations()).toEqual([]);
  expect(stack.server.contractFaults()).toEqual([]);
  await app.context.close();
});

async function open(
  user: { email: string; password: string } = demo,
  viewport?: { width: number; height: number },
): Promise<void> {
  ({ app, view: ops } = await openOperations(stack, user, viewport));
  page = app.page;
}

const store = () => stack.server.operations.store;
const named = (name: string) =>
  store()
    .contacts()
    .filter((contact) => contact.displayName === name);

/** Fills the new-contact form's names. */
async function startContact(name: string): Promise<void> {
  await ops.action('new-contact').click();
  await ops.field('displayName').fill(name);
  await ops.field('companyName').fill(`${name} GmbH`);
}

async function save(): Promise<void> {
  await ops.action('save').click();
}

describe('writing contacts and work orders', () => {
  it('creates a contact with two persons, reorders them, removes one and archives it', async () => {
    await open();
    const name = 'Treppenlift-Service Weiß & Söhne';
    await startContact(name);
    await ops.field('category-supplier').check();
    await ops.field('countryCode').fill('de');
    expect(await ops.field('countryCode').inputValue()).toBe('DE');
    await ops.action('person-add').click();
    await ops.action('person-add').click();
    await ops.field('person-0-name').fill('Jörg Weiß');
    await ops.field('person-0-function').fill('Geschäftsführer');
    await ops.field('person-1-name').fill('Ülkü Şahin');
    await ops.field('person-1-email').fill('u.sahin@weiss-soehne.example');
    expect(await ops.note('draft-open').textContent()).toContain('Ungespeicherter Entwurf');
    await save();
    await poll(() => ops.recordTitle.textContent()).toBe(name);
    expect(await ops.note('saved').textContent()).toBe('Gespeichert.');
    expect(await ops.fact('Kategorien').textContent()).toBe('Kunde, Lieferant');
    const persons = () =>
      ops.section.locator('[data-op-list="contact-persons"] .op-row-title').allTextContents();
    expect(await persons()).toEqual(['Jörg Weiß', 'Ülkü Şahin']);

    await ops.action('edit').click();
    await ops.action('person-down-0').click();
    expect(await ops.field('person-0-name').inputValue()).toBe('Ülkü Şahin');
    await save();
    await poll(persons).toEqual(['Ülkü Şahin', 'Jörg Weiß']);
    const [first] = named(name);
    expect(first?.contactPersons.map((person) => person.name)).toEqual(['Ülkü Şahin', 'Jörg Weiß']);

    await ops.action('edit').click();
    await ops.action('person-remove-1').click();
    await ops.field('archived').check();
    await save();
    await poll(() => ops.fact('Stand').textContent()).toBe('Version 3 · Archiviert');
    expect(await persons()).toEqual(['Ülkü Şahin']);
    const [stored] = named(name);
    expect(stored).toMatchObject({ version: 3, archived: true, address: { countryCode: 'DE' } });
    // The stored person kept its id across the reordering.
    expect(stored?.contactPersons[0]?.id).toBe(first?.contactPersons[0]?.id);
    expect(
      await ops.section.locator('[data-op-area="contacts"]').getAttribute('aria-current'),
    ).toBe('page');
  });

  it('creates a work order with a contact person from the contact', async () => {
    await open();
    await ops.openContact('Familie Schäfer');
    await ops.action('new-work-order').click();
    await poll(() => ops.field('contactId').textContent()).toBe('Familie Schäfer');
    await ops.field('contactPersonId').selectOption({ label: 'Thomas Schäfer' });
    await ops.field('kind').selectOption({ label: 'Wartung' });
    await ops.field('title').fill('Wartung Sitzlift Birkenweg');
    await ops.field('site-city').fill('Kassel');
    await save();
    await poll(() => ops.recordTitle.textContent()).toBe('Wartung Sitzlift Birkenweg');
    expect(await ops.fact('Ansprechpartner').textContent()).toBe('Thomas Schäfer');
    expect(await ops.fact('Art').textContent()).toBe('Wartung');
    expect(await ops.fact('Einsatzort').textContent()).toBe('Kassel');
    expect(await ops.section.locator('.op-badge').textContent()).toBe('Entwurf – ohne Nummer');
    // The selected tab stays; the contact link leads back.
    expect(
      await ops.section.locator('[data-op-area="contacts"]').getAttribute('aria-current'),
    ).toBe('page');
    await ops.action('open-contact').click();
    await poll(() => ops.recordTitle.textContent()).toBe('Familie Schäfer');
    await poll(() => ops.rows('contact-work-orders').allTextContents()).toContain(
      'Wartung Sitzlift Birkenweg',
    );
  });

  it('marks an empty display name and sends nothing', async () => {
    await open();
    await ops.action('new-contact').click();
    await ops.field('companyName').fill('Ohne Anzeigename GmbH');
    await save();
    expect(await ops.note('failed').textContent()).toBe(
      'Bitte die markierten Angaben prüfen.Betroffenes Feld: Anzeigename',
    );
    expect(await ops.field('displayName').getAttribute('aria-invalid')).toBe('true');
    expect(writes(stack.server)).toEqual([]);
    await ops.action('discard').click();
    await ops.section.locator('[data-op-list="contacts"]').waitFor();
  });
});

describe('conflicts and unclear outcomes', () => {
  it('shows another user’s change, what saving overwrites, and saves the rebased draft', async () => {
    await open();
    await ops.openContact('Heinz Großmann');
    await ops.action('edit').click();
    await ops.field('notes').fill('Bitte vorher anrufen.');
    const other = stack.server.operations.replaceContactAsOtherUser(seeded.contacts.grossmann, {
      phone: '0351 9999',
    });
    await save();
    const block = ops.note('conflict');
    await poll(() => block.locator('[data-op-conflict="contact"]').textContent()).toBe(
      `Aktueller NameHeinz GroßmannAktuelle Version${other.version}`,
    );
    const diff = block.getByRole('table', { name: 'Was Speichern überschreibt' });
    const rows = await diff
      .locator('tbody tr')
      .evaluateAll((trs) => trs.map((tr) => [...tr.children].map((cell) => cell.textContent)));
    expect(rows).toEqual([
      ['Telefon', '0351 2233445', '0351 9999'],
      ['Notizen', 'Bitte vorher anrufen.', '–'],
    ]);
    expect(await ops.action('save').isDisabled()).toBe(true);
    await page.screenshot({ path: `${shots}/operations-conflict-1280.png`, fullPage: true });
    expect(await axeViolations(page)).toEqual([]);

    await ops.action('resolve-conflict').click();
    await save();
    await poll(() => ops.fact('Stand').textContent()).toBe(`Version ${other.version + 1}`);
    const [first, second] = writes(stack.server);
    expect(second?.key).not.toBe(first?.key);
    expect(JSON.parse(second?.body ?? '')).toMatchObject({ expectedVersion: other.version });
    expect(store().contact(seeded.contacts.grossmann)).toMatchObject({
      notes: 'Bitte vorher anrufen.',
      phone: '0351 2233445',
    });
  });

  it('an answer cut off after storing leaves the save unclear; the unchanged resend makes one record', async () => {
    await open();
    const name = 'Abgerissene Antwort KG';
    await startContact(name);
    stack.server.script({ method: 'POST', path: contactsPath, reset: 'mid-body' });
    await save();
    await poll(() => ops.statusNote()).toBe('uncertain');
    expect(await ops.note('uncertain').textContent()).toContain(
      'Ergebnis unklar – möglicherweise bereits gespeichert',
    );
    expect(await ops.field('displayName').isDisabled()).toBe(true);
    expect(await ops.action('save').count()).toBe(0);
    expect(await ops.action('discard').isDisabled()).toBe(false);
    expect(named(name)).toHaveLength(1);
    await ops.action('resend').click();
    await poll(() => ops.recordTitle.textContent()).toBe(name);
    const [first, second] = writes(stack.server);
    expect([second?.key, second?.body]).toEqual([first?.key, first?.body]);
    expect(named(name)).toHaveLength(1);
  });

  it('a 503 with an unknown outcome is resent unchanged', async () => {
    await open();
    const name = 'Unklarer Ausgang e. K.';
    stack.server.operations.answerNextWritesOutcomeUnknown();
    await startContact(name);
    await save();
    await poll(() => ops.statusNote()).toBe('uncertain');
    await ops.action('resend').click();
    await poll(() => ops.recordTitle.textContent()).toBe(name);
    expect(named(name)).toHaveLength(1);
  });
});

describe('sessions under a draft', () => {
  async function reauthenticate(title: string): Promise<void> {
    const dialog = page.getByRole('dialog', { name: title });
    await dialog.waitFor();
    await dialog.getByLabel('Passwort').fill(demo.password);
    await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();
    await dialog.waitFor({ state: 'detached' });
  }

  it('keeps a draft through an expired session and saves it afterwards', async () => {
    stack.server.setLifetimes({ idleMs: 400_000 });
    await open();
    const name = 'Nach der Sperre GmbH';
    await startContact(name);
    await app.elapse(401_000);
    await reauthenticate('Sitzung abgelaufen');
    await poll(() => ops.field('displayName').inputValue()).toBe(name);
    await save();
    await poll(() => ops.recordTitle.textContent()).toBe(name);
    expect(named(name)).toHaveLength(1);
  });

  it('a save delayed past the session’s end turns unclear; after signing in again it is resent once', async () => {
    stack.server.setLifetimes({ idleMs: 400_000 });
    await open();
    const name = 'Verzögerte Speicherung OHG';
    await startContact(name);
    stack.server.script({ method: 'POST', path: contactsPath, delayMs: 1500 });
    await save();
    await poll(() => ops.section.getByText('Wird gespeichert …').count()).toBe(1);
    await app.elapse(401_000);
    await reauthenticate('Sitzung abgelaufen');
    await poll(() => ops.statusNote()).toBe('uncertain');
    await new Promise((done) => setTimeout(done, 1600));
    await ops.action('resend').click();
    await poll(() => ops.recordTitle.textContent()).toBe(name);
    const posts = writes(stack.server);
    expect(new Set(posts.map((post) => post.key)).size).toBe(1);
    expect(named(name)).toHaveLength(1);
  });

  it('refuses signing out while a draft is open', async () => {
    await open();
    await startContact('Abmelden gesperrt AG');
    await page.getByRole('button', { name: 'Abmelden', exact: true }).click();
    await poll(() => page.locator('.access-notice > p').textContent()).toContain(
      'Das ist gerade nicht möglich',
    );
    expect(await ops.field('displayName').inputValue()).toBe('Abmelden gesperrt AG');
    expect(
      stack.server.requests().filter((request) => request.path === '/api/v1/auth/logout'),
    ).toEqual([]);
    expect(await page.locator('main.access-main').getAttribute('data-workspace-owner')).toBe(
      demoId,
    );
  });

  it('another user signing in gets a fresh module: the draft is gone', async () => {
    await open();
    await startContact('Entwurf von Dana');
    stack.server.revokeSessions({ email: demo.email });
    await page.getByRole('button', { name: 'Sitzung prüfen' }).click();
    const dialog = page.getByRole('dialog', { name: 'Sitzung beendet' });
    await dialog.getByLabel('E-Mail-Adresse').fill(monteur.email);
    await dialog.getByLabel('Passwort').fill(monteur.password);
    await dialog.getByRole('button', { name: 'Erneut anmelden' }).click();
    await poll(() => page.locator('main.access-main').getAttribute('data-workspace-owner')).toBe(
      monteurId,
    );
    await poll(() => ops.rows('work-orders').count()).toBeGreaterThan(0);
    expect(await ops.note('draft-open').count()).toBe(0);
    expect(await ops.section.locator('[data-op-form]').count()).toBe(0);
  });

  it('permissions withdrawn under a draft: refused with its text, kept under the note, discardable', async () => {
    await open();
    await startContact('Rechte entzogen GmbH');
    stack.server.operations.setPermissions(demo.email, []);
    await save();
    await poll(() => ops.note('failed').locator('strong').textContent()).toBe(
      'Für diesen Bereich fehlt die Berechtigung.',
    );
    // After signing in again the context has no permission; the draft stays reachable.
    stack.server.revokeSessions({ email: demo.email });
    await page.getByRole('button', { name: 'Sitzung prüfen' }).click();
    await reauthenticate('Sitzung beendet');
    await ops.note('forbidden').waitFor();
    expect(await ops.field('displayName').inputValue()).toBe('Rechte entzogen GmbH');
    await ops.action('discard').click();
    await poll(() => ops.section.locator('[data-op-form]').count()).toBe(0);
    expect(await ops.note('forbidden').isVisible()).toBe(true);
    expect(await page.locator('main.access-main').getAttribute('data-workspace-owner')).toBe(
      demoId,
    );
  });
});

describe('refusals with their texts', () => {
  it.each<[string, () => Promise<void>, string]>([
    [
      'a work order for an archived contact',
      async () => {
        await ops.openContact('Familie Jäger', 'Aktive und archivierte');
        await ops.action('new-work-order').click();
        await ops.field('title').fill('Neuer Versuch');
      },
      'Der gewählte Kontakt ist archiviert.',
    ],
    [
      'removing a person a work order still uses',
      async () => {
        await ops.openContact('Hausverwaltung Weißenburger & Söhne');
        await ops.action('edit').click();
        await ops.action('person-remove-0').click();
      },
      'Der Ansprechpartner wird noch von einem Auftrag verwendet.',
    ],
    [
      'changing a draft taken over into the ERP',
      async () => {
        await ops.section.locator('[data-op-area="workOrders"]').click();
        await ops.openWorkOrder('Kurvenlift Treppenhaus Nordflügel');
        await ops.action('edit').click();
        await ops.field('title').fill('Kurvenlift Nordflügel, geändert');
      },
      'Der Auftrag ist ins ERP übernommen und wird unter „Auftragsabwicklung“ bearbeitet.',
    ],
  ])('%s', async (_name, prepare, text) => {
    await open();
    await prepare();
    await save();
    await poll(() => ops.note('failed').locator('strong').textContent()).toBe(text);
    expect(await ops.note('failed').locator('.op-reference code').textContent()).toMatch(
      /^[0-9a-f-]{36}$/,
    );
    expect(await ops.field('title').or(ops.field('displayName')).first().isDisabled()).toBe(false);
  });
});

describe('lists, permissions and the module switch', () => {
  it('pages through 10,000 contacts; an insert meanwhile restarts on page 1 with the notice', async () => {
    await open();
    const pageNumber = () => ops.section.locator('.op-pager .op-hint').textContent();
    for (const number of [2, 3]) {
      const before = await ops.rows('contacts').first().textContent();
      await ops.action('contact-next').click();
      await poll(pageNumber).toBe(`Seite ${number}`);
      await poll(() => ops.rows('contacts').first().textContent()).not.toBe(before);
    }
    expect(await ops.rows('contacts').count()).toBe(25);
    stack.server.operations.insertContact();
    await ops.action('contact-next').click();
    await poll(() =>
      ops.section
        .getByText('Die Liste hat sich geändert. Es wird wieder Seite 1 angezeigt.')
        .count(),
    ).toBe(1);
    await poll(pageNumber).toBe('Seite 1');
    await poll(() => ops.rows('contacts').first().textContent()).toBe(
      'Aachener Treppenlift-Service (neu)',
    );
    await ops.action('contact-next').click();
    await poll(pageNumber).toBe('Seite 2');
    expect(
      await ops.section.getByText('Die Liste hat sich geändert.', { exact: false }).count(),
    ).toBe(0);
  });

  it('a work-orders-only user: contacts disabled, contacts not visible, no editing', async () => {
    await open(monteur);
    expect(await ops.section.locator('[data-op-area="contacts"]').isDisabled()).toBe(true);
    expect(
      await ops.section.locator('[data-op-area="workOrders"]').getAttribute('aria-current'),
    ).toBe('page');
    const metas = await ops.section
      .locator('[data-op-list="work-orders"] .op-row-meta')
      .allTextContents();
    expect(metas.every((meta) => meta.includes(' · Nicht sichtbar'))).toBe(true);
    await ops.section.locator('[data-op-list="work-orders"] .op-row').first().click();
    await ops.section.locator('[data-op-restricted="contact"]').waitFor();
    expect(await ops.action('edit').count()).toBe(0);
    expect(
      await ops.section.getByText('Für diesen Bezug fehlt die Leseberechtigung.').count(),
    ).toBe(1);
  });

  it('module off: the inactive note, nothing listed', async () => {
    stack.server.operations.setModuleActive(false);
    app = await stack.openApp();
    page = app.page;
    ops = new OperationsView(page);
    await signIn(page, demo);
    await poll(() => ops.note('inactive').textContent()).toBe(
      'Der operative Bestand ist in dieser Installation nicht aktiv.Es werden keine Daten geladen und keine Zahlen geschätzt.',
    );
    expect(
      stack.server.requests().filter((request) => request.path.startsWith(contactsPath)),
    ).toEqual([]);
  });

  it('no permission: the forbidden note', async () => {
    stack.server.operations.setPermissions(demo.email, []);
    app = await stack.openApp();
    page = app.page;
    ops = new OperationsView(page);
    await signIn(page, demo);
    await poll(() => ops.note('forbidden').textContent()).toContain(
      'Für diesen Bereich fehlt die Berechtigung.',
    );
    expect(await ops.section.locator('.op-tabs').count()).toBe(0);
  });
});

describe.each([
  { width: 1280, height: 800 },
  { width: 900, height: 640 },
])('every screen state at $width px: no axe violation, a screenshot', (viewport) => {
  async function check(name: string, scrollTo?: Locator): Promise<void> {
    if (scrollTo !== undefined) await scrollTo.scrollIntoViewIfNeeded();
    await page.screenshot({ path: `${shots}/operations-${name}-${viewport.width}.png` });
    const violations = await axeViolations(page);
    expect({ name, violations }).toEqual({ name, violations: [] });
  }

  it('the contact list: filled, without a match, failed; the work-order list', async () => {
    await open(demo, viewport);
    await check('contacts');
    await ops.field('contact-search').fill('Zzzqx');
    await ops.action('contact-filter').click();
    await poll(() => ops.section.locator('.op-panel .op-idle').textContent()).toBe(
      'Kein Treffer für diese Suche oder diesen Filter.',
    );
    await check('contacts-empty');
    stack.server.script({
      method: 'GET',
      path: contactsPath,
      status: 503,
      error: { code: 'SERVICE_UNAVAILABLE' },
    });
    await ops.action('contact-filter').click();
    await ops.action('contact-retry').waitFor();
    await check('contacts-failed');
    await ops.section.locator('[data-op-area="workOrders"]').click();
    await poll(() => ops.rows('work-orders').count()).toBeGreaterThan(0);
    await check('work-orders');
  });

  it('both records and the work-order form', async () => {
    await open(demo, viewport);
    await ops.section.locator('[data-op-area="workOrders"]').click();
    await ops.openWorkOrder('Plattformlift Eingang Haus B');
    await check('work-order-record');
    await ops.action('open-contact').click();
    await poll(() => ops.recordTitle.textContent()).toBe('Seniorenresidenz Am Mühlbach');
    await poll(() => ops.rows('contact-work-orders').count()).toBeGreaterThan(0);
    await check('contact-record');
    await check(
      'contact-record-orders',
      ops.section.locator('[data-op-list="contact-work-orders"]'),
    );
    await ops.action('new-work-order').click();
    await poll(() => ops.field('contactId').textContent()).toBe('Seniorenresidenz Am Mühlbach');
    await check('work-order-form');
  });

  it('the contact form: a marked field, the persons, the conflict block', async () => {
    await open(demo, viewport);
    await ops.openContact('Hausverwaltung Weißenburger & Söhne');
    await ops.action('edit').click();
    await ops.field('countryCode').fill('D');
    await save();
    await ops.note('failed').waitFor();
    await check('contact-form-failed', ops.section.locator('.op-form-title'));
    await ops.field('countryCode').fill('DE');
    await ops.action('person-add').click();
    await check('contact-form-persons', ops.action('person-add'));
    await ops.action('person-remove-2').click();
    await ops.field('phone').fill('089 3322119');
    stack.server.operations.replaceContactAsOtherUser(seeded.contacts.weissenburger, {
      notes: 'Neue Hausordnung ab März.',
    });
    await save();
    await ops.note('conflict').locator('[data-op-diff]').waitFor();
    await check('conflict', ops.note('conflict'));
  });

  it('saving, an unclear outcome and the saved note', async () => {
    await open(demo, viewport);
    stack.server.script({ method: 'POST', path: contactsPath, delayMs: 1500 });
    await startContact(`Gespeichert ${viewport.width}`);
    await save();
    await ops.section.getByText('Wird gespeichert …').waitFor();
    await check('contact-form-saving', ops.section.locator('.op-form-title'));
    await poll(() => ops.note('saved').count()).toBe(1);
    await check('saved');
    await ops.action('back').click();

    stack.server.operations.answerNextWritesOutcomeUnknown();
    await startContact(`Unklar ${viewport.width}`);
    await save();
    await ops.note('uncertain').waitFor();
    await check('contact-form-uncertain', ops.section.locator('.op-form-title'));
    await ops.action('resend').click();
    await poll(() => ops.note('saved').count()).toBe(1);
  });

  it('a restricted work order for a work-orders-only user', async () => {
    await open(monteur, viewport);
    await check('work-orders-only');
    await ops.section.locator('[data-op-list="work-orders"] .op-row').first().click();
    await ops.section.locator('[data-op-restricted="contact"]').waitFor();
    await check('work-order-restricted');
  });

  it.each<[string, (server: TestServer) => void, string]>([
    ['inactive', (server) => server.operations.setModuleActive(false), 'inactive'],
    ['forbidden', (server) => server.operations.setPermissions(demo.email, []), 'forbidden'],
    [
      'context-failed',
      (server) =>
        server.script({
          method: 'GET',
          path: '/api/v1/operations/context',
          status: 503,
          error: { code: 'SERVICE_UNAVAILABLE', details: [{ code: 'BUSY', message: 'busy' }] },
        }),
      'context-failed',
    ],
  ])('the context note %s', async (name, prepare, note) => {
    prepare(stack.server);
    app = await stack.openApp(viewport);
    page = app.page;
    ops = new OperationsView(page);
    await signIn(page, demo);
    await ops.note(note).waitFor();
    await check(name);
  });
});
