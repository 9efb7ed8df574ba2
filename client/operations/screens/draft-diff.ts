// What saving a rebased draft would overwrite: the fields where the draft
// and the record's current server state differ, in form order. Values are
// compared as the write would send them (empty text as null, hidden party
// names left out); contact persons are matched by id, and their order is
// compared among the persons both hold.
import {
  contactCategories,
  type ContactPerson,
  type OperationalContact,
  type OperationalWorkOrder,
} from '../contract';
import {
  contactBodyOf,
  contactDraftOf,
  workOrderBodyOf,
  workOrderDraftOf,
} from '../controller/operations-drafts';
import type { ContactDraftValue, WorkOrderDraftValue } from '../controller/operations-state';
import {
  categoryLabels,
  joinedOrMissing,
  kindLabels,
  partyKindLabels,
  texts,
  valueOrMissing,
} from './operations-texts';

export interface DiffRow {
  /** A stable key: the field name, or `person-` and the person's id. */
  readonly key: string;
  readonly label: string;
  readonly draft: string;
  readonly current: string;
  readonly multiline?: boolean;
}

const yesNo = (value: boolean): string => (value ? 'Ja' : 'Nein');

interface PersonValue {
  readonly id: string | null;
  readonly name: string;
  readonly function: string | null;
  readonly email: string | null;
  readonly phone: string | null;
}

const personLine = (person: PersonValue): string =>
  joinedOrMissing([person.name, person.function, person.email, person.phone]);

function samePerson(a: PersonValue, b: PersonValue): boolean {
  return (
    a.name === b.name && a.function === b.function && a.email === b.email && a.phone === b.phone
  );
}

function personRows(draft: readonly PersonValue[], current: readonly PersonValue[]): DiffRow[] {
  const rows: DiffRow[] = [];
  const draftById = new Map(draft.filter((p) => p.id !== null).map((p) => [p.id, p]));
  const currentById = new Map(current.map((p) => [p.id, p]));
  for (const stored of current) {
    const mine = draftById.get(stored.id);
    if (mine === undefined) {
      rows.push({
        key: `person-${String(stored.id)}`,
        label: `${texts.persons} ${stored.name}`,
        draft: texts.missing,
        current: personLine(stored),
      });
    } else if (!samePerson(mine, stored)) {
      rows.push({
        key: `person-${String(stored.id)}`,
        label: `${texts.persons} ${stored.name}`,
        draft: personLine(mine),
        current: personLine(stored),
      });
    }
  }
  for (const [index, mine] of draft.entries()) {
    if (mine.id !== null && currentById.has(mine.id)) continue;
    rows.push({
      key: mine.id === null ? `person-new-${index}` : `person-${mine.id}`,
      label: `${texts.persons} ${mine.id === null ? '(neu)' : mine.name}`,
      draft: personLine(mine),
      current: texts.missing,
    });
  }
  const common = (
    persons: readonly PersonValue[],
    other: ReadonlyMap<string | null, PersonValue>,
  ) => persons.filter((p) => p.id !== null && other.has(p.id));
  const draftOrder = common(draft, currentById);
  const currentOrder = common(current, draftById);
  if (draftOrder.map((p) => p.id).join() !== currentOrder.map((p) => p.id).join()) {
    rows.push({
      key: 'person-order',
      label: 'Reihenfolge der Ansprechpartner',
      draft: draftOrder.map((p) => p.name).join(', '),
      current: currentOrder.map((p) => p.name).join(', '),
    });
  }
  return rows;
}

function row(
  key: string,
  label: string,
  draft: string,
  current: string,
  multiline = false,
): DiffRow[] {
  return draft === current ? [] : [{ key, label, draft, current, multiline }];
}

const text = (value: string | null) => valueOrMissing(value);

export function contactDiff(value: ContactDraftValue, current: OperationalContact): DiffRow[] {
  const mine = contactBodyOf(value);
  const theirs = contactBodyOf(contactDraftOf(current));
  const party = (body: typeof mine, member: 'companyName' | 'givenName' | 'familyName') => {
    const record: Readonly<Record<string, unknown>> = body.party;
    const part = record[member];
    return typeof part === 'string' ? part : null;
  };
  const categories = (body: typeof mine) =>
    contactCategories
      .filter((category) => body.categories.includes(category))
      .map((category) => categoryLabels[category])
      .join(', ');
  const address = (body: typeof mine, member: 'street' | 'postalCode' | 'city' | 'countryCode') =>
    body.address === null ? null : body.address[member];
  return [
    ...row('displayName', 'Anzeigename', mine.displayName, theirs.displayName),
    ...row(
      'partyKind',
      'Art',
      partyKindLabels[mine.party.kind],
      partyKindLabels[theirs.party.kind],
    ),
    ...row(
      'companyName',
      'Firma',
      text(party(mine, 'companyName')),
      text(party(theirs, 'companyName')),
    ),
    ...row(
      'givenName',
      'Vorname',
      text(party(mine, 'givenName')),
      text(party(theirs, 'givenName')),
    ),
    ...row(
      'familyName',
      'Nachname',
      text(party(mine, 'familyName')),
      text(party(theirs, 'familyName')),
    ),
    ...row('categories', 'Kategorien', categories(mine), categories(theirs)),
    ...row('email', 'E-Mail', text(mine.email), text(theirs.email)),
    ...row('phone', 'Telefon', text(mine.phone), text(theirs.phone)),
    ...row('street', 'Straße', text(address(mine, 'street')), text(address(theirs, 'street'))),
    ...row(
      'postalCode',
      'PLZ',
      text(address(mine, 'postalCode')),
      text(address(theirs, 'postalCode')),
    ),
    ...row('city', 'Ort', text(address(mine, 'city')), text(address(theirs, 'city'))),
    ...row(
      'countryCode',
      'Land (2 Buchstaben)',
      text(address(mine, 'countryCode')),
      text(address(theirs, 'countryCode')),
    ),
    ...row('notes', 'Notizen', text(mine.notes), text(theirs.notes), true),
    ...personRows(mine.contactPersons, theirs.contactPersons),
    ...row('archived', texts.archived, yesNo(value.archived), yesNo(current.archived)),
  ];
}

/**
 * `draftContact` is the draft's contact when loaded: it names the draft's
 * contact and chosen person.
 */
export function workOrderDiff(
  value: WorkOrderDraftValue,
  current: OperationalWorkOrder,
  draftContact: OperationalContact | null,
): DiffRow[] {
  const persons: readonly ContactPerson[] | null = draftContact?.contactPersons ?? null;
  const mine = workOrderBodyOf(value);
  const theirs = workOrderBodyOf(workOrderDraftOf(current));
  const personName = (id: string | null): string => {
    if (id === null) return texts.missing;
    const visible = current.contactPerson?.state === 'visible' ? current.contactPerson : null;
    const known =
      persons?.find((person) => person.id === id) ?? (visible?.id === id ? visible : undefined);
    return known === undefined ? texts.restricted : known.name;
  };
  const currentPerson =
    current.contactPerson === null
      ? texts.missing
      : current.contactPerson.state === 'visible'
        ? current.contactPerson.name
        : texts.restricted;
  const samePerson =
    mine.contactPersonId === theirs.contactPersonId &&
    current.contactPerson?.state !== 'restricted';
  const address = (body: typeof mine, member: 'street' | 'postalCode' | 'city' | 'countryCode') =>
    body.siteAddress === null ? null : body.siteAddress[member];
  const contactMoved = current.contact.state === 'visible' && current.contact.id !== mine.contactId;
  const draftContactName =
    draftContact !== null && draftContact.id === mine.contactId
      ? draftContact.displayName
      : texts.restricted;
  return [
    ...(contactMoved && current.contact.state === 'visible'
      ? [
          {
            key: 'contactId',
            label: 'Kontakt',
            draft: draftContactName,
            current: current.contact.displayName,
          },
        ]
      : []),
    ...row('kind', 'Art', kindLabels[mine.kind], kindLabels[theirs.kind]),
    ...(samePerson
      ? []
      : [
          {
            key: 'contactPersonId',
            label: 'Ansprechpartner',
            draft: personName(mine.contactPersonId),
            current: currentPerson,
          },
        ]),
    ...row('title', 'Titel', mine.title, theirs.title),
    ...row('description', 'Beschreibung', text(mine.description), text(theirs.description), true),
    ...row('street', 'Straße', text(address(mine, 'street')), text(address(theirs, 'street'))),
    ...row(
      'postalCode',
      'PLZ',
      text(address(mine, 'postalCode')),
      text(address(theirs, 'postalCode')),
    ),
    ...row('city', 'Ort', text(address(mine, 'city')), text(address(theirs, 'city'))),
    ...row(
      'countryCode',
      'Land (2 Buchstaben)',
      text(address(mine, 'countryCode')),
      text(address(theirs, 'countryCode')),
    ),
    ...row('archived', texts.archived, yesNo(value.archived), yesNo(current.archived)),
  ];
}
