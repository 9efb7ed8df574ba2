// Where the released snapshot came from: its id, import time and source files.
import type { VovazSnapshot } from '../contract';
import { CopyButton } from './copy-button';
import { formatTimestamp } from './archive-format';
import { kindLabels } from './archive-texts';

export function ArchiveProvenance({ snapshot }: { readonly snapshot: VovazSnapshot }) {
  const { sources } = snapshot;
  return (
    <div className="pp-provenance">
      <dl className="pp-provenance-summary">
        <div>
          <dt>Datenstand</dt>
          <dd>
            <code className="pp-hash">{snapshot.id}</code>
            <CopyButton value={snapshot.id} what="Datenstand" />
          </dd>
        </div>
        <div>
          <dt>Importiert</dt>
          <dd>{formatTimestamp(snapshot.importedAt)}</dd>
        </div>
      </dl>
      <details className="pp-sources">
        <summary>{`Quelldateien (${sources.length})`}</summary>
        {sources.length === 0 ? (
          <p className="pp-idle">Keine Quelldateien für Ihre Bereiche aufgeführt.</p>
        ) : (
          <ul>
            {sources.map((source) => (
              <li key={`${source.kind} ${source.fileSha256}`}>
                <span className="pp-source-kind">{kindLabels[source.kind].plural}</span>
                {' · '}
                <code className="pp-hash">{source.fileSha256}</code>
                <CopyButton
                  value={source.fileSha256}
                  what={`SHA-256 ${kindLabels[source.kind].plural}`}
                />
                {' · '}
                {source.capturedAt === null
                  ? 'Erhebungszeitpunkt unbekannt'
                  : `erhoben ${formatTimestamp(source.capturedAt)}`}
              </li>
            ))}
          </ul>
        )}
      </details>
    </div>
  );
}
