// The fields of the filter forms. Each field only holds the user's choice;
// the form applies all of them together on submit.

interface FilterField {
  /** Element id, unique on the screen. */
  readonly id: string;
  /** `data-op-field` of the input. */
  readonly field: string;
  readonly label: string;
  readonly value: string;
  readonly onChange: (value: string) => void;
}

export function SearchFilter({ id, field, label, value, onChange }: FilterField) {
  return (
    <label className="op-field" htmlFor={id}>
      <span className="op-label">{label}</span>
      <input
        id={id}
        className="op-input"
        type="search"
        data-op-field={field}
        maxLength={100}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}

export function ChoiceFilter<T extends string>({
  id,
  field,
  label,
  value,
  onChange,
  values,
  labels,
  anyLabel,
}: FilterField & {
  readonly values: readonly T[];
  readonly labels: Readonly<Record<T, string>>;
  /** Text of the leading empty choice that lifts the filter; none when absent. */
  readonly anyLabel?: string;
}) {
  return (
    <label className="op-field" htmlFor={id}>
      <span className="op-label">{label}</span>
      <select
        id={id}
        className="op-input"
        data-op-field={field}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      >
        {anyLabel === undefined ? null : <option value="">{anyLabel}</option>}
        {values.map((choice) => (
          <option key={choice} value={choice}>
            {labels[choice]}
          </option>
        ))}
      </select>
    </label>
  );
}
