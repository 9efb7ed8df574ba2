// @vitest-environment jsdom
// The panel "Mitarbeitende" over the controller's office port and a
// scripted client: loading, the add row, commands and their answers, every
// failure's text and reload, a pending command repeated with its key or
// discarded, surviving the order's closing, locking and focus.
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { ErpApiError, ErpApiNetworkError } from '../../foundation/api';
import { erpPermissions } from '../contract';
import { createErpWorkspace } from '../controller/erp-controller';
import { createScriptedClient } from '../controller/test-support/scripted-client';
import { axeViolations } from '../screens/test-support/screen-harness';
import { assignmentFailureTexts } from './assignment-failures';
import { OfficePanel } from './office-panel';

afterEach(cleanup);

const orderId = '0b6f3c1e-2d4a-4e5f-8a9b-1c2d3e4f5a6b';
const person = (n: number) => `5a1c7e93-2f4b-4d8a-9e6c-${String(n).padStart(12, '0')}`;
const generation = (n: number) => `7d3c9a52-1b4e-4f6a-9c2d-${String(n).padStart(12, '0')}`;
const assigned = (n: number, state = 'assigned', version = 1) => ({
  userId: person(n),
  assignment: { generationId: generation(n), state, version },
});
const list = (...items: unknown[]) => ({
  contractVersion: 'employee-workflow.v1',
  orderId,
  items,
});
const users = (ids: readonly number[], nextCursor: string | null = null) => ({
  items: ids.map((n) => ({ id: person(n), active: true })),
  page: { limit: 50, nextCursor },
});

function apiError(status: number, code: string, detail: string | null = null) {
  return new ErpApiError({
    message: 'x',
    status,
    code,
    requestId: null,
    correlationId: 'c',
    details: detail === null ? [] : [{ code: detail, message: 'x' }],
    retryAfterSeconds: null,
  });
}

function setUp(permissions: readonly string[] = erpPermissions) {
  const client = createScriptedClient();
  const controller = createErpWorkspace({ client, office: client });
  controller.bindHost(1);
  controller.openArea('orders');
  const port = controller.office;
  if (port === null) throw new Error('no port');
  let n = 0;
  const newKey = () => `${crypto.randomUUID().slice(0, -4)}${String((n += 1)).padStart(4, '0')}`;
  const panel = (saveBlocked = false) => (
    <OfficePanel
      port={port}
      orderId={orderId}
      permissions={permissions as never}
      saveBlocked={saveBlocked}
      newKey={newKey}
    />
  );
  const view = render(panel());
  const answer = (name: Parameters<typeof client.answer>[0], value: unknown) =>
    act(() => client.answer(name, value));
  const fail = (name: Parameters<typeof client.fail>[0], error: unknown) =>
    act(() => client.fail(name, error));
  return { client, controller, port, view, panel, answer, fail };
}

const card = () => screen.getByRole('region', { name: 'Mitarbeitende' });
const entry = (n: number) => card().querySelector(`[data-user-id="${person(n)}"]`) as HTMLElement;
const sent = (client: ReturnType<typeof setUp>['client']) =>
  client.named('sendEmployeeOfficeCommand').map((call) => call.args);

async function loaded(items: unknown[] = [assigned(1)], people: number[] = [1, 2, 3]) {
  const f = setUp();
  await f.answer('getEmployeeOfficeAssignments', list(...items));
  await f.answer('listEmployeeAssignableUsers', users(people));
  return f;
}

describe('the panel', () => {
  it('asks for nothing without the four rights', () => {
    const f = setUp(['orders.read', 'orders.write', 'workOrders.read']);
    expect(card().textContent).toContain(
      'Für die Mitarbeiterzuordnung sind Lese- und Bearbeitungsrechte',
    );
    expect(f.client.calls.filter((call) => call.name.includes('Employee'))).toHaveLength(0);
  });

  it('loads the people and offers only those not yet listed', async () => {
    const f = setUp();
    expect(within(card()).getByText('Zuordnungen werden geladen …')).toBeTruthy();
    expect(within(card()).getByRole('option').textContent).toBe('Wird geladen …');
    expect(f.client.named('listEmployeeAssignableUsers')[0]?.args[0]).toEqual({
      limit: 50,
      cursor: null,
    });
    await f.answer(
      'getEmployeeOfficeAssignments',
      list(assigned(1, 'started', 3), { userId: person(4), assignment: null }),
    );
    await f.answer('listEmployeeAssignableUsers', users([1, 2, 4], 'N'.repeat(43)));
    expect(within(entry(1)).getByText('Begonnen · Stand 3')).toBeTruthy();
    expect(within(entry(4)).getByText('Ohne Bearbeitungsablauf')).toBeTruthy();
    expect(within(entry(4)).getByRole('button', { name: 'Ablauf einrichten' })).toBeTruthy();
    const choose = within(card()).getByLabelText('Person (Kennung)');
    expect(
      within(choose)
        .getAllByRole('option')
        .map((option) => option.textContent),
    ).toEqual(['Bitte wählen …', person(2)]);
    await userEvent.click(within(card()).getByRole('button', { name: 'Weitere Personen laden' }));
    expect(f.client.named('listEmployeeAssignableUsers')[1]?.args[0]).toEqual({
      limit: 50,
      cursor: 'N'.repeat(43),
    });
    await f.answer('listEmployeeAssignableUsers', users([2, 3]));
    expect(
      within(choose)
        .getAllByRole('option')
        .map((option) => option.textContent),
    ).toEqual(['Bitte wählen …', person(2), person(3)]);
    expect(await axeViolations(card())).toEqual([]);
  });

  it('assigns, says so and loads the list again, with the focus on the heading', async () => {
    const f = await loaded();
    const assign = within(card()).getByRole('button', { name: 'Zuordnen' });
    expect(assign).toHaveProperty('disabled', true);
    await userEvent.selectOptions(within(card()).getByLabelText('Person (Kennung)'), person(2));
    await userEvent.click(assign);
    expect(sent(f.client)[0]?.[1]).toEqual({ command: 'assign', userId: person(2) });
    expect(within(card()).getByText('Änderung wird gesendet …')).toBeTruthy();
    for (const control of within(card()).getAllByRole('button'))
      expect(control).toHaveProperty('disabled', true);
    expect(within(card()).getByLabelText('Person (Kennung)')).toHaveProperty('disabled', true);
    // The browser lets go of the focus of a button that sending disabled.
    const resting = document.body.appendChild(document.createElement('button'));
    resting.focus();
    resting.remove();
    await f.answer('sendEmployeeOfficeCommand', { command: 'assign' });
    expect(within(card()).getByRole('status').textContent).toBe('Zugeordnet.');
    expect(f.client.named('getEmployeeOfficeAssignments')).toHaveLength(2);
    expect(document.activeElement).toBe(
      within(card()).getByRole('heading', { name: 'Mitarbeitende' }),
    );
    await f.answer('getEmployeeOfficeAssignments', list(assigned(1), assigned(2)));
    expect(within(card()).getByRole('status').textContent).toBe('Zugeordnet.');
  });

  it('revokes and reassigns with the generation and version, never to the same person', async () => {
    const f = await loaded([assigned(1, 'accepted', 2)]);
    const reassign = within(entry(1)).getByRole('button', { name: 'Neu zuordnen an Auswahl' });
    expect(reassign).toHaveProperty('disabled', true);
    await userEvent.selectOptions(within(card()).getByLabelText('Person (Kennung)'), person(3));
    await userEvent.click(reassign);
    expect(sent(f.client)[0]?.[1]).toEqual({
      command: 'reassign',
      fromUserId: person(1),
      generationId: generation(1),
      expectedVersion: 2,
      toUserId: person(3),
    });
    await f.answer('sendEmployeeOfficeCommand', { command: 'reassign' });
    expect(within(card()).getByRole('status').textContent).toBe('Neu zugeordnet.');
    await f.answer('getEmployeeOfficeAssignments', list(assigned(3)));
    await userEvent.click(within(entry(3)).getByRole('button', { name: 'Entziehen' }));
    expect(sent(f.client)[1]?.[1]).toEqual({
      command: 'revoke',
      userId: person(3),
      generationId: generation(3),
      expectedVersion: 1,
    });
  });
  it('never offers to move an assignment to its own person', async () => {
    const f = await loaded([assigned(1)], [1, 2, 3]);
    await userEvent.selectOptions(within(card()).getByLabelText('Person (Kennung)'), person(2));
    await userEvent.click(within(entry(1)).getByRole('button', { name: 'Entziehen' }));
    await f.fail('sendEmployeeOfficeCommand', apiError(409, 'VERSION_CONFLICT'));
    // Meanwhile the chosen person was assigned elsewhere: no longer a choice.
    await f.answer('getEmployeeOfficeAssignments', list(assigned(1), assigned(2)));
    expect(within(card()).getByLabelText('Person (Kennung)')).toHaveProperty('value', '');
    for (const n of [1, 2]) {
      expect(
        within(entry(n)).getByRole('button', { name: 'Neu zuordnen an Auswahl' }),
      ).toHaveProperty('disabled', true);
    }
    expect(sent(f.client)).toHaveLength(1);
  });
});

describe('the answers that fail', () => {
  it.each([
    ['stale', true, apiError(409, 'VERSION_CONFLICT')],
    ['conflict', true, apiError(409, 'IDEMPOTENCY_CONFLICT')],
    ['rejected', true, apiError(422, 'VALIDATION_FAILED', 'FIELD_INVALID')],
    ['alreadyAssigned', true, apiError(409, 'REQUEST_REJECTED', 'ALREADY_ASSIGNED')],
    ['targetInvalid', true, apiError(400, 'VALIDATION_FAILED', 'TARGET_USER_INVALID')],
    ['limitReached', true, apiError(409, 'REQUEST_REJECTED', 'ASSIGNMENT_LIMIT_REACHED')],
    ['forbidden', true, apiError(403, 'FORBIDDEN')],
    ['notFound', true, apiError(404, 'REQUEST_REJECTED')],
    ['unknown', false, new ErpApiNetworkError('c')],
  ] as const)('%s shows its text; reloads: %s', async (failure, reloads, error) => {
    const f = await loaded();
    await userEvent.click(within(entry(1)).getByRole('button', { name: 'Entziehen' }));
    await f.fail('sendEmployeeOfficeCommand', error);
    expect(within(card()).getByRole('alert').textContent).toBe(assignmentFailureTexts[failure]);
    expect(f.client.named('getEmployeeOfficeAssignments')).toHaveLength(reloads ? 2 : 1);
  });

  it('shows a lost session in place of the list, with no message', async () => {
    const f = await loaded();
    await userEvent.click(within(entry(1)).getByRole('button', { name: 'Entziehen' }));
    await f.fail('sendEmployeeOfficeCommand', apiError(401, 'SESSION_EXPIRED'));
    expect(
      within(card())
        .getAllByRole('alert')
        .map((alert) => alert.textContent),
    ).toEqual([`${assignmentFailureTexts.session}Erneut laden`]);
    expect(card().querySelector('.employee-assignments-list')).toBeNull();
    expect(f.client.named('getEmployeeOfficeAssignments')).toHaveLength(1);
  });

  it('refuses at once while an update blocks saving, and sends nothing', async () => {
    const f = await loaded();
    act(() => f.controller.setSaveBlocked(true));
    // The panel's own lock would hold the buttons; the port refuses as well.
    await userEvent.click(within(entry(1)).getByRole('button', { name: 'Entziehen' }));
    expect(sent(f.client)).toHaveLength(0);
    await act(async () => undefined);
    expect(within(card()).getByRole('alert').textContent).toBe(assignmentFailureTexts.blocked);
    f.view.rerender(f.panel(true));
    expect(
      within(card()).getByText('Während der Programmaktualisierung ist Speichern gesperrt.'),
    ).toBeTruthy();
    expect(within(entry(1)).getByRole('button', { name: 'Entziehen' })).toHaveProperty(
      'disabled',
      true,
    );
  });

  it('shows an answer that comes after the session changed as ended, in place of the list', async () => {
    const f = await loaded();
    await userEvent.click(within(entry(1)).getByRole('button', { name: 'Entziehen' }));
    act(() => f.controller.bindHost(2));
    await f.answer('sendEmployeeOfficeCommand', { command: 'revoke' });
    expect(within(card()).getByRole('alert').textContent).toBe(
      `${assignmentFailureTexts.ended}Erneut laden`,
    );
    expect(card().querySelector('.employee-assignments-list')).toBeNull();
    expect(f.client.named('getEmployeeOfficeAssignments')).toHaveLength(1);
  });

  it('shows a failed load with a way to load again', async () => {
    const f = setUp();
    await f.fail('getEmployeeOfficeAssignments', apiError(503, 'SERVICE_UNAVAILABLE'));
    await f.fail('listEmployeeAssignableUsers', apiError(503, 'SERVICE_UNAVAILABLE'));
    expect(within(card()).getByRole('alert').textContent).toContain(
      assignmentFailureTexts.unavailable,
    );
    expect(
      within(card()).getByText('Die Liste der Personen konnte nicht geladen werden.'),
    ).toBeTruthy();
    await userEvent.click(within(card()).getByRole('button', { name: 'Erneut laden' }));
    await f.answer('getEmployeeOfficeAssignments', list());
    expect(within(card()).getByText('Diesem Auftrag ist niemand zugeordnet.')).toBeTruthy();
  });
});

describe('a command whose outcome is open', () => {
  async function unknownAssign() {
    const f = await loaded();
    await userEvent.selectOptions(within(card()).getByLabelText('Person (Kennung)'), person(2));
    await userEvent.click(within(card()).getByRole('button', { name: 'Zuordnen' }));
    await f.fail('sendEmployeeOfficeCommand', new ErpApiNetworkError('c'));
    return f;
  }

  it('is repeated with its key while everything else stays locked', async () => {
    const f = await unknownAssign();
    expect(within(card()).getByRole('alert').textContent).toBe(assignmentFailureTexts.unknown);
    expect(within(entry(1)).getByRole('button', { name: 'Entziehen' })).toHaveProperty(
      'disabled',
      true,
    );
    expect(f.controller.holdsWrite()).toBe(true);
    await userEvent.click(
      within(card()).getByRole('button', { name: 'Unverändert erneut senden' }),
    );
    const [first, second] = sent(f.client);
    expect(second).toEqual(first);
    await f.answer('sendEmployeeOfficeCommand', { command: 'assign' });
    expect(within(card()).getByRole('status').textContent).toBe('Zugeordnet.');
    expect(f.controller.holdsWrite()).toBe(false);
  });

  it('can be discarded, which reloads the list', async () => {
    const f = await unknownAssign();
    await userEvent.click(within(card()).getByRole('button', { name: 'Verwerfen' }));
    expect(f.controller.holdsWrite()).toBe(false);
    expect(within(card()).queryByRole('alert')).toBeNull();
    expect(f.client.named('getEmployeeOfficeAssignments')).toHaveLength(2);
  });

  it('survives closing the order and blocks signing out until it is settled', async () => {
    const f = await unknownAssign();
    f.view.unmount();
    expect(f.controller.holdsWrite()).toBe(true);
    render(f.panel());
    await f.answer('getEmployeeOfficeAssignments', list(assigned(1), assigned(2)));
    expect(within(card()).getByText(assignmentFailureTexts.unknown)).toBeTruthy();
    await userEvent.click(
      within(card()).getByRole('button', { name: 'Unverändert erneut senden' }),
    );
    const [first, second] = sent(f.client);
    expect(second?.[2]).toEqual(first?.[2]);
  });
});
