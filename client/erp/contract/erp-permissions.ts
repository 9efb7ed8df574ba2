// The 24 permissions of the ERP context: the four operational ones first,
// then the twenty ERP permissions.
import type { Static } from '@sinclair/typebox';
import { enumeration } from './erp-scalars';

export const operationalPermissions = [
  'contacts.read',
  'contacts.write',
  'workOrders.read',
  'workOrders.write',
] as const;

export const erpOnlyPermissions = [
  'articles.read',
  'articles.write',
  'inventory.read',
  'inventory.write',
  'orders.read',
  'orders.write',
  'finance.read',
  'finance.write',
  'documents.read',
  'documents.write',
  'tenders.read',
  'tenders.write',
  'settings.read',
  'settings.write',
  'intake.read',
  'intake.write',
  'hero.read',
  'hero.write',
  'integrations.read',
  'integrations.write',
] as const;

export const erpPermissions = [...operationalPermissions, ...erpOnlyPermissions] as const;

export const ErpPermission = enumeration(erpPermissions);
export type ErpPermission = Static<typeof ErpPermission>;

/** Whether every wanted permission is granted. */
export function hasPermissions(
  granted: readonly string[],
  wanted: readonly ErpPermission[],
): boolean {
  return wanted.every((permission) => granted.includes(permission));
}
