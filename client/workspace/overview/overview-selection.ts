// What each panel shows of the loaded lists. The overview computes no key
// figures: each panel shows a few records of the loaded page, in list order,
// and the appointments that the loaded orders carry.
import type { Appointment, IntakeItem, Invoice, Order, OutboxEntry } from '../../erp';
import type { OverviewSlot } from './controller/overview-state';

export const shownOrders = 6;
export const shownEntries = 5;

export function selectOrders(slot: OverviewSlot<'orders'>): readonly Order[] {
  return slot.items.slice(0, shownOrders);
}

export interface UpcomingAppointment {
  readonly order: Order;
  readonly appointment: Appointment;
}

/**
 * Appointments of the loaded orders that end after the reference time: the
 * moment the orders arrived, else the screen's current time. Earliest start
 * first; at equal start, by appointment id.
 */
export function selectUpcomingAppointments(
  slot: OverviewSlot<'orders'>,
  screenNow: string,
): readonly UpcomingAppointment[] {
  const reference = Date.parse(slot.loadedAt ?? screenNow);
  if (Number.isNaN(reference)) return [];
  const upcoming: { entry: UpcomingAppointment; startsAt: number }[] = [];
  for (const order of slot.items) {
    for (const appointment of order.appointments) {
      if (Date.parse(appointment.endsAt) > reference) {
        upcoming.push({
          entry: { order, appointment },
          startsAt: Date.parse(appointment.startsAt),
        });
      }
    }
  }
  upcoming.sort(
    (a, b) =>
      a.startsAt - b.startsAt || compareCodeUnits(a.entry.appointment.id, b.entry.appointment.id),
  );
  return upcoming.slice(0, shownEntries).map(({ entry }) => entry);
}

function compareCodeUnits(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

const unpaidStates: ReadonlySet<string> = new Set(['issued', 'partially_paid']);

function selectUnpaid(
  slot: Pick<OverviewSlot<'invoices'>, 'items'>,
  kind: Invoice['kind'],
): readonly Invoice[] {
  return slot.items
    .filter((invoice) => invoice.kind === kind && unpaidStates.has(invoice.state))
    .slice(0, shownEntries);
}

/** Outgoing invoices still to be paid. */
export function selectReceivables(slot: OverviewSlot<'invoices'>): readonly Invoice[] {
  return selectUnpaid(slot, 'outgoing');
}

/** Incoming invoices still to be paid. */
export function selectPayables(slot: OverviewSlot<'payables'>): readonly Invoice[] {
  return selectUnpaid(slot, 'incoming');
}

const uncheckedStates: ReadonlySet<string> = new Set(['structured', 'manual']);

/** Incoming documents still to be checked. */
export function selectIntake(slot: OverviewSlot<'intake'>): readonly IntakeItem[] {
  return slot.items.filter((item) => uncheckedStates.has(item.state)).slice(0, shownEntries);
}

/** Dispatch jobs not yet delivered. */
export function selectOutbox(slot: OverviewSlot<'outbox'>): readonly OutboxEntry[] {
  return slot.items.filter((entry) => entry.state !== 'delivered').slice(0, shownEntries);
}

/**
 * What is still open of an invoice: gross less paid less credited, in cents,
 * only when all three are whole numbers; otherwise null.
 */
export function openAmountCents(
  invoice: Pick<Invoice, 'grossCents' | 'paidCents' | 'creditedCents'>,
): number | null {
  const { grossCents, paidCents, creditedCents } = invoice;
  if (![grossCents, paidCents, creditedCents].every((value) => Number.isInteger(value))) {
    return null;
  }
  return grossCents - paidCents - creditedCents;
}
