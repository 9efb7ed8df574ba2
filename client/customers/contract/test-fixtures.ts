// Small, valid customer bodies for the contract and controller tests.
import type { CustomerDetail, CustomerDirectoryItem } from './customer-read';

export const gertrudId = '1f0c6a52-3b7e-4d21-9a4f-6c2e8b1d0a11';
export const hausId = '6b2d9e40-7c1a-4f3b-8e5d-2a9c4b7e1f22';

export const gertrud: CustomerDetail = {
  id: gertrudId,
  number: 'K-10412',
  displayName: 'Müller, Gertrud',
  party: { kind: 'person', givenName: 'Gertrud', familyName: 'Müller' },
  updatedAt: '2025-11-03T09:15:00.000Z',
  contact: { email: 'gertrud.mueller@web.de', phone: '+49 561 4711' },
  address: {
    street: 'Weißdornweg 7',
    postalCode: '34117',
    city: 'Kassel',
    countryCode: 'DE',
  },
  notes: 'Kurvenlift für die Innentreppe.\nAnsprechpartnerin ist die Tochter.',
};

export function item(displayName: string, id: string): CustomerDirectoryItem {
  return {
    id,
    number: null,
    displayName,
    party: { kind: 'unknown' },
    updatedAt: null,
    phone: null,
    postalCode: null,
    city: null,
  };
}

/** A lower-case version-4 UUID whose last digits are `n`, for ordered fixtures. */
export function idOf(n: number): string {
  return `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
}
