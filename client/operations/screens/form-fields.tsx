// The inputs of the draft forms. Each carries its `data-op-field` name; the
// marked field is flagged invalid for assistive technology as well.
import type { ReactNode } from 'react';

interface FieldFrame {
  readonly label: string;
  /** `data-op-field` of the input. */
  readonly field: string;
  readonly invalid: boolean;
  readonly disabled: boolean;
  /** Spans both grid columns. */
  readonly wide?: boolean;
}

const inputClass = (invalid: boolean, extra = '') =>
  ['op-input', extra, invalid ? 'op-input-invalid' : ''].filter((name) => name !== '').join(' ');

function Frame({ label, wide, children }: { label: string; wide?: boolean; children: ReactNode }) {
  return (
    <label className={wide === true ? 'op-field op-field-wide' : 'op-field'}>
      <span className="op-label">{label}</span>
      {children}
    </label>
  );
}

export function TextField(
  props: FieldFrame & {
    readonly value: string;
    readonly maxLength: number;
    readonly onChange: (value: string) => void;
    readonly type?: 'text' | 'email' | 'tel';
    readonly autoComplete?: string;
  },
) {
  return (
    <Frame label={props.label} wide={props.wide}>
      <input
        className={inputClass(props.invalid)}
        type={props.type ?? 'text'}
        data-op-field={props.field}
        maxLength={props.maxLength}
        value={props.value}
        disabled={props.disabled}
        aria-invalid={props.invalid ? true : undefined}
        autoComplete={props.autoComplete ?? 'off'}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </Frame>
  );
}

export function TextArea(
  props: FieldFrame & {
    readonly value: string;
    readonly maxLength: number;
    readonly onChange: (value: string) => void;
  },
) {
  return (
    <Frame label={props.label} wide>
      <textarea
        className={inputClass(props.invalid, 'op-textarea')}
        rows={4}
        data-op-field={props.field}
        maxLength={props.maxLength}
        value={props.value}
        disabled={props.disabled}
        aria-invalid={props.invalid ? true : undefined}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </Frame>
  );
}

export function SelectField(
  props: FieldFrame & {
    readonly value: string;
    readonly options: readonly { readonly value: string; readonly label: string }[];
    readonly onChange: (value: string) => void;
  },
) {
  return (
    <Frame label={props.label} wide={props.wide}>
      <select
        className={inputClass(props.invalid)}
        data-op-field={props.field}
        value={props.value}
        disabled={props.disabled}
        aria-invalid={props.invalid ? true : undefined}
        onChange={(event) => props.onChange(event.target.value)}
      >
        {props.options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </Frame>
  );
}

export function CheckField(props: {
  readonly label: string;
  readonly field: string;
  readonly checked: boolean;
  readonly invalid?: boolean;
  readonly disabled: boolean;
  readonly onChange: (checked: boolean) => void;
}) {
  return (
    <label className="op-check">
      <input
        type="checkbox"
        data-op-field={props.field}
        checked={props.checked}
        disabled={props.disabled}
        aria-invalid={props.invalid === true ? true : undefined}
        onChange={(event) => props.onChange(event.target.checked)}
      />
      <span>{props.label}</span>
    </label>
  );
}
