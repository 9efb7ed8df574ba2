// One field of the dialog: its label, its editor and its hint. The editor is
// chosen by the field's type and reads its edit value from the dialog's
// values; a value of the wrong type shows as empty.
import { useId } from 'react';
import type { ErpFieldDefinition } from '../catalogue/command-actions';
import type { TaxRateEntry } from '../controller/erp-controller';
import type { ErpDialogValues } from '../controller/erp-state';
import {
  fileOf,
  flagOf,
  itemOf,
  listOf,
  readAppointment,
  readGroup,
  readPosition,
  readRate,
  stringsOf,
  textOf,
} from './editors/edit-values';
import { FileChooser } from './editors/file-chooser';
import {
  AppointmentsEditor,
  LinesEditor,
  SourcesEditor,
  TaxGroupsEditor,
  TaxRatesEditor,
} from './editors/list-editors';
import { RefPicker, type Lookup } from './editors/ref-picker';
import { Checkbox, DecimalInput, SelectInput, TextArea, TextInput } from './editors/simple-editors';

export interface FieldContext {
  readonly lookup: Lookup;
  /** The finance profile's tax rates; null while unknown. */
  readonly rates: readonly TaxRateEntry[] | null;
}

export interface FieldBlockProps {
  readonly field: ErpFieldDefinition;
  readonly values: ErpDialogValues;
  readonly invalid: boolean;
  readonly context: FieldContext;
  onEdit(key: string, value: unknown): void;
}

const groupTypes = new Set(['lines', 'appointments', 'taxRates', 'taxGroups', 'sources']);
const tallKeys = new Set(['body', 'states', 'transitions']);

export function FieldBlock({ field, values, invalid, context, onEdit }: FieldBlockProps) {
  const id = useId();
  const labelId = `${id}-label`;
  const hintId = field.hint === undefined ? undefined : `${id}-hint`;
  const { key, type } = field;
  const common = { id, describedBy: hintId, invalid };
  const edit = (value: unknown) => onEdit(key, value);

  let editor;
  switch (type) {
    case 'text':
    case 'email':
    case 'date':
      editor = <TextInput {...common} type={type} value={textOf(values, key)} onChange={edit} />;
      break;
    case 'textarea':
      editor = (
        <TextArea
          {...common}
          rows={tallKeys.has(key) ? 8 : 3}
          value={textOf(values, key)}
          onChange={edit}
        />
      );
      break;
    case 'cents':
    case 'quantity':
      editor = (
        <DecimalInput
          {...common}
          form={type}
          signed={field.signed === true}
          value={textOf(values, key)}
          onChange={edit}
        />
      );
      break;
    case 'select':
      editor = (
        <SelectInput
          {...common}
          options={field.options ?? []}
          value={textOf(values, key)}
          onChange={edit}
        />
      );
      break;
    case 'checkbox':
      return (
        <div className="erp-field">
          <Checkbox {...common} label={field.label} checked={flagOf(values, key)} onChange={edit} />
          {field.hint !== undefined && (
            <small id={hintId} className="erp-hint">
              {field.hint}
            </small>
          )}
        </div>
      );
    case 'ref':
      editor = (
        <RefPicker
          {...common}
          value={itemOf(values, key)}
          source={field.source ?? 'contacts'}
          filter={field.filter}
          autoSelect={field.autoSelect}
          lookup={context.lookup}
          onChange={edit}
        />
      );
      break;
    case 'file':
      editor = <FileChooser {...common} value={fileOf(values, key)} onChange={edit} />;
      break;
    case 'lines':
      editor = (
        <LinesEditor
          {...common}
          labelId={labelId}
          value={listOf(values, key, readPosition) ?? []}
          rates={context.rates}
          lookup={context.lookup}
          onChange={edit}
        />
      );
      break;
    case 'appointments':
      editor = (
        <AppointmentsEditor
          {...common}
          labelId={labelId}
          value={listOf(values, key, readAppointment) ?? []}
          onChange={edit}
        />
      );
      break;
    case 'taxRates':
      editor = (
        <TaxRatesEditor
          {...common}
          labelId={labelId}
          value={listOf(values, key, readRate) ?? []}
          onChange={edit}
        />
      );
      break;
    case 'taxGroups':
      editor = (
        <TaxGroupsEditor
          {...common}
          labelId={labelId}
          value={listOf(values, key, readGroup) ?? []}
          rates={context.rates}
          onChange={edit}
        />
      );
      break;
    case 'sources':
      editor = (
        <SourcesEditor
          {...common}
          labelId={labelId}
          value={stringsOf(values, key)}
          onChange={edit}
        />
      );
      break;
  }

  const label = type === 'cents' ? `${field.label} (€)` : field.label;
  return (
    <div className={invalid ? 'erp-field erp-field-invalid' : 'erp-field'}>
      {groupTypes.has(type) ? (
        <span id={labelId} className="erp-field-label">
          {label}
        </span>
      ) : (
        <label id={labelId} htmlFor={id}>
          {label}
        </label>
      )}
      {editor}
      {field.hint !== undefined && (
        <small id={hintId} className="erp-hint">
          {field.hint}
        </small>
      )}
    </div>
  );
}
