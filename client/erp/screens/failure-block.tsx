// A failure shown in place: its one German text, the reference that support
// can trace, and, where the failing part can be loaded again, a retry.
import type { ErpFailure } from '../controller/erp-state';
import { failureText } from '../catalogue/failure-texts';
import { erpTexts } from './erp-texts';

export interface FailureBlockProps {
  readonly failure: ErpFailure;
  readonly onRetry?: () => void;
}

export function FailureBlock({ failure, onRetry }: FailureBlockProps) {
  return (
    <div className="erp-failure" role="alert">
      <p>{failureText(failure)}</p>
      {failure.reference !== null && (
        <p className="erp-reference">
          {erpTexts.reference}
          <code>{failure.reference}</code>
        </p>
      )}
      {onRetry !== undefined && (
        <button type="button" className="button secondary" onClick={onRetry}>
          {erpTexts.retry}
        </button>
      )}
    </div>
  );
}
