// What a list panel shows under its filters: the cursor-reset note, the
// loading line, the failure block with its retry, the empty text or the rows.
import type { ListState } from '../controller/operations-state';
import { FailureBlock, LoadingLine } from './operations-notes';
import { texts } from './operations-texts';

export interface ListRow {
  readonly id: string;
  readonly title: string;
  /** Meta parts, joined by " · "; missing ones left out. */
  readonly meta: readonly (string | null)[];
  readonly open: () => void;
}

export interface ListBodyProps {
  readonly list: ListState<unknown>;
  /** `data-op-list` of the rows. */
  readonly name: string;
  readonly retryName: string;
  readonly onRetry: () => void;
  readonly empty: string;
  /** Also show the empty text before anything was loaded (no page was asked for). */
  readonly emptyWhenIdle?: boolean;
  readonly rows: readonly ListRow[];
}

export function ListBody(props: ListBodyProps) {
  const { list, name, retryName, onRetry, empty, rows } = props;
  const settled =
    list.status === 'ready' || (props.emptyWhenIdle === true && list.status === 'idle');
  return (
    <>
      {list.notice === 'cursor-reset' ? (
        <p className="op-note" role="status">
          {texts.cursorReset}
        </p>
      ) : null}
      {list.status === 'loading' ? <LoadingLine /> : null}
      {list.status === 'failed' && list.failure !== null ? (
        <FailureBlock
          failure={list.failure}
          action={{ label: texts.retry, name: retryName, run: onRetry }}
        />
      ) : null}
      {settled && rows.length === 0 ? <p className="op-idle">{empty}</p> : null}
      {rows.length > 0 ? (
        <ul className="op-list" data-op-list={name}>
          {rows.map((row) => (
            <li key={row.id}>
              <button type="button" className="op-row" data-op-row={row.id} onClick={row.open}>
                <span className="op-row-title">{row.title}</span>
                <span className="op-row-meta">
                  {row.meta.filter((part) => part !== null && part !== '').join(' · ')}
                </span>
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </>
  );
}
