// All command actions of the ERP workspace, one row each. The catalogue's
// buttons and the dialog find them by id.
import type { ErpCommandAction } from '../catalogue/command-actions';
import { settingsActions } from '../settings/settings-actions';
import { articleActions } from './article-actions';
import { documentActions } from './document-actions';
import { heroOutboxActions } from './hero-outbox-actions';
import { intakeActions } from './intake-actions';
import { invoiceActions } from './invoice-actions';
import { orderActions } from './order-actions';
import { systemClock, type ActionClock } from './shared-rules';
import { tenderActions } from './tender-actions';

/** The rows; initial dates come from `clock` (the system clock in the product). */
export function commandActionRows(clock: ActionClock = systemClock): readonly ErpCommandAction[] {
  return [
    ...articleActions,
    ...orderActions,
    ...invoiceActions(clock),
    ...documentActions,
    ...tenderActions,
    ...intakeActions,
    ...heroOutboxActions,
    ...settingsActions,
  ];
}
