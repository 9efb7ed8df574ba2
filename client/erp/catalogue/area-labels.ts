// What the workspace shows of each ERP area: its label and the eyebrow line.
import type { ErpArea } from '../controller/erp-areas';

export interface AreaLabels {
  readonly label: string;
  readonly eyebrow: string;
}

export const areaLabels: Readonly<Record<ErpArea, AreaLabels>> = {
  orders: { label: 'Auftragsabwicklung', eyebrow: 'AUFTRÄGE' },
  articles: { label: 'Artikel & Lager', eyebrow: 'ARTIKEL' },
  finance: { label: 'Rechnungen & Zahlungen', eyebrow: 'FINANZEN' },
  documents: { label: 'Dokumente & Vorlagen', eyebrow: 'DOKUMENTE' },
  tenders: { label: 'Ausschreibungen', eyebrow: 'AUSSCHREIBUNGEN' },
  intake: { label: 'Eingangsrechnungen', eyebrow: 'EINGANG' },
  hero: { label: 'HERO-Übernahme', eyebrow: 'HERO · NUR LESEN' },
  outbox: { label: 'Versand & Schnittstellen', eyebrow: 'SCHNITTSTELLEN' },
  settings: { label: 'Firma & Einstellungen', eyebrow: 'EINSTELLUNGEN' },
};
