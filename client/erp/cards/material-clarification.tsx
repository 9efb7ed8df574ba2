// A read-only checklist for material bookings that cannot be attributed to a
// single position: which positions share an article and what to check.
import { useId } from 'react';
import type { OrderItem } from '../contract';
import { formatQuantity } from '../catalogue/display-formats';
import { clarificationGroups, clarificationSummary, groupHeading } from './clarification';

const steps = [
  'Alt-Ausgaben, Rückgaben und Korrekturbelege dieses Auftrags je Artikel gemeinsam mit den Systemzählern aller genannten Positionen abgleichen.',
  'Vor der fachlichen Freigabe nichts als geklärt markieren und keine Altbuchung einer Position zuordnen.',
  'Das Ergebnis nachrichtlich aufbewahren. Eine aktuelle freie Lagerkorrektur klärt die Auftragszuordnung nicht automatisch.',
  'Zurückgegeben werden kann bis dahin nur die belegt rückgabefähige Menge.',
] as const;

export function MaterialClarification({ items }: { readonly items: readonly OrderItem[] }) {
  const headingId = useId();
  const groups = clarificationGroups(items);
  if (groups.length === 0) return null;
  return (
    <section className="erp-card erp-clarify" aria-labelledby={headingId}>
      <div className="erp-card-head">
        <h3 id={headingId}>Materialklärung</h3>
        <span className="erp-chip warn">Klärung offen</span>
      </div>
      <details className="erp-clarify-details">
        <summary>{clarificationSummary(groups)}</summary>
        <p className="erp-clarify-intro">
          Für diese Artikel gibt es Lagerbuchungen mit Auftragsbezug aus der Zeit vor dem Update
          ohne Positionsbezug. Der Systemzähler ist keine belegte physische Menge. Altbuchungen
          werden keiner einzelnen Position zugeordnet.
        </p>
        <ol className="erp-clarify-groups">
          {groups.map((group, index) => (
            <li key={group.articleId} className="erp-clarify-group">
              <h4>{groupHeading(group, index)}</h4>
              {group.positions.length > 1 && (
                <p className="erp-clarify-hint">
                  Diese Positionen betreffen denselben Artikel. Die Altbuchungen gehören zum Artikel
                  in diesem Auftrag, nicht zu einer bestimmten Position.
                </p>
              )}
              <ul className="erp-clarify-positions">
                {group.positions.map((entry) => (
                  <li key={entry.position}>
                    <p className="erp-clarify-name">{`Position ${entry.position} · ${entry.description}`}</p>
                    <dl className="erp-clarify-figures">
                      <div>
                        <dt>Systemzähler ausgegeben (netto)</dt>
                        <dd>{formatQuantity(entry.issuedMilli)}</dd>
                      </div>
                      <div>
                        <dt>Belegt rückgabefähig</dt>
                        <dd>{formatQuantity(entry.returnableMilli)}</dd>
                      </div>
                    </dl>
                  </li>
                ))}
              </ul>
            </li>
          ))}
        </ol>
        <h4 className="erp-clarify-steps-title">So gehen Sie vor</h4>
        <ol className="erp-clarify-steps">
          {steps.map((step) => (
            <li key={step}>{step}</li>
          ))}
        </ol>
        <p className="erp-clarify-scope">
          Nur zur Information: Diese Prüfliste ändert, bucht und speichert nichts.
        </p>
      </details>
    </section>
  );
}
