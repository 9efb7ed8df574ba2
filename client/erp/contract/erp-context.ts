// The ERP context: contract version, the caller's permissions, the state of
// the nine settings and of the four integrations.
import { Type, type Static } from '@sinclair/typebox';
import { closedObject, contractGuard } from '../../foundation/contract';
import { ContractVersion, IntegrationStatus, SettingsKey } from './erp-enums';
import { ErpPermission } from './erp-permissions';

export const ErpContext = Type.Object(
  {
    contractVersion: ContractVersion,
    permissions: Type.Array(ErpPermission, { maxItems: 24 }),
    settings: Type.Array(
      Type.Object(
        { key: SettingsKey, configured: Type.Boolean(), confirmed: Type.Boolean() },
        closedObject,
      ),
      { maxItems: 9 },
    ),
    integrations: Type.Object(
      {
        mail: IntegrationStatus,
        datev: IntegrationStatus,
        hero: IntegrationStatus,
        ocr: IntegrationStatus,
      },
      closedObject,
    ),
  },
  {
    ...closedObject,
    description:
      'Apply isValidErpContext too: permissions distinct and in ascending code-unit order.',
  },
);
export type ErpContext = Static<typeof ErpContext>;

/** Strictly ascending code units: sorted, and no permission twice. */
export function isAscending(values: readonly string[]): boolean {
  for (let index = 1; index < values.length; index += 1) {
    if (!((values[index - 1] ?? '') < (values[index] ?? ''))) return false;
  }
  return true;
}

/** Well-formed in any of the three contract versions; an older one is the caller's concern. */
export const isValidErpContext = contractGuard(ErpContext, (context) =>
  isAscending(context.permissions),
);
