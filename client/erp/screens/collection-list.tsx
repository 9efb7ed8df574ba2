// The list of one collection: search, filters and create buttons above, the
// "Gefiltert nach" line, the rows, and "Weitere laden" below. Rows are
// memoised by their record, so appending a page renders only the new rows.
import { memo, useCallback, type ChangeEvent } from 'react';
import type { ErpRecord } from '../contract';
import { createActions, type ErpActionRegistry } from '../catalogue/command-actions';
import type { CollectionView, FilterView } from '../catalogue/collection-views';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import type { ErpQuery, ErpState } from '../controller/erp-state';
import { isSavingBlocked } from '../controller/erp-state';
import { erpTexts, filteredText } from './erp-texts';
import { FailureBlock } from './failure-block';
import type { ErpScreenSlots } from './screen-slots';
import { SearchForm } from './search-form';

export interface CollectionListProps {
  readonly controller: ErpWorkspaceController;
  readonly state: ErpState;
  readonly view: CollectionView;
  readonly actions: ErpActionRegistry;
  readonly slots: ErpScreenSlots;
  /** A row's button was pressed. */
  onOpen(id: string): void;
}

function FilterSelect({
  filter,
  query,
  onChange,
}: {
  readonly filter: FilterView;
  readonly query: ErpQuery;
  onChange(key: FilterView['key'], value: string | null): void;
}) {
  const value = filter.key === 'archived' ? query.archived : (query[filter.key] ?? '');
  const change = (event: ChangeEvent<HTMLSelectElement>) =>
    onChange(filter.key, event.target.value === '' ? null : event.target.value);
  return (
    <label className="erp-filter-field">
      <span>{filter.label}</span>
      <select className="erp-filter" value={value} onChange={change}>
        {filter.all && <option value="">{erpTexts.all}</option>}
        {filter.options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </label>
  );
}

interface RowProps {
  readonly record: ErpRecord;
  readonly view: CollectionView;
  readonly selected: boolean;
  onOpen(id: string): void;
}

const Row = memo(function Row({ record, view, selected, onOpen }: RowProps) {
  const [first, ...rest] = view.columns;
  return (
    <tr className={selected ? 'selected' : undefined}>
      <th scope="row">
        <button
          type="button"
          className="erp-link"
          data-record-id={record.id}
          aria-current={selected ? 'true' : undefined}
          onClick={() => onOpen(record.id)}
        >
          {first?.cell(record)}
        </button>
      </th>
      {rest.map((column) => (
        <td key={column.header}>{column.cell(record)}</td>
      ))}
    </tr>
  );
});

export function CollectionList({
  controller,
  state,
  view,
  actions,
  slots,
  onOpen,
}: CollectionListProps) {
  const { list, record, context } = state;
  const { query } = list;
  const applySearch = useCallback(
    (search: string | null) => controller.setQuery({ search }),
    [controller],
  );
  const applyFilter = useCallback(
    (key: FilterView['key'], value: string | null) => {
      if (key !== 'archived') controller.setQuery({ [key]: value });
      else if (value === 'true' || value === 'all') controller.setQuery({ archived: value });
      else controller.setQuery({ archived: 'false' });
    },
    [controller],
  );
  const reload = useCallback(() => controller.reload(), [controller]);
  const creates = createActions(view, actions, context.value);
  const openId = record?.id ?? null;

  const createButton = (id: string, label: string, initial: () => object) => {
    if (id === 'company.save') {
      // The company dialog opens only through the company editor, which
      // checks that the stored record and the context agree.
      const editor = slots.company;
      const enabled =
        editor !== null &&
        state.dialog === null &&
        !isSavingBlocked(state) &&
        editor.canStart(state);
      return (
        <button
          key={id}
          type="button"
          className="button primary"
          disabled={!enabled}
          onClick={() => editor?.start(controller, state)}
        >
          {label}
        </button>
      );
    }
    return (
      <button
        key={id}
        type="button"
        className="button primary"
        onClick={() => controller.startDialog(id, null, { ...initial() }, null)}
      >
        {label}
      </button>
    );
  };

  const toolbar =
    view.search || view.filters.length > 0 || creates.length > 0 ? (
      <div className="erp-toolbar">
        {view.search && (
          <SearchForm
            key={view.collection}
            collection={view.collection}
            title={view.title}
            search={query.search}
            onApply={applySearch}
          />
        )}
        {view.filters.map((filter) => (
          <FilterSelect key={filter.key} filter={filter} query={query} onChange={applyFilter} />
        ))}
        {creates.length > 0 && (
          <div className="erp-create">
            {creates.map((action) =>
              createButton(action.id, action.label, () => action.initial(null)),
            )}
          </div>
        )}
      </div>
    ) : null;

  let body;
  if (list.status === 'failed' && list.failure !== null) {
    body = <FailureBlock failure={list.failure} onRetry={reload} />;
  } else if (list.status === 'ready' && list.items.length === 0) {
    body = (
      <p className="product-idle">{query.search === null ? erpTexts.empty : erpTexts.noMatches}</p>
    );
  } else if (list.items.length > 0) {
    body = (
      // A narrow column scrolls the table sideways rather than cutting it off.
      <div className="erp-table-wrap">
        <table className="erp-table">
          <caption className="visually-hidden">{view.title}</caption>
          <thead>
            <tr>
              {view.columns.map((column) => (
                <th key={column.header} scope="col">
                  {column.header}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {list.items.map((item) => (
              <Row
                key={item.id}
                record={item}
                view={view}
                selected={item.id === openId}
                onOpen={onOpen}
              />
            ))}
          </tbody>
        </table>
      </div>
    );
  } else {
    body = null;
  }

  return (
    <div className="erp-list">
      {toolbar}
      {query.search !== null && (
        <p className="erp-list-status">{filteredText(query.search, list)}</p>
      )}
      {body}
      {list.status === 'loading' && (
        <p className="erp-loading" role="status">
          {erpTexts.loading}
        </p>
      )}
      {list.status === 'ready' && list.nextCursor !== null && (
        <button
          type="button"
          className="button secondary erp-more"
          onClick={() => controller.loadMore()}
        >
          {erpTexts.loadMore}
        </button>
      )}
    </div>
  );
}
