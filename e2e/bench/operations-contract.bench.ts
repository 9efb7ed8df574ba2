// Operations contract figures beside their goals: the contact list's round
// trip over loopback HTTPS against 10,000 contacts (page 1, page 40 and a
// search; TLS, the server's paging and the client's guard and limit echo
// included), and the guard time of the largest bodies the contract allows in
// practice. Goals are on the median (the machine is shared; p95 is shown).
// Run by `make bench`; prints, asserts nothing.
import { performance } from 'node:perf_hooks';
import { isContactEnvelope, isContactPage, type ContactListQuery } from '../../client/operations';
import { operationsSeedIds } from '../server/operations';
import { contactSummary } from '../server/operations/operations-views';
import { startOperationsFixture } from '../server/operations/test-support/operations-fixture';

const rounds = Number(process.env.HALLWERK_BENCH_RUNS ?? 40);

interface Figure {
  readonly name: string;
  readonly median: number;
  readonly p95: number;
  readonly unit: 'ms' | 'µs';
  readonly goal: number;
}

function quantile(samples: readonly number[], q: number): number {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? Number.NaN;
}

async function timed(runs: number, step: () => Promise<unknown> | unknown): Promise<number[]> {
  const samples: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const started = performance.now();
    await step();
    samples.push(performance.now() - started);
  }
  return samples;
}

function figure(name: string, samples: readonly number[], unit: 'ms' | 'µs', goal: number): Figure {
  const scale = unit === 'µs' ? 1000 : 1;
  return {
    name,
    median: quantile(samples, 0.5) * scale,
    p95: quantile(samples, 0.95) * scale,
    unit,
    goal,
  };
}

const fixture = await startOperationsFixture({ operations: { generatedContacts: 10_000 } });
const figures: Figure[] = [];
try {
  const client = await fixture.signedIn();
  const query = (overrides: Partial<ContactListQuery> = {}): ContactListQuery => ({
    limit: 25,
    cursor: null,
    search: null,
    category: null,
    archived: 'false',
    ...overrides,
  });

  // Warm up TLS, the store's order and the code paths.
  for (let run = 0; run < 10; run += 1) await client.listOperationalContacts(query());

  figures.push(
    figure(
      'page 1 (25 of 10,000 contacts)',
      await timed(rounds, () => client.listOperationalContacts(query())),
      'ms',
      25,
    ),
  );

  let cursor: string | null = null;
  for (let page = 1; page < 40; page += 1) {
    cursor = (await client.listOperationalContacts(query({ cursor }))).page.nextCursor;
  }
  figures.push(
    figure(
      'page 40 (by cursor)',
      await timed(rounds, () => client.listOperationalContacts(query({ cursor }))),
      'ms',
      25,
    ),
  );

  figures.push(
    figure(
      'search "Müller Kassel"',
      await timed(rounds, () => client.listOperationalContacts(query({ search: 'Müller Kassel' }))),
      'ms',
      50,
    ),
  );

  const store = fixture.server.operations.store;
  const page = {
    items: store.contacts().slice(0, 50).map(contactSummary),
    page: { limit: 50, nextCursor: 'Q2Vyc29yLWZ1ZXItU2VpdGUtendlaS1kZXItTGlzdGU' },
  };
  const careHome = { contact: store.contact(operationsSeedIds.contacts.muehlbach) };
  if (!isContactPage(page) || !isContactEnvelope(careHome))
    throw new Error('bench bodies are invalid');
  for (let run = 0; run < 200; run += 1) {
    isContactPage(page);
    isContactEnvelope(careHome);
  }
  figures.push(
    figure(
      'guard of a 50-item contact page',
      await timed(2000, () => isContactPage(page)),
      'µs',
      1000,
    ),
  );
  figures.push(
    figure(
      'guard of a contact with 20 persons and 4000-unit notes',
      await timed(2000, () => isContactEnvelope(careHome)),
      'µs',
      250,
    ),
  );
} finally {
  await fixture.close();
}

console.log('\nOperations contract (listOperationalContacts over loopback HTTPS, guard included)');
for (const entry of figures) {
  const within = entry.median <= entry.goal ? 'within goal' : 'OVER GOAL';
  const digits = entry.unit === 'ms' ? 1 : 0;
  console.log(
    `  ${entry.name.padEnd(58)} median ${entry.median.toFixed(digits).padStart(7)} ${entry.unit}` +
      `  p95 ${entry.p95.toFixed(digits).padStart(7)} ${entry.unit}` +
      `  goal median ≤ ${entry.goal} ${entry.unit}  ${within}`,
  );
}
