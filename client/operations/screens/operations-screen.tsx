// The operations module in the workspace: header, draft and saved notes, and
// the body the state calls for. The screen holds nothing but what is typed
// into filter fields before they are applied, and never moves the focus.
import { useEffect } from 'react';
import type { OperationsController } from '../controller/operations-controller';
import {
  isAreaReadable,
  operationsAreas,
  permissionsOf,
  type OperationsState,
} from '../controller/operations-state';
import { ContactForm } from './contact-form';
import { ContactList } from './contact-list';
import { ContactRecord } from './contact-record';
import { FailureBlock, ForbiddenNote, HeadlineNote, LoadingLine } from './operations-notes';
import { areaLabels, texts } from './operations-texts';
import { useOperationsState } from './use-operations-state';
import { WorkOrderForm } from './work-order-form';
import { WorkOrderList } from './work-order-list';
import { WorkOrderRecord } from './work-order-record';

export interface OperationsScreenProps {
  readonly controller: OperationsController;
}

interface BodyProps {
  readonly operations: OperationsController;
  readonly state: OperationsState;
}

function Tabs({ operations, state }: BodyProps) {
  return (
    <nav className="op-tabs" aria-label={texts.title}>
      {operationsAreas.map((area) => {
        const selected = state.area === area;
        return (
          <button
            key={area}
            type="button"
            className={selected ? 'op-tab op-tab-active' : 'op-tab'}
            aria-current={selected ? 'page' : undefined}
            data-op-area={area}
            disabled={!isAreaReadable(state, area)}
            onClick={() => operations.selectArea(area)}
          >
            {areaLabels[area]}
          </button>
        );
      })}
    </nav>
  );
}

function AreaBody({ operations, state }: BodyProps) {
  if (!isAreaReadable(state, state.area)) return <ForbiddenNote note="area-forbidden" />;
  const { record } = state;
  switch (record.kind) {
    case 'loading':
      return <LoadingLine />;
    case 'failed':
      return (
        <FailureBlock
          failure={record.failure}
          note="record-failed"
          showReference={false}
          action={{ label: texts.back, name: 'back', run: () => operations.closeRecord() }}
        />
      );
    case 'contact':
      return (
        <ContactRecord
          operations={operations}
          state={state}
          contact={record.contact}
          workOrders={record.workOrders}
        />
      );
    case 'workOrder':
      return <WorkOrderRecord operations={operations} state={state} workOrder={record.workOrder} />;
    case 'none':
      return state.area === 'contacts' ? (
        <ContactList operations={operations} state={state} />
      ) : (
        <WorkOrderList operations={operations} state={state} />
      );
  }
}

/** The draft's form, or null without a draft. */
function DraftForm({ operations, state }: BodyProps) {
  const { draft } = state;
  if (draft.kind === 'contact') {
    return <ContactForm operations={operations} draft={draft} saveBlocked={state.saveBlocked} />;
  }
  if (draft.kind === 'workOrder') {
    return (
      <WorkOrderForm
        operations={operations}
        draft={draft}
        draftContact={state.draftContact}
        saveBlocked={state.saveBlocked}
      />
    );
  }
  return null;
}

/**
 * The context decides first. A draft kept across a context that went away
 * (module off, a failed load, permissions withdrawn) stays reachable under
 * its note: it blocks signing out and updates, so it must stay savable or
 * discardable.
 */
function Body({ operations, state }: BodyProps) {
  const { context } = state;
  const draft = <DraftForm operations={operations} state={state} />;
  switch (context.kind) {
    case 'idle':
    case 'loading':
      return <LoadingLine />;
    case 'inactive':
      return (
        <>
          <HeadlineNote note="inactive" headline={texts.inactiveHeadline}>
            {texts.inactive}
          </HeadlineNote>
          {draft}
        </>
      );
    case 'failed':
      return (
        <>
          <FailureBlock
            failure={context.failure}
            note="context-failed"
            action={{
              label: texts.retry,
              name: 'context-retry',
              run: () => operations.retryContext(),
            }}
          />
          {draft}
        </>
      );
    case 'ready':
      if (permissionsOf(state).length === 0) {
        return (
          <>
            <ForbiddenNote note="forbidden" />
            {draft}
          </>
        );
      }
      if (state.draft.kind !== 'none') return draft;
      return (
        <>
          <Tabs operations={operations} state={state} />
          <AreaBody operations={operations} state={state} />
        </>
      );
  }
}

export function OperationsScreen({ controller }: OperationsScreenProps) {
  const state = useOperationsState(controller);

  useEffect(() => {
    controller.openArea();
    return () => controller.closeArea();
  }, [controller]);

  const draftOpen = state.draft.kind !== 'none';
  return (
    <section className="erp-operations" aria-labelledby="op-heading">
      <header className="op-head">
        <p className="op-eyebrow">{texts.eyebrow}</p>
        <h1 className="op-title" id="op-heading" data-op-focus="heading" tabIndex={-1}>
          {texts.title}
        </h1>
        <p className="op-intro">{texts.intro}</p>
      </header>
      {draftOpen ? (
        <div className="op-note op-note-warn" role="status" data-op-note="draft-open">
          <p>
            <strong>{texts.draftOpenHeadline}</strong> {texts.draftOpen}
          </p>
        </div>
      ) : null}
      {state.lastSaved !== null && !draftOpen ? (
        <div className="op-note" role="status" data-op-note="saved">
          <p>{texts.saved}</p>
        </div>
      ) : null}
      <Body operations={controller} state={state} />
    </section>
  );
}
