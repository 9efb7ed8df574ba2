// The parts of an open record that a line of facts cannot hold, in a fixed
// order, each only where its condition holds. All read-only: the only
// requests are the verified document download and the template-version read.
import { memo, useId } from 'react';
import type {
  ErpCollection,
  ErpRecord,
  ErpRecordMap,
  Invoice,
  Order,
  Quote,
  TaxGroup,
  Tender,
} from '../contract';
import {
  formatMoney,
  formatPercent,
  formatQuantity,
  formatTimestamp,
} from '../catalogue/display-formats';
import type { CardLoader } from './card-loader';
import { isLegacyItem } from './clarification';
import { DocumentViewer } from './document-viewer';
import { MaterialClarification } from './material-clarification';
import { TemplateVersionViewer } from './template-version-viewer';

export interface RecordCardsProps {
  readonly collection: ErpCollection;
  readonly record: ErpRecord;
  readonly loader: CardLoader;
}

function TenderNumbers({ tender }: { readonly tender: Tender }) {
  const internal = tender.internalNumber;
  return (
    <section className="erp-card erp-numbers" aria-label="Nummern der Ausschreibung">
      <dl className="erp-numbers-list">
        <div className={internal === null ? 'erp-number internal missing' : 'erp-number internal'}>
          <dt>Interne Nr.</dt>
          <dd>{internal ?? 'Keine interne Nr.'}</dd>
        </div>
        <div className="erp-number external">
          <dt>Vergabenummer (extern)</dt>
          <dd>{tender.reference ?? 'Nicht angegeben'}</dd>
        </div>
      </dl>
      <p className="erp-card-line">
        {internal !== null
          ? 'Vom Programm bei der Anlage vergeben und unveränderlich. Die Vergabenummer stammt von der ausschreibenden Stelle und kann bearbeitet werden.'
          : 'Keine interne Nummer vergeben: Die Ausschreibung wurde vor Einführung der internen Nummern angelegt oder der Nummernkreis „Ausschreibungen“ war bei der Anlage nicht fachlich freigegeben. Nummern werden nicht nachträglich vergeben.'}
      </p>
    </section>
  );
}

function QuoteCard({ quote, loader }: { readonly quote: Quote; readonly loader: CardLoader }) {
  const headingId = useId();
  const { accepted, latest } = quote;
  const chip =
    accepted !== null
      ? { tone: 'done', text: `Fassung ${accepted.version} angenommen` }
      : latest.current
        ? { tone: 'ok', text: 'Aktuell' }
        : { tone: 'warn', text: 'Veraltet – Positionen geändert' };
  const acceptedIsLatest =
    accepted !== null &&
    accepted.documentId === latest.documentId &&
    accepted.version === latest.version;
  return (
    <section className="erp-card" aria-labelledby={headingId}>
      <div className="erp-card-head">
        <h3 id={headingId}>Angebot</h3>
        <span className={`erp-chip ${chip.tone}`}>{chip.text}</span>
      </div>
      {accepted !== null && (
        <>
          <p className="erp-card-line">
            {`Angenommen: Fassung ${accepted.version} · ${formatMoney(accepted.grossCents)} brutto · ${formatTimestamp(accepted.acceptedAt)}`}
          </p>
          <DocumentViewer
            loader={loader}
            documentId={accepted.documentId}
            entries={[
              {
                version: accepted.version,
                fileName: `Angenommenes Angebot (Fassung ${accepted.version}, PDF)`,
              },
            ]}
          />
        </>
      )}
      {!acceptedIsLatest && (
        <>
          <p className="erp-card-line">
            {`${accepted !== null ? 'Jüngste Fassung' : 'Fassung'} ${latest.version} · ${formatMoney(latest.grossCents)} brutto · ${formatMoney(latest.netCents)} netto`}
          </p>
          <DocumentViewer
            loader={loader}
            documentId={latest.documentId}
            entries={[
              { version: latest.version, fileName: `Angebot Fassung ${latest.version} (PDF)` },
            ]}
          />
        </>
      )}
    </section>
  );
}

function Positions({
  record,
  isOrder,
}: {
  readonly record: Order | Invoice;
  readonly isOrder: boolean;
}) {
  const rows =
    'items' in record
      ? record.items.map((item) => ({
          key: item.id,
          description: item.description,
          quantity: item.quantityMilli,
          price: item.unitPriceCents,
          last:
            item.articleId === null ? (
              '–'
            ) : (
              <>
                {formatQuantity(item.issuedMilli)}
                {isLegacyItem(item) && (
                  <span className="erp-cell-note">{`Altbuchung ungeklärt · rückgabefähig ${formatQuantity(item.material?.returnableMilli ?? 0)}`}</span>
                )}
              </>
            ),
        }))
      : record.lines.map((line, index) => ({
          key: String(index),
          description: line.description,
          quantity: line.quantityMilli,
          price: line.unitPriceCents,
          last: formatMoney(line.netCents),
        }));
  // Wider than a narrow record panel, the table scrolls sideways instead of
  // being cut off at the panel's edge.
  const caption = isOrder ? 'Material und Positionen' : 'Positionen';
  return (
    // Focusable so that the keyboard can scroll it too.
    <div className="erp-table-wrap" tabIndex={0} role="group" aria-label={caption}>
      <table className="erp-table compact">
        <caption>{caption}</caption>
        <thead>
          <tr>
            <th scope="col">Bezeichnung</th>
            <th scope="col" className="number">
              Menge
            </th>
            <th scope="col" className="number">
              Einzelpreis
            </th>
            <th scope="col" className="number">
              {isOrder ? 'Ausgegeben (netto)' : 'Netto'}
            </th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={row.key}>
              <td>{row.description}</td>
              <td className="number">{formatQuantity(row.quantity)}</td>
              <td className="number">{formatMoney(row.price)}</td>
              <td className="number">{row.last}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Totals({ totals }: { readonly totals: NonNullable<Order['totals']> }) {
  return (
    <dl className="erp-totals" aria-label="Summen">
      <div>
        <dt>Netto</dt>
        <dd>{formatMoney(totals.netCents)}</dd>
      </div>
      {totals.taxGroups.map((group) => (
        <div key={group.taxKey}>
          <dt>{`USt. ${formatPercent(group.basisPoints)} auf ${formatMoney(group.netCents)}`}</dt>
          <dd>{formatMoney(group.taxCents)}</dd>
        </div>
      ))}
      <div className="erp-totals-sum">
        <dt>Brutto</dt>
        <dd>{formatMoney(totals.grossCents)}</dd>
      </div>
    </dl>
  );
}

function TaxGroups({ groups }: { readonly groups: readonly TaxGroup[] }) {
  return (
    <ul className="erp-plain">
      {groups.map((group) => (
        <li key={group.taxKey}>
          {`Umsatzsteuer ${formatPercent(group.basisPoints)} auf ${formatMoney(group.netCents)}: ${formatMoney(group.taxCents)}`}
        </li>
      ))}
    </ul>
  );
}

function Payments({ payments }: { readonly payments: Invoice['payments'] }) {
  return (
    <ul className="erp-plain" aria-label="Zahlungen">
      {payments.map((payment) => (
        <li key={payment.id}>
          {`${payment.paidOn}: ${formatMoney(payment.amountCents)}${payment.reference === null ? '' : ` (${payment.reference})`}`}
        </li>
      ))}
    </ul>
  );
}

function Appointments({ appointments }: { readonly appointments: Order['appointments'] }) {
  return (
    <ul className="erp-plain" aria-label="Termine">
      {appointments.map((appointment) => (
        <li key={appointment.id}>
          {`${formatTimestamp(appointment.startsAt)} – ${formatTimestamp(appointment.endsAt)}${appointment.confirmed ? ' (bestätigt)' : ''}${appointment.note === null ? '' : `: ${appointment.note}`}`}
        </li>
      ))}
    </ul>
  );
}

const legacyNote =
  'Für markierte Positionen gibt es Lagerbuchungen aus der Zeit vor dem Update ohne Positionsbezug, die die ausgegebene Menge nicht eindeutig belegen. Zurückgegeben werden kann nur, was seither über die Position entnommen wurde; alte Buchungen bleiben unverändert.';

function as<C extends ErpCollection>(record: ErpRecord): ErpRecordMap[C] {
  return record as ErpRecordMap[C];
}

/** Drawn again only for another record, not on every edit in an open dialog. */
export const RecordCards = memo(function RecordCards({
  collection,
  record,
  loader,
}: RecordCardsProps) {
  const order = collection === 'orders' ? as<'orders'>(record) : null;
  const invoice = collection === 'invoices' ? as<'invoices'>(record) : null;
  const tender = collection === 'tenders' ? as<'tenders'>(record) : null;
  const document = collection === 'documents' ? as<'documents'>(record) : null;
  const template = collection === 'templates' ? as<'templates'>(record) : null;
  const intake = collection === 'intake' ? as<'intake'>(record) : null;
  const positioned = order ?? invoice;
  const hasPositions =
    (order !== null && order.items.length > 0) || (invoice !== null && invoice.lines.length > 0);
  const legacy = order !== null && order.items.some(isLegacyItem);

  return (
    <div className="erp-cards">
      {tender !== null && <TenderNumbers tender={tender} />}
      {order?.quote != null && <QuoteCard quote={order.quote} loader={loader} />}
      {hasPositions && positioned !== null && (
        <Positions record={positioned} isOrder={order !== null} />
      )}
      {legacy && <p className="erp-note">{legacyNote}</p>}
      {order !== null && <MaterialClarification items={order.items} />}
      {order?.totals != null && <Totals totals={order.totals} />}
      {invoice !== null && invoice.taxGroups.length > 0 && <TaxGroups groups={invoice.taxGroups} />}
      {invoice !== null && invoice.payments.length > 0 && <Payments payments={invoice.payments} />}
      {order !== null && order.appointments.length > 0 && (
        <Appointments appointments={order.appointments} />
      )}
      {document !== null && (
        <DocumentViewer
          loader={loader}
          documentId={document.id}
          entries={document.versions.map((version) => ({
            version: version.version,
            fileName: version.fileName,
            byteLength: version.byteLength,
          }))}
        />
      )}
      {template !== null && (
        <TemplateVersionViewer
          loader={loader}
          templateId={template.id}
          current={template.version}
        />
      )}
      {invoice?.documentId != null && (
        <DocumentViewer
          loader={loader}
          documentId={invoice.documentId}
          entries={[{ version: 1, fileName: 'Beleg (PDF)' }]}
        />
      )}
      {intake !== null && (
        <DocumentViewer
          loader={loader}
          documentId={intake.documentId}
          entries={[{ version: 1, fileName: intake.fileName, byteLength: intake.byteLength }]}
        />
      )}
    </div>
  );
});
