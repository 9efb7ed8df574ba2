// The update screen: the update state as headline, status line and one panel,
// offering exactly the step the state allows. It keeps nothing but the
// "later" flag and which focus request it has served.
import { useEffect, useId, useRef, useState } from 'react';
import type { UpdateController } from '../controller/update-controller';
import {
  mayCheck,
  mayDownload,
  mayInstall,
  mayRestart,
  type FocusTarget,
  type UpdateState,
} from '../controller/update-state';
import { problemText, safetyBlockText } from '../controller/update-texts';
import {
  headline,
  progressPercent,
  progressText,
  runningVersionText,
  screenTexts,
  statusText,
} from './update-screen-texts';
import { useUpdateState } from './use-update-state';

/** What the screen uses of the update controller. */
export type UpdateScreenController = Pick<
  UpdateController,
  'getState' | 'subscribe' | 'check' | 'download' | 'install' | 'restart' | 'refreshRunningVersion'
>;

export interface UpdateScreenProps {
  readonly controller: UpdateScreenController;
}

interface LaterFlag {
  readonly controller: UpdateScreenController;
  readonly on: boolean;
  /** Raised at each change, so that the focus follows it. */
  readonly turn: number;
}

function focusTarget(section: HTMLElement | null, target: FocusTarget): void {
  section?.querySelector<HTMLElement>(`[data-up-focus="${target}"]`)?.focus();
}

function Actions({
  state,
  controller,
  onLater,
}: {
  readonly state: UpdateState;
  readonly controller: UpdateScreenController;
  readonly onLater: () => void;
}) {
  const download = mayDownload(state);
  const buttons = [];
  if (download) {
    buttons.push(
      <button
        key="download"
        type="button"
        className="up-button up-button-primary"
        data-up-focus="primary"
        onClick={() => void controller.download()}
      >
        Herunterladen
      </button>,
    );
  }
  if (mayInstall(state)) {
    buttons.push(
      <button
        key="install"
        type="button"
        className="up-button up-button-primary"
        data-up-focus="primary"
        onClick={() => void controller.install()}
      >
        Jetzt installieren
      </button>,
      <button key="later" type="button" className="up-button" onClick={onLater}>
        Später
      </button>,
    );
  }
  if (mayRestart(state)) {
    buttons.push(
      <button
        key="restart"
        type="button"
        className="up-button up-button-primary"
        data-up-focus="primary"
        onClick={() => void controller.restart()}
      >
        Jetzt neu starten
      </button>,
    );
  }
  if (mayCheck(state)) {
    const label = state.status.kind === 'idle' ? 'Nach Aktualisierung suchen' : 'Erneut suchen';
    buttons.push(
      download ? (
        <button
          key="check"
          type="button"
          className="up-button"
          onClick={() => void controller.check()}
        >
          {label}
        </button>
      ) : (
        <button
          key="check"
          type="button"
          className="up-button up-button-primary"
          data-up-focus="primary"
          onClick={() => void controller.check()}
        >
          {label}
        </button>
      ),
    );
  }
  return <div className="up-actions">{buttons}</div>;
}

function Panel({
  state,
  controller,
  onLater,
}: {
  readonly state: UpdateState;
  readonly controller: UpdateScreenController;
  readonly onLater: () => void;
}) {
  const notesTitle = useId();
  const manualTitle = useId();
  const { status } = state;
  const showNotes =
    status.kind === 'available' || status.kind === 'downloading' || status.kind === 'downloaded';
  const percent = status.kind === 'downloading' ? progressPercent(status.progress) : null;
  return (
    <div className="up-panel">
      <dl className="up-versions">
        <div className="up-version">
          <dt>Laufende Version</dt>
          <dd
            aria-live="polite"
            className={state.runningVersion.kind === 'known' ? undefined : 'up-version-missing'}
          >
            {runningVersionText(state.runningVersion)}
          </dd>
        </div>
        {state.offeredVersion !== null ? (
          <div className="up-version up-version-offered">
            <dt>Neue Version</dt>
            <dd>{state.offeredVersion}</dd>
          </div>
        ) : null}
      </dl>
      {state.versionSource === 'present' ? (
        <div className="up-version-query">
          <button
            type="button"
            className="up-button"
            onClick={() => void controller.refreshRunningVersion()}
          >
            Laufende Version abfragen
          </button>
        </div>
      ) : null}
      {status.kind === 'failed' ? (
        <p className="up-notice up-notice-problem" data-up-focus="notice" tabIndex={-1}>
          {problemText(status.problem, status.stage)}
        </p>
      ) : null}
      {state.safetyBlock !== null ? (
        <p className="up-notice up-notice-safety" data-up-focus="notice" tabIndex={-1}>
          {safetyBlockText(state.safetyBlock)}
        </p>
      ) : null}
      {state.manualRestartRequired && status.kind === 'restart-required' ? (
        <div
          className="up-notice up-notice-manual"
          data-up-focus="notice"
          tabIndex={-1}
          role="group"
          aria-labelledby={manualTitle}
        >
          <h3 id={manualTitle}>{screenTexts.manualHeading}</h3>
          <p>{screenTexts.manualRestart}</p>
        </div>
      ) : null}
      {showNotes ? (
        <section className="up-notes" aria-labelledby={notesTitle}>
          <h3 id={notesTitle}>{screenTexts.notesHeading}</h3>
          <p className="up-notes-text">{state.notes ?? screenTexts.noNotes}</p>
        </section>
      ) : null}
      {status.kind === 'downloading' ? (
        <div className="up-progress">
          {percent !== null ? (
            <progress
              className="up-progress-bar"
              max={100}
              value={percent}
              aria-label={screenTexts.loading}
            />
          ) : null}
          <p className="up-progress-text">{progressText(status.progress)}</p>
        </div>
      ) : null}
      {status.kind === 'downloaded' ? <p className="up-hint">{screenTexts.downloaded}</p> : null}
      {status.kind === 'installing' ? <p className="up-hint">{screenTexts.installing}</p> : null}
      <Actions state={state} controller={controller} onLater={onLater} />
    </div>
  );
}

export function UpdateScreen({ controller }: UpdateScreenProps) {
  const state = useUpdateState(controller);
  const titleId = useId();
  const section = useRef<HTMLElement>(null);
  const [later, setLater] = useState<LaterFlag>({ controller, on: false, turn: 0 });
  // The last focus request served, per controller: each request moves the focus once.
  const served = useRef<{ controller: UpdateScreenController | null; sequence: number }>({
    controller: null,
    sequence: 0,
  });

  const { focus } = state;
  useEffect(() => {
    if (served.current.controller !== controller) served.current = { controller, sequence: 0 };
    if (focus === null || focus.sequence <= served.current.sequence) return;
    served.current = { controller, sequence: focus.sequence };
    focusTarget(section.current, focus.target);
  }, [controller, focus]);

  useEffect(() => {
    if (later.turn > 0) focusTarget(section.current, 'primary');
  }, [later.turn]);

  const turnLater = (on: boolean) =>
    setLater((previous) => ({ controller, on, turn: previous.turn + 1 }));
  const laterOn = later.controller === controller && later.on;
  const collapsed = laterOn && state.status.kind === 'downloaded';

  let body;
  if (collapsed) {
    body = (
      <div className="up-collapsed">
        <p>{screenTexts.collapsed}</p>
        <button
          type="button"
          className="up-button"
          data-up-focus="primary"
          onClick={() => turnLater(false)}
        >
          Aktualisierung anzeigen
        </button>
      </div>
    );
  } else if (state.status.kind === 'unavailable') {
    body = (
      <div className="up-panel up-panel-unavailable" data-up-focus="notice" tabIndex={-1}>
        <p>{screenTexts.unavailable}</p>
      </div>
    );
  } else {
    body = <Panel state={state} controller={controller} onLater={() => turnLater(true)} />;
  }

  return (
    <section className="erp-update" aria-labelledby={titleId} ref={section}>
      <h2 className="up-title" id={titleId}>
        {headline(state)}
      </h2>
      <p className="up-status" role="status" aria-live="polite" aria-atomic="true">
        {statusText(state)}
      </p>
      {body}
    </section>
  );
}
