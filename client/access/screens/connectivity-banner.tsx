// Shown while the session check cannot reach the server or gets an answer it
// cannot read. "Erneut verbinden" runs a manual session check.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { AccessController } from '../controller/access-controller';
import type { Connectivity } from '../controller/access-state';
import { connectivityText } from './access-texts';
import { DetailsDisclosure } from './details-disclosure';

export interface ConnectivityBannerProps {
  readonly access: Pick<AccessController, 'getState' | 'resync'>;
  readonly connectivity: Connectivity;
  /** Called as the banner goes, with whether its button had the focus then. */
  onGone(buttonHadFocus: boolean): void;
}

export function ConnectivityBanner({ access, connectivity, onGone }: ConnectivityBannerProps) {
  const [running, setRunning] = useState(false);
  const [failed, setFailed] = useState(false);
  const runningRef = useRef(false);
  const mounted = useRef(true);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const onGoneRef = useRef(onGone);

  useEffect(() => {
    onGoneRef.current = onGone;
  }, [onGone]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // Runs while the button is still in the document, before it is removed.
  useLayoutEffect(() => {
    const button = buttonRef.current;
    return () => {
      onGoneRef.current(button !== null && button.ownerDocument.activeElement === button);
    };
  }, []);

  const retry = async () => {
    if (runningRef.current) return;
    runningRef.current = true;
    setRunning(true);
    setFailed(false);
    const noticeBefore = access.getState().notice;
    let stillFailing: boolean;
    try {
      await access.resync('manual');
      const after = access.getState();
      const newlyBlocked = after.notice !== noticeBefore && after.notice?.code === 'work-blocked';
      stillFailing =
        after.phase === 'signed-in' && !newlyBlocked && after.connectivity.kind !== 'online';
    } catch {
      stillFailing = true;
    }
    runningRef.current = false;
    if (!mounted.current) return;
    setRunning(false);
    setFailed(stillFailing);
  };

  return (
    <div className="access-connectivity">
      <p>{connectivityText(connectivity)}</p>
      <DetailsDisclosure reference={connectivity.reference} />
      <p role="status" aria-live="polite">
        {failed ? 'Verbindungsprüfung fehlgeschlagen. Bitte erneut versuchen.' : ''}
      </p>
      <button
        ref={buttonRef}
        type="button"
        className="access-button secondary"
        aria-disabled={running ? true : undefined}
        onClick={() => void retry()}
      >
        {running ? 'Verbindung wird geprüft …' : 'Erneut verbinden'}
      </button>
    </div>
  );
}
