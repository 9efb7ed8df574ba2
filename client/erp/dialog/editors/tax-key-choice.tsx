// Choosing a tax key: from the finance profile's rates when they are known,
// otherwise typed.
import { formatPercent } from '../../catalogue/display-formats';
import type { TaxRateEntry } from '../../controller/erp-controller';
import { dialogTexts } from '../dialog-texts';
import type { InputProps } from './simple-editors';

export function TaxKeyChoice({
  id,
  describedBy,
  invalid,
  value,
  rates,
  onChange,
}: InputProps & {
  readonly value: string;
  readonly rates: readonly TaxRateEntry[] | null;
  onChange(value: string): void;
}) {
  if (rates === null) {
    return (
      <input
        id={id}
        type="text"
        value={value}
        maxLength={32}
        autoComplete="off"
        aria-invalid={invalid || undefined}
        aria-describedby={describedBy}
        onChange={(event) => onChange(event.target.value)}
      />
    );
  }
  const known = rates.some((rate) => rate.key === value);
  return (
    <select
      id={id}
      value={value}
      aria-invalid={invalid || undefined}
      aria-describedby={describedBy}
      onChange={(event) => onChange(event.target.value)}
    >
      {!known && <option value={value}>{dialogTexts.pleaseChoose}</option>}
      {rates.map((rate) => (
        <option key={rate.key} value={rate.key}>
          {`${rate.label} (${formatPercent(rate.basisPoints)})`}
        </option>
      ))}
    </select>
  );
}
