// An open contact: its facts, its contact persons and its work orders with
// their own filters and pager.
import { useId, useState, type FormEvent } from 'react';
import { archivedFilters, workOrderKinds, type OperationalContact } from '../contract';
import type { OperationsController } from '../controller/operations-controller';
import {
  contactsWritable,
  isAreaReadable,
  workOrdersWritable,
  type ListState,
  type OperationsState,
  type RecordOrderFilters,
} from '../controller/operations-state';
import type { WorkOrderSummary } from '../contract';
import { FactList, type Fact } from './fact-list';
import { chosen, contactOrdersArchived } from './filter-values';
import { ChoiceFilter } from './filter-fields';
import { ListBody } from './list-body';
import {
  addressLine,
  archivedFilterLabels,
  categoryLabels,
  joinedOrMissing,
  kindLabels,
  partyKindLabels,
  texts,
  valueOrMissing,
} from './operations-texts';
import { Pager } from './pager';
import { RecordHead, standing } from './record-head';

function contactFacts(contact: OperationalContact): Fact[] {
  const { party } = contact;
  const facts: Fact[] = [{ term: 'Art', value: partyKindLabels[party.kind] }];
  if (party.kind === 'company') facts.push({ term: 'Firma', value: party.companyName });
  else {
    const name = [party.givenName, party.familyName].filter((part) => part !== null).join(' ');
    facts.push({ term: 'Name', value: name });
  }
  facts.push(
    {
      term: 'Kategorien',
      value: contact.categories.map((category) => categoryLabels[category]).join(', '),
    },
    { term: 'E-Mail', value: valueOrMissing(contact.email) },
    { term: 'Telefon', value: valueOrMissing(contact.phone) },
    { term: 'Adresse', value: addressLine(contact.address) },
    { term: 'Notizen', value: valueOrMissing(contact.notes), multiline: true },
    { term: 'Stand', value: standing(contact.version, contact.archived) },
  );
  return facts;
}

function ContactPersons({ contact }: { readonly contact: OperationalContact }) {
  if (contact.contactPersons.length === 0) return <p className="op-idle">{texts.noPersons}</p>;
  return (
    <ul className="op-list" data-op-list="contact-persons">
      {contact.contactPersons.map((person) => (
        <li key={person.id} className="op-row op-row-static" data-op-person={person.id}>
          <span className="op-row-title">{person.name}</span>
          <span className="op-row-meta">
            {joinedOrMissing([person.function, person.email, person.phone])}
          </span>
        </li>
      ))}
    </ul>
  );
}

function ContactOrderFilterForm({
  operations,
  applied,
}: {
  readonly operations: OperationsController;
  readonly applied: RecordOrderFilters;
}) {
  const [kind, setKind] = useState<string>(applied.kind ?? '');
  const [archived, setArchived] = useState<string>(applied.archived);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    operations.applyContactOrderFilters({
      kind: chosen(kind, workOrderKinds),
      archived: contactOrdersArchived(archived),
    });
  };
  return (
    <form className="op-filters" data-op-filters="contact-orders" onSubmit={submit}>
      <ChoiceFilter
        id="op-contact-order-kind"
        field="contact-order-kind"
        label={texts.kind}
        value={kind}
        onChange={setKind}
        values={workOrderKinds}
        labels={kindLabels}
        anyLabel={texts.all}
      />
      <ChoiceFilter
        id="op-contact-order-archived"
        field="contact-order-archived"
        label={texts.archive}
        value={archived}
        onChange={setArchived}
        values={archivedFilters}
        labels={archivedFilterLabels}
      />
      <button type="submit" className="op-button" data-op-action="contact-order-filter">
        {texts.apply}
      </button>
    </form>
  );
}

function ContactWorkOrders({
  operations,
  state,
  contact,
  list,
}: {
  readonly operations: OperationsController;
  readonly state: OperationsState;
  readonly contact: OperationalContact;
  readonly list: ListState<WorkOrderSummary>;
}) {
  if (!isAreaReadable(state, 'workOrders')) {
    return <p className="op-idle">{texts.forbiddenHeadline}</p>;
  }
  const filters = state.recordOrderFilters;
  return (
    <>
      <div className="op-toolbar">
        <ContactOrderFilterForm
          key={JSON.stringify(filters)}
          operations={operations}
          applied={filters}
        />
        {workOrdersWritable(state) ? (
          <button
            type="button"
            className="op-button op-button-primary"
            data-op-action="new-work-order"
            onClick={() => operations.startWorkOrderDraft(contact.id)}
          >
            {texts.newWorkOrder}
          </button>
        ) : null}
      </div>
      <ListBody
        list={list}
        name="contact-work-orders"
        retryName="contact-order-retry"
        onRetry={() => operations.firstContactOrders()}
        empty={texts.noWorkOrders}
        emptyWhenIdle
        rows={list.items.map((item) => ({
          id: item.id,
          title: item.title,
          meta: [kindLabels[item.kind], texts.draftBadge, item.archived ? texts.archived : null],
          open: () => operations.openRecord({ kind: 'workOrder', id: item.id }),
        }))}
      />
      <Pager
        list={list}
        name="contact-order"
        onFirst={() => operations.firstContactOrders()}
        onNext={() => operations.nextContactOrders()}
      />
    </>
  );
}

export function ContactRecord({
  operations,
  state,
  contact,
  workOrders,
}: {
  readonly operations: OperationsController;
  readonly state: OperationsState;
  readonly contact: OperationalContact;
  readonly workOrders: ListState<WorkOrderSummary>;
}) {
  const titleId = useId();
  return (
    <section className="op-panel" aria-labelledby={titleId} data-op-record="contact">
      <RecordHead
        operations={operations}
        title={contact.displayName}
        titleId={titleId}
        onEdit={contactsWritable(state) ? () => operations.editOpenContact() : null}
      />
      <FactList facts={contactFacts(contact)} />
      <h3 className="op-subtitle">{texts.persons}</h3>
      <ContactPersons contact={contact} />
      <h3 className="op-subtitle">{texts.workOrders}</h3>
      <ContactWorkOrders
        operations={operations}
        state={state}
        contact={contact}
        list={workOrders}
      />
    </section>
  );
}
