import type { AccessState } from '../controller/access-state';
import { liveAnnouncement } from './access-texts';

/** Always present, so that screen readers announce what changes in it. */
export function LiveRegion({ state }: { readonly state: AccessState }) {
  return (
    <div className="visually-hidden" role="status" aria-live="polite" aria-atomic="true">
      {liveAnnouncement(state)}
    </div>
  );
}
