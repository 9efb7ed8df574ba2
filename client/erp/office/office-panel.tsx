// The panel "Mitarbeitende" of an order: who is assigned and how far each
// person's own processing has got, and the office's commands to set up,
// take away and move assignments. Sends go through the assignment runner;
// an unconfirmed one stays to be repeated unchanged or discarded, and locks
// every other command of the order until then.
import { memo, useCallback, useEffect, useId, useRef, useState, useSyncExternalStore } from 'react';
import type { ErpPermission } from '../contract';
import type { OfficeAssignmentList } from '../employee';
import type { ErpOfficePanelProps } from '../screens/screen-slots';
import {
  assignmentFailureOf,
  assignmentFailureTexts,
  type AssignmentFailure,
} from './assignment-failures';
import { AssignmentRunner, type AssignmentOutcome, type AssignmentPort } from './assignment-runner';
import { officeTexts as texts, stateLabels, successTexts } from './office-texts';

export interface OfficePanelProps extends Omit<ErpOfficePanelProps, 'port'> {
  readonly port: AssignmentPort;
  /** A new idempotency key; random UUIDs by default. */
  readonly newKey?: () => string;
}

const needed: readonly ErpPermission[] = [
  'orders.read',
  'orders.write',
  'workOrders.read',
  'workOrders.write',
];

const usersPageLimit = 50;
const randomKey = () => crypto.randomUUID();

type Entry = OfficeAssignmentList['items'][number];

interface ListState {
  readonly status: 'loading' | 'ready' | 'failed';
  readonly items: readonly Entry[] | null;
  readonly failure: AssignmentFailure | null;
}

interface UsersState {
  readonly status: 'loading' | 'ready' | 'failed';
  readonly ids: readonly string[];
  readonly nextCursor: string | null;
}

interface Message {
  readonly tone: 'notice' | 'warning';
  readonly text: string;
}

/** The call's promise; a call refused before sending becomes a rejection. */
function attempt<T>(call: () => Promise<T>): Promise<T> {
  try {
    return call();
  } catch (error) {
    return Promise.reject(error);
  }
}

function commandName(command: unknown): keyof typeof successTexts | null {
  const name = (command as { readonly command?: unknown } | null)?.command;
  return name === 'assign' || name === 'revoke' || name === 'reassign' ? name : null;
}

/** Drawn again only when its own inputs or the office state change, not on every edit elsewhere. */
export const OfficePanel = memo(function OfficePanel(props: OfficePanelProps) {
  const headingId = useId();
  const allowed = needed.every((permission) => props.permissions.includes(permission));
  if (!allowed) {
    return (
      <section className="erp-card employee-assignments" aria-labelledby={headingId}>
        <div className="erp-card-head">
          <h3 id={headingId}>{texts.heading}</h3>
        </div>
        <p className="erp-note">{texts.missingRights}</p>
      </section>
    );
  }
  return <AssignmentsCard {...props} headingId={headingId} />;
});

function AssignmentsCard({
  port,
  orderId,
  saveBlocked,
  newKey = randomKey,
  headingId,
}: OfficePanelProps & { readonly headingId: string }) {
  const [runner] = useState(() => new AssignmentRunner(port, orderId, newKey));
  const [list, setList] = useState<ListState>({ status: 'loading', items: null, failure: null });
  const [users, setUsers] = useState<UsersState>({ status: 'loading', ids: [], nextCursor: null });
  const [selection, setSelection] = useState('');
  const [message, setMessage] = useState<Message | null>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  const mounted = useRef(true);
  const loadTicket = useRef(0);
  const usersTicket = useRef(0);
  /** Answers of this panel's own sends still to be handled. */
  const awaiting = useRef(0);
  /** The session ended under the panel: nothing is loaded until asked. */
  const halted = useRef(false);

  const subscribe = useCallback(
    (listener: () => void) => {
      const fromRunner = runner.subscribe(listener);
      const fromPort = port.subscribeOffice?.(listener);
      return () => {
        fromRunner();
        fromPort?.();
      };
    },
    [runner, port],
  );
  useSyncExternalStore(subscribe, () => `${runner.version}:${port.officeSnapshot?.() ?? 0}`);
  const busy = runner.busy;
  const pending = runner.pending;

  const loadAssignments = useCallback(() => {
    if (halted.current) return;
    loadTicket.current += 1;
    const mine = loadTicket.current;
    const current = () => mounted.current && loadTicket.current === mine;
    setList((shown) => ({ ...shown, status: 'loading' }));
    attempt(() => port.getEmployeeOfficeAssignments(orderId)).then(
      (answer) => {
        if (current()) setList({ status: 'ready', items: answer.items, failure: null });
      },
      (error: unknown) => {
        if (!current()) return;
        setList((shown) => ({
          ...shown,
          status: 'failed',
          failure: assignmentFailureOf(error, false),
        }));
      },
    );
  }, [port, orderId]);

  const loadUsers = useCallback(
    (cursor: string | null) => {
      usersTicket.current += 1;
      const mine = usersTicket.current;
      attempt(() => port.listEmployeeAssignableUsers({ limit: usersPageLimit, cursor })).then(
        (page) => {
          if (!mounted.current || usersTicket.current !== mine) return;
          setUsers((shown) => {
            const known = new Set(cursor === null ? [] : shown.ids);
            const added = page.items.map((user) => user.id).filter((id) => !known.has(id));
            const ids = cursor === null ? added : [...shown.ids, ...added];
            return { status: 'ready', ids, nextCursor: page.page.nextCursor };
          });
        },
        () => {
          if (!mounted.current || usersTicket.current !== mine) return;
          setUsers((shown) => ({ ...shown, status: 'failed' }));
        },
      );
    },
    [port],
  );

  useEffect(() => {
    mounted.current = true;
    loadAssignments();
    loadUsers(null);
    return () => {
      mounted.current = false;
    };
  }, [loadAssignments, loadUsers]);

  // A send for this order that ends elsewhere (an earlier panel, say) changes the list.
  useEffect(() => {
    let wasBusy = runner.busy;
    return subscribe(() => {
      const nowBusy = runner.busy;
      if (wasBusy && !nowBusy && awaiting.current === 0) loadAssignments();
      wasBusy = nowBusy;
    });
  }, [runner, subscribe, loadAssignments]);

  const answered = (outcome: AssignmentOutcome) => {
    awaiting.current -= 1;
    if (!mounted.current) return;
    if (outcome.kind === 'success') {
      setSelection('');
      const name = commandName(outcome.command);
      setMessage(name === null ? null : { tone: 'notice', text: successTexts[name] });
      loadAssignments();
    } else if (outcome.failure === 'session' || outcome.failure === 'ended') {
      halted.current = true;
      loadTicket.current += 1;
      setList((shown) => ({ ...shown, status: 'failed', failure: outcome.failure }));
      setMessage(null);
    } else {
      setMessage({ tone: 'warning', text: assignmentFailureTexts[outcome.failure] });
      if (outcome.failure !== 'unknown' && outcome.failure !== 'blocked') loadAssignments();
    }
    const active = document.activeElement;
    if (active === null || active === document.body) heading.current?.focus();
  };

  const follow = (run: Promise<AssignmentOutcome> | null) => {
    if (run === null) return;
    awaiting.current += 1;
    void run.then(answered);
  };

  const send = (command: Readonly<Record<string, unknown>>) => {
    setMessage(null);
    follow(runner.run(command));
  };

  const repeat = () => {
    setMessage(null);
    follow(runner.retry());
  };

  const discard = () => {
    runner.discard();
    setMessage(null);
    loadAssignments();
  };

  const reloadList = () => {
    halted.current = false;
    loadAssignments();
  };

  const locked = busy || pending !== null || saveBlocked;
  const items = list.items ?? [];
  const listed = new Set(items.map((entry) => entry.userId));
  const candidates = users.ids.filter((id) => !listed.has(id));
  const chosen = candidates.includes(selection) ? selection : '';
  const emptyChoice =
    users.status === 'loading' && users.ids.length === 0
      ? texts.usersLoading
      : candidates.length === 0
        ? texts.noOneLeft
        : texts.choose;

  let body;
  if (list.status === 'failed' && list.failure !== null) {
    body = (
      <div className="erp-failure" role="alert">
        <p>{assignmentFailureTexts[list.failure]}</p>
        <button type="button" className="button secondary small" onClick={reloadList}>
          {texts.reload}
        </button>
      </div>
    );
  } else if (list.items === null) {
    body = (
      <p className="erp-loading" role="status">
        {texts.loading}
      </p>
    );
  } else if (items.length === 0) {
    body = <p className="product-idle">{texts.empty}</p>;
  } else {
    body = (
      <ul className="employee-assignments-list" aria-label={texts.listLabel}>
        {items.map((entry) => {
          const { userId, assignment } = entry;
          return (
            <li key={userId} data-user-id={userId}>
              <span className="employee-assignments-id">{userId}</span>
              <span className="employee-assignments-state">
                {assignment === null
                  ? texts.withoutFlow
                  : `${stateLabels[assignment.state]} · Stand ${assignment.version}`}
              </span>
              <span className="employee-assignments-actions">
                {assignment === null ? (
                  <button
                    type="button"
                    className="button secondary small"
                    disabled={locked}
                    onClick={() => send({ command: 'assign', userId })}
                  >
                    {texts.setUp}
                  </button>
                ) : (
                  <>
                    <button
                      type="button"
                      className="button danger small"
                      disabled={locked}
                      onClick={() =>
                        send({
                          command: 'revoke',
                          userId,
                          generationId: assignment.generationId,
                          expectedVersion: assignment.version,
                        })
                      }
                    >
                      {texts.revoke}
                    </button>
                    <button
                      type="button"
                      className="button secondary small"
                      disabled={locked || chosen === '' || chosen === userId}
                      onClick={() =>
                        send({
                          command: 'reassign',
                          fromUserId: userId,
                          generationId: assignment.generationId,
                          expectedVersion: assignment.version,
                          toUserId: chosen,
                        })
                      }
                    >
                      {texts.reassign}
                    </button>
                  </>
                )}
              </span>
            </li>
          );
        })}
      </ul>
    );
  }

  const selectId = `${headingId}-person`;
  return (
    <section
      className="erp-card employee-assignments"
      aria-labelledby={headingId}
      aria-busy={busy || list.status === 'loading'}
    >
      <div className="erp-card-head">
        <h3 id={headingId} ref={heading} tabIndex={-1}>
          {texts.heading}
        </h3>
      </div>
      <p className="erp-card-line">{texts.note}</p>
      {message !== null &&
        (message.tone === 'notice' ? (
          <p className="erp-notice" role="status">
            {message.text}
          </p>
        ) : (
          <p className="erp-warning" role="alert">
            {message.text}
          </p>
        ))}
      {saveBlocked && <p className="erp-warning">{texts.saveBlocked}</p>}
      {busy && (
        <p className="erp-loading" role="status">
          {texts.sending}
        </p>
      )}
      {pending !== null && !busy && (
        <div className="employee-assignments-pending">
          {message === null && <p className="erp-warning">{assignmentFailureTexts.unknown}</p>}
          <button
            type="button"
            className="button primary small"
            disabled={saveBlocked}
            onClick={repeat}
          >
            {texts.resend}
          </button>
          <button
            type="button"
            className="button secondary small"
            disabled={saveBlocked}
            onClick={discard}
          >
            {texts.discard}
          </button>
        </div>
      )}
      {body}
      <div className="employee-assignments-add">
        <label htmlFor={selectId}>{texts.person}</label>
        <select
          id={selectId}
          value={chosen}
          disabled={locked}
          onChange={(event) => setSelection(event.target.value)}
        >
          <option value="">{emptyChoice}</option>
          {candidates.map((id) => (
            <option key={id} value={id}>
              {id}
            </option>
          ))}
        </select>
        <button
          type="button"
          className="button primary small"
          disabled={locked || chosen === ''}
          onClick={() => send({ command: 'assign', userId: chosen })}
        >
          {texts.assign}
        </button>
        {users.nextCursor !== null && (
          <button
            type="button"
            className="button secondary small"
            onClick={() => loadUsers(users.nextCursor)}
          >
            {texts.moreUsers}
          </button>
        )}
      </div>
      {users.status === 'failed' && <p className="erp-warning">{texts.usersFailed}</p>}
    </section>
  );
}
