// The single-value editors: text, e-mail, amounts, quantities, multi-line
// text, drop-downs, check boxes and dates. Amount and quantity fields show
// beneath them how the entry is read, so a slip is seen before sending.
import { formatMoney, formatPercent, formatQuantity } from '../../catalogue/display-formats';
import { dialogTexts } from '../dialog-texts';
import { parseAmount, parseQuantity } from './entry-forms';

export interface InputProps {
  readonly id: string;
  /** Ids of the hint and other describing elements. */
  readonly describedBy?: string;
  readonly invalid: boolean;
}

const describedBy = (...ids: readonly (string | undefined)[]) => {
  const joined = ids.filter((id) => id !== undefined && id !== '').join(' ');
  return joined === '' ? undefined : joined;
};

export function TextInput({
  id,
  describedBy: described,
  invalid,
  value,
  type = 'text',
  maxLength = 200,
  onChange,
}: InputProps & {
  readonly value: string;
  readonly type?: 'text' | 'email' | 'date';
  readonly maxLength?: number;
  onChange(value: string): void;
}) {
  return (
    <input
      id={id}
      type={type}
      value={value}
      maxLength={type === 'date' ? undefined : maxLength}
      aria-invalid={invalid || undefined}
      aria-describedby={described}
      autoComplete="off"
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

export function TextArea({
  id,
  describedBy: described,
  invalid,
  value,
  rows,
  onChange,
}: InputProps & { readonly value: string; readonly rows: number; onChange(value: string): void }) {
  return (
    <textarea
      id={id}
      value={value}
      rows={rows}
      maxLength={20000}
      aria-invalid={invalid || undefined}
      aria-describedby={described}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

export type ReadAs = 'cents' | 'quantity' | 'percent';

/** "= 1.234,56 €" under an amount, "nicht lesbar" for an entry that does not parse. */
export function readAsText(form: ReadAs, text: string, signed: boolean): string | null {
  if (text.trim() === '') return null;
  if (form === 'quantity') {
    const milli = parseQuantity(text, signed);
    return milli === null ? dialogTexts.unreadable : `= ${formatQuantity(milli)}`;
  }
  const cents = parseAmount(text, signed);
  if (cents === null) return dialogTexts.unreadable;
  return `= ${form === 'percent' ? formatPercent(cents) : formatMoney(cents)}`;
}

/** A decimal entry (amount, quantity or rate) with the line that shows how it is read. */
export function DecimalInput({
  id,
  describedBy: described,
  invalid,
  value,
  form,
  signed = false,
  maxLength = 200,
  onChange,
}: InputProps & {
  readonly value: string;
  readonly form: ReadAs;
  readonly signed?: boolean;
  readonly maxLength?: number;
  onChange(value: string): void;
}) {
  const readAs = readAsText(form, value, signed);
  const readId = `${id}-read`;
  return (
    <>
      <input
        id={id}
        type="text"
        inputMode="decimal"
        value={value}
        maxLength={maxLength}
        autoComplete="off"
        aria-invalid={invalid || undefined}
        aria-describedby={describedBy(described, readAs === null ? undefined : readId)}
        onChange={(event) => onChange(event.target.value)}
      />
      {readAs !== null && (
        <span
          id={readId}
          className={readAs === dialogTexts.unreadable ? 'erp-read-as unreadable' : 'erp-read-as'}
        >
          {readAs}
        </span>
      )}
    </>
  );
}

export interface Option {
  readonly value: string;
  readonly label: string;
}

/** A drop-down; a value that is none of the options shows "Bitte wählen …" instead of a wrong one. */
export function SelectInput({
  id,
  describedBy: described,
  invalid,
  value,
  options,
  onChange,
}: InputProps & {
  readonly value: string;
  readonly options: readonly Option[];
  onChange(value: string): void;
}) {
  const known = options.some((option) => option.value === value);
  return (
    <select
      id={id}
      value={value}
      aria-invalid={invalid || undefined}
      aria-describedby={described}
      onChange={(event) => onChange(event.target.value)}
    >
      {!known && <option value={value}>{dialogTexts.pleaseChoose}</option>}
      {options.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
}

export function Checkbox({
  id,
  describedBy: described,
  invalid,
  checked,
  label,
  onChange,
}: InputProps & {
  readonly checked: boolean;
  readonly label: string;
  onChange(checked: boolean): void;
}) {
  return (
    <label className="erp-check" htmlFor={id}>
      <input
        id={id}
        type="checkbox"
        checked={checked}
        aria-invalid={invalid || undefined}
        aria-describedby={described}
        onChange={(event) => onChange(event.target.checked)}
      />
      {label}
    </label>
  );
}

export { describedBy as joinIds };
