// The sidebar's marker on "Aktualisierung": shown while an update is under way
// for the user to finish, and announced with the entry.
import { isUpdatePending, type UpdateState } from '../controller/update-state';
import { useUpdateState } from './use-update-state';

export const updateMarkerText = 'Aktualisierung bereit';

export interface UpdateNavMarkerProps {
  readonly controller: Readonly<{
    getState(): UpdateState;
    subscribe(listener: () => void): () => void;
  }>;
}

export function UpdateNavMarker({ controller }: UpdateNavMarkerProps) {
  const state = useUpdateState(controller);
  if (!isUpdatePending(state)) return null;
  return (
    <span className="up-nav-marker" title={updateMarkerText}>
      <span className="visually-hidden">{`, ${updateMarkerText}`}</span>
    </span>
  );
}
