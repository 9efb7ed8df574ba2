// The pager under a list: first page, next page and the page number.
import type { ListState } from '../controller/operations-state';
import { pageNumberOf } from '../controller/operations-state';
import { texts } from './operations-texts';

export interface PagerProps {
  readonly list: ListState<unknown>;
  /** Prefix of the actions: `contact`, `order` or `contact-order`. */
  readonly name: string;
  readonly onFirst: () => void;
  readonly onNext: () => void;
}

export function Pager({ list, name, onFirst, onNext }: PagerProps) {
  const loading = list.status === 'loading';
  const page = pageNumberOf(list);
  return (
    <div className="op-pager">
      <button
        type="button"
        className="op-button"
        data-op-action={`${name}-first`}
        disabled={loading || page === 1}
        onClick={onFirst}
      >
        {texts.firstPage}
      </button>
      <button
        type="button"
        className="op-button"
        data-op-action={`${name}-next`}
        disabled={loading || list.nextCursor === null}
        onClick={onNext}
      >
        {texts.nextPage}
      </button>
      <span className="op-hint">{texts.page + String(page)}</span>
    </div>
  );
}
