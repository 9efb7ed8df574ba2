// The list editors: positions, appointments, tax rates, tax groups and the
// HERO data sources. Each entry is a group of its own with a numbered legend.
import { memo, useCallback, useEffect, useId, useRef, type ReactNode } from 'react';
import { formatPercent } from '../../catalogue/display-formats';
import { heroSourceLabels } from '../../catalogue/label-tables';
import type { TaxRateEntry } from '../../controller/erp-controller';
import { dialogTexts } from '../dialog-texts';
import type { AppointmentEntry, GroupEntry, PositionEntry, RateEntry } from './edit-values';
import { groupSumLine, subtotalLine } from './list-sums';
import { RefPicker, type Lookup } from './ref-picker';
import { useRowKeys } from './row-keys';
import { DecimalInput, TextInput } from './simple-editors';
import { TaxKeyChoice } from './tax-key-choice';

export const maxPositions = 200;
export const maxAppointments = 50;
export const maxRates = 10;
export const maxGroups = 10;

interface ListProps<T> {
  readonly id: string;
  readonly labelId: string;
  readonly describedBy?: string;
  readonly invalid: boolean;
  readonly value: readonly T[];
  onChange(value: readonly T[]): void;
}

function replaced<T>(list: readonly T[], index: number, entry: T): readonly T[] {
  return list.map((current, at) => (at === index ? entry : current));
}

function Part({
  id,
  label,
  wide = false,
  children,
}: {
  readonly id: string;
  readonly label: string;
  /** Takes two columns of the entry. */
  readonly wide?: boolean;
  readonly children: ReactNode;
}) {
  return (
    <div className={wide ? 'erp-line-field wide' : 'erp-line-field'}>
      <label htmlFor={id}>{label}</label>
      {children}
    </div>
  );
}

/** The group around a list's entries, its sum line and its add button. */
function ListFrame({
  id,
  labelId,
  describedBy,
  invalid,
  sum,
  addText,
  full,
  onAdd,
  children,
}: {
  readonly id: string;
  readonly labelId: string;
  readonly describedBy?: string;
  readonly invalid: boolean;
  /** A line under the entries, if the list has one. */
  readonly sum?: string;
  readonly addText: string;
  /** The list holds as many entries as it may. */
  readonly full: boolean;
  onAdd(): void;
  readonly children: ReactNode;
}) {
  return (
    <div
      id={id}
      className={invalid ? 'erp-lines erp-invalid' : 'erp-lines'}
      role="group"
      aria-labelledby={labelId}
      aria-describedby={describedBy === '' ? undefined : describedBy}
    >
      {children}
      {sum === undefined ? null : <p className="erp-lines-sum">{sum}</p>}
      <button type="button" className="button secondary small" disabled={full} onClick={onAdd}>
        {addText}
      </button>
    </div>
  );
}

/** One entry: a numbered group of its parts, with its remove button at the foot. */
function Entry({
  legend,
  className = 'erp-line',
  removeText,
  removable = true,
  onRemove,
  foot,
  children,
}: {
  readonly legend: string;
  readonly className?: string;
  readonly removeText: string;
  readonly removable?: boolean;
  onRemove(): void;
  /** Controls shown before the remove button. */
  readonly foot?: ReactNode;
  readonly children: ReactNode;
}) {
  return (
    <fieldset className={className}>
      <legend>{legend}</legend>
      {children}
      <div className="erp-line-foot">
        {foot}
        <button
          type="button"
          className="button secondary small"
          disabled={!removable}
          onClick={onRemove}
        >
          {removeText}
        </button>
      </div>
    </fieldset>
  );
}

/** Keys, change and removal of the entries of a list drawn as a whole. */
function useEntries<T>(value: readonly T[], onChange: (value: readonly T[]) => void) {
  const rows = useRowKeys(value.length);
  return {
    keys: rows.keys,
    update(index: number, change: Partial<T>) {
      const entry = value[index];
      if (entry !== undefined) onChange(replaced(value, index, { ...entry, ...change }));
    },
    remove(index: number) {
      rows.removed(index);
      onChange(value.filter((_, at) => at !== index));
    },
    add(entry: T) {
      rows.added();
      onChange([...value, entry]);
    },
  };
}

/** The last " · " part of an article's label: its name. */
function articleName(label: string): string {
  const parts = label.split(' · ');
  return parts[parts.length - 1] ?? label;
}

interface PositionRowProps {
  readonly base: string;
  readonly index: number;
  readonly entry: PositionEntry;
  readonly rates: readonly TaxRateEntry[] | null;
  readonly lookup: Lookup;
  onEntry(index: number, change: Partial<PositionEntry>): void;
  onRemove(index: number): void;
}

/** One position; drawn again only when its own entry (or the rates) change. */
const PositionRow = memo(function PositionRow({
  base,
  index,
  entry,
  rates,
  lookup,
  onEntry,
  onRemove,
}: PositionRowProps) {
  const update = (change: Partial<PositionEntry>) => onEntry(index, change);
  return (
    <Entry
      legend={`Position ${index + 1}`}
      className="erp-line positions"
      removeText={dialogTexts.removePosition}
      onRemove={() => onRemove(index)}
    >
      <Part id={`${base}-article`} label="Artikel">
        <RefPicker
          id={`${base}-article`}
          invalid={false}
          value={entry.article}
          source="articles"
          lookup={lookup}
          onChange={(article) =>
            update({
              article,
              ...(article !== null && entry.description.trim() === ''
                ? { description: articleName(article.label) }
                : {}),
            })
          }
        />
      </Part>
      <Part id={`${base}-description`} label="Bezeichnung" wide>
        <TextInput
          id={`${base}-description`}
          invalid={false}
          value={entry.description}
          onChange={(description) => update({ description })}
        />
      </Part>
      <Part id={`${base}-quantity`} label="Menge">
        <DecimalInput
          id={`${base}-quantity`}
          invalid={false}
          form="quantity"
          value={entry.quantity}
          onChange={(quantity) => update({ quantity })}
        />
      </Part>
      <Part id={`${base}-price`} label="Einzelpreis netto (€)">
        <DecimalInput
          id={`${base}-price`}
          invalid={false}
          form="cents"
          value={entry.price}
          onChange={(price) => update({ price })}
        />
      </Part>
      <Part id={`${base}-tax`} label="Steuerschlüssel" wide>
        <TaxKeyChoice
          id={`${base}-tax`}
          invalid={false}
          value={entry.taxKey}
          rates={rates}
          onChange={(taxKey) => update({ taxKey })}
        />
      </Part>
    </Entry>
  );
});

/**
 * Callbacks that stay the same from one drawing to the next and act on the
 * list as it is when they are called, so unchanged rows are not drawn again.
 */
function useListCallbacks<T>(value: readonly T[], onChange: (value: readonly T[]) => void) {
  const latest = useRef({ value, onChange });
  useEffect(() => {
    latest.current = { value, onChange };
  });
  const onEntry = useCallback((index: number, change: Partial<T>) => {
    const { value: list, onChange: apply } = latest.current;
    const entry = list[index];
    if (entry !== undefined) apply(replaced(list, index, { ...entry, ...change }));
  }, []);
  const without = useCallback((index: number) => {
    const { value: list, onChange: apply } = latest.current;
    apply(list.filter((_, at) => at !== index));
  }, []);
  return { onEntry, without };
}

export function LinesEditor({
  id,
  labelId,
  describedBy,
  invalid,
  value,
  rates,
  lookup,
  onChange,
}: ListProps<PositionEntry> & {
  readonly rates: readonly TaxRateEntry[] | null;
  readonly lookup: Lookup;
}) {
  const rows = useRowKeys(value.length);
  const { onEntry, without } = useListCallbacks(value, onChange);
  const { removed } = rows;
  const onRemove = useCallback(
    (index: number) => {
      removed(index);
      without(index);
    },
    [removed, without],
  );
  return (
    <ListFrame
      id={id}
      labelId={labelId}
      describedBy={describedBy}
      invalid={invalid}
      sum={subtotalLine(value)}
      addText={dialogTexts.addPosition}
      full={value.length >= maxPositions}
      onAdd={() => {
        rows.added();
        onChange([
          ...value,
          {
            id: null,
            article: null,
            description: '',
            quantity: '1',
            price: '',
            taxKey: 'standard',
          },
        ]);
      }}
    >
      {value.map((entry, index) => (
        <PositionRow
          key={rows.keys[index]}
          base={`${id}-${rows.keys[index]}`}
          index={index}
          entry={entry}
          rates={rates}
          lookup={lookup}
          onEntry={onEntry}
          onRemove={onRemove}
        />
      ))}
    </ListFrame>
  );
}

export function AppointmentsEditor({
  id,
  labelId,
  describedBy,
  invalid,
  value,
  onChange,
}: ListProps<AppointmentEntry>) {
  const entries = useEntries(value, onChange);
  const noteId = useId();
  return (
    <ListFrame
      id={id}
      labelId={labelId}
      describedBy={[describedBy, noteId].filter(Boolean).join(' ')}
      invalid={invalid}
      addText={dialogTexts.addAppointment}
      full={value.length >= maxAppointments}
      onAdd={() =>
        entries.add({
          id: null,
          startsAt: '',
          endsAt: '',
          note: '',
          confirmed: false,
          stored: null,
        })
      }
    >
      <p id={noteId} className="erp-hint">
        {dialogTexts.berlinTimes}
      </p>
      {value.map((entry, index) => {
        const base = `${id}-${entries.keys[index]}`;
        return (
          <Entry
            key={entries.keys[index]}
            legend={`Termin ${index + 1}`}
            removeText={dialogTexts.removeAppointment}
            onRemove={() => entries.remove(index)}
            foot={
              <label className="erp-check">
                <input
                  type="checkbox"
                  checked={entry.confirmed}
                  onChange={(event) => entries.update(index, { confirmed: event.target.checked })}
                />
                {' Bestätigt'}
              </label>
            }
          >
            {(['startsAt', 'endsAt'] as const).map((member) => (
              <Part
                key={member}
                id={`${base}-${member}`}
                label={member === 'startsAt' ? 'Beginn' : 'Ende'}
              >
                <input
                  id={`${base}-${member}`}
                  type="datetime-local"
                  step={60}
                  value={entry[member]}
                  onChange={(event) => entries.update(index, { [member]: event.target.value })}
                />
              </Part>
            ))}
            <Part id={`${base}-note`} label="Notiz">
              <TextInput
                id={`${base}-note`}
                invalid={false}
                value={entry.note}
                onChange={(note) => entries.update(index, { note })}
              />
            </Part>
          </Entry>
        );
      })}
    </ListFrame>
  );
}

export function TaxRatesEditor({
  id,
  labelId,
  describedBy,
  invalid,
  value,
  onChange,
}: ListProps<RateEntry>) {
  const entries = useEntries(value, onChange);
  return (
    <ListFrame
      id={id}
      labelId={labelId}
      describedBy={describedBy}
      invalid={invalid}
      addText={dialogTexts.addRate}
      full={value.length >= maxRates}
      onAdd={() => entries.add({ key: '', label: '', percent: '' })}
    >
      {value.map((entry, index) => {
        const base = `${id}-${entries.keys[index]}`;
        return (
          <Entry
            key={entries.keys[index]}
            legend={`Steuersatz ${index + 1}`}
            removeText={dialogTexts.removeRate}
            onRemove={() => entries.remove(index)}
          >
            <Part id={`${base}-key`} label="Schlüssel">
              <TextInput
                id={`${base}-key`}
                invalid={false}
                maxLength={32}
                value={entry.key}
                onChange={(key) => entries.update(index, { key })}
              />
            </Part>
            <Part id={`${base}-label`} label="Bezeichnung">
              <TextInput
                id={`${base}-label`}
                invalid={false}
                maxLength={100}
                value={entry.label}
                onChange={(label) => entries.update(index, { label })}
              />
            </Part>
            <Part id={`${base}-percent`} label="Satz in %">
              <DecimalInput
                id={`${base}-percent`}
                invalid={false}
                form="percent"
                value={entry.percent}
                onChange={(percent) => entries.update(index, { percent })}
              />
            </Part>
          </Entry>
        );
      })}
    </ListFrame>
  );
}

export function TaxGroupsEditor({
  id,
  labelId,
  describedBy,
  invalid,
  value,
  rates,
  onChange,
}: ListProps<GroupEntry> & { readonly rates: readonly TaxRateEntry[] | null }) {
  const entries = useEntries(value, onChange);
  return (
    <ListFrame
      id={id}
      labelId={labelId}
      describedBy={describedBy}
      invalid={invalid}
      sum={groupSumLine(value)}
      addText={dialogTexts.addGroup}
      full={value.length >= maxGroups}
      onAdd={() => entries.add({ taxKey: '', rate: null, net: '', tax: '' })}
    >
      {value.map((entry, index) => {
        const base = `${id}-${entries.keys[index]}`;
        const stated = entry.rate === null ? '' : ` · laut Beleg ${formatPercent(entry.rate)}`;
        return (
          <Entry
            key={entries.keys[index]}
            legend={`Steuergruppe ${index + 1}${stated}`}
            removeText={dialogTexts.removeGroup}
            removable={value.length > 1}
            onRemove={() => entries.remove(index)}
          >
            <Part id={`${base}-tax-key`} label="Steuerschlüssel">
              <TaxKeyChoice
                id={`${base}-tax-key`}
                invalid={false}
                value={entry.taxKey}
                rates={rates}
                onChange={(taxKey) => entries.update(index, { taxKey })}
              />
            </Part>
            {(['net', 'tax'] as const).map((member) => (
              <Part
                key={member}
                id={`${base}-${member}`}
                label={member === 'net' ? 'Netto laut Beleg (€)' : 'Steuer laut Beleg (€)'}
              >
                <DecimalInput
                  id={`${base}-${member}`}
                  invalid={false}
                  form="cents"
                  value={entry[member]}
                  onChange={(text) => entries.update(index, { [member]: text })}
                />
              </Part>
            ))}
          </Entry>
        );
      })}
    </ListFrame>
  );
}

export function SourcesEditor({
  id,
  labelId,
  describedBy,
  invalid,
  value,
  onChange,
}: ListProps<string>) {
  return (
    <div
      id={id}
      className={invalid ? 'erp-sources erp-invalid' : 'erp-sources'}
      role="group"
      aria-labelledby={labelId}
      aria-describedby={describedBy}
    >
      {Object.entries(heroSourceLabels).map(([source, label]) => (
        <label key={source} className="erp-check">
          <input
            type="checkbox"
            checked={value.includes(source)}
            onChange={(event) =>
              // Ticked sources are kept in the order in which they were ticked.
              onChange(
                event.target.checked
                  ? [...value.filter((entry) => entry !== source), source]
                  : value.filter((entry) => entry !== source),
              )
            }
          />
          {label}
        </label>
      ))}
    </div>
  );
}
