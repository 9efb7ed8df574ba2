// The head of an open record: its title and the actions back, reload and
// (where allowed) edit.
import type { OperationsController } from '../controller/operations-controller';
import { texts } from './operations-texts';

export function RecordHead({
  operations,
  title,
  titleId,
  onEdit,
}: {
  readonly operations: OperationsController;
  readonly title: string;
  readonly titleId: string;
  /** Absent when the record may not be edited. */
  readonly onEdit: (() => void) | null;
}) {
  return (
    <div className="op-record-head">
      <h2 className="op-record-title" id={titleId} data-op-focus="record">
        {title}
      </h2>
      <div className="op-actions">
        <button
          type="button"
          className="op-button"
          data-op-action="back"
          onClick={() => operations.closeRecord()}
        >
          {texts.back}
        </button>
        <button
          type="button"
          className="op-button"
          data-op-action="reload"
          onClick={() => operations.reloadRecord()}
        >
          {texts.reload}
        </button>
        {onEdit === null ? null : (
          <button
            type="button"
            className="op-button op-button-primary"
            data-op-action="edit"
            onClick={onEdit}
          >
            {texts.edit}
          </button>
        )}
      </div>
    </div>
  );
}

/** "Version n", and " · Archiviert" for an archived record. */
export const standing = (version: number, archived: boolean): string =>
  texts.version + String(version) + (archived ? ` · ${texts.archived}` : '');
