// Amounts as the finance profile computes them: integer cents, a line's net
// from thousandths times unit price, tax per line or per rate, and the two
// rounding modes. BigInt keeps products of large quantities exact.
import type { FinanceProfile, TaxGroup } from '../../../client/erp';

export type Rounding = FinanceProfile['rounding'];

/** numerator / denominator rounded to a whole number (denominator > 0). */
export function divideRounded(numerator: bigint, denominator: bigint, rounding: Rounding): number {
  const negative = numerator < 0n;
  const magnitude = negative ? -numerator : numerator;
  let quotient = magnitude / denominator;
  const twice = (magnitude % denominator) * 2n;
  if (
    twice > denominator ||
    (twice === denominator && (rounding === 'halfUp' || quotient % 2n === 1n))
  ) {
    quotient += 1n;
  }
  return Number(negative ? -quotient : quotient);
}

export interface LineAmounts {
  readonly netCents: number;
  readonly taxCents: number;
  readonly taxBasisPoints: number;
}

export interface PricedLine {
  readonly quantityMilli: number;
  readonly unitPriceCents: number;
  readonly taxKey: string;
}

export interface Totals {
  readonly netCents: number;
  readonly taxCents: number;
  readonly grossCents: number;
  readonly taxGroups: readonly TaxGroup[];
}

export function rateOf(profile: FinanceProfile, taxKey: string): number | null {
  return profile.taxRates.find((rate) => rate.key === taxKey)?.basisPoints ?? null;
}

export function lineAmounts(profile: FinanceProfile, line: PricedLine): LineAmounts {
  const basisPoints = rateOf(profile, line.taxKey) ?? 0;
  const netCents = divideRounded(
    BigInt(line.quantityMilli) * BigInt(line.unitPriceCents),
    1000n,
    profile.rounding,
  );
  const taxCents = divideRounded(BigInt(netCents) * BigInt(basisPoints), 10000n, profile.rounding);
  return { netCents, taxCents, taxBasisPoints: basisPoints };
}

/** Totals and tax groups (in the order of the profile's rates) of priced lines. */
export function totalsOf(profile: FinanceProfile, lines: readonly PricedLine[]): Totals {
  const groups = new Map<string, { basisPoints: number; netCents: number; taxCents: number }>();
  for (const line of lines) {
    const amounts = lineAmounts(profile, line);
    const group = groups.get(line.taxKey) ?? {
      basisPoints: amounts.taxBasisPoints,
      netCents: 0,
      taxCents: 0,
    };
    group.netCents += amounts.netCents;
    group.taxCents += amounts.taxCents;
    groups.set(line.taxKey, group);
  }
  const taxGroups: TaxGroup[] = [];
  for (const rate of profile.taxRates) {
    const group = groups.get(rate.key);
    if (group === undefined) continue;
    const taxCents =
      profile.taxCalculation === 'perRate'
        ? divideRounded(
            BigInt(group.netCents) * BigInt(group.basisPoints),
            10000n,
            profile.rounding,
          )
        : group.taxCents;
    taxGroups.push({
      taxKey: rate.key,
      basisPoints: group.basisPoints,
      netCents: group.netCents,
      taxCents,
    });
  }
  const netCents = taxGroups.reduce((sum, group) => sum + group.netCents, 0);
  const taxCents = taxGroups.reduce((sum, group) => sum + group.taxCents, 0);
  return { netCents, taxCents, grossCents: netCents + taxCents, taxGroups };
}

/** German money for documents: 1.234,56 €. */
export function euro(cents: number): string {
  const sign = cents < 0 ? '−' : '';
  const digits = String(Math.abs(cents)).padStart(3, '0');
  const whole = digits.slice(0, -2).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  return `${sign}${whole},${digits.slice(-2)} €`;
}

/** German quantity for documents: 1,5 from 1500 thousandths. */
export function quantity(milli: number): string {
  const sign = milli < 0 ? '−' : '';
  const digits = String(Math.abs(milli)).padStart(4, '0');
  const whole = digits.slice(0, -3).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  const fraction = digits.slice(-3).replace(/0+$/, '');
  return `${sign}${whole}${fraction === '' ? '' : `,${fraction}`}`;
}

/** A date as 09.03.2026. */
export function germanDate(date: string): string {
  const [year, month, day] = date.split('-');
  return `${day}.${month}.${year}`;
}
