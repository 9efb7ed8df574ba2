// ERP contract figures beside their goals: the guard time of a full page of
// 50 orders with 200 positions each (the largest page the contract allows),
// and the check and serialisation time of an 8 MiB upload command. Goals are
// on the median (the machine is shared; p95 is shown).
// Run by `make bench`; prints, asserts nothing.
import { performance } from 'node:perf_hooks';
import { checkErpCommand, isValidErpPage, serializeErpCommand } from '../../client/erp';
import { recordFixture } from '../../client/erp/contract/test-support/erp-fixtures';
import { printFigures, timings } from './figures';

function timed(runs: number, step: () => unknown): number[] {
  const samples: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const started = performance.now();
    step();
    samples.push(performance.now() - started);
  }
  return samples;
}

const uuid = (index: number) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;

// 50 orders of 200 positions each, every id distinct.
const template = recordFixture('orders');
const [position] = template.items as Record<string, unknown>[];
const page = {
  items: Array.from({ length: 50 }, (_, order) => ({
    ...template,
    id: uuid(order),
    items: Array.from({ length: 200 }, (_, index) => ({
      ...position,
      id: uuid(100_000 + order * 200 + index),
      description: `Laufschiene gerade, 2 m · Abschnitt ${index + 1}`,
    })),
  })),
  page: { limit: 50, nextCursor: 'Q2Vyc29yLWZ1ZXItU2VpdGUtendlaS1kZXItTGlzdGU' },
};
if (!isValidErpPage('orders', page, 50)) throw new Error('the bench page is invalid');

const bytes = Buffer.alloc(8388608, 0x20);
bytes.write('%PDF-1.4\n');
const upload = {
  command: 'documents.upload',
  targetId: null,
  payload: {
    kind: 'attachment',
    title: 'Aufmaß Treppenhaus (Scan)',
    contactId: null,
    orderId: null,
    tenderId: null,
    invoiceId: null,
    fileName: 'Aufmaß Treppenhaus.pdf',
    contentType: 'application/pdf',
    contentBase64: bytes.toString('base64'),
  },
};
checkErpCommand(upload);

for (let run = 0; run < 5; run += 1) isValidErpPage('orders', page, 50);
const figures = [
  ...timings(
    'guard of a page of 50 orders with 200 positions each',
    timed(30, () => isValidErpPage('orders', page, 50)),
    { median: 150 },
  ),
  ...timings(
    'check of an 8 MiB upload command',
    timed(20, () => checkErpCommand(upload)),
    { median: 100 },
  ),
  ...timings(
    'check and canonical text of an 8 MiB upload command',
    timed(20, () => serializeErpCommand(upload)),
    { median: 150 },
  ),
];

printFigures('ERP contract (guards and command check, in Node)', figures);
