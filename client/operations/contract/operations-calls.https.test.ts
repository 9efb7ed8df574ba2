// The call set against the test ERP server over HTTPS: what goes on the
// wire (the server's request log), which answers are accepted (scripted
// answers break each echo), what is refused before sending, and how the
// server's refusals reach the caller.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  ErpApiContractError,
  ErpApiError,
  identifierMessage,
  keyHolderMessage,
  keyMessage,
  randomUuid,
} from '../../foundation/api';
import { operationsSeedIds } from '../../../e2e/server/operations';
import {
  secondUser,
  startOperationsFixture,
  type OperationsClient,
  type OperationsFixture,
} from '../../../e2e/server/operations/test-support/operations-fixture';
import { isOperationsArgumentError } from './operations-calls';
import { operationsMessages } from './operations-vocabulary';
import {
  contact,
  contactCreate,
  contactPage,
  contactWorkOrderPage,
  cursor,
  workOrder,
  workOrderCreate,
  workOrderPage,
} from './test-support/operations-fixtures';
import type {
  ContactListQuery,
  ContactReplaceRequest,
  OperationalContact,
  WorkOrderReplaceRequest,
} from './operations-schemas';

let fixture: OperationsFixture;
let client: OperationsClient;
const seed = operationsSeedIds;

beforeAll(async () => {
  fixture = await startOperationsFixture({ operations: { generatedContacts: 120 } });
  client = await fixture.signedIn();
  fixture.server.clearRequests();
});
afterAll(() => fixture.close());
afterEach(() => {
  fixture.server.clearFaults();
  fixture.server.clearRequests();
  expect(fixture.server.contractFaults()).toEqual([]);
});

const contactsPath = '/api/v1/operations/contacts';
const ordersPath = '/api/v1/operations/work-orders';
const query = (overrides: Partial<ContactListQuery> = {}): ContactListQuery => ({
  limit: 25,
  cursor: null,
  search: null,
  category: null,
  archived: 'false',
  ...overrides,
});
const key = () => ({ idempotencyKey: randomUuid() });
const logged = () => fixture.server.requests();

/** The replacement that keeps a stored contact as it is. */
function unchanged(stored: OperationalContact): ContactReplaceRequest {
  const { displayName, party, categories, email, phone, address, notes, contactPersons, archived } =
    stored;
  return {
    expectedVersion: stored.version,
    contact: {
      displayName,
      party,
      categories,
      email,
      phone,
      address,
      notes,
      contactPersons,
      archived,
    },
  };
}

async function failureOf(call: Promise<unknown>): Promise<ErpApiError> {
  const error: unknown = await call.then(
    () => null,
    (reason: unknown) => reason,
  );
  if (!(error instanceof ErpApiError))
    throw new Error(`expected an ErpApiError, got ${String(error)}`);
  return error;
}

const detailCodes = (error: ErpApiError) => error.details.map((detail) => detail.code);

describe('what the calls send', () => {
  it('reads with the token and Accept application/json, queries in canonical order', async () => {
    await client.getOperationsContext();
    await client.listOperationalContacts({
      archived: 'all',
      category: 'customer',
      search: 'Müller Aufzug',
      cursor: null,
      limit: 10,
    } as never);
    await client.getOperationalContact(seed.contacts.schaefer);
    await client.listContactWorkOrders(seed.contacts.muehlbach, {
      limit: 5,
      cursor: null,
      kind: 'maintenance',
      archived: 'all',
    });
    await client.listOperationalWorkOrders({
      limit: 25,
      cursor: null,
      search: null,
      contactId: seed.contacts.schaefer,
      kind: null,
      archived: 'false',
    });
    await client.getOperationalWorkOrder(seed.workOrders.schaeferInstallation);
    expect(logged().map((entry) => `${entry.method} ${entry.path}${entry.query}`)).toEqual([
      'GET /api/v1/operations/context',
      `GET ${contactsPath}?limit=10&search=M%C3%BCller%20Aufzug&category=customer&archived=all`,
      `GET ${contactsPath}/${seed.contacts.schaefer}`,
      `GET ${contactsPath}/${seed.contacts.muehlbach}/work-orders?limit=5&kind=maintenance&archived=all`,
      `GET ${ordersPath}?limit=25&contactId=${seed.contacts.schaefer}&archived=false`,
      `GET ${ordersPath}/${seed.workOrders.schaeferInstallation}`,
    ]);
    for (const entry of logged()) {
      expect(entry.headers.accept).toBe('application/json');
      expect(entry.headers.authorization).toBe(`Bearer ${client.accessToken ?? ''}`);
      expect(entry.headers['idempotency-key']).toBeUndefined();
      expect(entry.body).toBe('');
    }
  });

  it('writes the body in wire order with the key, whatever order the caller used', async () => {
    const reversed = <T extends object>(value: T): T =>
      Object.fromEntries(Object.entries(value).reverse()) as T;
    const createKey = key();
    const created = await client.createOperationalContact(reversed(contactCreate()), createKey);
    const stored = created.contact;
    const replacement = unchanged(stored);
    const replaceKey = key();
    await client.replaceOperationalContact(
      stored.id,
      reversed({ contact: reversed(replacement.contact), expectedVersion: stored.version }),
      replaceKey,
    );
    const [post, put] = logged();
    expect(post?.method).toBe('POST');
    expect(post?.body).toBe(JSON.stringify(contactCreate()));
    expect(post?.headers['idempotency-key']).toBe(createKey.idempotencyKey);
    expect(post?.headers['content-type']).toBe('application/json');
    expect(put?.path).toBe(`${contactsPath}/${stored.id}`);
    expect(put?.body).toBe(JSON.stringify(replacement));
    expect(put?.headers['idempotency-key']).toBe(replaceKey.idempotencyKey);
  });
});

describe('echoes broken by a scripted answer', () => {
  const violated = 'ERP API response violated the expected contract.';
  const cases: [
    string,
    { path: string | RegExp; status?: number; body: unknown; location?: string },
    () => Promise<unknown>,
    string,
  ][] = [
    [
      'limit 50 for 25',
      { path: contactsPath, body: contactPage([], 50) },
      () => client.listOperationalContacts(query()),
      violated,
    ],
    [
      'limit 50 for 25 on a contact’s work orders',
      { path: /\/work-orders$/, body: contactWorkOrderPage([], 50) },
      () =>
        client.listContactWorkOrders(seed.contacts.schaefer, {
          limit: 25,
          cursor: null,
          kind: null,
          archived: 'all',
        }),
      violated,
    ],
    [
      'limit 50 for 25 on work orders',
      { path: ordersPath, body: workOrderPage([], 50) },
      () =>
        client.listOperationalWorkOrders({
          limit: 25,
          cursor: null,
          search: null,
          contactId: null,
          kind: null,
          archived: 'false',
        }),
      violated,
    ],
    [
      'another contact',
      { path: `${contactsPath}/${seed.contacts.schaefer}`, body: { contact: contact() } },
      () => client.getOperationalContact(seed.contacts.schaefer),
      violated,
    ],
    [
      'another work order',
      {
        path: `${ordersPath}/${seed.workOrders.oezdemirService}`,
        body: { workOrder: workOrder() },
      },
      () => client.getOperationalWorkOrder(seed.workOrders.oezdemirService),
      violated,
    ],
    [
      'a Location naming another id',
      {
        path: contactsPath,
        status: 201,
        body: { contact: contact() },
        location: `${contactsPath}/${seed.contacts.kuehn}`,
      },
      () => client.createOperationalContact(contactCreate(), key()),
      violated,
    ],
    [
      'an absolute Location',
      {
        path: ordersPath,
        status: 201,
        body: { workOrder: workOrder() },
        location: `https://erp.example${ordersPath}/${workOrder().id}`,
      },
      () => client.createOperationalWorkOrder(workOrderCreate(), key()),
      violated,
    ],
    [
      '200 for 201',
      {
        path: contactsPath,
        status: 200,
        body: { contact: contact() },
        location: `${contactsPath}/${contact().id}`,
      },
      () => client.createOperationalContact(contactCreate(), key()),
      'ERP API returned unexpected success status 200; expected 201.',
    ],
  ];
  it.each(cases)('%s is a contract error', async (_name, answer, call, message) => {
    fixture.server.script({
      path: answer.path,
      status: answer.status ?? 200,
      body: JSON.stringify(answer.body),
      ...(answer.location === undefined ? {} : { headers: { location: answer.location } }),
    });
    const failure = call();
    await expect(failure).rejects.toBeInstanceOf(ErpApiContractError);
    await expect(failure).rejects.toThrow(message);
  });

  it('takes a create answer whose body and Location agree', async () => {
    const created = contact({ id: '9d8c7b6a-5f4e-4d3c-8b2a-190817161514' });
    fixture.server.script({
      path: contactsPath,
      status: 201,
      body: JSON.stringify({ contact: created }),
      headers: { location: `${contactsPath}/${created.id}` },
    });
    await expect(client.createOperationalContact(contactCreate(), key())).resolves.toEqual({
      contact: created,
    });
  });
});

describe('bad arguments', () => {
  const upper = seed.contacts.schaefer.toUpperCase();
  const replaceOrder: WorkOrderReplaceRequest = {
    expectedVersion: 1,
    workOrder: { ...workOrderCreate(), archived: false },
  };
  const cases: [string, () => unknown, string][] = [
    ['an upper-case id', () => client.getOperationalContact(upper), identifierMessage],
    [
      'an id with a path',
      () => client.getOperationalWorkOrder(`${seed.contacts.schaefer}/..`),
      identifierMessage,
    ],
    [
      'a contact id of a list',
      () =>
        client.listContactWorkOrders('x', { limit: 1, cursor: null, kind: null, archived: 'all' }),
      identifierMessage,
    ],
    [
      'a replacement id',
      () => client.replaceOperationalWorkOrder(upper, replaceOrder, key()),
      identifierMessage,
    ],
    [
      'an upper-case key',
      () =>
        client.createOperationalContact(contactCreate(), {
          idempotencyKey: randomUuid().toUpperCase(),
        }),
      keyHolderMessage,
    ],
    [
      'no key holder',
      () => client.createOperationalWorkOrder(workOrderCreate(), undefined as never),
      keyHolderMessage,
    ],
    [
      'a key behind a getter',
      () =>
        client.createOperationalContact(
          contactCreate(),
          Object.defineProperty({}, 'idempotencyKey', {
            get: randomUuid,
            enumerable: true,
          }) as never,
        ),
      keyHolderMessage,
    ],
    [
      'an inherited key',
      () => client.createOperationalContact(contactCreate(), Object.create(key()) as never),
      keyHolderMessage,
    ],
    [
      'a key of version 0',
      () =>
        client.replaceOperationalWorkOrder(seed.workOrders.grossmannService, replaceOrder, {
          idempotencyKey: '00000000-0000-0000-0000-000000000000',
        }),
      keyMessage,
    ],
    [
      'a contact body',
      () => client.createOperationalContact(contactCreate({ categories: [] }), key()),
      operationsMessages.contactCreate,
    ],
    [
      'a replacement body',
      () =>
        client.replaceOperationalContact(seed.contacts.schaefer, contactCreate() as never, key()),
      operationsMessages.contactReplace,
    ],
    [
      'a work-order body',
      () => client.createOperationalWorkOrder(workOrderCreate({ title: ' ' }), key()),
      operationsMessages.workOrderCreate,
    ],
    [
      'a work-order replacement body',
      () =>
        client.replaceOperationalWorkOrder(
          seed.workOrders.grossmannService,
          workOrderCreate() as never,
          key(),
        ),
      operationsMessages.workOrderReplace,
    ],
    [
      'a search of spaces',
      () => client.listOperationalContacts(query({ search: '   ' })),
      operationsMessages.listQuery,
    ],
    [
      'a query of another list',
      () => client.listContactWorkOrders(seed.contacts.schaefer, query() as never),
      operationsMessages.listQuery,
    ],
  ];
  it.each(cases)('%s fails at once and sends nothing', async (_name, call, message) => {
    let thrown: unknown = null;
    try {
      call();
    } catch (error) {
      thrown = error;
    }
    expect(thrown).toEqual(new TypeError(message));
    expect(isOperationsArgumentError(thrown)).toBe(true);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(logged()).toEqual([]);
  });
});

describe('writes', () => {
  it('makes one record of a create and its replay, with the same Location', async () => {
    const options = key();
    const before = fixture.server.operations.store.size.contacts;
    const first = await client.createOperationalContact(contactCreate(), options);
    const again = await client.createOperationalContact(contactCreate(), options);
    expect(again).toEqual(first);
    expect(fixture.server.operations.store.size.contacts).toBe(before + 1);
    const locations = logged().map((entry) => entry.path);
    expect(locations).toEqual([contactsPath, contactsPath]);
    expect(first.contact).toMatchObject({ version: 1, origin: 'entered', archived: false });
    expect(first.contact.contactPersons[0]?.id).toMatch(/^[0-9a-f-]{36}$/);
  });

  it('keeps keys per user: another user’s write under the same key is a write of its own', async () => {
    const options = key();
    const request = workOrderCreate({ contactId: seed.contacts.grossmann, contactPersonId: null });
    const mine = await client.createOperationalWorkOrder(request, options);
    fixture.server.operations.setPermissions(secondUser.email, [
      'contacts.read',
      'workOrders.read',
      'workOrders.write',
    ]);
    try {
      const monteur = await fixture.signedIn(secondUser);
      const theirs = await monteur.createOperationalWorkOrder(request, options);
      expect(theirs.workOrder.id).not.toBe(mine.workOrder.id);
    } finally {
      fixture.server.operations.setPermissions(secondUser.email, ['workOrders.read']);
    }
  });

  it('refuses the same key with another body and stores nothing', async () => {
    const options = key();
    await client.createOperationalContact(contactCreate(), options);
    const revision = fixture.server.operations.store.revision('contacts');
    const error = await failureOf(
      client.createOperationalContact(
        contactCreate({ displayName: 'Familie Brückner-Hahn' }),
        options,
      ),
    );
    expect(error).toMatchObject({ status: 409, code: 'IDEMPOTENCY_CONFLICT' });
    expect(fixture.server.operations.store.revision('contacts')).toBe(revision);
  });

  it('replaces a whole contact: version + 1, server time, new person ids, left-out persons gone', async () => {
    const stored = (
      await client.createOperationalContact(
        contactCreate({
          contactPersons: [
            { id: null, name: 'Erste Person', function: null, email: null, phone: null },
            { id: null, name: 'Zweite Person', function: null, email: null, phone: null },
          ],
        }),
        key(),
      )
    ).contact;
    fixture.server.clock.advance(60_000);
    const [first] = stored.contactPersons;
    const request = unchanged(stored);
    const replaced = await client.replaceOperationalContact(
      stored.id,
      {
        ...request,
        contact: {
          ...request.contact,
          contactPersons: [
            { id: null, name: 'Neue Person', function: 'Enkelin', email: null, phone: null },
            ...(first === undefined ? [] : [first]),
          ],
        },
      },
      key(),
    );
    expect(replaced.contact.version).toBe(stored.version + 1);
    expect(Date.parse(replaced.contact.updatedAt)).toBeGreaterThanOrEqual(
      Date.parse(stored.updatedAt) + 60_000,
    );
    expect(replaced.contact.createdAt).toBe(stored.createdAt);
    expect(replaced.contact.contactPersons.map((person) => person.name)).toEqual([
      'Neue Person',
      'Erste Person',
    ]);
    expect(replaced.contact.contactPersons[1]?.id).toBe(first?.id);
  });

  it('answers a stale version with a conflict and the limit with VERSION_LIMIT', async () => {
    const stored = (await client.getOperationalContact(seed.contacts.grossmann)).contact;
    fixture.server.operations.replaceContactAsOtherUser(stored.id);
    const conflict = await failureOf(
      client.replaceOperationalContact(stored.id, unchanged(stored), key()),
    );
    expect(conflict).toMatchObject({ status: 409, code: 'VERSION_CONFLICT' });
    expect(detailCodes(conflict)).not.toContain('VERSION_LIMIT');
    const atLimit = (await client.getOperationalContact(seed.contacts.schlosspark)).contact;
    expect(atLimit.version).toBe(2147483647);
    const limit = await failureOf(
      client.replaceOperationalContact(atLimit.id, unchanged(atLimit), key()),
    );
    expect(limit).toMatchObject({ status: 409, code: 'VERSION_CONFLICT' });
    expect(detailCodes(limit)).toEqual(['VERSION_LIMIT']);
  });

  it('names each refused reference with its detail code', async () => {
    const c = seed.contacts;
    const p = seed.persons;
    const w = seed.workOrders;
    const careHome = (await client.getOperationalContact(c.muehlbach)).contact;
    const withoutHaustechnik = unchanged(careHome);
    const cases: [string, () => Promise<unknown>, string][] = [
      [
        'an unknown contact',
        () =>
          client.createOperationalWorkOrder(
            workOrderCreate({
              contactId: '0badc0de-0000-4000-8000-000000000000',
              contactPersonId: null,
            }),
            key(),
          ),
        'REFERENCE_NOT_FOUND',
      ],
      [
        'an unknown person',
        () =>
          client.createOperationalWorkOrder(
            workOrderCreate({
              contactId: c.schaefer,
              contactPersonId: '0badc0de-0000-4000-8000-000000000001',
            }),
            key(),
          ),
        'REFERENCE_NOT_FOUND',
      ],
      [
        'an archived contact',
        () =>
          client.createOperationalWorkOrder(
            workOrderCreate({ contactId: c.jaeger, contactPersonId: null }),
            key(),
          ),
        'REFERENCE_ARCHIVED',
      ],
      [
        'a person of another contact',
        () =>
          client.createOperationalWorkOrder(
            workOrderCreate({ contactId: c.schaefer, contactPersonId: p.weissenburgerHausmeister }),
            key(),
          ),
        'CONTACT_PERSON_MISMATCH',
      ],
      [
        'a removed person still in use',
        () =>
          client.replaceOperationalContact(
            c.muehlbach,
            {
              ...withoutHaustechnik,
              contact: {
                ...withoutHaustechnik.contact,
                contactPersons: careHome.contactPersons.filter(
                  (person) => person.id !== p.muehlbachHaustechnik,
                ),
              },
            },
            key(),
          ),
        'REFERENCE_IN_USE',
      ],
      [
        'a stored person of another contact',
        () =>
          client.replaceOperationalContact(
            c.muehlbach,
            {
              ...withoutHaustechnik,
              contact: {
                ...withoutHaustechnik.contact,
                contactPersons: [
                  ...careHome.contactPersons.slice(0, 19),
                  {
                    id: p.thomasSchaefer,
                    name: 'Thomas Schäfer',
                    function: null,
                    email: null,
                    phone: null,
                  },
                ],
              },
            },
            key(),
          ),
        'REFERENCE_NOT_FOUND',
      ],
      [
        'an active draft of an archived contact',
        () =>
          client.replaceOperationalWorkOrder(
            w.jaegerDiscarded,
            {
              expectedVersion: 2,
              workOrder: {
                ...workOrderCreate({ contactId: c.jaeger, contactPersonId: p.jaegerTochter }),
                archived: false,
              },
            },
            key(),
          ),
        'REFERENCE_ARCHIVED',
      ],
      [
        'a draft taken over into the ERP',
        () =>
          client.replaceOperationalWorkOrder(
            w.muehlbachTakenOver,
            {
              expectedVersion: 1,
              workOrder: {
                ...workOrderCreate({ contactId: c.muehlbach, contactPersonId: null }),
                archived: false,
              },
            },
            key(),
          ),
        'STATE_CONFLICT',
      ],
    ];
    const revisions = () => [
      fixture.server.operations.store.revision('contacts'),
      fixture.server.operations.store.revision('workOrders'),
    ];
    const before = revisions();
    for (const [name, call, code] of cases) {
      const error = await failureOf(call());
      expect({ name, status: error.status, codes: detailCodes(error) }).toEqual({
        name,
        status: 400,
        codes: [code],
      });
    }
    expect(revisions()).toEqual(before);
    // Archiving the draft of an archived contact is allowed.
    const archivedDraft = await client.replaceOperationalWorkOrder(
      w.jaegerDiscarded,
      {
        expectedVersion: 2,
        workOrder: {
          ...workOrderCreate({ contactId: c.jaeger, contactPersonId: p.jaegerTochter }),
          archived: true,
        },
      },
      key(),
    );
    expect(archivedDraft.workOrder).toMatchObject({ version: 3, archived: true });
  });
});

describe('reads', () => {
  it('answers a missing record with 404 and a code other than ROUTE_NOT_FOUND', async () => {
    const missing = '0badc0de-0000-4000-8000-00000000abcd';
    for (const call of [
      () => client.getOperationalContact(missing),
      () => client.getOperationalWorkOrder(missing),
      () =>
        client.listContactWorkOrders(missing, {
          limit: 5,
          cursor: null,
          kind: null,
          archived: 'all',
        }),
    ]) {
      const error = await failureOf(call());
      expect(error.status).toBe(404);
      expect(error.code).not.toBe('ROUTE_NOT_FOUND');
    }
  });

  it('answers 404 on the context while the module is off', async () => {
    fixture.server.operations.setModuleActive(false);
    try {
      const error = await failureOf(client.getOperationsContext());
      expect(error.status).toBe(404);
    } finally {
      fixture.server.operations.setModuleActive(true);
    }
    await expect(client.getOperationsContext()).resolves.toEqual({
      permissions: ['contacts.read', 'contacts.write', 'workOrders.read', 'workOrders.write'],
    });
  });

  it('answers 403 per missing permission and hides contacts without contacts.read', async () => {
    const monteur = await fixture.signedIn(secondUser);
    await expect(monteur.getOperationsContext()).resolves.toEqual({
      permissions: ['workOrders.read'],
    });
    const forbidden = await failureOf(monteur.listOperationalContacts(query()));
    expect(forbidden).toMatchObject({ status: 403, code: 'FORBIDDEN' });
    const write = await failureOf(
      monteur.createOperationalWorkOrder(
        workOrderCreate({ contactId: seed.contacts.schaefer, contactPersonId: null }),
        key(),
      ),
    );
    expect(write.details.map((detail) => detail.message)).toEqual([
      'Permission contacts.read is required.',
      'Permission workOrders.write is required.',
    ]);
    const order = await monteur.getOperationalWorkOrder(seed.workOrders.schaeferInstallation);
    expect(order.workOrder.contact).toEqual({ state: 'restricted' });
    expect(order.workOrder.contactPerson).toEqual({ state: 'restricted' });
    const withoutPerson = await monteur.getOperationalWorkOrder(seed.workOrders.oezdemirService);
    expect(withoutPerson.workOrder.contactPerson).toBeNull();
    const page = await monteur.listOperationalWorkOrders({
      limit: 50,
      cursor: null,
      search: null,
      contactId: null,
      kind: null,
      archived: 'all',
    });
    expect(page.items.every((item) => item.contact.state === 'restricted')).toBe(true);
  });

  it('refuses a stale cursor and a forged or foreign one', async () => {
    const first = await client.listOperationalContacts(query({ limit: 5 }));
    const next = first.page.nextCursor ?? '';
    expect(next).toHaveLength(43);
    await expect(
      client.listOperationalContacts(query({ limit: 5, cursor: next })),
    ).resolves.toBeTruthy();
    const forged = `${next.slice(0, 20)}${next.charAt(20) === 'A' ? 'B' : 'A'}${next.slice(21)}`;
    const cases: [string, () => Promise<unknown>, string][] = [
      [
        'forged',
        () => client.listOperationalContacts(query({ limit: 5, cursor: forged })),
        'CURSOR_INVALID',
      ],
      [
        'made up',
        () => client.listOperationalContacts(query({ limit: 5, cursor })),
        'CURSOR_INVALID',
      ],
      [
        'of another query',
        () => client.listOperationalContacts(query({ limit: 5, cursor: next, archived: 'all' })),
        'CURSOR_INVALID',
      ],
      [
        'of another list',
        () =>
          client.listOperationalWorkOrders({
            limit: 5,
            cursor: next,
            search: null,
            contactId: null,
            kind: null,
            archived: 'false',
          }),
        'CURSOR_INVALID',
      ],
    ];
    const monteur = await fixture.signedIn(secondUser);
    const orders = await monteur.listOperationalWorkOrders({
      limit: 2,
      cursor: null,
      search: null,
      contactId: null,
      kind: null,
      archived: 'all',
    });
    cases.push([
      'of another user',
      () =>
        client.listOperationalWorkOrders({
          limit: 2,
          cursor: orders.page.nextCursor,
          search: null,
          contactId: null,
          kind: null,
          archived: 'all',
        }),
      'CURSOR_INVALID',
    ]);
    for (const [name, call, code] of cases) {
      const error = await failureOf(call());
      expect({ name, status: error.status, codes: detailCodes(error) }).toEqual({
        name,
        status: 400,
        codes: [code],
      });
    }
    fixture.server.operations.insertContact();
    const stale = await failureOf(
      client.listOperationalContacts(query({ limit: 5, cursor: next })),
    );
    expect(stale).toMatchObject({ status: 400, code: 'VALIDATION_FAILED' });
    expect(detailCodes(stale)).toEqual(['CURSOR_STALE']);
  });

  it('lets a scripted unknown outcome store the write, so that the resend replays it', async () => {
    fixture.server.operations.answerNextWritesOutcomeUnknown();
    const options = key();
    const before = fixture.server.operations.store.size.workOrders;
    const request = workOrderCreate({
      contactId: seed.contacts.schaefer,
      contactPersonId: seed.persons.thomasSchaefer,
    });
    const unknown = await failureOf(client.createOperationalWorkOrder(request, options));
    expect(unknown).toMatchObject({ status: 503 });
    expect(detailCodes(unknown)).toEqual(['OUTCOME_UNKNOWN']);
    const resent = await client.createOperationalWorkOrder(request, options);
    expect(fixture.server.operations.store.size.workOrders).toBe(before + 1);
    expect(fixture.server.operations.store.workOrder(resent.workOrder.id)).toBeDefined();
  });
});
