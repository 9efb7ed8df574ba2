// The record on top of the stack: toolbar, then loading, failed or the record.
import { useId } from 'react';
import type { VovazRecord, VovazRecordKind } from '../contract';
import type { ArchiveController } from '../controller/archive-controller';
import {
  isKindReadable,
  isRelationAllowed,
  type ArchiveState,
  type RecordEntry,
  type RelationTarget,
} from '../controller/archive-state';
import { controlsEnabled, isWaiting } from './archive-controls';
import {
  ArchiveButton,
  ArchiveNotice,
  FailureReference,
  NoticeActions,
  NoticeText,
  ThrottleLine,
} from './archive-notice';
import { DisplayName, ImportedText } from './archive-renderings';
import { failureText, fieldLabels, kindLabels } from './archive-texts';
import {
  FieldList,
  kindFields,
  provenanceFields,
  type ReferenceLinkOptions,
} from './record-fields';

interface RecordPanelProps {
  readonly controller: ArchiveController;
  readonly state: ArchiveState;
  readonly entry: RecordEntry;
}

const relatedLists: Readonly<
  Partial<
    Record<
      VovazRecordKind,
      {
        readonly target: RelationTarget;
        readonly phrase: string;
        readonly kinds: readonly VovazRecordKind[];
      }
    >
  >
> = {
  contact: {
    target: 'contact',
    phrase: 'zu diesem Kontakt',
    kinds: ['project', 'invoice', 'document', 'maintenanceContract'],
  },
  project: {
    target: 'project',
    phrase: 'zu diesem Projekt',
    kinds: ['invoice', 'document', 'maintenanceContract'],
  },
  invoice: { target: 'invoice', phrase: 'zu dieser Rechnung', kinds: ['document'] },
};

function RelatedLists({
  controller,
  state,
  record,
}: {
  readonly controller: ArchiveController;
  readonly state: ArchiveState;
  readonly record: VovazRecord;
}) {
  const related = relatedLists[record.kind];
  if (related === undefined) return null;
  const shown = related.kinds.filter((kind) => isRelationAllowed(state, kind, related.target));
  if (shown.length === 0) return null;
  return (
    <>
      <h3 className="pp-subheading">Aktenbezüge</h3>
      <ul className="pp-related">
        {shown.map((kind) => (
          <li key={kind}>
            <ArchiveButton
              variant="secondary"
              onClick={() =>
                controller.showRelated(kind, related.target, record.id, record.displayName)
              }
            >
              {`${kindLabels[kind].plural} ${related.phrase}`}
            </ArchiveButton>
          </li>
        ))}
      </ul>
    </>
  );
}

function Toolbar({
  controller,
  state,
}: {
  readonly controller: ArchiveController;
  readonly state: ArchiveState;
}) {
  return (
    <div className="pp-toolbar">
      {state.records.length > 1 ? (
        <>
          <ArchiveButton variant="secondary" onClick={() => controller.back()}>
            Zurück
          </ArchiveButton>
          <ArchiveButton variant="secondary" onClick={() => controller.closeRecords()}>
            Zur Liste
          </ArchiveButton>
        </>
      ) : (
        <ArchiveButton variant="secondary" onClick={() => controller.back()}>
          Zurück zur Liste
        </ArchiveButton>
      )}
    </div>
  );
}

export function RecordPanel({ controller, state, entry }: RecordPanelProps) {
  const headingId = useId();
  const singular = kindLabels[entry.kind].singular;
  const { view } = entry;
  const links: ReferenceLinkOptions = {
    readable: (kind) => isKindReadable(state, kind),
    enabled: controlsEnabled(state),
    onOpen: (kind, id, origin) => controller.openRecord(kind, id, origin),
  };
  return (
    <section
      className="pp-record-panel"
      aria-labelledby={headingId}
      aria-busy={view.kind === 'loading' || undefined}
    >
      <Toolbar controller={controller} state={state} />
      {view.kind === 'loading' ? (
        <>
          <p className="pp-eyebrow">{singular}</p>
          <h2 id={headingId} tabIndex={-1} data-pp-focus="record-heading">
            Akte wird geladen …
          </h2>
        </>
      ) : view.kind === 'failed' ? (
        <>
          <p className="pp-eyebrow">{singular}</p>
          <h2 id={headingId} tabIndex={-1} data-pp-focus="record-heading">
            {failureText(view.failure, 'record').title}
          </h2>
          <ArchiveNotice>
            <NoticeText>{failureText(view.failure, 'record').text}</NoticeText>
            <ThrottleLine shown={isWaiting(state)} />
            <FailureReference reference={view.failure.reference} />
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
        </>
      ) : (
        <article className="pp-record">
          <p className="pp-eyebrow">{singular}</p>
          <h2 id={headingId} tabIndex={-1} data-pp-focus="record-heading">
            <DisplayName name={view.record.displayName} />
          </h2>
          <FieldList
            fields={[
              [fieldLabels.displayName, <ImportedText text={view.record.displayName} />],
              ...kindFields(view.record, links),
            ]}
          />
          <RelatedLists controller={controller} state={state} record={view.record} />
          <h3 className="pp-subheading">Herkunft der Akte</h3>
          <FieldList
            fields={provenanceFields(view.record)}
            className="pp-fields pp-provenance-fields"
          />
        </article>
      )}
    </section>
  );
}
