// The settings editor's rules without a screen: the workflow text form, the
// builds of the two actions, the guarded save's field search and the
// resolutions of the company and of each setting.
import { describe, expect, it } from 'vitest';
import type { ErpContext, ErpRecord, Setting, Workflow } from '../contract';
import { ids, recordFixture } from '../contract/test-support/erp-fixtures';
import { initialErpState, type ErpState } from '../controller/erp-state';
import { guardedBuild } from './guarded-save';
import { companyAction, settingPlaceholder, settingsAction } from './settings-actions';
import {
  companyResolution,
  mayReadSettings,
  maySaveSettings,
  mayStartSettings,
  settingResolution,
} from './settings-access';
import { readWorkflow, writeWorkflow } from './workflow-text';

const workflow: Workflow = {
  initial: 'anfrage',
  states: [
    { key: 'beauftragt', label: 'Beauftragt', category: 'active' },
    { key: 'anfrage', label: 'Anfrage', category: 'open' },
    { key: 'erledigt', label: 'Erledigt', category: 'done' },
  ],
  transitions: [
    {
      from: 'anfrage',
      to: 'beauftragt',
      label: 'Auftrag erteilt',
      requires: ['quote', 'assignee'],
    },
    { from: 'beauftragt', to: 'erledigt', label: 'Fertig', requires: [] },
  ],
};

const at = '2026-01-15T10:00:00.000Z';
function setting(key: string, value: unknown, confirmed = true, version = 4): Setting {
  return {
    id: ids.a,
    key,
    version,
    updatedAt: at,
    confirmed,
    confirmedAt: confirmed ? at : null,
    value,
  } as Setting;
}
const finance = setting('finance', {
  currency: 'EUR',
  rounding: 'halfUp',
  taxCalculation: 'perLine',
  taxRates: [{ key: 'standard', label: 'Regelsteuersatz', basisPoints: 1900 }],
  paymentTermDays: 14,
  allowNegativeStock: false,
});
const invoiceNumbers = setting('numbers.invoice', { prefix: 'RE', width: 5, yearly: true });

describe('the workflow text form', () => {
  it('writes the initial state first, so an unchanged text saves the same workflow', () => {
    const texts = writeWorkflow(workflow);
    expect(texts.states.split('\n')[0]).toBe('anfrage | Anfrage | open');
    expect(texts.transitions).toBe(
      'anfrage > beauftragt | Auftrag erteilt | quote,assignee\nbeauftragt > erledigt | Fertig',
    );
    const read = readWorkflow(texts.states, texts.transitions);
    expect(read?.initial).toBe('anfrage');
    expect(read?.transitions).toEqual(workflow.transitions);
    expect(new Set(read?.states.map((state) => state.key))).toEqual(
      new Set(workflow.states.map((state) => state.key)),
    );
  });

  it.each([
    ['one line', 'anfrage | Anfrage | open'],
    ['a line of two parts', 'anfrage | Anfrage | open\nerledigt | Erledigt'],
    ['a line of four parts', 'a | A | open\nb | B | done | x'],
    ['nothing', '  \n '],
  ])('cannot read %s', (_case, states) => {
    expect(readWorkflow(states, '')).toBeNull();
  });

  it('reads a transition line, ignoring blanks and empty lines', () => {
    const read = readWorkflow(' a | A | open \n\n b | B | done ', '\n a > b | Weiter | quote \n');
    expect(read).toEqual({
      initial: 'a',
      states: [
        { key: 'a', label: 'A', category: 'open' },
        { key: 'b', label: 'B', category: 'done' },
      ],
      transitions: [{ from: 'a', to: 'b', label: 'Weiter', requires: ['quote'] }],
    });
  });

  it('saves a workflow unchanged when only the release is ticked', () => {
    const stored = setting('workflow.service', workflow, false);
    const values = { ...settingsAction.initial(stored), confirmed: true };
    const built = guardedBuild(settingsAction, values, stored);
    expect(built.kind).toBe('command');
    const payload = (built as { envelope: { payload: { value: Workflow } } }).envelope.payload;
    expect(payload.value.initial).toBe('anfrage');
    expect(payload).toMatchObject({ key: 'workflow.service', expectedVersion: 4, confirmed: true });
  });
});

describe('the settings builds and the guarded save', () => {
  const field = (
    action: typeof settingsAction,
    values: Readonly<Record<string, unknown>>,
    record: ErpRecord | null,
  ) => guardedBuild(action, values, record);

  it.each([
    ['100,01', 'taxRates'],
    ['-1', 'taxRates'],
    ['19,5', 'command'],
    ['100,00', 'command'],
  ])('reads a tax rate of %s %%: %s', (percent, expected) => {
    const values = {
      ...settingsAction.initial(finance),
      taxRates: [{ key: 'standard', label: 'Regelsteuersatz', percent }],
    };
    const built = field(settingsAction, values, finance);
    expect(built.kind === 'command' ? 'command' : built.field).toBe(expected);
  });

  it('needs at least one rate and a whole payment term', () => {
    const initial = settingsAction.initial(finance);
    expect(field(settingsAction, { ...initial, taxRates: [] }, finance)).toMatchObject({
      field: 'taxRates',
    });
    expect(field(settingsAction, { ...initial, paymentTermDays: '14,5' }, finance)).toMatchObject({
      field: 'paymentTermDays',
    });
    // Read as a number, but the contract allows 0 to 365 days: the check names the field.
    expect(field(settingsAction, { ...initial, paymentTermDays: '400' }, finance)).toMatchObject({
      field: 'paymentTermDays',
    });
  });

  it.each([
    ['width', 'abc', 'width'],
    ['width', '12', 'width'],
    ['prefix', 're', 'prefix'],
    ['prefix', 'RE 2', 'prefix'],
    ['prefix', 'RE-', 'command'],
  ])('a number range with %s %j: %s', (key, value, expected) => {
    const values = { ...settingsAction.initial(invoiceNumbers), [key]: value };
    const built = field(settingsAction, values, invoiceNumbers);
    expect(built.kind === 'command' ? 'command' : built.field).toBe(expected);
  });

  it('names the states when the initial key is not a key', () => {
    const stored = setting('workflow.service', workflow);
    const values = {
      ...settingsAction.initial(stored),
      states: 'Anfrage | Anfrage | open\nb | B | done',
    };
    expect(field(settingsAction, values, stored)).toMatchObject({ field: 'states' });
  });

  it('sends a new setting with no expected version', () => {
    const placeholder = settingPlaceholder('numbers.tender');
    const values = { ...settingsAction.initial(placeholder), prefix: 'AS' };
    expect(values).toMatchObject({ width: '5', yearly: true, confirmed: false });
    const built = field(settingsAction, values, placeholder);
    expect(built).toMatchObject({
      kind: 'command',
      envelope: {
        command: 'settings.save',
        targetId: null,
        payload: {
          key: 'numbers.tender',
          expectedVersion: null,
          value: { prefix: 'AS', width: 5 },
        },
      },
    });
  });

  const company = { ...recordFixture('company') } as unknown as ErpRecord;

  it('marks the IBAN of an existing company, and the name for a company not stored yet', () => {
    const values = { ...companyAction.initial(company), iban: 'de12 3456 7890 1234 5678 90' };
    expect(field(companyAction, values, company)).toMatchObject({ field: 'iban' });
    const fresh = { ...companyAction.initial(null), name: 'Hallwerk', iban: 'de12 3456' };
    expect(field(companyAction, fresh, null)).toMatchObject({ field: 'name' });
  });

  it('saves a company not stored yet with no expected version, empty fields as null', () => {
    const built = field(
      companyAction,
      { ...companyAction.initial(null), name: ' Hallwerk ' },
      null,
    );
    expect(built).toMatchObject({
      kind: 'command',
      envelope: { payload: { expectedVersion: null, name: 'Hallwerk', street: null, iban: null } },
    });
  });

  it('refuses a build that sends another command', () => {
    const foreign = { ...companyAction, build: settingsAction.build };
    expect(field(foreign, settingsAction.initial(finance), finance)).toMatchObject({
      field: 'name',
    });
  });
});

function context(
  settings: ErpContext['settings'],
  permissions = ['settings.read', 'settings.write'],
) {
  return {
    contractVersion: 'erp.v3',
    permissions,
    settings,
    integrations: { mail: 'configured', datev: 'missing', hero: 'missing', ocr: 'missing' },
  } as ErpContext;
}

function state(
  collection: 'company' | 'settings',
  items: readonly unknown[],
  settings: ErpContext['settings'] = [],
  changes: Partial<ErpState> = {},
): ErpState {
  return {
    ...initialErpState,
    lifecycle: 'open',
    activation: 1,
    area: 'settings',
    context: { status: 'ready', value: context(settings), failure: null },
    list: { ...initialErpState.list, collection, status: 'ready', items: items as ErpRecord[] },
    ...changes,
  };
}

describe('who may read, start and save', () => {
  it('needs an open controller, a ready context and both rights, and no update block', () => {
    const ready = state('settings', []);
    expect([mayReadSettings(ready), maySaveSettings(ready), mayStartSettings(ready)]).toEqual([
      true,
      true,
      true,
    ]);
    const readOnly = {
      ...ready,
      context: { ...ready.context, value: context([], ['settings.read']) },
    };
    expect([mayReadSettings(readOnly), maySaveSettings(readOnly)]).toEqual([true, false]);
    expect(maySaveSettings({ ...ready, updateBlocked: true })).toBe(false);
    expect(maySaveSettings({ ...ready, saveBlocked: true })).toBe(false);
    expect(mayReadSettings({ ...ready, activation: 0 })).toBe(false);
    const open = { ...ready, dialog: {} as ErpState['dialog'] };
    expect([maySaveSettings(open), mayStartSettings(open)]).toEqual([true, false]);
  });
});

describe('the company resolution', () => {
  const company = recordFixture('company');
  it.each([
    ['no item', [], null, 'empty'],
    ['one company', [company], null, 'record'],
    ['two companies', [company, { ...company, id: ids.b }], null, 'blocked'],
    ['one company and more to come', [company], 'N'.repeat(43), 'blocked'],
    ['a broken record', [{ ...company, iban: 'kaputt' }], null, 'blocked'],
  ])('%s: %s', (_case, items, nextCursor, kind) => {
    const shown = state('company', items);
    expect(companyResolution({ ...shown, list: { ...shown.list, nextCursor } }).kind).toBe(kind);
  });

  it('is blocked while the list loads or another tab is shown', () => {
    const shown = state('company', []);
    expect(companyResolution({ ...shown, list: { ...shown.list, status: 'loading' } }).kind).toBe(
      'blocked',
    );
    expect(companyResolution(state('settings', [])).kind).toBe('blocked');
  });
});

describe('the setting resolution', () => {
  const listed = (configured: boolean, confirmed: boolean) => [
    { key: 'finance' as const, configured: true, confirmed: true },
    { key: 'numbers.invoice' as const, configured, confirmed },
  ];

  it.each([
    ['stored and agreeing', [finance, invoiceNumbers], listed(true, true), 'record'],
    ['configured but missing in the list', [finance], listed(true, true), 'blocked'],
    ['not configured and missing', [finance], listed(false, false), 'empty'],
    [
      'stored, but the context says not configured',
      [invoiceNumbers],
      listed(false, false),
      'blocked',
    ],
    [
      'released differently than the context says',
      [invoiceNumbers],
      listed(true, false),
      'blocked',
    ],
    [
      'stored twice',
      [invoiceNumbers, { ...invoiceNumbers, id: ids.b }],
      listed(true, true),
      'blocked',
    ],
    [
      'stored with the value of another key',
      [{ ...invoiceNumbers, value: finance.value }],
      listed(true, true),
      'blocked',
    ],
  ])('%s: %s', (_case, items, settings, kind) => {
    expect(settingResolution(state('settings', items, settings), 'numbers.invoice').kind).toBe(
      kind,
    );
  });

  it('is blocked for a key the context does not list once', () => {
    const shown = state('settings', [finance], [listed(true, true)[0] as never]);
    expect(settingResolution(shown, 'numbers.order').kind).toBe('blocked');
    expect(settingResolution(shown, 'numbers.unknown').kind).toBe('blocked');
    const twice = state('settings', [finance], [...listed(true, true), ...listed(true, true)]);
    expect(settingResolution(twice, 'finance').kind).toBe('blocked');
  });

  it('hands an empty setting a placeholder of its key', () => {
    const resolution = settingResolution(
      state('settings', [], listed(false, false)),
      'numbers.invoice',
    );
    expect(resolution).toEqual({ kind: 'empty', record: { key: 'numbers.invoice' } });
  });
});
