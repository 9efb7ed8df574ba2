// The contact list: its filter form (applied on submit only), the create
// button, the rows and the pager.
import { useState, type FormEvent } from 'react';
import { archivedFilters, contactCategories } from '../contract';
import type { OperationsController } from '../controller/operations-controller';
import {
  contactsWritable,
  defaultContactFilters,
  type ContactFilters,
  type OperationsState,
} from '../controller/operations-state';
import { chosen, listArchived } from './filter-values';
import { ChoiceFilter, SearchFilter } from './filter-fields';
import { ListBody } from './list-body';
import { archivedFilterLabels, categoryLabels, texts } from './operations-texts';
import { Pager } from './pager';

interface ListProps {
  readonly operations: OperationsController;
  readonly state: OperationsState;
}

function ContactFilterForm({
  operations,
  applied,
}: {
  readonly operations: OperationsController;
  readonly applied: ContactFilters;
}) {
  const [search, setSearch] = useState(applied.search);
  const [category, setCategory] = useState<string>(applied.category ?? '');
  const [archived, setArchived] = useState<string>(applied.archived);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    operations.applyContactFilters({
      search,
      category: chosen(category, contactCategories),
      archived: listArchived(archived),
    });
  };
  return (
    <form className="op-filters" role="search" onSubmit={submit}>
      <SearchFilter
        id="op-contact-search"
        field="contact-search"
        label={texts.search}
        value={search}
        onChange={setSearch}
      />
      <ChoiceFilter
        id="op-contact-category"
        field="contact-category"
        label={texts.category}
        value={category}
        onChange={setCategory}
        values={contactCategories}
        labels={categoryLabels}
        anyLabel={texts.all}
      />
      <ChoiceFilter
        id="op-contact-archived"
        field="contact-archived"
        label={texts.archive}
        value={archived}
        onChange={setArchived}
        values={archivedFilters}
        labels={archivedFilterLabels}
      />
      <button type="submit" className="op-button" data-op-action="contact-filter">
        {texts.apply}
      </button>
    </form>
  );
}

function filtered(filters: ContactFilters): boolean {
  return (
    filters.search !== defaultContactFilters.search ||
    filters.category !== defaultContactFilters.category ||
    filters.archived !== defaultContactFilters.archived
  );
}

export function ContactList({ operations, state }: ListProps) {
  const list = state.contacts;
  const filters = state.contactFilters;
  return (
    <section className="op-panel" aria-label="Kontakte">
      <div className="op-toolbar">
        {/* Built anew when an applied filter changes, so the fields show what was applied. */}
        <ContactFilterForm
          key={JSON.stringify(filters)}
          operations={operations}
          applied={filters}
        />
        {contactsWritable(state) ? (
          <button
            type="button"
            className="op-button op-button-primary"
            data-op-action="new-contact"
            onClick={() => operations.startContactDraft()}
          >
            {texts.newContact}
          </button>
        ) : null}
      </div>
      <p className="op-hint">{texts.contactSearchHint}</p>
      <ListBody
        list={list}
        name="contacts"
        retryName="contact-retry"
        onRetry={() => operations.loadList('contacts')}
        empty={filtered(filters) ? texts.noMatch : texts.noContacts}
        rows={list.items.map((item) => ({
          id: item.id,
          title: item.displayName,
          meta: [
            item.categories.map((category) => categoryLabels[category]).join(', '),
            item.city,
            item.archived ? texts.archived : null,
          ],
          open: () => operations.openRecord({ kind: 'contact', id: item.id }),
        }))}
      />
      <Pager
        list={list}
        name="contact"
        onFirst={() => operations.firstPage('contacts')}
        onNext={() => operations.nextPage('contacts')}
      />
    </section>
  );
}
