// The facts beside each list row, per kind. References here are never links.
import type { ReactNode } from 'react';
import type { VovazRecord } from '../contract';
import { Amount, ImportedText, ReferenceText } from './archive-renderings';
import { archiveStateLabels, originalText, partyKindLabels } from './archive-texts';

type Fact = readonly [string, ReactNode];

function factsOf(record: VovazRecord): readonly Fact[] {
  switch (record.kind) {
    case 'contact': {
      const { data } = record;
      return [
        ['Nummer', <ImportedText text={data.number} />],
        ['Art', partyKindLabels[data.partyKind]],
        ['Ort', <ImportedText text={data.city} />],
        ['Archivstand', archiveStateLabels[data.archiveState]],
      ];
    }
    case 'project': {
      const { data } = record;
      return [
        ['Nummer', <ImportedText text={data.number} />],
        ['Phase', <ImportedText text={data.sourcePhaseLabel} />],
        ['Archivstand', archiveStateLabels[data.archiveState]],
        ['Kontakt', <ReferenceText reference={data.contact} />],
      ];
    }
    case 'invoice': {
      const { data } = record;
      return [
        ['Nummer', <ImportedText text={data.number} />],
        ['Brutto', <Amount amount={data.gross} />],
        ['Zahlungsstatus', <ImportedText text={data.sourcePaymentStatus} />],
        ['Kontakt', <ReferenceText reference={data.contact} />],
        ['Projekt', <ReferenceText reference={data.project} />],
      ];
    }
    case 'document': {
      const { data } = record;
      return [
        ['Nummer', <ImportedText text={data.number} />],
        ['Belegtyp', <ImportedText text={data.sourceDocumentType} />],
        ['Original', originalText(data.content)],
        ['Rechnung', <ReferenceText reference={data.invoice} />],
      ];
    }
    case 'article': {
      const { data } = record;
      return [
        ['Nummer', <ImportedText text={data.number} />],
        ['Listenpreis', <Amount amount={data.listPrice} />],
        ['Lieferant', <ReferenceText reference={data.supplier} />],
      ];
    }
    case 'service': {
      const { data } = record;
      return [
        ['Nummer', <ImportedText text={data.number} />],
        ['Preis', <Amount amount={data.price} />],
      ];
    }
    case 'maintenanceContract': {
      const { data } = record;
      return [
        ['Nummer', <ImportedText text={data.number} />],
        ['Status', <ImportedText text={data.sourceStatus} />],
        ['Kontakt', <ReferenceText reference={data.contact} />],
        ['Projekt', <ReferenceText reference={data.project} />],
      ];
    }
  }
}

export function RowFacts({ record }: { readonly record: VovazRecord }) {
  return (
    <dl className="pp-row-facts">
      {factsOf(record).map(([term, value]) => (
        <div key={term} className="pp-row-fact">
          <dt>{term}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
