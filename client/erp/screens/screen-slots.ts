// The places in the area screen that other parts of the ERP workspace fill:
// the command dialog, the settings screen, the company editor and the
// employee-assignment panel of an order. An empty slot shows what the screen
// shows without it (no dialog, the generic list for settings, a disabled
// company button, no assignment panel); tests use that.
import type { ComponentType } from 'react';
import type { ErpPermission } from '../contract';
import type { ErpActionRegistry } from '../catalogue/command-actions';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import type { ErpState } from '../controller/erp-state';
import type { ErpOfficePort } from '../controller/office-port';
import { CommandDialog } from '../dialog/command-dialog';
import { OfficePanel } from '../office/office-panel';
import { companyEditor } from '../settings/settings-editors';
import { SettingsScreen } from '../settings/settings-screen';

/** The command dialog, shown whenever the controller holds a dialog. */
export interface ErpDialogSlotProps {
  readonly controller: ErpWorkspaceController;
  readonly state: ErpState;
  /** Where the dialog finds its action by the dialog's `actionId`. */
  readonly actions: ErpActionRegistry;
}

/** Shown for the `settings` collection instead of the generic list. */
export interface ErpSettingsSlotProps {
  readonly controller: ErpWorkspaceController;
  readonly state: ErpState;
  readonly actions: ErpActionRegistry;
}

/** The employee-assignment panel of an open order; a new one is made for every order id. */
export interface ErpOfficePanelProps {
  readonly port: ErpOfficePort;
  readonly orderId: string;
  readonly permissions: readonly ErpPermission[];
  /** Saving is blocked by an update. */
  readonly saveBlocked: boolean;
}

/** Starts the company dialog (`company.save`) above the company list. */
export interface ErpCompanyEditor {
  /** Whether the company button is enabled in this state. */
  canStart(state: ErpState): boolean;
  start(controller: ErpWorkspaceController, state: ErpState): void;
}

export interface ErpScreenSlots {
  readonly dialog: ComponentType<ErpDialogSlotProps> | null;
  readonly settings: ComponentType<ErpSettingsSlotProps> | null;
  readonly officePanel: ComponentType<ErpOfficePanelProps> | null;
  /** Without it the company button stays disabled. */
  readonly company: ErpCompanyEditor | null;
}

/** The product's slots. */
export const erpScreenSlots: ErpScreenSlots = {
  dialog: CommandDialog,
  settings: SettingsScreen,
  officePanel: OfficePanel,
  company: companyEditor,
};
