// Small valid archive values for tests, each with overrides for the member a
// test is about.
import type { VovazContext, VovazListResponse, VovazRecordResponse } from '../archive-bodies';
import type { VovazRecord, VovazRecordOf } from '../archive-records';
import type { VovazAmount, VovazRecordKind, VovazScope } from '../archive-scalars';
import { vovazScopes } from '../archive-scalars';

export const snapshotId = '5f0c3e2a-8b7d-4c1e-9a6f-2d4b8e0c1a3f';
export const otherSnapshotId = '9e8d7c6b-5a4f-4e3d-8c2b-1a0f9e8d7c6b';
export const fileSha = 'a'.repeat(64);

/** A version-4 archive id ending in the given number, so ids sort by that number. */
export function archiveId(n: number): string {
  return `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`;
}

export const noAmount: VovazAmount = { raw: null, decimal: null, currency: null };

const source = (n: number, snapshot = snapshotId) => ({
  snapshotId: snapshot,
  fileSha256: fileSha,
  recordNumber: n,
  sourceId: `K-${n}`,
});

export function contactRecord(
  n: number,
  displayName: string | null = `Kontakt ${n}`,
  data: Partial<VovazRecordOf<'contact'>['data']> = {},
): VovazRecordOf<'contact'> {
  return {
    id: archiveId(n),
    source: source(n),
    displayName,
    kind: 'contact',
    data: {
      partyKind: 'company',
      sourceCategories: ['Kunde'],
      archiveState: 'active',
      number: `K${n}`,
      companyName: displayName,
      firstName: null,
      lastName: null,
      email: null,
      phone: null,
      postalCode: '10115',
      city: 'Berlin',
      addressText: null,
      parentContact: { state: 'absent' },
      ...data,
    },
  };
}

export function projectRecord(
  n: number,
  displayName: string | null = `Projekt ${n}`,
  data: Partial<VovazRecordOf<'project'>['data']> = {},
): VovazRecordOf<'project'> {
  return {
    id: archiveId(n),
    source: source(n),
    displayName,
    kind: 'project',
    data: {
      number: `P${n}`,
      sourceTypeId: '2',
      sourceTypeLabel: 'Montage',
      sourcePhaseId: '4',
      sourcePhaseLabel: 'Abgeschlossen',
      sourceBaseStatusCode: 'DONE',
      sourceBaseStatusLabel: 'erledigt',
      leNumber: null,
      archiveState: 'active',
      contact: { state: 'absent' },
      ...data,
    },
  };
}

export function invoiceRecord(
  n: number,
  displayName: string | null = `Rechnung ${n}`,
  data: Partial<VovazRecordOf<'invoice'>['data']> = {},
): VovazRecordOf<'invoice'> {
  return {
    id: archiveId(n),
    source: source(n),
    displayName,
    kind: 'invoice',
    data: {
      number: `RE${n}`,
      sourceDocumentTypeId: '1',
      sourceDocumentType: 'Rechnung',
      sourcePaymentStatus: 'bezahlt',
      sourceDocumentStatus: 'gebucht',
      issueDateRaw: '03.02.2023',
      dueDateRaw: '17.02.2023',
      paidAtRaw: null,
      net: { raw: '1.037,39 EUR', decimal: '1037.39', currency: 'EUR' },
      gross: { raw: '1.234,50 EUR', decimal: '1234.5', currency: 'EUR' },
      openGross: noAmount,
      contact: { state: 'absent' },
      project: { state: 'absent' },
      originalDocument: { state: 'absent' },
      ...data,
    },
  };
}

export function documentRecord(
  n: number,
  displayName: string | null = `Dokument ${n}`,
  data: Partial<VovazRecordOf<'document'>['data']> = {},
): VovazRecordOf<'document'> {
  return {
    id: archiveId(n),
    source: source(n),
    displayName,
    kind: 'document',
    data: {
      number: `D${n}`,
      sourceDocumentTypeId: '7',
      sourceDocumentType: 'Rechnung',
      sourceDocumentStatus: 'archiviert',
      createdAtRaw: '03.02.2023 10:14',
      fileName: `RE${n}.pdf`,
      contact: { state: 'absent' },
      project: { state: 'absent' },
      invoice: { state: 'absent' },
      content: {
        state: 'available',
        sha256: 'b'.repeat(64),
        byteLength: 1234,
        mediaType: 'application/pdf',
      },
      ...data,
    },
  };
}

export function articleRecord(
  n: number,
  displayName: string | null = `Artikel ${n}`,
  data: Partial<VovazRecordOf<'article'>['data']> = {},
): VovazRecordOf<'article'> {
  return {
    id: archiveId(n),
    source: source(n),
    displayName,
    kind: 'article',
    data: {
      number: `A${n}`,
      category: 'Ersatzteil',
      manufacturer: 'Lehner Lifttechnik',
      manufacturerNumber: null,
      unit: 'Stk',
      description: null,
      purchasePrice: noAmount,
      listPrice: { raw: '49,90', decimal: '49.9', currency: 'EUR' },
      supplier: { state: 'absent' },
      targetGroup: 'parts-and-accessories',
      ...data,
    },
  };
}

export function serviceRecord(
  n: number,
  displayName: string | null = `Leistung ${n}`,
  data: Partial<VovazRecordOf<'service'>['data']> = {},
): VovazRecordOf<'service'> {
  return {
    id: archiveId(n),
    source: source(n),
    displayName,
    kind: 'service',
    data: { number: `L${n}`, unit: 'Std', description: null, price: noAmount, ...data },
  };
}

export function maintenanceRecord(
  n: number,
  displayName: string | null = `Wartungsvertrag ${n}`,
  data: Partial<VovazRecordOf<'maintenanceContract'>['data']> = {},
): VovazRecordOf<'maintenanceContract'> {
  return {
    id: archiveId(n),
    source: source(n),
    displayName,
    kind: 'maintenanceContract',
    data: {
      number: `W${n}`,
      sourceStatus: 'aktiv',
      description: null,
      nextDateRaw: '03/2024',
      intervalRaw: 'jährlich',
      termRaw: 'unbefristet',
      contact: { state: 'absent' },
      project: { state: 'absent' },
      ...data,
    },
  };
}

export const recordBuilders: Readonly<
  Record<VovazRecordKind, (n: number, displayName?: string | null) => VovazRecord>
> = {
  contact: contactRecord,
  project: projectRecord,
  invoice: invoiceRecord,
  document: documentRecord,
  article: articleRecord,
  service: serviceRecord,
  maintenanceContract: maintenanceRecord,
};

export const allScopes: readonly VovazScope[] = vovazScopes;

export function readyContext(overrides: Partial<VovazContext> = {}): VovazContext {
  return {
    scopes: [...allScopes],
    contactCategories: ['Händler', 'Kunde', 'Lieferant'],
    status: 'ready',
    snapshot: {
      id: snapshotId,
      importedAt: '2024-03-01T06:30:00.000Z',
      sources: [
        { kind: 'contact', fileSha256: fileSha, capturedAt: '2024-02-28T22:00:00.000Z' },
        { kind: 'article', fileSha256: 'c'.repeat(64), capturedAt: null },
      ],
    },
    ...overrides,
  } as VovazContext;
}

export function listResponse(
  items: readonly VovazRecord[],
  overrides: Partial<VovazListResponse> = {},
  page: Partial<VovazListResponse['page']> = {},
): VovazListResponse {
  return {
    snapshotId,
    kind: items[0]?.kind ?? 'contact',
    items: [...items],
    page: { limit: 25, order: 'display_asc', nextCursor: null, ...page },
    ...overrides,
  };
}

export function recordResponse(record: VovazRecord): VovazRecordResponse {
  return { snapshotId: record.source.snapshotId, record };
}
