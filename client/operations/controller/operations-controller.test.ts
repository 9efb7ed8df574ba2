// The operations controller as composed (real client over HTTPS, real work
// gate, product host and binders) against the scripted test ERP server.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { operationsSeedIds } from '../../../e2e/server/operations';
import { accessStates } from '../../foundation/host/test-doubles';
import { blankContactDraft, blankContactPerson } from './operations-drafts';
import type { ContactDraftValue, OperationsState } from './operations-state';
import {
  demoUser,
  secondUser,
  startOperationsFixture,
  type OperationsFixture,
} from './test-support/operations-harness';

const uuidV4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const seeded = operationsSeedIds;
const contactsPath = '/api/v1/operations/contacts';

let f: OperationsFixture;

beforeEach(async () => {
  f = await startOperationsFixture();
});
afterEach(async () => {
  // Let the last answers land before the server goes.
  await f.until((next) => !Object.values(next.inFlight).some(Boolean), 'the last answers');
  expect(f.server.contractFaults()).toEqual([]);
  await f.close();
});

const state = () => f.operations.getState();
const contactsShown = (next: OperationsState) => next.contacts.status === 'ready';
const writes = () => f.requests().filter((entry) => entry.method !== 'GET');

/** Waits until the server has received `count` operations requests. */
async function arrived(count: number): Promise<void> {
  const end = Date.now() + 15_000;
  while (f.requests().length < count) {
    if (Date.now() > end) throw new Error(`timed out waiting for request ${count}`);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
}

/** Signed in, screen open, first contact page shown. */
async function browsing(): Promise<OperationsState> {
  f.operations.openArea();
  await f.signIn();
  return f.until(contactsShown, 'the first contact page');
}

const newContact: ContactDraftValue = {
  ...blankContactDraft,
  displayName: 'Treppenlifte Übach-Palenberg',
  companyName: 'Treppenlifte Übach-Palenberg GmbH',
  categories: ['supplier'],
  city: 'Übach-Palenberg',
  contactPersons: [{ ...blankContactPerson, name: 'Jörg Weiß', function: 'Vertrieb' }],
};

const matching = (name: string) =>
  f.server.operations.store.contacts().filter((contact) => contact.displayName === name);

describe('loading', () => {
  it('loads the context and the first contact page once bound, with the canonical query', async () => {
    f.operations.openArea();
    expect(f.requests()).toEqual([]);
    await f.signIn();
    const shown = await f.until(contactsShown);
    expect(shown.context).toEqual({
      kind: 'ready',
      permissions: ['contacts.read', 'contacts.write', 'workOrders.read', 'workOrders.write'],
    });
    expect(shown.contacts.items).toHaveLength(25);
    expect(f.requests().map(({ method, path, query }) => `${method} ${path}${query}`)).toEqual([
      'GET /api/v1/operations/context',
      'GET /api/v1/operations/contacts?limit=25&archived=false',
    ]);
  });

  it('sends a search as typed, and refuses one of spaces before sending', async () => {
    await browsing();
    f.operations.applyContactFilters({ search: 'Mühlbach', category: 'customer', archived: 'all' });
    const found = await f.until(contactsShown);
    expect(found.contacts.items.map((item) => item.id)).toContain(seeded.contacts.muehlbach);
    expect(f.requests().at(-1)?.query).toBe(
      '?limit=25&search=M%C3%BChlbach&category=customer&archived=all',
    );
    const before = f.requests().length;
    f.operations.applyContactFilters({ search: '   ', category: null, archived: 'false' });
    const refused = await f.until((next) => next.contacts.status === 'failed');
    expect(refused.contacts.failure).toEqual({ kind: 'client-input', reference: null });
    expect(f.requests()).toHaveLength(before);
  });

  it('a work-orders-only user gets the work-order list, contacts restricted', async () => {
    f.operations.openArea();
    await f.signIn(secondUser);
    const shown = await f.until((next) => next.workOrders.status === 'ready');
    expect(shown.area).toBe('workOrders');
    expect(shown.contacts).toMatchObject({ status: 'idle', items: [] });
    expect(shown.workOrders.items.every((item) => item.contact.state === 'restricted')).toBe(true);
    f.operations.startContactDraft();
    f.operations.startWorkOrderDraft(seeded.contacts.schaefer);
    expect(state().draft).toEqual({ kind: 'none' });
  });

  it('marks the module inactive when the server has none', async () => {
    f.server.operations.setModuleActive(false);
    f.operations.openArea();
    await f.signIn();
    const inactive = await f.until((next) => next.context.kind !== 'idle');
    expect(inactive.context).toEqual({ kind: 'inactive' });
    expect(f.requests().map((entry) => entry.path)).toEqual(['/api/v1/operations/context']);
  });

  it('restarts on page 1 with the notice when the list changed under page 3', async () => {
    await browsing();
    for (const page of [2, 3]) {
      f.operations.nextPage('contacts');
      await f.until((next) => contactsShown(next) && next.contacts.history.length === page - 1);
    }
    f.operations.nextPage('contacts');
    f.server.operations.insertContact();
    const restarted = await f.until(
      (next) => contactsShown(next) && next.contacts.notice === 'cursor-reset',
      'the restarted first page',
    );
    expect(restarted.contacts.history).toEqual([]);
    expect(restarted.contacts.items[0]?.displayName).toBe('Aachener Treppenlift-Service (neu)');
    const queries = f.requests().map((entry) => entry.query);
    expect(queries.at(-1)).toBe('?limit=25&archived=false');
    f.operations.nextPage('contacts');
    const second = await f.until(
      (next) => contactsShown(next) && next.contacts.history.length === 1,
    );
    expect(second.contacts.notice).toBeNull();
  });

  it('opens a contact with its work orders', async () => {
    await browsing();
    f.operations.openRecord({ kind: 'contact', id: seeded.contacts.muehlbach });
    const open = await f.until((next) => next.record.kind === 'contact');
    if (open.record.kind !== 'contact') throw new Error('no contact');
    expect(open.record.contact.contactPersons).toHaveLength(20);
    expect(open.record.workOrders.items.map((item) => item.id)).toContain(
      seeded.workOrders.muehlbachPlatform,
    );
    expect(f.requests().at(-1)?.query).toBe('?limit=25&archived=all');
  });
});

describe('writes', () => {
  it('creates a contact, reopens it from the server and reloads its list, tab kept', async () => {
    await browsing();
    f.operations.selectArea('workOrders');
    await f.until((next) => next.workOrders.status === 'ready');
    f.operations.startContactDraft();
    f.operations.changeContactDraft(newContact);
    f.operations.submitDraft();
    expect(state().draft).toMatchObject({ status: { kind: 'saving' } });
    const saved = await f.until((next) => next.record.kind === 'contact');
    expect(saved.lastSaved?.operation).toBe('contact.create');
    expect(saved.draft).toEqual({ kind: 'none' });
    expect(saved.area).toBe('workOrders');
    const [write] = writes();
    expect(write?.key).toMatch(uuidV4);
    expect(write?.key).toBe(f.keys[0]);
    expect(JSON.parse(write?.body ?? '')).toMatchObject({
      displayName: 'Treppenlifte Übach-Palenberg',
      categories: ['supplier'],
      address: { street: null, postalCode: null, city: 'Übach-Palenberg', countryCode: null },
      contactPersons: [
        { id: null, name: 'Jörg Weiß', function: 'Vertrieb', email: null, phone: null },
      ],
    });
    await f.until((next) => next.contacts.status === 'ready');
    expect(matching('Treppenlifte Übach-Palenberg')).toHaveLength(1);
  });

  it('refuses an invalid draft without a request and marks the field', async () => {
    await browsing();
    f.operations.startContactDraft();
    f.operations.changeContactDraft({ ...newContact, displayName: '' });
    f.operations.submitDraft();
    expect(state().draft).toMatchObject({
      status: { kind: 'failed', failure: { kind: 'client-input' }, field: 'displayName' },
    });
    expect(writes()).toEqual([]);
  });

  it('an unknown outcome (applied) is resent with identical bytes and key: one record', async () => {
    await browsing();
    f.server.operations.answerNextWritesOutcomeUnknown();
    f.operations.startContactDraft();
    f.operations.changeContactDraft(newContact);
    f.operations.submitDraft();
    const uncertain = await f.until(
      (next) => next.draft.kind !== 'none' && next.draft.status.kind === 'uncertain',
    );
    expect(uncertain.draft).toMatchObject({ status: { failure: { kind: 'outcome-unknown' } } });
    expect([f.operations.holdsDraft(), f.operations.holdsWrite()]).toEqual([true, true]);
    // Editing is refused, the pending write is kept.
    f.operations.changeContactDraft({ ...newContact, displayName: 'Anders' });
    expect(state().draft).toMatchObject({ value: { displayName: newContact.displayName } });
    f.operations.resendDraft();
    await f.until((next) => next.record.kind === 'contact');
    const [first, second] = writes();
    expect(second?.key).toBe(first?.key);
    expect(second?.body).toBe(first?.body);
    expect(f.keys).toHaveLength(1);
    expect(matching(newContact.displayName)).toHaveLength(1);
  });

  it('a re-authentication during a delayed write leaves it uncertain; the resend makes one record', async () => {
    await browsing();
    f.server.script({ method: 'POST', path: contactsPath, delayMs: 400 });
    f.operations.startContactDraft();
    f.operations.changeContactDraft(newContact);
    f.operations.submitDraft();
    await arrived(f.requests().length + 1);
    // A pending deadline check suspends the modules, its success binds them again.
    f.access.set(accessStates.expired(demoUser.id ?? '', 'pending'));
    expect(state().lifecycle).toBe('idle');
    f.access.set(accessStates.signedIn(demoUser.id ?? ''), true);
    const after = await f.until((next) => next.lifecycle === 'ready');
    expect(after.draft).toMatchObject({
      status: { kind: 'uncertain', failure: { kind: 'outcome-unknown', reference: null } },
    });
    // The old request lands on the server and its answer is dropped here.
    await new Promise((resolve) => setTimeout(resolve, 600));
    expect(matching(newContact.displayName)).toHaveLength(1);
    expect(state().draft).toMatchObject({ status: { kind: 'uncertain' } });
    f.operations.resendDraft();
    await f.until((next) => next.draft.kind === 'none');
    const [first, second] = writes();
    expect([second?.key, second?.body]).toEqual([first?.key, first?.body]);
    expect(matching(newContact.displayName)).toHaveLength(1);
  });

  it('a conflict shows the current state; the rebase is saved with a fresh key', async () => {
    await browsing();
    f.operations.openRecord({ kind: 'contact', id: seeded.contacts.schaefer });
    await f.until((next) => next.record.kind === 'contact');
    f.operations.editOpenContact();
    const draft = state().draft;
    if (draft.kind !== 'contact') throw new Error('no contact draft');
    f.operations.changeContactDraft({ ...draft.value, notes: 'Termin nur vormittags.' });
    const other = f.server.operations.replaceContactAsOtherUser(seeded.contacts.schaefer);
    f.operations.submitDraft();
    const conflict = await f.until(
      (next) =>
        next.draft.kind !== 'none' &&
        next.draft.status.kind === 'conflict' &&
        next.draft.status.server.kind === 'contact',
      'the fetched conflict',
    );
    expect(conflict.pending).toBeNull();
    f.operations.resolveConflict();
    expect(state().draft).toMatchObject({
      mode: { expectedVersion: other.version },
      status: { kind: 'editing' },
    });
    f.operations.submitDraft();
    await f.until((next) => next.draft.kind === 'none');
    const puts = writes();
    expect(puts).toHaveLength(2);
    expect(puts[1]?.key).not.toBe(puts[0]?.key);
    expect(JSON.parse(puts[1]?.body ?? '')).toMatchObject({ expectedVersion: other.version });
    const stored = f.server.operations.store.contact(seeded.contacts.schaefer);
    // The rebased draft overwrites the other user's phone number with its own.
    expect(stored).toMatchObject({
      version: other.version + 1,
      notes: 'Termin nur vormittags.',
      phone: '0561 4711 23',
    });
  });

  it('a record at its version limit fails plainly, with nothing fetched', async () => {
    await browsing();
    f.operations.openRecord({ kind: 'contact', id: seeded.contacts.schlosspark });
    await f.until((next) => next.record.kind === 'contact');
    f.operations.editOpenContact();
    const before = f.requests().length;
    f.operations.submitDraft();
    const failed = await f.until(
      (next) => next.draft.kind !== 'none' && next.draft.status.kind === 'failed',
    );
    expect(failed.draft).toMatchObject({
      status: { kind: 'failed', failure: { kind: 'version-conflict', limit: true } },
    });
    expect(failed.pending).toBeNull();
    expect(
      f
        .requests()
        .slice(before)
        .map((entry) => entry.method),
    ).toEqual(['PUT']);
  });

  it('saving while an installation runs sends nothing', async () => {
    await browsing();
    f.operations.startContactDraft();
    f.operations.changeContactDraft(newContact);
    f.updates.status('installing');
    expect(state().saveBlocked).toBe(true);
    f.operations.submitDraft();
    expect(state().draft).toMatchObject({ status: { kind: 'editing' } });
    f.updates.status('restart-required');
    expect(state().saveBlocked).toBe(false);
    expect(writes()).toEqual([]);
  });
});

describe('the work gate and the product host', () => {
  it('draft → UNSAVED_WORK, saving → WRITE_PENDING, logout refused', async () => {
    await browsing();
    f.operations.startContactDraft();
    expect(f.gate.workSafety.acquire('install')).toEqual({
      kind: 'blocked',
      reasons: ['UNSAVED_WORK'],
    });
    f.server.script({ method: 'POST', path: contactsPath, delayMs: 300 });
    f.operations.changeContactDraft(newContact);
    f.operations.submitDraft();
    expect(f.gate.workSafety.acquire('install')).toEqual({
      kind: 'blocked',
      reasons: ['UNSAVED_WORK', 'WRITE_PENDING'],
    });
    await f.host.logout();
    expect(f.access.log).toEqual(['access.reportBlockedLogout']);
    expect(f.host.getSnapshot().released).toBe(true);
    await f.until((next) => next.draft.kind === 'none');
    const lease = f.gate.workSafety.acquire('install');
    expect(lease.kind).toBe('acquired');
  });

  it('a suspension keeps the draft, a release drops it', async () => {
    await browsing();
    f.operations.startContactDraft();
    f.operations.changeContactDraft(newContact);
    f.access.set(accessStates.locked(demoUser.id ?? '', true));
    expect(state()).toMatchObject({
      lifecycle: 'idle',
      draft: { value: { displayName: newContact.displayName } },
    });
    f.access.set(accessStates.signedIn(demoUser.id ?? ''));
    await f.until(contactsShown);
    expect(state().draft).toMatchObject({ kind: 'contact' });
    f.access.set(accessStates.signedOut(), true);
    expect(state()).toMatchObject({ lifecycle: 'idle', draft: { kind: 'none' }, pending: null });
    expect(f.gate.workSafety.acquire('install').kind).toBe('acquired');
  });

  it('reports a 401 once, and never for an older activation', async () => {
    await browsing();
    f.server.revokeSessions();
    f.operations.loadList('contacts');
    const failed = await f.until((next) => next.contacts.status === 'failed');
    expect(failed.contacts.failure).toMatchObject({
      kind: 'authentication-required',
      code: 'SESSION_REVOKED',
    });
    expect(f.access.requirements).toEqual([
      expect.objectContaining({ code: 'SESSION_REVOKED', expectedGeneration: f.access.generation }),
    ]);

    // A request of this session answered 401 after a new sign-in is not reported.
    await f.signIn();
    await f.until(contactsShown);
    f.server.script({
      method: 'GET',
      path: contactsPath,
      delayMs: 300,
      status: 401,
      error: { code: 'SESSION_EXPIRED' },
    });
    const sent = f.requests().length;
    f.operations.loadList('contacts');
    await arrived(sent + 1);
    await f.signIn();
    await f.until((next) => next.context.kind === 'ready' && next.contacts.status !== 'loading');
    await new Promise((resolve) => setTimeout(resolve, 400));
    expect(f.access.requirements).toHaveLength(1);
  });
});
