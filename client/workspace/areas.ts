// The fixed list of workspace areas, in sidebar order.

export type AreaAvailability = 'available' | 'planned';

export interface AreaEntry {
  readonly id: string;
  readonly label: string;
  readonly availability: AreaAvailability;
}

/** Area ids of the ERP workspace are this prefix followed by the ERP area name. */
export const erpAreaPrefix = 'erp-';

/** The area the workspace opens on after each sign-in. */
export const initialAreaId = 'operations';

export const workspaceAreas: readonly AreaEntry[] = [
  { id: 'overview', label: 'Übersicht', availability: 'available' },
  { id: 'operations', label: 'Kontakte & Auftragsentwürfe', availability: 'available' },
  { id: 'erp-orders', label: 'Auftragsabwicklung', availability: 'available' },
  { id: 'erp-articles', label: 'Artikel & Lager', availability: 'available' },
  { id: 'erp-finance', label: 'Rechnungen & Zahlungen', availability: 'available' },
  { id: 'erp-documents', label: 'Dokumente & Vorlagen', availability: 'available' },
  { id: 'erp-tenders', label: 'Ausschreibungen', availability: 'available' },
  { id: 'erp-intake', label: 'Eingangsrechnungen', availability: 'available' },
  { id: 'erp-hero', label: 'HERO-Übernahme', availability: 'available' },
  { id: 'erp-outbox', label: 'Versand & Schnittstellen', availability: 'available' },
  { id: 'erp-settings', label: 'Firma & Einstellungen', availability: 'available' },
  { id: 'quendal', label: 'Importierter Bestand', availability: 'available' },
  { id: 'updates', label: 'Aktualisierung', availability: 'available' },
];

export function findArea(areas: readonly AreaEntry[], id: string): AreaEntry | undefined {
  return areas.find((area) => area.id === id);
}
