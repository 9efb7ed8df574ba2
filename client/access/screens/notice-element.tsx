import type { Notice } from '../controller/access-state';
import { noticeTexts } from './access-texts';
import { DetailsDisclosure } from './details-disclosure';

export interface NoticeElementProps {
  readonly notice: Notice;
  onDismiss(): void;
}

export function NoticeElement({ notice, onDismiss }: NoticeElementProps) {
  return (
    <div className="access-notice">
      <p>{noticeTexts[notice.code]}</p>
      <DetailsDisclosure reference={notice.reference} />
      <button type="button" className="access-button quiet" onClick={onDismiss}>
        Schließen
      </button>
    </div>
  );
}
