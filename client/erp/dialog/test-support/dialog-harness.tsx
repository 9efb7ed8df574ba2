// An ERP area with the product's dialog, settings screen and assignment
// panel, over the real controller and a scripted client, framed the way the
// workspace frames it: a live region and a shell with the screen inside, so
// that tests see what the dialog makes inert and where the focus goes.
import { act, render, type RenderResult } from '@testing-library/react';
import type { ReactNode } from 'react';
import type { ErpContext, ErpPermission, ErpRecord } from '../../contract';
import { recordFixture } from '../../contract/test-support/erp-fixtures';
import { commandActionRows } from '../../actions/command-action-rows';
import { createActionRegistry, type ErpCommandAction } from '../../catalogue/command-actions';
import { createErpWorkspace, type ErpWorkspaceController } from '../../controller/erp-controller';
import {
  createScriptedClient,
  type ScriptedCallName,
  type ScriptedClient,
} from '../../controller/test-support/scripted-client';
import { ErpAreaScreen } from '../../screens/erp-area-screen';
import { erpScreenSlots } from '../../screens/screen-slots';
import { erpContext, page } from '../../screens/test-support/screen-harness';

export const clock = { now: () => Date.parse('2026-03-10T23:30:00.000Z') };
export const productRows = commandActionRows(clock);

export function row(id: string): ErpCommandAction {
  const found = productRows.find((entry) => entry.id === id);
  if (found === undefined) throw new Error(`no action ${id}`);
  return found;
}

export function fixtureRecord(
  collection: Parameters<typeof recordFixture>[0],
  changes: object = {},
): ErpRecord {
  return { ...recordFixture(collection), ...changes } as unknown as ErpRecord;
}

/** Lets answers and the renders they cause happen. */
export async function flush(): Promise<void> {
  await act(async () => {
    for (let turn = 0; turn < 10; turn += 1) await Promise.resolve();
  });
}

export interface DialogFixture {
  readonly client: ScriptedClient;
  readonly controller: ErpWorkspaceController;
  readonly view: RenderResult;
  answer(name: ScriptedCallName, value: unknown): Promise<void>;
  fail(name: ScriptedCallName, error: unknown): Promise<void>;
  /** Opens the action's dialog on the record as the record panel would. */
  open(id: string, record?: ErpRecord | null): void;
  /** Shows a lock dialog above the workspace and makes the shell inert. */
  lock(shown: boolean): void;
}

function Frame({ locked, children }: { readonly locked: boolean; readonly children: ReactNode }) {
  return (
    <div className="access-app">
      <p className="visually-hidden" role="status" data-testid="live" />
      <div className="access-shell" data-testid="shell" inert={locked}>
        <header data-testid="topbar">
          <button type="button">Abmelden</button>
        </header>
        <main className="access-main">{children}</main>
      </div>
      {locked && (
        <div className="access-overlay">
          <section role="dialog" aria-modal="true" aria-label="Sitzung abgelaufen">
            <label>
              Passwort
              <input type="password" />
            </label>
          </section>
        </div>
      )}
    </div>
  );
}

export async function renderDialogArea(
  area: string,
  options: {
    readonly permissions?: readonly ErpPermission[];
    /** The context as loaded; by default one with the permissions and no settings. */
    readonly context?: ErpContext;
    readonly items?: readonly unknown[];
    readonly nextCursor?: string | null;
    readonly limit?: number;
    readonly rows?: readonly ErpCommandAction[];
  } = {},
): Promise<DialogFixture> {
  const client = createScriptedClient();
  const controller = createErpWorkspace({
    client,
    office: client,
    newKey: () => crypto.randomUUID(),
  });
  controller.bindHost(1);
  const actions = createActionRegistry(options.rows ?? productRows);
  const screen = (locked: boolean) => (
    <Frame locked={locked}>
      <ErpAreaScreen controller={controller} area={area} actions={actions} slots={erpScreenSlots} />
    </Frame>
  );
  const view = render(screen(false));
  const fixture: DialogFixture = {
    client,
    controller,
    view,
    answer: (name, value) => act(() => client.answer(name, value)),
    fail: (name, error) => act(() => client.fail(name, error)),
    open(id, record = null) {
      const action = row(id);
      act(() => controller.startDialog(id, record?.id ?? null, action.initial(record), record));
    },
    lock: (locked) => view.rerender(screen(locked)),
  };
  await fixture.answer('getErpContext', options.context ?? erpContext(options.permissions));
  await fixture.answer(
    'listErpRecords',
    page(options.items ?? [], options.nextCursor ?? null, options.limit ?? 25),
  );
  return fixture;
}
