// The work-order list: its filter form (the contact filter is kept and can
// be lifted), the rows and the pager. Work orders are created from a contact.
import { useState, type FormEvent } from 'react';
import { archivedFilters, workOrderKinds } from '../contract';
import type { OperationsController } from '../controller/operations-controller';
import {
  defaultWorkOrderFilters,
  isAreaReadable,
  type OperationsState,
  type WorkOrderFilters,
} from '../controller/operations-state';
import { chosen, listArchived } from './filter-values';
import { ChoiceFilter, SearchFilter } from './filter-fields';
import { ListBody } from './list-body';
import { archivedFilterLabels, kindLabels, texts } from './operations-texts';
import { Pager } from './pager';

function WorkOrderFilterForm({
  operations,
  applied,
}: {
  readonly operations: OperationsController;
  readonly applied: WorkOrderFilters;
}) {
  const [search, setSearch] = useState(applied.search);
  const [kind, setKind] = useState<string>(applied.kind ?? '');
  const [archived, setArchived] = useState<string>(applied.archived);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    operations.applyWorkOrderFilters({
      search,
      contactId: applied.contactId,
      kind: chosen(kind, workOrderKinds),
      archived: listArchived(archived),
    });
  };
  return (
    <form className="op-filters" role="search" onSubmit={submit}>
      <SearchFilter
        id="op-order-search"
        field="order-search"
        label={texts.search}
        value={search}
        onChange={setSearch}
      />
      <ChoiceFilter
        id="op-order-kind"
        field="order-kind"
        label={texts.kind}
        value={kind}
        onChange={setKind}
        values={workOrderKinds}
        labels={kindLabels}
        anyLabel={texts.all}
      />
      <ChoiceFilter
        id="op-order-archived"
        field="order-archived"
        label={texts.archive}
        value={archived}
        onChange={setArchived}
        values={archivedFilters}
        labels={archivedFilterLabels}
      />
      <button type="submit" className="op-button" data-op-action="order-filter">
        {texts.apply}
      </button>
    </form>
  );
}

function filtered(filters: WorkOrderFilters): boolean {
  return (
    filters.search !== defaultWorkOrderFilters.search ||
    filters.kind !== defaultWorkOrderFilters.kind ||
    filters.contactId !== defaultWorkOrderFilters.contactId ||
    filters.archived !== defaultWorkOrderFilters.archived
  );
}

export function WorkOrderList({
  operations,
  state,
}: {
  readonly operations: OperationsController;
  readonly state: OperationsState;
}) {
  const list = state.workOrders;
  const filters = state.workOrderFilters;
  const contactsReadable = isAreaReadable(state, 'contacts');
  return (
    <section className="op-panel" aria-label="Aufträge">
      <div className="op-toolbar">
        <WorkOrderFilterForm
          key={JSON.stringify(filters)}
          operations={operations}
          applied={filters}
        />
        {filters.contactId === null ? null : (
          <button
            type="button"
            className="op-button op-button-quiet"
            data-op-action="order-clear-contact"
            onClick={() => operations.applyWorkOrderFilters({ ...filters, contactId: null })}
          >
            {texts.clearContactFilter}
          </button>
        )}
      </div>
      <p className="op-hint">{texts.orderSearchHint}</p>
      <ListBody
        list={list}
        name="work-orders"
        retryName="order-retry"
        onRetry={() => operations.loadList('workOrders')}
        empty={filtered(filters) ? texts.noMatch : texts.noWorkOrders}
        rows={list.items.map((item) => {
          let contact: string | null = null;
          if (!contactsReadable) contact = texts.restricted;
          else if (item.contact.state === 'visible') contact = item.contact.displayName;
          return {
            id: item.id,
            title: item.title,
            meta: [
              kindLabels[item.kind],
              texts.draftBadge,
              contact,
              item.archived ? texts.archived : null,
            ],
            open: () => operations.openRecord({ kind: 'workOrder', id: item.id }),
          };
        })}
      />
      <Pager
        list={list}
        name="order"
        onFirst={() => operations.firstPage('workOrders')}
        onNext={() => operations.nextPage('workOrders')}
      />
    </section>
  );
}
