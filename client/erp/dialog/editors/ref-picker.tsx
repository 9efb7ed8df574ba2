// Choosing a record by searching for it. Typing searches after a pause,
// Enter and "Suchen" at once; only the newest search is shown. Arrow keys
// move between the hits, Escape clears the search without closing the
// dialog, and with `autoSelect` a single hit is chosen by itself.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type {
  LookupFilter,
  LookupItem,
  LookupPage,
  LookupSource,
} from '../../controller/erp-controller';
import { dialogTexts, matchesLabel, noMatchesText } from '../dialog-texts';
import type { RefItem } from './edit-values';

export const refSearchDelayMs = 250;

export type Lookup = (
  source: LookupSource,
  term: string,
  filter?: LookupFilter,
  cursor?: string | null,
) => Promise<LookupPage>;

export interface RefPickerProps {
  /** The id of the search field, which the field's label names. */
  readonly id: string;
  readonly describedBy?: string;
  readonly invalid: boolean;
  readonly value: RefItem | null;
  readonly source: LookupSource;
  readonly filter?: LookupFilter;
  readonly autoSelect?: boolean;
  readonly lookup: Lookup;
  onChange(item: RefItem | null): void;
}

interface Results {
  readonly term: string;
  readonly items: readonly LookupItem[];
  readonly nextCursor: string | null;
}

export function RefPicker({
  id,
  describedBy,
  invalid,
  value,
  source,
  filter,
  autoSelect = false,
  lookup,
  onChange,
}: RefPickerProps) {
  // Appearing without a value, an auto-selecting picker looks for the one candidate.
  const [autoSearch] = useState(() => autoSelect && value === null);
  const [term, setTerm] = useState('');
  const [results, setResults] = useState<Results | null>(null);
  const [loading, setLoading] = useState(autoSearch);
  const [failed, setFailed] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const request = useRef(0);
  // An auto-selecting picker searches by itself; the first focus need not.
  const searched = useRef(autoSearch);
  const mounted = useRef(true);
  // Kept current for answers that arrive after a render.
  const latest = useRef({ lookup, source, filter, onChange });
  useEffect(() => {
    latest.current = { lookup, source, filter, onChange };
  });

  const stopTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  /** Asks for the first page of hits; only the newest answer is shown. */
  const begin = (text: string, auto: boolean) => {
    stopTimer();
    searched.current = true;
    request.current += 1;
    const mine = request.current;
    const { lookup: find, source: from, filter: where } = latest.current;
    find(from, text, where ?? {}, null).then(
      (page) => {
        if (!mounted.current || request.current !== mine) return;
        setLoading(false);
        const [only] = page.items;
        if (auto && only !== undefined && page.items.length === 1 && page.nextCursor === null) {
          setResults(null);
          latest.current.onChange(itemOf(only));
          return;
        }
        setResults({ term: text, items: page.items, nextCursor: page.nextCursor });
      },
      () => {
        if (!mounted.current || request.current !== mine) return;
        setLoading(false);
        setFailed(true);
      },
    );
  };

  const search = (text: string) => {
    setLoading(true);
    setFailed(false);
    begin(text, false);
  };

  const more = (shown: Results) => {
    request.current += 1;
    const mine = request.current;
    setLoading(true);
    setFailed(false);
    const { lookup: find, source: from, filter: where } = latest.current;
    find(from, shown.term, where ?? {}, shown.nextCursor).then(
      (page) => {
        if (!mounted.current || request.current !== mine) return;
        setLoading(false);
        const known = new Set(shown.items.map((item) => item.id));
        const added = page.items.filter((item) => !known.has(item.id));
        setResults({ ...shown, items: [...shown.items, ...added], nextCursor: page.nextCursor });
      },
      () => {
        if (!mounted.current || request.current !== mine) return;
        setLoading(false);
        setFailed(true);
      },
    );
  };

  useEffect(() => {
    mounted.current = true;
    if (autoSearch) begin('', true);
    return () => {
      mounted.current = false;
      stopTimer();
    };
    // Only when the picker first appears.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const clear = () => {
    stopTimer();
    request.current += 1;
    setTerm('');
    setResults(null);
    setLoading(false);
    setFailed(false);
  };

  const choose = (item: LookupItem) => {
    clear();
    onChange(itemOf(item));
    field.current?.focus();
  };

  const buttons = () => [...(list.current?.querySelectorAll('button') ?? [])];

  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      // Enter searches here; it never submits the dialog.
      event.preventDefault();
      search(term);
    } else if (event.key === 'Escape') {
      if (term === '' && results === null) return;
      event.preventDefault();
      event.stopPropagation();
      clear();
    } else if (event.key === 'ArrowDown') {
      const [first] = buttons();
      if (first === undefined) return;
      event.preventDefault();
      first.focus();
    }
  };

  const onResultKey = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    const all = buttons();
    if (event.key === 'ArrowUp' && index === 0) field.current?.focus();
    else all[event.key === 'ArrowDown' ? Math.min(index + 1, all.length - 1) : index - 1]?.focus();
  };

  const shownItems = results?.items ?? [];
  return (
    <div className="erp-ref">
      <p className="erp-ref-value">
        <span>{value === null ? dialogTexts.nothingChosen : value.label}</span>
        {value !== null && (
          <button type="button" className="erp-link-button" onClick={() => onChange(null)}>
            {dialogTexts.remove}
          </button>
        )}
      </p>
      <div className="erp-ref-search">
        <input
          ref={field}
          id={id}
          type="text"
          value={term}
          maxLength={100}
          placeholder={dialogTexts.searchPlaceholder}
          autoComplete="off"
          aria-invalid={invalid || undefined}
          aria-describedby={describedBy}
          onChange={(event) => {
            const text = event.target.value;
            setTerm(text);
            stopTimer();
            timer.current = setTimeout(() => search(text), refSearchDelayMs);
          }}
          onFocus={() => {
            if (!searched.current) search(term);
          }}
          onKeyDown={onFieldKey}
        />
        <button type="button" className="button secondary small" onClick={() => search(term)}>
          {dialogTexts.search}
        </button>
      </div>
      {loading && shownItems.length === 0 && (
        <p className="erp-loading" role="status">
          {dialogTexts.searching}
        </p>
      )}
      {failed && <p className="erp-warning">{dialogTexts.lookupFailed}</p>}
      {results !== null && !failed && results.items.length === 0 && (
        <p className="erp-ref-empty">
          {results.term.trim() === '' ? dialogTexts.noEntries : noMatchesText(results.term)}
        </p>
      )}
      {results !== null && results.items.length > 0 && (
        <>
          <ul
            ref={list}
            className="erp-ref-results"
            aria-label={
              results.term.trim() === '' ? dialogTexts.choices : matchesLabel(results.term)
            }
          >
            {results.items.map((item, index) => (
              <li key={item.id}>
                <button
                  type="button"
                  className="erp-link-button"
                  onClick={() => choose(item)}
                  onKeyDown={(event) => onResultKey(event, index)}
                >
                  {item.label}
                </button>
              </li>
            ))}
          </ul>
          {results.nextCursor !== null && (
            <button
              type="button"
              className="button secondary small"
              disabled={loading}
              onClick={() => more(results)}
            >
              {dialogTexts.moreResults}
            </button>
          )}
        </>
      )}
    </div>
  );
}

function itemOf(item: LookupItem): RefItem {
  return item.version === undefined
    ? { id: item.id, label: item.label }
    : { id: item.id, label: item.label, version: item.version };
}
