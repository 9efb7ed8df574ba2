// One panel of the overview: its header with the button that opens the whole
// list, then either the slot's state text or the content, and, once the list
// has arrived, the footer that says what was loaded and when.
import { useId, type ReactNode } from 'react';
import type { OverviewSlot } from '../controller/overview-state';
import { formatTimestamp } from '../../../erp';
import { failedSlotText, overviewTexts, slotTexts } from './overview-texts';

export interface OverviewPanelProps {
  readonly id: string;
  readonly title: string;
  readonly slot: OverviewSlot;
  readonly linkLabel: string;
  readonly linkEnabled: boolean;
  readonly onOpenList: () => void;
  /** Whether the ready slot has nothing to show in this panel. */
  readonly empty: boolean;
  readonly emptyMessage: string;
  readonly className?: string;
  readonly children: ReactNode;
}

interface StateTextProps {
  readonly headline: string;
  readonly text: string;
  readonly status?: boolean;
  readonly reference?: string | null;
}

function StateText({ headline, text, status = false, reference = null }: StateTextProps) {
  return (
    <div className="overview-empty" role={status ? 'status' : undefined}>
      <strong>{headline}</strong>
      <p>{text}</p>
      {reference !== null ? (
        <small className="overview-reference">{overviewTexts.referencePrefix + reference}</small>
      ) : null}
    </div>
  );
}

function SlotText({
  slot,
  empty,
  emptyMessage,
}: Pick<OverviewPanelProps, 'slot' | 'empty' | 'emptyMessage'>) {
  switch (slot.status) {
    case 'loading':
      return <StateText {...slotTexts.loading} status />;
    case 'failed':
      return (
        <StateText
          headline={slotTexts.failed.headline}
          text={failedSlotText(slot.failure)}
          reference={slot.failure?.reference ?? null}
          status
        />
      );
    case 'forbidden':
      return <StateText {...slotTexts.forbidden} />;
    case 'idle':
      return <StateText {...slotTexts.idle} />;
    case 'ready':
      return empty ? (
        <StateText
          headline={emptyMessage}
          text={slot.nextCursor === null ? slotTexts.emptyWhole : slotTexts.emptyPartial}
        />
      ) : null;
  }
}

export function OverviewPanel(props: OverviewPanelProps) {
  const { id, title, slot, empty } = props;
  const headingId = useId();
  const showsContent = slot.status === 'ready' && !empty;
  return (
    <section
      id={id}
      className={
        props.className === undefined ? 'overview-panel' : `overview-panel ${props.className}`
      }
      aria-labelledby={headingId}
      aria-busy={slot.status === 'loading'}
      tabIndex={-1}
    >
      <header className="overview-panel-header">
        <h2 id={headingId}>{title}</h2>
        <button
          type="button"
          className="overview-link"
          disabled={!props.linkEnabled}
          onClick={props.onOpenList}
        >
          {props.linkLabel}
        </button>
      </header>
      {showsContent ? (
        props.children
      ) : (
        <SlotText slot={slot} empty={empty} emptyMessage={props.emptyMessage} />
      )}
      {slot.status === 'ready' ? (
        <footer className="overview-panel-footer">
          <span>
            {slot.nextCursor === null ? overviewTexts.wholeExcerpt : overviewTexts.partialExcerpt}
          </span>
          <span>{overviewTexts.loadedAtPrefix + formatTimestamp(slot.loadedAt)}</span>
        </footer>
      ) : null}
    </section>
  );
}

export interface OverviewTableProps {
  readonly label: string;
  readonly headers: readonly { readonly text: string; readonly amount?: boolean }[];
  readonly children: ReactNode;
}

/** A labelled, keyboard-reachable scroll container around one table of records. */
export function OverviewTable({ label, headers, children }: OverviewTableProps) {
  return (
    <div className="overview-table-scroll" role="region" aria-label={label} tabIndex={0}>
      <table className="overview-table">
        <caption className="visually-hidden">{label}</caption>
        <thead>
          <tr>
            {headers.map((header) => (
              <th
                key={header.text}
                scope="col"
                className={header.amount === true ? 'overview-amount' : undefined}
              >
                {header.text}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>{children}</tbody>
      </table>
    </div>
  );
}
