// The area screen over the real controller and a scripted client: the test
// answers each call when it wants to, and reads what the screen shows.
import { act, render, type RenderResult } from '@testing-library/react';
import axe from 'axe-core';
import type { ErpContext, ErpPermission } from '../../contract';
import { createActionRegistry, type ErpCommandAction } from '../../catalogue/command-actions';
import { createErpWorkspace, type ErpWorkspaceController } from '../../controller/erp-controller';
import {
  createScriptedClient,
  type ScriptedCallName,
  type ScriptedClient,
} from '../../controller/test-support/scripted-client';
import { ErpAreaScreen, type ErpAreaScreenProps } from '../erp-area-screen';
import type { ErpScreenSlots } from '../screen-slots';

export const allPermissions: readonly ErpPermission[] = [
  'articles.read',
  'articles.write',
  'contacts.read',
  'documents.read',
  'documents.write',
  'finance.read',
  'finance.write',
  'hero.read',
  'integrations.read',
  'intake.read',
  'inventory.read',
  'inventory.write',
  'orders.read',
  'orders.write',
  'settings.read',
  'settings.write',
  'tenders.read',
  'workOrders.read',
  'workOrders.write',
];

export function erpContext(permissions: readonly ErpPermission[] = allPermissions): ErpContext {
  return {
    contractVersion: 'erp.v3',
    permissions: [...permissions].sort(),
    settings: [],
    integrations: { mail: 'configured', datev: 'missing', hero: 'missing', ocr: 'missing' },
  };
}

export function page(items: readonly unknown[], nextCursor: string | null = null, limit = 25) {
  return { items, page: { limit, nextCursor } };
}

export const cursor = 'N'.repeat(43);

/** A stand-in command action row: enough for offering, starting and building. */
export function actionRow(id: string, overrides: Partial<ErpCommandAction> = {}): ErpCommandAction {
  return {
    id,
    label: id,
    permissions: [],
    fields: () => [],
    initial: () => ({ from: 'initial' }),
    build: () => ({ kind: 'invalid', field: 'x' }),
    ...overrides,
  };
}

// jsdom lays nothing out; scrolling is a no-op that tests can observe.
if (typeof Element.prototype.scrollIntoView !== 'function') {
  Element.prototype.scrollIntoView = function scrollIntoView() {};
}

/** The screen on its own: its tests give the slots they look at. */
export const emptySlots: ErpScreenSlots = {
  dialog: null,
  settings: null,
  officePanel: null,
  company: null,
};

export interface ScreenFixture {
  readonly client: ScriptedClient;
  readonly controller: ErpWorkspaceController;
  readonly view: RenderResult;
  answer(name: ScriptedCallName, value: unknown): Promise<void>;
  fail(name: ScriptedCallName, error: unknown): Promise<void>;
  rerender(props: Partial<ErpAreaScreenProps>): void;
}

export function renderArea(
  area: string,
  props: Partial<ErpAreaScreenProps> & {
    readonly bind?: boolean;
    readonly rows?: readonly ErpCommandAction[];
  } = {},
): ScreenFixture {
  const client = createScriptedClient();
  const controller = createErpWorkspace({
    client,
    office: client,
    newKey: () => crypto.randomUUID(),
  });
  if (props.bind !== false) controller.bindHost(1);
  const { rows = [], ...options } = props;
  const rest = Object.fromEntries(Object.entries(options).filter(([key]) => key !== 'bind'));
  const base: ErpAreaScreenProps = {
    controller,
    area,
    actions: createActionRegistry(rows),
    slots: emptySlots,
    ...rest,
  };
  const view = render(<ErpAreaScreen {...base} />);
  return {
    client,
    controller,
    view,
    answer: (name, value) => act(() => client.answer(name, value)),
    fail: (name, error) => act(() => client.fail(name, error)),
    rerender: (next) => view.rerender(<ErpAreaScreen {...base} {...next} />),
  };
}

/** The rule ids axe finds violated in the container (colour contrast needs a real layout). */
export async function axeViolations(container: Element): Promise<string[]> {
  const result = await axe.run(container, {
    iframes: false,
    rules: { 'color-contrast': { enabled: false }, region: { enabled: false } },
  });
  return result.violations.map((violation) => violation.id);
}
