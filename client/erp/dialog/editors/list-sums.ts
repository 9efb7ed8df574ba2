// The sum lines under the position and tax group lists, in integer cents.
import { formatMoney } from '../../catalogue/display-formats';
import { groupSumText, subtotalText, dialogTexts } from '../dialog-texts';
import type { GroupEntry, PositionEntry } from './edit-values';
import { parseAmount, parseQuantity } from './entry-forms';

/**
 * A position's net in cents: quantity (thousandths) times unit price, rounded
 * half up to the cent. Exact in big integers, as the product can exceed what
 * a double holds.
 */
export function positionNet(quantityMilli: number, unitPriceCents: number): number {
  const product = BigInt(quantityMilli) * BigInt(unitPriceCents);
  return Number((product + 500n) / 1000n);
}

/** "Zwischensumme netto (vorläufig): 1.234,56 €", or the request to check the entries. */
export function subtotalLine(positions: readonly PositionEntry[]): string {
  let sum = 0n;
  for (const position of positions) {
    const quantity = parseQuantity(position.quantity);
    const price = parseAmount(position.price);
    if (quantity === null || quantity < 1 || price === null) return dialogTexts.subtotalUnreadable;
    sum += BigInt(positionNet(quantity, price));
  }
  return subtotalText(formatMoney(Number(sum)));
}

/** "Summe der Gruppen: … netto · … Steuer", or the request to check the amounts. */
export function groupSumLine(groups: readonly GroupEntry[]): string {
  let net = 0;
  let tax = 0;
  for (const group of groups) {
    const groupNet = parseAmount(group.net);
    const groupTax = parseAmount(group.tax);
    if (groupNet === null || groupTax === null) return dialogTexts.groupSumUnreadable;
    net += groupNet;
    tax += groupTax;
  }
  return groupSumText(formatMoney(net), formatMoney(tax));
}
