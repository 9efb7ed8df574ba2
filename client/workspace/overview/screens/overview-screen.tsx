// The overview dashboard: a header with the reload button and in-page links,
// the notices, six panels over the loaded lists, and the footnote that says
// these are excerpts. Opening the screen opens the controller; leaving closes it.
import { useCallback, useEffect, useRef, type MouseEvent } from 'react';
import type { OverviewJumpTarget } from '../../workspace-state';
import type { OverviewController } from '../controller/overview-controller';
import { isOverviewLoading, type OverviewState } from '../controller/overview-state';
import { mayJump } from '../overview-jumps';
import type { OverviewListName } from '../overview-lists';
import {
  AppointmentsPanel,
  IntakePanel,
  OrdersPanel,
  OutboxPanel,
  PayablesPanel,
  ReceivablesPanel,
} from './overview-panels';
import { contextFailureText, overviewJumpLinks, overviewTexts } from './overview-texts';
import { useOverviewState } from './use-overview-state';

export type OverviewScreenController = Pick<
  OverviewController,
  'getState' | 'subscribe' | 'open' | 'close' | 'reload'
>;

export interface OverviewScreenProps {
  readonly controller: OverviewScreenController;
  /** Hands a target to the workspace. */
  readonly onNavigate: (target: OverviewJumpTarget) => void;
  /** The current time as an ISO timestamp. */
  readonly now: string;
}

function ContextFailure({
  state,
  onRetry,
}: {
  readonly state: OverviewState;
  readonly onRetry: () => void;
}) {
  const reference = state.contextFailure?.reference ?? null;
  return (
    <div className="overview-notice" role="alert">
      <p>
        <strong>{overviewTexts.contextFailed}</strong>
      </p>
      <p>{contextFailureText(state.contextFailure)}</p>
      {reference !== null ? (
        <p className="overview-reference">{overviewTexts.referencePrefix + reference}</p>
      ) : null}
      <button type="button" className="overview-retry" onClick={onRetry}>
        {overviewTexts.retry}
      </button>
    </div>
  );
}

/** In-page links move the focus to their panel, which scrolls it into view. */
function jumpToPanel(event: MouseEvent<HTMLAnchorElement>, panelId: string): void {
  const panel = document.getElementById(panelId);
  if (panel === null) return;
  event.preventDefault();
  panel.focus();
}

export function OverviewScreen({ controller, onNavigate, now }: OverviewScreenProps) {
  const state = useOverviewState(controller);
  const titleRef = useRef<HTMLHeadingElement>(null);

  useEffect(() => {
    controller.open();
    return () => controller.close();
  }, [controller]);

  useEffect(() => {
    titleRef.current?.focus();
  }, []);

  const reload = useCallback(() => controller.reload(), [controller]);
  const jump = useCallback(
    (list: OverviewListName, target: OverviewJumpTarget) => {
      // The rule is checked against the state at the moment of the press.
      if (mayJump(controller.getState(), list, target)) onNavigate(target);
    },
    [controller, onNavigate],
  );

  const loading = isOverviewLoading(state);
  const bound = state.activation > 0;
  const panelProps = { state, now, onJump: jump };
  return (
    <section className="overview" aria-labelledby="overview-title">
      <header className="overview-header">
        <div className="overview-heading">
          <h1 id="overview-title" ref={titleRef} tabIndex={-1}>
            {overviewTexts.title}
          </h1>
          <p className="overview-subtitle">{overviewTexts.subtitle}</p>
        </div>
        <button
          type="button"
          className="overview-primary"
          disabled={loading || !bound || state.lifecycle !== 'open'}
          onClick={reload}
        >
          {loading ? overviewTexts.reloading : overviewTexts.reload}
        </button>
      </header>
      <nav className="overview-jumps" aria-label={overviewTexts.jumpsLabel}>
        {overviewJumpLinks.map((link) => (
          <a
            key={link.panelId}
            href={`#${link.panelId}`}
            onClick={(event) => jumpToPanel(event, link.panelId)}
          >
            {link.label}
          </a>
        ))}
      </nav>
      {!bound ? (
        <p className="overview-notice" role="status">
          {overviewTexts.notBound}
        </p>
      ) : null}
      {state.context === 'failed' ? <ContextFailure state={state} onRetry={reload} /> : null}
      <div className="overview-grid">
        <OrdersPanel {...panelProps} />
        <AppointmentsPanel {...panelProps} />
        <ReceivablesPanel {...panelProps} />
        <PayablesPanel {...panelProps} />
        <IntakePanel {...panelProps} />
        <OutboxPanel {...panelProps} />
      </div>
      <p className="overview-footnote">{overviewTexts.footnote}</p>
    </section>
  );
}
