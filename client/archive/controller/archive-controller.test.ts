// The runner against the test ERP server over HTTPS, through the real product
// host and archive binder.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createArchiveController } from './archive-controller';
import { hasPreviousPage, pageNumber, type ArchiveState } from './archive-state';
import { startArchiveFixture, type ArchiveFixture } from './test-support/archive-harness';

const demoId = '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d';
let fixture: ArchiveFixture;

const listReady = (state: ArchiveState) => state.list.kind === 'ready';
const settled = (state: ArchiveState) =>
  state.list.kind !== 'loading' &&
  state.context.kind !== 'loading' &&
  state.records.at(-1)?.view.kind !== 'loading' &&
  state.filterRefresh === 'idle';

function archiveRequests(): string[] {
  return fixture.server
    .requests()
    .filter((request) => request.path.startsWith('/api/v1/quendal-vovaz/'))
    .map((request) => request.path);
}

async function browsing(): Promise<ArchiveState> {
  fixture.archive.openArea();
  await fixture.signIn();
  return fixture.until(listReady, 'the first page');
}

beforeEach(async () => {
  fixture = await startArchiveFixture();
});
afterEach(() => fixture.close());

describe('start', () => {
  it('loads nothing before a session is bound, then the context and page 1 of the first kind', async () => {
    fixture.archive.openArea();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(archiveRequests()).toEqual([]);
    expect(fixture.archive.getState().context.kind).toBe('idle');

    await fixture.signIn();
    const state = await fixture.until(listReady);
    expect(state.activation).toBe(1);
    expect(state.selectedKind).toBe('contact');
    expect(state.list.kind === 'ready' && state.list.items[0]?.displayName).toBe('');
    expect(archiveRequests()).toEqual([
      '/api/v1/quendal-vovaz/context',
      '/api/v1/quendal-vovaz/records',
    ]);
    const query = fixture.server.requests().at(-1)?.query ?? '';
    expect(query).toBe(
      `?kind=contact&snapshotId=${fixture.server.archive.snapshotId}&limit=25&order=display_asc&archive=all`,
    );
  });

  it('shows the empty state and selects no kind without a released snapshot', async () => {
    fixture.server.archive.withdrawSnapshot();
    fixture.archive.openArea();
    await fixture.signIn();
    const state = await fixture.until((s) => s.context.kind === 'empty');
    expect(state.selectedKind).toBeNull();
    expect(archiveRequests()).toEqual(['/api/v1/quendal-vovaz/context']);
  });
});

describe('snapshot changes', () => {
  it('discards the whole navigation on a record request that names the old snapshot', async () => {
    const shown = await browsing();
    expect(shown.list.kind).toBe('ready');
    fixture.server.archive.replaceSnapshot(fixture.server.clock.now());
    fixture.archive.openRecord('contact', fixture.server.archive.idOf('contact:meissner'), null);
    const changed = await fixture.until((s) => s.context.kind === 'snapshot-changed');
    expect(changed.list.kind).toBe('idle');
    expect(changed.records).toEqual([]);
    expect(changed.focus?.target).toEqual({ kind: 'notice' });
    expect(changed.context.kind === 'snapshot-changed' && changed.context.reference).toMatch(
      /^[0-9a-f-]{36}$/,
    );

    const before = archiveRequests().length;
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(archiveRequests()).toHaveLength(before);

    fixture.archive.restart();
    const restarted = await fixture.until(listReady);
    const context = restarted.context;
    expect(context.kind === 'ready' && context.context.snapshot?.id).toBe(
      fixture.server.archive.snapshotId,
    );
  });
});

describe('reference filters', () => {
  it('fetches the context once after a refused filter and drops exactly the lost filter', async () => {
    await browsing();
    const lindenhof = fixture.server.archive.idOf('contact:lindenhof');
    fixture.archive.showRelated(
      'project',
      'contact',
      lindenhof,
      'Wohnungsbaugenossenschaft Lindenhof eG',
    );
    const related = await fixture.until(listReady);
    expect(related.list.kind === 'ready' && related.list.items).toHaveLength(2);

    fixture.server.archive.setScopes(demoId, ['vovaz.projects.read', 'vovaz.finance.read']);
    fixture.server.clearRequests();
    fixture.archive.submitSearch('Lift');
    const refused = await fixture.until(
      (s) => s.list.kind === 'filter-forbidden' && s.list.refresh === 'done',
    );
    expect(refused.list).toEqual({
      kind: 'filter-forbidden',
      refresh: 'done',
      removed: ['contact'],
    });
    expect(refused.query.relations.contact).toBeNull();
    expect(refused.query.search).toBe('Lift');
    expect(refused.selectedKind).toBe('project');
    expect(archiveRequests()).toEqual([
      '/api/v1/quendal-vovaz/records',
      '/api/v1/quendal-vovaz/context',
    ]);

    fixture.archive.loadList();
    const loaded = await fixture.until(listReady);
    expect(loaded.list.kind === 'ready' && loaded.list.items.length).toBeGreaterThan(0);
    expect(fixture.server.requests().at(-1)?.query).not.toContain('contactId');
  });
});

describe('throttle', () => {
  it('refuses retry and navigation for the 5 s a 429 asks for, on the monotonic clock', async () => {
    await browsing();
    fixture.archive.selectKind('article');
    await fixture.until(listReady, 'the catalogue');
    fixture.server.archive.setBudget({ attempts: 1, windowMs: 60_000, retryAfterSeconds: 5 });
    fixture.archive.nextPage();
    await fixture.until(listReady, 'page 2');
    fixture.archive.nextPage();
    const failed = await fixture.until((s) => s.list.kind === 'failed', 'the refused page');
    expect(failed.list.kind === 'failed' && failed.list.failure).toMatchObject({
      kind: 'rate-limited',
      retryAfterSeconds: 5,
    });
    const start = fixture.time.mono;
    expect(failed.throttleUntil).toBe(start + 5000);
    expect(fixture.time.pendingTasks).toBe(1);

    fixture.server.archive.setBudget({ attempts: 100, windowMs: 60_000 });
    const requests = archiveRequests().length;
    fixture.archive.retry();
    fixture.archive.selectKind('project');
    fixture.time.elapse(4999);
    fixture.archive.retry();
    expect(fixture.archive.getState().list.kind).toBe('failed');
    expect(fixture.archive.getState().throttleUntil).toBe(start + 5000);

    fixture.time.elapse(1);
    expect(fixture.archive.getState().throttleUntil).toBeNull();
    expect(fixture.time.pendingTasks).toBe(0);
    expect(archiveRequests()).toHaveLength(requests);
    fixture.archive.retry();
    await fixture.until(listReady, 'the retried page');
  });

  it('sets no deadline for a 429 without a usable delay', async () => {
    await browsing();
    fixture.server.archive.setBudget({ attempts: 1, windowMs: 60_000, retryAfterSeconds: null });
    fixture.archive.selectKind('project');
    await fixture.until(listReady);
    fixture.archive.selectKind('invoice');
    const failed = await fixture.until((s) => s.list.kind === 'failed');
    expect(failed.throttleUntil).toBeNull();
    expect(fixture.time.pendingTasks).toBe(0);
  });
});

describe('bounds', () => {
  it('keeps 100 cursors through 101 pages and goes back to page 4, then to page 1', async () => {
    await browsing();
    fixture.archive.selectKind('article');
    await fixture.until(listReady);
    for (let step = 0; step < 101; step += 1) {
      fixture.archive.nextPage();
      await fixture.until(listReady, `page ${step + 2}`);
    }
    let state = fixture.archive.getState();
    expect(pageNumber(state)).toBe(102);
    expect(state.pages).toHaveLength(100);
    expect(state.pagesDropped).toBe(2);
    for (let step = 0; step < 98; step += 1) {
      fixture.archive.previousPage();
      await fixture.until(listReady);
    }
    state = fixture.archive.getState();
    expect(pageNumber(state)).toBe(4);
    expect(hasPreviousPage(state)).toBe(false);
    fixture.archive.previousPage();
    expect(fixture.archive.getState()).toBe(state);
    fixture.archive.firstPage();
    state = await fixture.until(listReady);
    expect(pageNumber(state)).toBe(1);
  });

  it('keeps the last 32 of 33 opened records and names the first kept origin on closing', async () => {
    const shown = await browsing();
    const first = shown.list.kind === 'ready' ? shown.list.items[1] : undefined;
    if (first === undefined) throw new Error('no contact');
    fixture.archive.openRecord('contact', first.id, `row-${first.id}`);
    await fixture.until(settled);
    const meissner = fixture.server.archive.idOf('contact:meissner');
    const lindenhof = fixture.server.archive.idOf('contact:lindenhof');
    for (let step = 1; step < 33; step += 1) {
      const id = step % 2 === 0 ? meissner : lindenhof;
      fixture.archive.openRecord('contact', id, 'relation-parentContact');
      await fixture.until((s) => s.records.length === Math.min(step + 1, 32) && settled(s));
    }
    let state = fixture.archive.getState();
    expect(state.records).toHaveLength(32);
    expect(state.records[0]?.origin).toBe('relation-parentContact');
    fixture.archive.closeRecords();
    state = fixture.archive.getState();
    expect(state.records).toEqual([]);
    expect(state.focus?.target).toEqual({ kind: 'origin', origin: 'relation-parentContact' });
  });
});

describe('authentication', () => {
  it('reports a 401 to the product host and shows it where it happened', async () => {
    await browsing();
    fixture.server.revokeSessions();
    fixture.archive.selectKind('project');
    const failed = await fixture.until((s) => s.list.kind === 'failed');
    expect(failed.list.kind === 'failed' && failed.list.failure).toMatchObject({
      kind: 'authentication-required',
      code: 'SESSION_REVOKED',
    });
    expect(fixture.access.requirements).toEqual([
      {
        expectedGeneration: 1,
        code: 'SESSION_REVOKED',
        reference: expect.stringMatching(/^[0-9a-f-]{36}$/),
      },
    ]);
  });
});

describe('host and update changes', () => {
  it('drops an answer that arrives after the area was closed', async () => {
    await browsing();
    fixture.archive.selectKind('invoice');
    fixture.archive.closeArea();
    await new Promise((resolve) => setTimeout(resolve, 50));
    const state = fixture.archive.getState();
    expect(state.area).toBe('closed');
    expect(state.list.kind).toBe('idle');
  });

  it('closes for an update restart, shows the interruption and reloads only on request', async () => {
    await browsing();
    fixture.updates.status('restarting');
    expect(fixture.archive.getState()).toMatchObject({
      update: 'restarting',
      list: { kind: 'idle' },
    });
    fixture.updates.status('failed');
    expect(fixture.archive.getState().update).toBe('interrupted');
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(fixture.archive.getState().context.kind).toBe('idle');
    fixture.archive.restart();
    await fixture.until(listReady);
    fixture.updates.dispose();
    expect(fixture.archive.getState().update).toBe('disposed');
    fixture.archive.restart();
    expect(fixture.archive.getState().context.kind).toBe('idle');
  });

  it('runs no tick without a deadline and cancels it on disposal', async () => {
    const controller = createArchiveController({
      client: fixture.client,
      monotonic: fixture.time.monotonic,
      scheduler: fixture.time.scheduler,
    });
    controller.openArea();
    controller.bindHost(1);
    expect(fixture.time.pendingTasks).toBe(0);
    controller.dispose();
    expect(controller.getState().lifecycle).toBe('disposed');
  });
});
