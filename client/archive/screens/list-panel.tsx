// The list of the selected kind: search, filters, reference-filter chips, the
// rows by list state, and the pager.
import { useId, useState, type FormEvent } from 'react';
import type { VovazArchiveFilter, VovazRecordKind } from '../contract';
import { vovazArchiveFilters } from '../contract';
import type { ArchiveController } from '../controller/archive-controller';
import {
  hasPreviousPage,
  pageNumber,
  readyContext,
  relationTargetsOf,
  type ArchiveState,
} from '../controller/archive-state';
import { controlsEnabled, isWaiting } from './archive-controls';
import { plainLabel } from './archive-format';
import {
  ArchiveButton,
  ArchiveNotice,
  FailureReference,
  NoticeActions,
  NoticeText,
  ThrottleLine,
} from './archive-notice';
import { DisplayName } from './archive-renderings';
import {
  archiveFilterLabels,
  failureText,
  filterForbiddenTexts,
  kindLabels,
  searchErrorText,
  targetLabels,
} from './archive-texts';
import { RowFacts } from './row-facts';

interface PanelProps {
  readonly controller: ArchiveController;
  readonly state: ArchiveState;
  readonly kind: VovazRecordKind;
}

function SearchForm({ controller, state, kind }: PanelProps) {
  const enabled = controlsEnabled(state);
  const active = state.query.search;
  // The field is the user's until the kind or the active search changes.
  const key = `${kind}\u0000${active ?? ''}`;
  const [seen, setSeen] = useState(key);
  const [text, setText] = useState(active ?? '');
  if (seen !== key) {
    setSeen(key);
    setText(active ?? '');
  }
  const fieldId = useId();
  const errorId = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    controller.submitSearch(text);
  };
  const clear = () => {
    setText('');
    controller.clearSearch();
  };
  const nothingToClear = active === null && !state.searchError && text === '';
  return (
    <form className="pp-search" role="search" onSubmit={submit}>
      <label htmlFor={fieldId}>{`Suche in ${kindLabels[kind].plural}`}</label>
      <div className="pp-search-row">
        <input
          id={fieldId}
          type="search"
          value={text}
          maxLength={200}
          autoComplete="off"
          spellCheck={false}
          aria-invalid={state.searchError || undefined}
          aria-describedby={state.searchError ? errorId : undefined}
          onChange={(event) => setText(event.target.value)}
        />
        <ArchiveButton variant="primary" type="submit" disabled={!enabled}>
          Suchen
        </ArchiveButton>
        <ArchiveButton variant="secondary" disabled={!enabled || nothingToClear} onClick={clear}>
          Suche aufheben
        </ArchiveButton>
      </div>
      {state.searchError ? (
        <p id={errorId} className="pp-error" role="alert">
          {searchErrorText}
        </p>
      ) : null}
    </form>
  );
}

function FilterForm({ controller, state, kind }: PanelProps) {
  const enabled = controlsEnabled(state);
  const categories = kind === 'contact' ? (readyContext(state)?.contactCategories ?? []) : [];
  const activeCategory =
    state.query.category === null ? -1 : categories.indexOf(state.query.category);
  // The choices follow the active filters whenever the kind or those filters change.
  const key = `${kind}\u0000${state.query.archive}\u0000${activeCategory}`;
  const [seen, setSeen] = useState(key);
  const [archive, setArchive] = useState<VovazArchiveFilter>(state.query.archive);
  const [category, setCategory] = useState(activeCategory);
  if (seen !== key) {
    setSeen(key);
    setArchive(state.query.archive);
    setCategory(activeCategory);
  }
  const archiveId = useId();
  const categoryId = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    controller.applyFilters({ archive, category: categories[category] ?? null });
  };
  return (
    <form className="pp-filters" onSubmit={submit}>
      <div className="pp-filter">
        <label htmlFor={archiveId}>Archivstand</label>
        <select
          id={archiveId}
          value={archive}
          onChange={(event) => setArchive(event.target.value as VovazArchiveFilter)}
        >
          {vovazArchiveFilters.map((value) => (
            <option key={value} value={value}>
              {archiveFilterLabels[value]}
            </option>
          ))}
        </select>
      </div>
      {kind === 'contact' ? (
        <div className="pp-filter">
          <label htmlFor={categoryId}>Kategorie</label>
          <select
            id={categoryId}
            value={String(category)}
            onChange={(event) => setCategory(Number(event.target.value))}
          >
            <option value="-1">Alle Kategorien</option>
            {categories.map((name, index) => (
              <option key={index} value={String(index)}>
                {plainLabel(name)}
              </option>
            ))}
          </select>
        </div>
      ) : null}
      <ArchiveButton variant="secondary" type="submit" disabled={!enabled}>
        Filter anwenden
      </ArchiveButton>
    </form>
  );
}

function RelationChips({ controller, state, kind }: PanelProps) {
  const enabled = controlsEnabled(state);
  const set = relationTargetsOf[kind].filter((target) => state.query.relations[target] !== null);
  if (set.length === 0) return null;
  return (
    <ul className="pp-chips">
      {set.map((target) => (
        <li key={target} className="pp-chip">
          {`Gefiltert nach ${targetLabels[target]}: `}
          <DisplayName name={state.query.relations[target]?.label ?? null} />{' '}
          <button
            type="button"
            className="pp-link-button"
            disabled={!enabled}
            onClick={() => controller.removeRelationFilter(target)}
          >
            Filter entfernen<span className="pp-sr-only">{` (${targetLabels[target]})`}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}

function Pager({ controller, state }: Omit<PanelProps, 'kind'>) {
  const enabled = controlsEnabled(state);
  const page = pageNumber(state);
  const next = state.list.kind === 'ready' ? state.list.nextCursor : null;
  return (
    <nav className="pp-pagination" aria-label="Seiten">
      <span className="pp-page">{`Seite ${page}`}</span>
      <ArchiveButton
        variant="secondary"
        disabled={!enabled || page === 1}
        onClick={() => controller.firstPage()}
      >
        Erste Seite
      </ArchiveButton>
      <ArchiveButton
        variant="secondary"
        disabled={!enabled || !hasPreviousPage(state)}
        onClick={() => controller.previousPage()}
      >
        Vorherige Seite
      </ArchiveButton>
      <ArchiveButton
        variant="secondary"
        disabled={!enabled || next === null}
        onClick={() => controller.nextPage()}
      >
        Nächste Seite
      </ArchiveButton>
    </nav>
  );
}

function ListBody({ controller, state, kind }: PanelProps) {
  const enabled = controlsEnabled(state);
  const { list } = state;
  switch (list.kind) {
    case 'idle':
      return (
        <div className="pp-actions">
          <ArchiveButton
            variant="primary"
            disabled={!enabled}
            onClick={() => controller.loadList()}
          >
            Liste laden
          </ArchiveButton>
        </div>
      );
    case 'loading':
      return (
        <p className="pp-idle" aria-busy="true">
          Liste wird geladen …
        </p>
      );
    case 'filter-forbidden':
      return (
        <ArchiveNotice title={filterForbiddenTexts.title} level={3}>
          <NoticeText>{filterForbiddenTexts[list.refresh]}</NoticeText>
          <NoticeActions>
            <ArchiveButton
              variant="primary"
              disabled={!enabled || list.refresh === 'running'}
              onClick={() => controller.loadList()}
            >
              Liste laden
            </ArchiveButton>
          </NoticeActions>
        </ArchiveNotice>
      );
    case 'failed': {
      const text = failureText(list.failure, 'list');
      return (
        <ArchiveNotice title={text.title} level={3}>
          <NoticeText>{text.text}</NoticeText>
          <ThrottleLine shown={isWaiting(state)} />
          <FailureReference reference={list.failure.reference} />
          <NoticeActions>
            {list.failure.kind === 'validation' ? (
              <ArchiveButton variant="primary" onClick={() => controller.restart()}>
                Navigation neu starten
              </ArchiveButton>
            ) : (
              <ArchiveButton
                variant="primary"
                disabled={isWaiting(state)}
                onClick={() => controller.retry()}
              >
                Erneut versuchen
              </ArchiveButton>
            )}
          </NoticeActions>
        </ArchiveNotice>
      );
    }
    case 'ready': {
      const singular = kindLabels[kind].singular;
      return (
        <>
          {list.items.length === 0 ? (
            <p className="pp-idle">
              {pageNumber(state) === 1
                ? 'Keine Einträge gefunden.'
                : 'Auf dieser Seite gibt es keine weiteren Einträge.'}
            </p>
          ) : (
            <ol className="pp-rows">
              {list.items.map((record) => {
                const origin = `row-${record.id}`;
                return (
                  <li key={record.id} className="pp-row">
                    <button
                      type="button"
                      className="pp-row-open"
                      data-pp-origin={origin}
                      disabled={!enabled}
                      onClick={() => controller.openRecord(record.kind, record.id, origin)}
                    >
                      <DisplayName name={record.displayName} />
                      <span className="pp-sr-only">{` – ${singular} öffnen`}</span>
                    </button>
                    <RowFacts record={record} />
                  </li>
                );
              })}
            </ol>
          )}
          <Pager controller={controller} state={state} />
        </>
      );
    }
  }
}

export function ListPanel(props: PanelProps) {
  const headingId = useId();
  const { kind } = props;
  return (
    <section className="pp-list-panel" aria-labelledby={headingId}>
      <h2 id={headingId} tabIndex={-1} data-pp-focus="list-heading">
        {kindLabels[kind].plural}
      </h2>
      <SearchForm {...props} />
      {kind === 'contact' || kind === 'project' ? <FilterForm {...props} /> : null}
      <RelationChips {...props} />
      <ListBody {...props} />
    </section>
  );
}
