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
    <fieldset className="erp-line positions">
      <legend>{`Position ${index + 1}`}</legend>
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
      <div className="erp-line-foot">
        <button type="button" className="button secondary small" onClick={() => onRemove(index)}>
          {dialogTexts.removePosition}
        </button>
      </div>
    </fieldset>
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
    <div
      id={id}
      className={invalid ? 'erp-lines erp-invalid' : 'erp-lines'}
      role="group"
      aria-labelledby={labelId}
      aria-describedby={describedBy}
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
      <p className="erp-lines-sum">{subtotalLine(value)}</p>
      <button
        type="button"
        className="button secondary small"
        disabled={value.length >= maxPositions}
        onClick={() => {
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
        {dialogTexts.addPosition}
      </button>
    </div>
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
  const rows = useRowKeys(value.length);
  const noteId = useId();
  const update = (index: number, change: Partial<AppointmentEntry>) => {
    const entry = value[index];
    if (entry !== undefined) onChange(replaced(value, index, { ...entry, ...change }));
  };
  const described = [describedBy, noteId].filter(Boolean).join(' ');
  return (
    <div
      id={id}
      className={invalid ? 'erp-lines erp-invalid' : 'erp-lines'}
      role="group"
      aria-labelledby={labelId}
      aria-describedby={described}
    >
      <p id={noteId} className="erp-hint">
        {dialogTexts.berlinTimes}
      </p>
      {value.map((entry, index) => {
        const base = `${id}-${rows.keys[index]}`;
        return (
          <fieldset key={rows.keys[index]} className="erp-line">
            <legend>{`Termin ${index + 1}`}</legend>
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
                  onChange={(event) => update(index, { [member]: event.target.value })}
                />
              </Part>
            ))}
            <Part id={`${base}-note`} label="Notiz">
              <TextInput
                id={`${base}-note`}
                invalid={false}
                value={entry.note}
                onChange={(note) => update(index, { note })}
              />
            </Part>
            <div className="erp-line-foot">
              <label className="erp-check">
                <input
                  type="checkbox"
                  checked={entry.confirmed}
                  onChange={(event) => update(index, { confirmed: event.target.checked })}
                />
                {' Bestätigt'}
              </label>
              <button
                type="button"
                className="button secondary small"
                onClick={() => {
                  rows.removed(index);
                  onChange(value.filter((_, at) => at !== index));
                }}
              >
                {dialogTexts.removeAppointment}
              </button>
            </div>
          </fieldset>
        );
      })}
      <button
        type="button"
        className="button secondary small"
        disabled={value.length >= maxAppointments}
        onClick={() => {
          rows.added();
          onChange([
            ...value,
            { id: null, startsAt: '', endsAt: '', note: '', confirmed: false, stored: null },
          ]);
        }}
      >
        {dialogTexts.addAppointment}
      </button>
    </div>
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
  const rows = useRowKeys(value.length);
  const update = (index: number, change: Partial<RateEntry>) => {
    const entry = value[index];
    if (entry !== undefined) onChange(replaced(value, index, { ...entry, ...change }));
  };
  return (
    <div
      id={id}
      className={invalid ? 'erp-lines erp-invalid' : 'erp-lines'}
      role="group"
      aria-labelledby={labelId}
      aria-describedby={describedBy}
    >
      {value.map((entry, index) => {
        const base = `${id}-${rows.keys[index]}`;
        return (
          <fieldset key={rows.keys[index]} className="erp-line">
            <legend>{`Steuersatz ${index + 1}`}</legend>
            <Part id={`${base}-key`} label="Schlüssel">
              <TextInput
                id={`${base}-key`}
                invalid={false}
                maxLength={32}
                value={entry.key}
                onChange={(key) => update(index, { key })}
              />
            </Part>
            <Part id={`${base}-label`} label="Bezeichnung">
              <TextInput
                id={`${base}-label`}
                invalid={false}
                maxLength={100}
                value={entry.label}
                onChange={(label) => update(index, { label })}
              />
            </Part>
            <Part id={`${base}-percent`} label="Satz in %">
              <DecimalInput
                id={`${base}-percent`}
                invalid={false}
                form="percent"
                value={entry.percent}
                onChange={(percent) => update(index, { percent })}
              />
            </Part>
            <div className="erp-line-foot">
              <button
                type="button"
                className="button secondary small"
                onClick={() => {
                  rows.removed(index);
                  onChange(value.filter((_, at) => at !== index));
                }}
              >
                {dialogTexts.removeRate}
              </button>
            </div>
          </fieldset>
        );
      })}
      <button
        type="button"
        className="button secondary small"
        disabled={value.length >= maxRates}
        onClick={() => {
          rows.added();
          onChange([...value, { key: '', label: '', percent: '' }]);
        }}
      >
        {dialogTexts.addRate}
      </button>
    </div>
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
  const rows = useRowKeys(value.length);
  const update = (index: number, change: Partial<GroupEntry>) => {
    const entry = value[index];
    if (entry !== undefined) onChange(replaced(value, index, { ...entry, ...change }));
  };
  return (
    <div
      id={id}
      className={invalid ? 'erp-lines erp-invalid' : 'erp-lines'}
      role="group"
      aria-labelledby={labelId}
      aria-describedby={describedBy}
    >
      {value.map((entry, index) => {
        const base = `${id}-${rows.keys[index]}`;
        const stated = entry.rate === null ? '' : ` · laut Beleg ${formatPercent(entry.rate)}`;
        return (
          <fieldset key={rows.keys[index]} className="erp-line">
            <legend>{`Steuergruppe ${index + 1}${stated}`}</legend>
            <Part id={`${base}-tax-key`} label="Steuerschlüssel">
              <TaxKeyChoice
                id={`${base}-tax-key`}
                invalid={false}
                value={entry.taxKey}
                rates={rates}
                onChange={(taxKey) => update(index, { taxKey })}
              />
            </Part>
            <Part id={`${base}-net`} label="Netto laut Beleg (€)">
              <DecimalInput
                id={`${base}-net`}
                invalid={false}
                form="cents"
                value={entry.net}
                onChange={(net) => update(index, { net })}
              />
            </Part>
            <Part id={`${base}-tax`} label="Steuer laut Beleg (€)">
              <DecimalInput
                id={`${base}-tax`}
                invalid={false}
                form="cents"
                value={entry.tax}
                onChange={(tax) => update(index, { tax })}
              />
            </Part>
            <div className="erp-line-foot">
              <button
                type="button"
                className="button secondary small"
                disabled={value.length <= 1}
                onClick={() => {
                  rows.removed(index);
                  onChange(value.filter((_, at) => at !== index));
                }}
              >
                {dialogTexts.removeGroup}
              </button>
            </div>
          </fieldset>
        );
      })}
      <p className="erp-lines-sum">{groupSumLine(value)}</p>
      <button
        type="button"
        className="button secondary small"
        disabled={value.length >= maxGroups}
        onClick={() => {
          rows.added();
          onChange([...value, { taxKey: '', rate: null, net: '', tax: '' }]);
        }}
      >
        {dialogTexts.addGroup}
      </button>
    </div>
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
