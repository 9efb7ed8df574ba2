// The six panels: which slot each reads, what it selects and how it shows it.
import type { IntakeItem, Invoice, Order, OutboxEntry } from '../../../erp';
import type { OverviewJumpTarget } from '../../workspace-state';
import type { OverviewState } from '../controller/overview-state';
import { isListAvailable, listTarget, recordTarget } from '../overview-jumps';
import { overviewLists, type OverviewListName } from '../overview-lists';
import {
  openAmountCents,
  selectIntake,
  selectOrders,
  selectOutbox,
  selectPayables,
  selectReceivables,
  selectUpcomingAppointments,
  type UpcomingAppointment,
} from '../overview-selection';
import { formatDate, formatMoney, formatTimestamp } from '../../../erp';
import { calendarDay, calendarMonth } from './overview-calendar';
import { OverviewPanel, OverviewTable } from './overview-panel';
import {
  contactText,
  intakeStateLabel,
  invoiceStateLabel,
  listLinkLabel,
  outboxKindLabel,
  outboxStateLabel,
  overviewTexts,
  warningNote,
} from './overview-texts';

export interface PanelProps {
  readonly state: OverviewState;
  /** The screen's current time, the reference for appointments before the orders arrived. */
  readonly now: string;
  /** Asks the workspace to open a target of a list; the rule may refuse it. */
  readonly onJump: (list: OverviewListName, target: OverviewJumpTarget) => void;
}

function panelBasics(props: PanelProps, list: OverviewListName) {
  return {
    slot: props.state.lists[list],
    linkLabel: listLinkLabel(overviewLists[list].area),
    linkEnabled: isListAvailable(props.state, list),
    onOpenList: () => props.onJump(list, listTarget(list)),
  };
}

function RecordButton(props: {
  readonly list: OverviewListName;
  readonly id: string;
  readonly onJump: PanelProps['onJump'];
  readonly primary: string;
  readonly secondary?: string;
}) {
  return (
    <button
      type="button"
      className="overview-record"
      onClick={() => props.onJump(props.list, recordTarget(props.list, props.id))}
    >
      <span className="overview-record-title">{props.primary}</span>
      {props.secondary !== undefined ? (
        <span className="overview-record-meta">{props.secondary}</span>
      ) : null}
    </button>
  );
}

export function OrdersPanel(props: PanelProps) {
  const orders = selectOrders(props.state.lists.orders);
  return (
    <OverviewPanel
      {...panelBasics(props, 'orders')}
      id="overview-orders"
      className="overview-orders"
      title="Aufträge"
      empty={orders.length === 0}
      emptyMessage="Noch keine Einträge."
    >
      <OverviewTable
        label="Geladene Aufträge"
        headers={[{ text: 'Auftrag / Kontakt' }, { text: 'Status' }, { text: 'Fällig' }]}
      >
        {orders.map((order: Order) => (
          <tr key={order.id}>
            <td>
              <RecordButton
                list="orders"
                id={order.id}
                onJump={props.onJump}
                primary={order.title}
                secondary={`${order.number ?? overviewTexts.noOrderNumber} · ${contactText(order.contact)}`}
              />
            </td>
            <td>
              <span className="overview-badge">{order.stateLabel}</span>
              {order.workflowConfirmed === false ? (
                <small className="overview-note">{overviewTexts.workflowUnconfirmed}</small>
              ) : null}
            </td>
            <td>{formatDate(order.dueDate)}</td>
          </tr>
        ))}
      </OverviewTable>
    </OverviewPanel>
  );
}

function AgendaEntry({
  entry,
  onJump,
}: {
  readonly entry: UpcomingAppointment;
  readonly onJump: PanelProps['onJump'];
}) {
  const { order, appointment } = entry;
  return (
    <li className="overview-agenda-item">
      <span className="overview-calendar" aria-hidden="true">
        <span className="overview-calendar-day">{calendarDay(appointment.startsAt)}</span>
        <span className="overview-calendar-month">{calendarMonth(appointment.startsAt)}</span>
      </span>
      <div className="overview-agenda-body">
        <RecordButton list="orders" id={order.id} onJump={onJump} primary={order.title} />
        <p className="overview-agenda-time">
          {`${formatTimestamp(appointment.startsAt)} – ${formatTimestamp(appointment.endsAt)}`}
        </p>
        <span
          className={
            appointment.confirmed ? 'overview-badge' : 'overview-badge overview-badge-open'
          }
        >
          {appointment.confirmed ? overviewTexts.confirmed : overviewTexts.unconfirmed}
        </span>
        {appointment.note !== null ? (
          <p className="overview-agenda-note">{appointment.note}</p>
        ) : null}
      </div>
    </li>
  );
}

export function AppointmentsPanel(props: PanelProps) {
  const upcoming = selectUpcomingAppointments(props.state.lists.orders, props.now);
  return (
    <OverviewPanel
      {...panelBasics(props, 'orders')}
      id="overview-appointments"
      title="Nächste Termine"
      empty={upcoming.length === 0}
      emptyMessage="Keine kommenden Termine in den geladenen Aufträgen."
    >
      <ol className="overview-agenda">
        {upcoming.map((entry) => (
          <AgendaEntry key={entry.appointment.id} entry={entry} onJump={props.onJump} />
        ))}
      </ol>
    </OverviewPanel>
  );
}

function InvoiceRows(props: {
  readonly list: 'invoices' | 'payables';
  readonly invoices: readonly Invoice[];
  readonly onJump: PanelProps['onJump'];
}) {
  return props.invoices.map((invoice) => {
    const number =
      props.list === 'payables'
        ? (invoice.externalNumber ?? invoice.number ?? overviewTexts.noInvoiceNumber)
        : (invoice.number ?? overviewTexts.noInvoiceNumber);
    return (
      <tr key={invoice.id}>
        <td>
          <RecordButton
            list={props.list}
            id={invoice.id}
            onJump={props.onJump}
            primary={number}
            secondary={contactText(invoice.contact)}
          />
          <span className="overview-badge">{invoiceStateLabel(invoice.state)}</span>
        </td>
        <td className="overview-amount">{formatMoney(openAmountCents(invoice))}</td>
        <td>{formatDate(invoice.dueDate)}</td>
      </tr>
    );
  });
}

export function ReceivablesPanel(props: PanelProps) {
  const invoices = selectReceivables(props.state.lists.invoices);
  return (
    <OverviewPanel
      {...panelBasics(props, 'invoices')}
      id="overview-finance"
      title="Forderungen"
      empty={invoices.length === 0}
      emptyMessage="Keine ausgestellten oder teilbezahlten Rechnungen im geladenen Ausschnitt."
    >
      <OverviewTable
        label="Geladene Forderungen"
        headers={[
          { text: 'Rechnung / Kontakt' },
          { text: 'Restbetrag', amount: true },
          { text: 'Fällig' },
        ]}
      >
        <InvoiceRows list="invoices" invoices={invoices} onJump={props.onJump} />
      </OverviewTable>
    </OverviewPanel>
  );
}

export function PayablesPanel(props: PanelProps) {
  const invoices = selectPayables(props.state.lists.payables);
  return (
    <OverviewPanel
      {...panelBasics(props, 'payables')}
      id="overview-payables"
      title="Eingangsverbindlichkeiten"
      empty={invoices.length === 0}
      emptyMessage="Keine offenen Eingangsrechnungen im geladenen Ausschnitt."
    >
      <OverviewTable
        label="Geladene Eingangsverbindlichkeiten"
        headers={[
          { text: 'Rechnung / Lieferant' },
          { text: 'Restbetrag', amount: true },
          { text: 'Fällig' },
        ]}
      >
        <InvoiceRows list="payables" invoices={invoices} onJump={props.onJump} />
      </OverviewTable>
    </OverviewPanel>
  );
}

export function IntakePanel(props: PanelProps) {
  const items = selectIntake(props.state.lists.intake);
  return (
    <OverviewPanel
      {...panelBasics(props, 'intake')}
      id="overview-intake"
      title="Eingangsrechnungen"
      empty={items.length === 0}
      emptyMessage="Keine ungeprüften Eingangsbelege im geladenen Ausschnitt."
    >
      <OverviewTable
        label="Geladene Eingangsbelege"
        headers={[{ text: 'Beleg / Lieferant' }, { text: 'Prüfung' }]}
      >
        {items.map((item: IntakeItem) => {
          const note = warningNote(item.warnings.length);
          return (
            <tr key={item.id}>
              <td>
                <RecordButton
                  list="intake"
                  id={item.id}
                  onJump={props.onJump}
                  primary={item.extracted.invoiceNumber ?? item.fileName}
                  secondary={item.extracted.supplierName ?? overviewTexts.supplierUnknown}
                />
              </td>
              <td>
                <span className="overview-badge">{intakeStateLabel(item.state)}</span>
                {note !== null ? <small className="overview-note">{note}</small> : null}
              </td>
            </tr>
          );
        })}
      </OverviewTable>
    </OverviewPanel>
  );
}

export function OutboxPanel(props: PanelProps) {
  const entries = selectOutbox(props.state.lists.outbox);
  return (
    <OverviewPanel
      {...panelBasics(props, 'outbox')}
      id="overview-outbox"
      title="Versandaufträge"
      empty={entries.length === 0}
      emptyMessage="Keine offenen oder fehlerhaften Versandaufträge im geladenen Ausschnitt."
    >
      <OverviewTable
        label="Geladene Versandaufträge"
        headers={[
          { text: 'Versand' },
          { text: 'Status' },
          { text: 'Versuche' },
          { text: 'Nächster Versuch' },
        ]}
      >
        {entries.map((entry: OutboxEntry) => {
          const warning = entry.state === 'failed' || entry.state === 'dead';
          return (
            <tr key={entry.id}>
              <td>
                <RecordButton
                  list="outbox"
                  id={entry.id}
                  onJump={props.onJump}
                  primary={outboxKindLabel(entry.kind)}
                  secondary={entry.recipient ?? overviewTexts.recipientUnknown}
                />
              </td>
              <td>
                <span
                  className={warning ? 'overview-badge overview-badge-warning' : 'overview-badge'}
                >
                  {outboxStateLabel(entry.state)}
                </span>
                {entry.lastErrorCode !== null ? (
                  <small className="overview-note overview-error-code">{entry.lastErrorCode}</small>
                ) : null}
              </td>
              <td>{entry.attempts}</td>
              <td>{formatTimestamp(entry.nextAttemptAt)}</td>
            </tr>
          );
        })}
      </OverviewTable>
    </OverviewPanel>
  );
}
