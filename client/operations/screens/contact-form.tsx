// The contact form: every change hands the whole new draft value to the
// controller; saving, resending and discarding are the controller's.
import { useId, type FormEvent } from 'react';
import { contactCategories, maxContactPersons, type ContactCategory } from '../contract';
import type { OperationsController } from '../controller/operations-controller';
import { blankContactPerson } from '../controller/operations-drafts';
import type {
  ContactDraftValue,
  ContactPersonDraft,
  DraftMode,
  DraftStatus,
} from '../controller/operations-state';
import { contactDiff } from './draft-diff';
import { ConflictBlock, DraftActions, DraftStatusNote, isLocked } from './draft-notes';
import { CheckField, SelectField, TextArea, TextField } from './form-fields';
import { categoryLabels, partyKindLabels, texts } from './operations-texts';

export interface ContactFormDraft {
  readonly kind: 'contact';
  readonly mode: DraftMode;
  readonly value: ContactDraftValue;
  readonly status: DraftStatus;
}

/** The marked field as a form field name: persons as person-<n>-<member>. */
function markedField(status: DraftStatus): string | null {
  if (status.kind !== 'failed' || status.field === null) return null;
  const person = /^contactPersons\.(\d+)\.(name|function|email|phone)$/.exec(status.field);
  return person === null ? status.field : `person-${person[1]}-${person[2]}`;
}

/** Categories in canonical order, whatever order they were chosen in. */
function withCategory(
  categories: readonly ContactCategory[],
  category: ContactCategory,
  checked: boolean,
): ContactCategory[] {
  return contactCategories.filter((entry) =>
    entry === category ? checked : categories.includes(entry),
  );
}

function swap<T>(items: readonly T[], a: number, b: number): T[] {
  const next = [...items];
  const first = next[a];
  const second = next[b];
  if (first === undefined || second === undefined) return next;
  next[a] = second;
  next[b] = first;
  return next;
}

function PersonBlock({
  person,
  index,
  count,
  marked,
  locked,
  onChange,
  onMove,
  onRemove,
}: {
  readonly person: ContactPersonDraft;
  readonly index: number;
  readonly count: number;
  readonly marked: string | null;
  readonly locked: boolean;
  readonly onChange: (person: ContactPersonDraft) => void;
  readonly onMove: (to: number) => void;
  readonly onRemove: () => void;
}) {
  const field = (member: string) => `person-${index}-${member}`;
  const text = (member: 'name' | 'function' | 'email' | 'phone', label: string, max: number) => (
    <TextField
      label={label}
      field={field(member)}
      value={person[member]}
      maxLength={max}
      type={member === 'email' ? 'email' : member === 'phone' ? 'tel' : 'text'}
      invalid={marked === field(member)}
      disabled={locked}
      onChange={(value) => onChange({ ...person, [member]: value })}
    />
  );
  return (
    <div className="op-person" role="group" aria-label={`${texts.persons} ${index + 1}`}>
      <div className="op-grid">
        {text('name', `Name ${index + 1}`, 200)}
        {text('function', 'Funktion', 100)}
        {text('email', 'E-Mail', 254)}
        {text('phone', 'Telefon', 50)}
      </div>
      <div className="op-person-actions">
        <button
          type="button"
          className="op-button op-button-quiet"
          data-op-action={`person-up-${index}`}
          disabled={index === 0}
          onClick={() => onMove(index - 1)}
        >
          {texts.up}
        </button>
        <button
          type="button"
          className="op-button op-button-quiet"
          data-op-action={`person-down-${index}`}
          disabled={index === count - 1}
          onClick={() => onMove(index + 1)}
        >
          {texts.down}
        </button>
        <button
          type="button"
          className="op-button op-button-quiet"
          data-op-action={`person-remove-${index}`}
          onClick={onRemove}
        >
          {texts.remove}
        </button>
      </div>
    </div>
  );
}

export function ContactForm({
  operations,
  draft,
  saveBlocked,
}: {
  readonly operations: OperationsController;
  readonly draft: ContactFormDraft;
  readonly saveBlocked: boolean;
}) {
  const titleId = useId();
  const { value, status, mode } = draft;
  const locked = isLocked(status, saveBlocked);
  const marked = markedField(status);
  const change = (next: Partial<ContactDraftValue>) =>
    operations.changeContactDraft({ ...value, ...next });
  const persons = value.contactPersons;
  const setPersons = (next: readonly ContactPersonDraft[]) => change({ contactPersons: next });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    operations.submitDraft();
  };
  const text = (
    field: 'displayName' | 'companyName' | 'givenName' | 'familyName' | 'email' | 'phone',
    label: string,
    max: number,
  ) => (
    <TextField
      label={label}
      field={field}
      value={value[field]}
      maxLength={max}
      type={field === 'email' ? 'email' : field === 'phone' ? 'tel' : 'text'}
      invalid={marked === field}
      disabled={locked}
      onChange={(typed) => change({ [field]: typed })}
    />
  );
  const address = (field: 'street' | 'postalCode' | 'city', label: string, max: number) => (
    <TextField
      label={label}
      field={field}
      value={value[field]}
      maxLength={max}
      invalid={marked === field}
      disabled={locked}
      onChange={(typed) => change({ [field]: typed })}
    />
  );
  const title = mode.kind === 'create' ? texts.newContact : texts.edit;
  return (
    <form className="op-form" data-op-form="contact" aria-labelledby={titleId} onSubmit={submit}>
      <h2 className="op-form-title" id={titleId} data-op-focus="form">
        {title}
      </h2>
      <DraftStatusNote status={status} saveBlocked={saveBlocked} />
      <div className="op-grid">
        {text('displayName', 'Anzeigename', 200)}
        <SelectField
          label="Art"
          field="partyKind"
          value={value.partyKind}
          invalid={false}
          disabled={locked}
          options={[
            { value: 'company', label: partyKindLabels.company },
            { value: 'person', label: partyKindLabels.person },
          ]}
          onChange={(kind) => change({ partyKind: kind === 'person' ? 'person' : 'company' })}
        />
        {value.partyKind === 'company' ? (
          text('companyName', 'Firma', 200)
        ) : (
          <>
            {text('givenName', 'Vorname', 100)}
            {text('familyName', 'Nachname', 100)}
          </>
        )}
      </div>
      <fieldset
        className={marked === 'categories' ? 'op-fieldset op-fieldset-invalid' : 'op-fieldset'}
        disabled={locked}
      >
        <legend className="op-legend">Kategorien</legend>
        <div className="op-checks">
          {contactCategories.map((category) => (
            <CheckField
              key={category}
              label={categoryLabels[category]}
              field={`category-${category}`}
              checked={value.categories.includes(category)}
              invalid={marked === 'categories'}
              disabled={locked}
              onChange={(checked) =>
                change({ categories: withCategory(value.categories, category, checked) })
              }
            />
          ))}
        </div>
      </fieldset>
      <div className="op-grid">
        {text('email', 'E-Mail', 254)}
        {text('phone', 'Telefon', 50)}
        {address('street', 'Straße', 200)}
        {address('postalCode', 'PLZ', 32)}
        {address('city', 'Ort', 100)}
        <TextField
          label="Land (2 Buchstaben)"
          field="countryCode"
          value={value.countryCode}
          maxLength={2}
          invalid={marked === 'countryCode'}
          disabled={locked}
          onChange={(typed) => change({ countryCode: typed.toUpperCase() })}
        />
        <TextArea
          label="Notizen"
          field="notes"
          value={value.notes}
          maxLength={4000}
          invalid={marked === 'notes'}
          disabled={locked}
          onChange={(typed) => change({ notes: typed })}
        />
      </div>
      <fieldset
        className={marked === 'contactPersons' ? 'op-fieldset op-fieldset-invalid' : 'op-fieldset'}
        disabled={locked}
      >
        <legend className="op-legend">{texts.persons}</legend>
        {persons.length === 0 ? <p className="op-hint">{texts.noPersonYet}</p> : null}
        {persons.map((person, index) => (
          <PersonBlock
            // Stored persons keep their identity across reorderings, new ones their position.
            key={person.id ?? `new-${index}`}
            person={person}
            index={index}
            count={persons.length}
            marked={marked}
            locked={locked}
            onChange={(next) =>
              setPersons(persons.map((entry, at) => (at === index ? next : entry)))
            }
            onMove={(to) => setPersons(swap(persons, index, to))}
            onRemove={() => setPersons(persons.filter((_, at) => at !== index))}
          />
        ))}
        <div className="op-person-actions">
          <button
            type="button"
            className="op-button"
            data-op-action="person-add"
            disabled={persons.length >= maxContactPersons}
            onClick={() => setPersons([...persons, blankContactPerson])}
          >
            {texts.addPerson}
          </button>
        </div>
      </fieldset>
      {mode.kind === 'replace' ? (
        <CheckField
          label={texts.archived}
          field="archived"
          checked={value.archived}
          disabled={locked}
          onChange={(checked) => change({ archived: checked })}
        />
      ) : null}
      <ConflictBlock
        operations={operations}
        status={status}
        diff={(server) => (server.kind === 'contact' ? contactDiff(value, server.contact) : [])}
      />
      <DraftActions operations={operations} draft={draft} saveBlocked={saveBlocked} />
    </form>
  );
}
