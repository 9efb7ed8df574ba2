// Valid operations bodies for tests: each a fresh object, so a test may
// change its copy. Texts carry umlauts and ß on purpose.
import type {
  ContactCreateRequest,
  ContactPage,
  ContactReplaceRequest,
  ContactWorkOrderPage,
  OperationalContact,
  OperationalContactSummary,
  OperationalWorkOrder,
  WorkOrderCreateRequest,
  WorkOrderListItem,
  WorkOrderPage,
  WorkOrderReplaceRequest,
  WorkOrderSummary,
} from '../operations-schemas';

export const ids = {
  contact: '1c0e6a52-8d1b-4f3a-9e27-5b6c7d8e9f01',
  otherContact: '2d1f7b63-9e2c-4a4b-8f38-6c7d8e9fa012',
  person: '3e2a8c74-af3d-4b5c-9a49-7d8e9fa0b123',
  otherPerson: '4f3b9d85-b04e-4c6d-8b5a-8e9fa0b1c234',
  workOrder: '5a4cae96-c15f-4d7e-9c6b-9fa0b1c2d345',
  otherWorkOrder: '6b5dbfa7-d260-4e8f-8d7c-a0b1c2d3e456',
} as const;

export const cursor = 'Q2Vyc29yLWZ1ZXItU2VpdGUtendlaS1kZXItTGlzdGU';
export const key = '7c6ec0b8-e371-4f90-9e8d-b1c2d3e4f567';
export const stamp = '2026-03-02T08:15:00.000Z';

export function contactPerson(overrides: object = {}) {
  return {
    id: ids.person,
    name: 'Jürgen Weiß',
    function: 'Hausmeister',
    email: 'j.weiss@hausverwaltung-sued.example',
    phone: '+49 89 123456-7',
    ...overrides,
  };
}

export function contact(overrides: object = {}): OperationalContact {
  return {
    id: ids.contact,
    version: 3,
    origin: 'entered',
    createdAt: '2025-11-20T09:30:00.000Z',
    updatedAt: stamp,
    displayName: 'Hausverwaltung Süd GmbH',
    party: { kind: 'company', companyName: 'Hausverwaltung Süd GmbH' },
    categories: ['customer'],
    email: 'info@hausverwaltung-sued.example',
    phone: '+49 89 123456-0',
    address: {
      street: 'Maximilianstraße 12',
      postalCode: '80539',
      city: 'München',
      countryCode: 'DE',
    },
    notes: 'Treppenlift im Haus 3,\nZugang über den Hof.',
    contactPersons: [contactPerson()],
    archived: false,
    ...overrides,
  } as OperationalContact;
}

export function contactSummary(overrides: object = {}): OperationalContactSummary {
  return {
    id: ids.contact,
    version: 3,
    displayName: 'Hausverwaltung Süd GmbH',
    partyKind: 'company',
    categories: ['customer'],
    email: null,
    phone: '+49 89 123456-0',
    city: 'München',
    archived: false,
    updatedAt: stamp,
    ...overrides,
  } as OperationalContactSummary;
}

export function workOrder(overrides: object = {}): OperationalWorkOrder {
  return {
    id: ids.workOrder,
    version: 1,
    origin: 'entered',
    createdAt: stamp,
    updatedAt: stamp,
    state: 'draft',
    number: null,
    kind: 'installation',
    title: 'Sitzlift Außentreppe Haus 3',
    description: 'Kurvenschiene, 14 Stufen.\nStromanschluss vorhanden.',
    siteAddress: {
      street: 'Maximilianstraße 12',
      postalCode: '80539',
      city: 'München',
      countryCode: 'DE',
    },
    archived: false,
    contact: {
      state: 'visible',
      id: ids.contact,
      displayName: 'Hausverwaltung Süd GmbH',
      archived: false,
    },
    contactPerson: { state: 'visible', id: ids.person, name: 'Jürgen Weiß' },
    ...overrides,
  } as OperationalWorkOrder;
}

export function workOrderSummary(overrides: object = {}): WorkOrderSummary {
  return {
    id: ids.workOrder,
    version: 1,
    kind: 'maintenance',
    title: 'Jahreswartung Plattformlift',
    state: 'draft',
    archived: false,
    updatedAt: stamp,
    ...overrides,
  } as WorkOrderSummary;
}

export function workOrderListItem(overrides: object = {}): WorkOrderListItem {
  return {
    ...workOrderSummary(),
    contact: { state: 'restricted' },
    ...overrides,
  } as WorkOrderListItem;
}

/** `count` items with distinct ids made by `item`. */
export function itemsOf<T>(count: number, item: (overrides: object) => T): T[] {
  return Array.from({ length: count }, (_, index) =>
    item({ id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}` }),
  );
}

export function contactPage(
  items = [contactSummary()],
  limit = 25,
  nextCursor: string | null = null,
): ContactPage {
  return { items, page: { limit, nextCursor } };
}

export function contactWorkOrderPage(
  items = [workOrderSummary()],
  limit = 25,
  nextCursor: string | null = null,
): ContactWorkOrderPage {
  return { items, page: { limit, nextCursor } };
}

export function workOrderPage(
  items = [workOrderListItem()],
  limit = 25,
  nextCursor: string | null = null,
): WorkOrderPage {
  return { items, page: { limit, nextCursor } };
}

export function contactCreate(overrides: object = {}): ContactCreateRequest {
  return {
    displayName: 'Familie Brückner',
    party: { kind: 'person', givenName: 'Käthe', familyName: 'Brückner' },
    categories: ['customer'],
    email: 'kaethe.brueckner@example.de',
    phone: null,
    address: { street: 'Lindenstraße 4', postalCode: '01069', city: 'Dresden', countryCode: 'DE' },
    notes: null,
    contactPersons: [
      { id: null, name: 'Sören Brückner', function: 'Sohn', email: null, phone: '0351 998877' },
    ],
    ...overrides,
  } as ContactCreateRequest;
}

export function contactReplace(overrides: object = {}, expectedVersion = 3): ContactReplaceRequest {
  return {
    expectedVersion,
    contact: {
      ...contactCreate(),
      contactPersons: [
        { id: ids.person, name: 'Sören Brückner', function: 'Sohn', email: null, phone: null },
        { id: null, name: 'Grete Brückner', function: null, email: null, phone: null },
      ],
      archived: false,
      ...overrides,
    },
  } as ContactReplaceRequest;
}

export function workOrderCreate(overrides: object = {}): WorkOrderCreateRequest {
  return {
    contactId: ids.contact,
    contactPersonId: ids.person,
    kind: 'service',
    title: 'Störung: Lift fährt nicht an',
    description: 'Fehlercode E12 laut Anruferin.',
    siteAddress: null,
    ...overrides,
  } as WorkOrderCreateRequest;
}

export function workOrderReplace(
  overrides: object = {},
  expectedVersion = 1,
): WorkOrderReplaceRequest {
  return {
    expectedVersion,
    workOrder: { ...workOrderCreate(), archived: false, ...overrides },
  } as WorkOrderReplaceRequest;
}
