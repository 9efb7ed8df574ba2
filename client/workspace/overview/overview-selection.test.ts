import { describe, expect, it } from 'vitest';
import {
  freshSlot,
  freshSlots,
  initialOverviewState,
  type OverviewSlot,
  type OverviewState,
} from './controller/overview-state';
import { isListAvailable, listTarget, mayJump, recordTarget } from './overview-jumps';
import {
  openAmountCents,
  selectIntake,
  selectOrders,
  selectOutbox,
  selectPayables,
  selectReceivables,
  selectUpcomingAppointments,
} from './overview-selection';
import {
  appointment,
  intakeItem,
  invoice,
  order,
  outboxEntry,
  uuid,
} from './test-support/overview-fixtures';

function ready<T>(items: readonly T[], loadedAt: string | null = '2026-03-10T09:00:00.000Z') {
  return { ...freshSlot, status: 'ready', items, loadedAt } as OverviewSlot<never>;
}

const ids = (records: readonly { readonly id: string }[]) => records.map((record) => record.id);

describe('overview selection', () => {
  it('shows the first 6 orders in list order', () => {
    const orders = Array.from({ length: 8 }, (_, n) => order(uuid(n + 1)));
    expect(ids(selectOrders(ready(orders)))).toEqual(ids(orders.slice(0, 6)));
  });

  describe('upcoming appointments', () => {
    const a = (n: number, start: string, end: string) => appointment(uuid(n), start, end);
    const orders = [
      order(uuid(100), {
        appointments: [
          // Ended before the orders arrived (09:00), though after the screen's time below.
          a(1, '2026-03-10T07:00:00.000Z', '2026-03-10T08:30:00.000Z'),
          a(4, '2026-03-11T08:00:00.000Z', '2026-03-11T10:00:00.000Z'),
        ],
      }),
      order(uuid(101), {
        appointments: [
          // Runs across the reference time: still upcoming.
          a(2, '2026-03-10T08:00:00.000Z', '2026-03-10T11:00:00.000Z'),
          // Starts together with the one of id 4: ordered by id.
          a(3, '2026-03-11T08:00:00.000Z', '2026-03-11T09:00:00.000Z'),
          // Ends exactly at the reference time: not after it.
          a(5, '2026-03-10T08:00:00.000Z', '2026-03-10T09:00:00.000Z'),
        ],
      }),
    ];

    it('keeps those ending after the moment the orders arrived, by start, ties by id', () => {
      const shown = selectUpcomingAppointments(ready(orders), '2026-03-10T06:00:00.000Z');
      expect(shown.map((entry) => entry.appointment.id)).toEqual([uuid(2), uuid(3), uuid(4)]);
      expect(shown[0]?.order.id).toBe(uuid(101));
    });

    it("falls back to the screen's time, and shows nothing for a time that does not parse", () => {
      const slot = ready(orders, null);
      const early = selectUpcomingAppointments(slot, '2026-03-10T06:00:00.000Z');
      expect(early.map((entry) => entry.appointment.id)).toEqual([
        uuid(1),
        uuid(2),
        uuid(5),
        uuid(3),
        uuid(4),
      ]);
      expect(selectUpcomingAppointments(slot, 'gestern')).toEqual([]);
      expect(
        selectUpcomingAppointments(ready(orders, 'kaputt'), '2026-03-10T06:00:00.000Z'),
      ).toEqual([]);
    });

    it('shows at most 5', () => {
      const many = order(uuid(200), {
        appointments: Array.from({ length: 7 }, (_, n) =>
          a(300 + n, `2026-04-0${n + 1}T08:00:00.000Z`, `2026-04-0${n + 1}T09:00:00.000Z`),
        ),
      });
      expect(selectUpcomingAppointments(ready([many]), '2026-03-01T00:00:00.000Z')).toHaveLength(5);
    });
  });

  it('filters invoices by kind and state, first 5 in list order', () => {
    const states = ['draft', 'issued', 'partially_paid', 'paid', 'cancelled'] as const;
    const invoices = [
      ...states.map((state, n) => invoice(uuid(n + 1), { state })),
      ...states.map((state, n) => invoice(uuid(n + 11), { state, kind: 'incoming' })),
      invoice(uuid(21), { state: 'issued', kind: 'credit_note' }),
      ...Array.from({ length: 5 }, (_, n) => invoice(uuid(n + 31))),
    ];
    expect(ids(selectReceivables(ready(invoices)))).toEqual([
      uuid(2),
      uuid(3),
      uuid(31),
      uuid(32),
      uuid(33),
    ]);
    expect(ids(selectPayables(ready(invoices)))).toEqual([uuid(12), uuid(13)]);
  });

  it('keeps intake documents still to be checked and outbox jobs not delivered', () => {
    const intake = (['accepted', 'structured', 'rejected', 'manual'] as const).map((state, n) =>
      intakeItem(uuid(n + 1), { state }),
    );
    expect(ids(selectIntake(ready(intake)))).toEqual([uuid(2), uuid(4)]);
    const outbox = (
      ['delivered', 'pending', 'sending', 'failed', 'dead', 'pending', 'pending'] as const
    ).map((state, n) => outboxEntry(uuid(n + 1), { state }));
    expect(ids(selectOutbox(ready(outbox)))).toEqual([uuid(2), uuid(3), uuid(4), uuid(5), uuid(6)]);
  });

  it.each([
    ['gross less paid less credited', 119000, 50000, 9000, 60000],
    ['an overpaid invoice', 1000, 1500, 0, -500],
    ['a member that is not a whole number', 119000, 0.5, 0, null],
    ['a member that is not finite', 119000, 0, Number.POSITIVE_INFINITY, null],
  ])('open amount: %s', (_name, grossCents, paidCents, creditedCents, expected) => {
    expect(openAmountCents({ grossCents, paidCents, creditedCents })).toBe(expected);
  });
});

describe('overview jumps', () => {
  const record = order(uuid(1));
  const bound: OverviewState = {
    ...initialOverviewState,
    lifecycle: 'open',
    activation: 2,
    context: 'ready',
    lists: { ...freshSlots, orders: ready([record]), intake: { ...freshSlot, status: 'failed' } },
  };

  const rows: [
    string,
    OverviewState,
    Parameters<typeof mayJump>[1],
    Parameters<typeof mayJump>[2],
    boolean,
  ][] = [
    ['a loaded record', bound, 'orders', recordTarget('orders', record.id), true],
    ['the whole list', bound, 'orders', listTarget('orders'), true],
    ['a record that is not loaded', bound, 'orders', recordTarget('orders', uuid(2)), false],
    ['another area', bound, 'orders', { area: 'finance', collection: 'orders' }, false],
    ['another collection', bound, 'orders', { area: 'orders', collection: 'invoices' }, false],
    ['a closed overview', { ...bound, lifecycle: 'closed' }, 'orders', listTarget('orders'), false],
    ['an unbound overview', { ...bound, activation: 0 }, 'orders', listTarget('orders'), false],
    [
      'a context still loading',
      { ...bound, context: 'loading' },
      'orders',
      listTarget('orders'),
      false,
    ],
    ['a list never asked for', bound, 'outbox', listTarget('outbox'), false],
    [
      'a forbidden list',
      { ...bound, lists: { ...bound.lists, outbox: { ...freshSlot, status: 'forbidden' } } },
      'outbox',
      listTarget('outbox'),
      false,
    ],
    ['a failed list as a whole', bound, 'intake', listTarget('intake'), true],
    ['a record of a failed list', bound, 'intake', recordTarget('intake', uuid(1)), false],
    [
      'payables open the finance area',
      { ...bound, lists: { ...bound.lists, payables: ready([]) } },
      'payables',
      { area: 'finance', collection: 'invoices' },
      true,
    ],
  ];

  it.each(rows)('%s: %s', (_name, state, list, target, allowed) => {
    expect(mayJump(state, list, target)).toBe(allowed);
  });

  it('enables the list button on the first two conditions only', () => {
    expect(isListAvailable(bound, 'intake')).toBe(true);
    expect(isListAvailable(bound, 'outbox')).toBe(false);
  });
});
