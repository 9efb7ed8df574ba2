import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { canonicalJson } from './canonical-json';
import { isValidErpCommand } from './erp-command-check';
import { erpCommandNames } from './erp-commands';
import { collectionFilters, erpCollections, referenceFilters } from './erp-collections';
import { isValidErpContext } from './erp-context';
import {
  isValidErpPage,
  isValidErpRecord,
  isValidErpRecordAnswer,
  isValidErpResult,
} from './erp-guards';
import { buildErpListQuery, parseErpListQuery, type ErpListQuery } from './erp-list-query';
import { isValidInvoicePreview, isValidMailPreview, isValidTemplateVersion } from './erp-previews';
import { envelopeFixture, recordFixture } from './test-support/erp-fixtures';
import {
  isAssignableUserPage,
  isEmployeeOrder,
  isEmployeeOrderAnswer,
  isEmployeeOrderPage,
  isEmployeeWorkflow,
  isOfficeAssignmentList,
  isOfficeCommandAnswer,
  isWorkflowActionAnswer,
} from '../employee';

const guards: [string, (value: unknown) => boolean][] = [
  ['context', isValidErpContext],
  ['result', isValidErpResult],
  ['mail preview', isValidMailPreview],
  ['invoice preview', isValidInvoicePreview],
  ['template version', (value) => isValidTemplateVersion(value)],
  ['command', isValidErpCommand],
  ['employee order', isEmployeeOrder],
  ['employee order page', (value) => isEmployeeOrderPage(value, 25)],
  ['employee order answer', (value) => isEmployeeOrderAnswer(value)],
  ['employee workflow', (value) => isEmployeeWorkflow(value)],
  ['workflow action answer', isWorkflowActionAnswer],
  ['office assignments', (value) => isOfficeAssignmentList(value)],
  ['office command answer', isOfficeCommandAnswer],
  ['assignable users', (value) => isAssignableUserPage(value, 50)],
  ...erpCollections.flatMap((collection): [string, (value: unknown) => boolean][] => [
    [`${collection} record`, (value) => isValidErpRecord(collection, value)],
    [`${collection} page`, (value) => isValidErpPage(collection, value, 25)],
    [`${collection} answer`, (value) => isValidErpRecordAnswer(collection, value)],
  ]),
];

/** Replaces one member somewhere inside a valid value by an arbitrary one. */
function mutate(value: unknown, path: number[], replacement: unknown): unknown {
  if (typeof value !== 'object' || value === null || path.length === 0) return replacement;
  const entries = Object.entries(value);
  if (entries.length === 0) return replacement;
  const [head = 0, ...rest] = path;
  const index = head % entries.length;
  const copy = (Array.isArray(value) ? [...value] : { ...value }) as Record<string, unknown>;
  const [key, member] = entries[index] ?? ['', null];
  copy[key] = mutate(member, rest, replacement);
  return copy;
}

describe('contract properties', () => {
  it('no guard throws on arbitrary values', () => {
    fc.assert(
      fc.property(fc.oneof(fc.jsonValue(), fc.anything()), (value) => {
        for (const [name, guard] of guards) expect(typeof guard(value), name).toBe('boolean');
      }),
      { numRuns: 300 },
    );
  });

  it('no guard throws on valid values with one member replaced', () => {
    const bases = [
      ...erpCollections.map((collection) => ({ record: recordFixture(collection) })),
      ...erpCommandNames.map(envelopeFixture),
    ];
    fc.assert(
      fc.property(
        fc.constantFrom(...bases),
        fc.array(fc.nat(), { maxLength: 6 }),
        fc.jsonValue(),
        (base, path, replacement) => {
          const value = mutate(base, path, replacement);
          for (const [name, guard] of guards) expect(typeof guard(value), name).toBe('boolean');
        },
      ),
      { numRuns: 300 },
    );
  });

  it('the canonical text does not depend on key order and reads back as the value', () => {
    fc.assert(
      fc.property(fc.jsonValue({ maxDepth: 6 }), fc.integer(), (value, seed) => {
        const shuffled = shuffleKeys(value, seed);
        const text = canonicalJson(value);
        expect(canonicalJson(shuffled)).toBe(text);
        expect(canonicalJson(JSON.parse(text))).toBe(text);
      }),
    );
  });

  it('a built query parses back to the query', () => {
    const search = fc
      .string({ unit: 'grapheme', minLength: 1, maxLength: 30 })
      .filter((text) => /\S/.test(text) && ![...text].some(isControl));
    const query = fc.record({
      collection: fc.constantFrom(...erpCollections),
      limit: fc.integer({ min: 1, max: 50 }),
      cursor: fc.option(fc.stringMatching(/^[A-Za-z0-9_-]{43}$/)),
      search: fc.option(search),
      archived: fc.constantFrom('false', 'true', 'all'),
      kind: fc.option(fc.stringMatching(/^[a-z][a-z_]{0,31}$/)),
      state: fc.option(fc.stringMatching(/^[a-z][a-z0-9_]{0,31}$/)),
      ref: fc.option(
        fc.record({ field: fc.constantFrom(...referenceFilters), id: fc.uuid({ version: 4 }) }),
      ),
    });
    fc.assert(
      fc.property(query, ({ collection, ...value }) => {
        const allowed = new Set<string>(collectionFilters(collection));
        const fitted: ErpListQuery = {
          ...value,
          search: allowed.has('search') ? value.search : null,
          archived: allowed.has('archived') ? value.archived : 'false',
          kind: allowed.has('kind') ? value.kind : null,
          state: allowed.has('state') ? value.state : null,
          ref: value.ref !== null && allowed.has(value.ref.field) ? value.ref : null,
        };
        expect(parseErpListQuery(collection, buildErpListQuery(collection, fitted))).toEqual(
          fitted,
        );
      }),
    );
  });
});

function isControl(character: string): boolean {
  const code = character.codePointAt(0) ?? 0;
  return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

function shuffleKeys(value: unknown, seed: number): unknown {
  if (Array.isArray(value)) return value.map((item) => shuffleKeys(item, seed));
  if (typeof value !== 'object' || value === null) return value;
  const entries = Object.entries(value);
  const shift = Math.abs(seed) % Math.max(entries.length, 1);
  const rotated = [...entries.slice(shift), ...entries.slice(0, shift)].reverse();
  return Object.fromEntries(rotated.map(([key, item]) => [key, shuffleKeys(item, seed)]));
}
