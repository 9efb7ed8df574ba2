import { describe, expect, it } from 'vitest';
import {
  isContactEnvelope,
  isOperationalContact,
  isOperationalWorkOrder,
  isWorkOrderEnvelope,
  maxVersion,
} from '../../../client/operations';
import { createSeededOperationsStore, operationsSeedIds } from './operations-seed';
import { fullWorkOrder } from './operations-views';

const store = createSeededOperationsStore();

describe('the seeded data set', () => {
  it('holds the hand-written records and 10,000 generated contacts, every one valid', () => {
    expect(store.size.contacts).toBe(Object.keys(operationsSeedIds.contacts).length + 10_000);
    for (const contact of store.contacts()) {
      if (!isOperationalContact(contact)) throw new Error(`invalid seed contact ${contact.id}`);
    }
    for (const order of store.workOrders()) {
      for (const canSee of [true, false]) {
        const view = fullWorkOrder(store, order, canSee);
        if (!isOperationalWorkOrder(view)) throw new Error(`invalid seed work order ${order.id}`);
        expect(isWorkOrderEnvelope({ workOrder: view })).toBe(true);
      }
    }
  });

  it('covers the shapes the contract allows', () => {
    const contacts = store.contacts();
    const c = operationsSeedIds.contacts;
    const parties = new Set(
      contacts.map((contact) =>
        contact.party.kind === 'company'
          ? 'company'
          : `person:${contact.party.givenName === null ? '-' : 'g'}${contact.party.familyName === null ? '-' : 'f'}`,
      ),
    );
    expect([...parties].sort()).toEqual(['company', 'person:-f', 'person:g-', 'person:gf']);
    expect(store.contact(c.trento)?.address).toEqual({
      street: null,
      postalCode: null,
      city: null,
      countryCode: 'IT',
    });
    expect(store.contact(c.kuehn)?.address).toBeNull();
    const careHome = store.contact(c.muehlbach);
    expect(careHome?.contactPersons).toHaveLength(20);
    expect(careHome?.notes).toHaveLength(4000);
    expect(careHome?.notes).toContain('\n');
    expect(isContactEnvelope({ contact: careHome })).toBe(true);
    expect(store.contact(c.schlosspark)?.version).toBe(maxVersion);
    expect(contacts.filter((contact) => contact.archived).length).toBeGreaterThan(2);
    const w = operationsSeedIds.workOrders;
    expect(store.workOrder(w.oezdemirService)?.contactPersonId).toBeNull();
    expect(store.workOrder(w.muehlbachTakenOver)?.takenOverAt).not.toBeNull();
    expect(new Set(store.workOrders().map((order) => order.kind))).toEqual(
      new Set(['installation', 'maintenance', 'service']),
    );
    const text = JSON.stringify(contacts.slice(0, 200));
    expect(text).toMatch(/[äöüÄÖÜ]/);
    expect(text).toContain('ß');
  });

  it('lists contacts by name and work orders newest first', () => {
    const names = store.contacts().map((contact) => store.contactSortKey(contact.id) ?? '');
    expect(names).toEqual([...names].sort());
    const stamps = store.workOrders().map((order) => order.updatedAt);
    expect(stamps).toEqual([...stamps].sort().reverse());
  });
});
