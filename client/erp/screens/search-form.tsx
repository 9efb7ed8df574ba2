// The list's search box: typing applies the search 250 ms after the last
// keystroke, submitting applies it at once, Escape clears a filled field.
// Applying normalises the text and changes the query only when it differs.
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { normalizeSearchText, maxSearchLength } from '../controller/search-text';
import { erpTexts } from './erp-texts';

export const searchDelayMs = 250;

export interface SearchFormProps {
  readonly collection: string;
  readonly title: string;
  /** The list query's search. */
  readonly search: string | null;
  onApply(search: string | null): void;
}

interface Field {
  readonly text: string;
  /** A keystroke waits for its 250 ms. */
  readonly waiting: boolean;
  /** The query search the field last followed. */
  readonly followed: string | null;
}

export function SearchForm({ collection, title, search, onApply }: SearchFormProps) {
  const [field, setField] = useState<Field>({
    text: search ?? '',
    waiting: false,
    followed: search,
  });
  const input = useRef<HTMLInputElement>(null);

  // The query changed elsewhere: follow it unless a keystroke waits or the
  // field already says the same.
  if (!field.waiting && field.followed !== search) {
    const same = normalizeSearchText(field.text) === search;
    setField({ text: same ? field.text : (search ?? ''), waiting: false, followed: search });
  }

  const apply = (text: string) => {
    setField((current) => ({ ...current, text, waiting: false }));
    const next = normalizeSearchText(text);
    if (next !== search) onApply(next);
  };

  useEffect(() => {
    if (!field.waiting) return undefined;
    const timer = setTimeout(() => {
      const next = normalizeSearchText(field.text);
      setField((current) => ({ ...current, waiting: false }));
      if (next !== search) onApply(next);
    }, searchDelayMs);
    return () => clearTimeout(timer);
  }, [field, search, onApply]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    apply(field.text);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Escape' || field.text === '') return;
    event.preventDefault();
    event.stopPropagation();
    apply('');
  };

  const clear = () => {
    apply('');
    input.current?.focus();
  };

  const id = `search-${collection}`;
  return (
    <form className="erp-search" role="search" onSubmit={submit}>
      <label className="visually-hidden" htmlFor={id}>
        {`${title} durchsuchen`}
      </label>
      <span className="erp-search-field">
        <input
          ref={input}
          id={id}
          type="search"
          maxLength={maxSearchLength}
          placeholder={`${title} durchsuchen …`}
          autoComplete="off"
          value={field.text}
          onChange={(event) =>
            setField((current) => ({ ...current, text: event.target.value, waiting: true }))
          }
          onKeyDown={onKeyDown}
        />
        {field.text !== '' && (
          <button
            type="button"
            className="erp-search-clear"
            aria-label={erpTexts.clearSearch}
            onClick={clear}
          >
            ×
          </button>
        )}
      </span>
      <button type="submit" className="button secondary">
        {erpTexts.search}
      </button>
    </form>
  );
}
