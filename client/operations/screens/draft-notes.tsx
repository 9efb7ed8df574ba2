// The parts of a draft form around its fields: the status note, the
// conflict block with the differences saving would overwrite, and the
// action row.
import type { OperationsController } from '../controller/operations-controller';
import type { ConflictServerState, DraftStatus, OpenDraft } from '../controller/operations-state';
import type { DiffRow } from './draft-diff';
import { FactList } from './fact-list';
import { ReferenceLine } from './operations-notes';
import { failureMessage, fieldLabel, texts } from './operations-texts';

/** Fields are locked while a write is held and while saving is blocked. */
export function isLocked(status: DraftStatus, saveBlocked: boolean): boolean {
  return saveBlocked || status.kind === 'saving' || status.kind === 'uncertain';
}

/** The first that applies: blocked saving, saving, an unclear outcome, a failure. */
export function DraftStatusNote({
  status,
  saveBlocked,
}: {
  readonly status: DraftStatus;
  readonly saveBlocked: boolean;
}) {
  if (saveBlocked) {
    return (
      <div className="op-note op-note-warn" role="status">
        <p>{texts.saveBlocked}</p>
      </div>
    );
  }
  switch (status.kind) {
    case 'saving':
      return (
        <div className="op-note" role="status">
          <p>{texts.saving}</p>
        </div>
      );
    case 'uncertain':
      return (
        <div className="op-note op-note-warn" role="alert" data-op-note="uncertain">
          <p>
            <strong>{texts.uncertainHeadline}</strong>
          </p>
          <p>{texts.uncertain}</p>
          <ReferenceLine reference={status.failure.reference} />
        </div>
      );
    case 'failed': {
      const label = fieldLabel(status.field);
      return (
        <div className="op-note op-note-error" role="alert" data-op-note="failed">
          <p>
            <strong>{failureMessage(status.failure)}</strong>
          </p>
          {label === null ? null : <p>{texts.affectedField + label}</p>}
          <ReferenceLine reference={status.failure.reference} />
        </div>
      );
    }
    default:
      return null;
  }
}

function DiffTable({ rows }: { readonly rows: readonly DiffRow[] }) {
  if (rows.length === 0) {
    return (
      <p className="op-hint" data-op-diff="none">
        Ihr Entwurf stimmt mit dem aktuellen Stand überein.
      </p>
    );
  }
  return (
    <table className="op-diff" data-op-diff="fields">
      <caption>Was Speichern überschreibt</caption>
      <thead>
        <tr>
          <th scope="col">Feld</th>
          <th scope="col">Ihr Entwurf</th>
          <th scope="col">Aktueller Stand</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.key} data-op-diff-field={row.key}>
            <th scope="row">{row.label}</th>
            <td className={row.multiline === true ? 'op-multiline' : undefined}>{row.draft}</td>
            <td className={row.multiline === true ? 'op-multiline' : undefined}>{row.current}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

/** The conflict block; `diff` computes what differs from a loaded server state. */
export function ConflictBlock({
  operations,
  status,
  diff,
}: {
  readonly operations: OperationsController;
  readonly status: DraftStatus;
  readonly diff: (
    server: Exclude<ConflictServerState, { kind: 'loading' | 'failed' }>,
  ) => DiffRow[];
}) {
  if (status.kind !== 'conflict') return null;
  const { server } = status;
  return (
    <div className="op-note op-note-error" role="alert" data-op-note="conflict">
      <p>
        <strong>{texts.conflictHeadline}</strong>
      </p>
      <p>{texts.conflict}</p>
      {server.kind === 'loading' ? <p role="status">{texts.loading}</p> : null}
      {server.kind === 'failed' ? (
        <div data-op-conflict="failed">
          <p>{failureMessage(server.failure)}</p>
          <ReferenceLine reference={server.failure.reference} />
        </div>
      ) : null}
      {server.kind === 'contact' ? (
        <FactList
          marker="contact"
          facts={[
            { term: 'Aktueller Name', value: server.contact.displayName },
            { term: 'Aktuelle Version', value: String(server.contact.version) },
          ]}
        />
      ) : null}
      {server.kind === 'workOrder' ? (
        <FactList
          marker="work-order"
          facts={[
            { term: 'Aktueller Titel', value: server.workOrder.title },
            { term: 'Aktuelle Version', value: String(server.workOrder.version) },
          ]}
        />
      ) : null}
      {server.kind === 'contact' || server.kind === 'workOrder' ? (
        <>
          <DiffTable rows={diff(server)} />
          <div className="op-note-actions">
            <button
              type="button"
              className="op-button"
              data-op-action="resolve-conflict"
              onClick={() => operations.resolveConflict()}
            >
              {texts.resolveConflict}
            </button>
          </div>
        </>
      ) : null}
    </div>
  );
}

export function DraftActions({
  operations,
  draft,
  saveBlocked,
}: {
  readonly operations: OperationsController;
  readonly draft: OpenDraft;
  readonly saveBlocked: boolean;
}) {
  const status = draft.status.kind;
  return (
    <div className="op-actions op-form-actions">
      {status === 'uncertain' ? (
        <button
          type="button"
          className="op-button op-button-primary"
          data-op-action="resend"
          disabled={saveBlocked}
          onClick={() => operations.resendDraft()}
        >
          {texts.resend}
        </button>
      ) : (
        <button
          type="submit"
          className="op-button op-button-primary"
          data-op-action="save"
          disabled={status === 'saving' || status === 'conflict' || saveBlocked}
        >
          {texts.save}
        </button>
      )}
      <button
        type="button"
        className="op-button"
        data-op-action="discard"
        disabled={status === 'saving'}
        onClick={() => operations.discardDraft()}
      >
        {texts.discard}
      </button>
    </div>
  );
}
