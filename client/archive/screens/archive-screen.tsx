// The archive area: header and notes, the live status line, and the body the
// controller's state calls for.
import { useEffect, useId, useRef } from 'react';
import type { ArchiveController } from '../controller/archive-controller';
import { topRecord, type ArchiveState } from '../controller/archive-state';
import { controlsEnabled, isWaiting } from './archive-controls';
import {
  ArchiveButton,
  ArchiveNotice,
  FailureReference,
  NoticeActions,
  NoticeText,
  ThrottleLine,
} from './archive-notice';
import { ArchiveProvenance } from './archive-provenance';
import {
  emptyNotice,
  failureText,
  frameTexts,
  snapshotChangedNotice,
  statusText,
  updateNotices,
} from './archive-texts';
import { KindNavigation } from './kind-navigation';
import { ListPanel } from './list-panel';
import { RecordPanel } from './record-panel';
import { useArchiveFocus } from './use-archive-focus';
import { useArchiveState } from './use-archive-state';

export interface ArchiveScreenProps {
  readonly controller: ArchiveController;
}

function Workspace({
  controller,
  state,
}: {
  readonly controller: ArchiveController;
  readonly state: ArchiveState;
}) {
  if (state.context.kind !== 'ready') return null;
  const { context, kinds } = state.context;
  const top = topRecord(state);
  return (
    <>
      {context.snapshot === null ? null : <ArchiveProvenance snapshot={context.snapshot} />}
      <KindNavigation
        kinds={kinds}
        selected={state.selectedKind}
        enabled={controlsEnabled(state)}
        onSelect={(kind) => controller.selectKind(kind)}
      />
      {top !== null ? (
        <RecordPanel controller={controller} state={state} entry={top} />
      ) : state.selectedKind !== null ? (
        <ListPanel controller={controller} state={state} kind={state.selectedKind} />
      ) : null}
    </>
  );
}

function Body({
  controller,
  state,
}: {
  readonly controller: ArchiveController;
  readonly state: ArchiveState;
}) {
  if (state.lifecycle === 'disposed' || state.update === 'disposed') {
    return (
      <ArchiveNotice title={updateNotices.disposed.title}>
        <NoticeText>{updateNotices.disposed.text}</NoticeText>
      </ArchiveNotice>
    );
  }
  if (state.update === 'restarting') {
    return (
      <ArchiveNotice title={updateNotices.restarting.title}>
        <NoticeText>{updateNotices.restarting.text}</NoticeText>
      </ArchiveNotice>
    );
  }
  if (state.update === 'interrupted') {
    return (
      <ArchiveNotice title={updateNotices.interrupted.title}>
        <NoticeText>{updateNotices.interrupted.text}</NoticeText>
        {state.activation > 0 ? (
          <NoticeActions>
            <ArchiveButton variant="primary" onClick={() => controller.restart()}>
              Bestand neu laden
            </ArchiveButton>
          </NoticeActions>
        ) : (
          <p className="pp-notice-text">{frameTexts.waitingForSession}</p>
        )}
      </ArchiveNotice>
    );
  }
  if (state.activation <= 0) return <p className="pp-idle">{frameTexts.waitingForSession}</p>;
  const { context } = state;
  switch (context.kind) {
    case 'idle':
    case 'loading':
      return (
        <p className="pp-idle" aria-busy="true">
          {frameTexts.loadingContext}
        </p>
      );
    case 'empty':
      return (
        <ArchiveNotice title={emptyNotice.title}>
          <NoticeText>{emptyNotice.text}</NoticeText>
          <NoticeActions>
            <ArchiveButton variant="secondary" onClick={() => controller.restart()}>
              Bestand neu laden
            </ArchiveButton>
          </NoticeActions>
        </ArchiveNotice>
      );
    case 'snapshot-changed':
      return (
        <ArchiveNotice title={snapshotChangedNotice.title}>
          <NoticeText>{snapshotChangedNotice.text}</NoticeText>
          <FailureReference reference={context.reference} />
          <NoticeActions>
            <ArchiveButton variant="primary" onClick={() => controller.restart()}>
              Navigation neu starten
            </ArchiveButton>
          </NoticeActions>
        </ArchiveNotice>
      );
    case 'failed': {
      const text = failureText(context.failure, 'context');
      return (
        <ArchiveNotice title={text.title}>
          <NoticeText>{text.text}</NoticeText>
          <ThrottleLine shown={isWaiting(state)} />
          <FailureReference reference={context.failure.reference} />
          <NoticeActions>
            <ArchiveButton
              variant="primary"
              disabled={isWaiting(state)}
              onClick={() => controller.retry()}
            >
              Erneut versuchen
            </ArchiveButton>
          </NoticeActions>
        </ArchiveNotice>
      );
    }
    case 'ready':
      return <Workspace controller={controller} state={state} />;
  }
}

export function ArchiveScreen({ controller }: ArchiveScreenProps) {
  const state = useArchiveState(controller);
  const section = useRef<HTMLElement>(null);
  const headingId = useId();
  useArchiveFocus(controller, state, section);

  useEffect(() => {
    controller.openArea();
    return () => controller.closeArea();
  }, [controller]);

  return (
    <section ref={section} className="erp-quendal-vovaz" aria-labelledby={headingId}>
      <header className="pp-header">
        <p className="pp-eyebrow">{frameTexts.eyebrow}</p>
        <h1 id={headingId} tabIndex={-1} data-pp-focus="heading">
          {frameTexts.heading}
        </h1>
      </header>
      <p className="pp-data-note">
        <span className="pp-readonly">{frameTexts.readonly}</span> {frameTexts.dataNote}
      </p>
      <p className="pp-scope">{frameTexts.scope}</p>
      <p className="pp-sr-only" role="status" aria-live="polite">
        {statusText(state)}
      </p>
      <Body controller={controller} state={state} />
    </section>
  );
}
