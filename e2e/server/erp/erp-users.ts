// Who may do what in the ERP: the demo user everything, the office user all
// but finance and reading contacts, the field user only reading orders.
import { erpOnlyPermissions } from '../../../client/erp';
import { demoUser, secondUser, type UserInit } from '../fixtures';

/** An office clerk: no finance, and contacts only as restricted references. */
export const officeUser: UserInit = {
  id: '5a1c7e93-2f4b-4d8a-9e6c-0b3d5f7a9c1e',
  email: 'buero@hallwerk.example',
  password: 'hallwerk-buero',
  name: 'Birgit Büro',
  roles: ['office'],
};

const everything: readonly string[] = erpOnlyPermissions;

/** ERP permissions per user id (the operational four are the operations store's). */
export const defaultErpPermissions: Readonly<Record<string, readonly string[]>> = {
  [demoUser.id ?? '']: everything,
  [officeUser.id ?? '']: everything.filter((permission) => !permission.startsWith('finance.')),
  [secondUser.id ?? '']: ['orders.read'],
};

/** The operational permissions of the office user: work orders, and contacts without reading. */
export const officeOperationsPermissions = [
  'contacts.write',
  'workOrders.read',
  'workOrders.write',
] as const;
