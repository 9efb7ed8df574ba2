// The work-order form: the contact is fixed (shown by name once loaded),
// its persons are the choices for the contact person.
import { useId, type FormEvent, type ReactNode } from 'react';
import { workOrderKinds } from '../contract';
import type { OperationsController } from '../controller/operations-controller';
import type {
  DraftContactState,
  DraftMode,
  DraftStatus,
  WorkOrderDraftValue,
} from '../controller/operations-state';
import { workOrderDiff } from './draft-diff';
import { ConflictBlock, DraftActions, DraftStatusNote, isLocked } from './draft-notes';
import { CheckField, SelectField, TextArea, TextField } from './form-fields';
import { failureMessage, kindLabels, texts } from './operations-texts';

export interface WorkOrderFormDraft {
  readonly kind: 'workOrder';
  readonly mode: DraftMode;
  readonly value: WorkOrderDraftValue;
  readonly status: DraftStatus;
}

const siteFields: Readonly<Record<string, string>> = {
  street: 'site-street',
  postalCode: 'site-postalCode',
  city: 'site-city',
  countryCode: 'site-countryCode',
};

/** The marked field as a form field name: the site address parts as site-<part>. */
function markedField(status: DraftStatus): string | null {
  if (status.kind !== 'failed' || status.field === null) return null;
  return siteFields[status.field] ?? status.field;
}

function contactText(draftContact: DraftContactState): ReactNode {
  switch (draftContact.kind) {
    case 'ready':
      return draftContact.contact.displayName;
    case 'loading':
      return texts.loading;
    case 'failed':
      return failureMessage(draftContact.failure);
    case 'none':
      return texts.restricted;
  }
}

export function WorkOrderForm({
  operations,
  draft,
  draftContact,
  saveBlocked,
}: {
  readonly operations: OperationsController;
  readonly draft: WorkOrderFormDraft;
  readonly draftContact: DraftContactState;
  readonly saveBlocked: boolean;
}) {
  const titleId = useId();
  const contactLabelId = useId();
  const { value, status, mode } = draft;
  const locked = isLocked(status, saveBlocked);
  const marked = markedField(status);
  const change = (next: Partial<WorkOrderDraftValue>) =>
    operations.changeWorkOrderDraft({ ...value, ...next });
  const submit = (event: FormEvent) => {
    event.preventDefault();
    operations.submitDraft();
  };
  const contact = draftContact.kind === 'ready' ? draftContact.contact : null;
  const persons = contact?.contactPersons ?? [];
  const chosen = value.contactPersonId;
  const personOptions = [
    { value: '', label: texts.without },
    ...persons.map((person) => ({ value: person.id, label: person.name })),
    // A chosen person the loaded contact no longer lists stays visible as such.
    ...(chosen !== null && !persons.some((person) => person.id === chosen)
      ? [{ value: chosen, label: texts.restricted }]
      : []),
  ];
  const site = (
    field: 'street' | 'postalCode' | 'city' | 'countryCode',
    label: string,
    max: number,
  ) => (
    <TextField
      label={label}
      field={siteFields[field] ?? field}
      value={value[field]}
      maxLength={max}
      invalid={marked === siteFields[field]}
      disabled={locked}
      onChange={(typed) =>
        change({ [field]: field === 'countryCode' ? typed.toUpperCase() : typed })
      }
    />
  );
  return (
    <form className="op-form" data-op-form="work-order" aria-labelledby={titleId} onSubmit={submit}>
      <h2 className="op-form-title" id={titleId} data-op-focus="form">
        {mode.kind === 'create' ? texts.newWorkOrder : texts.edit}
      </h2>
      <p className="op-hint">{texts.draftBadge}</p>
      <DraftStatusNote status={status} saveBlocked={saveBlocked} />
      <div className="op-field">
        <span className="op-label" id={contactLabelId}>
          Kontakt
        </span>
        <span
          className={marked === 'contactId' ? 'op-static op-input-invalid' : 'op-static'}
          data-op-field="contactId"
          role="textbox"
          aria-readonly="true"
          aria-labelledby={contactLabelId}
          aria-invalid={marked === 'contactId' ? true : undefined}
        >
          {contactText(draftContact)}
        </span>
      </div>
      <div className="op-grid">
        <SelectField
          label="Art"
          field="kind"
          value={value.kind}
          invalid={marked === 'kind'}
          disabled={locked}
          options={workOrderKinds.map((kind) => ({ value: kind, label: kindLabels[kind] }))}
          onChange={(kind) => {
            const next = workOrderKinds.find((entry) => entry === kind);
            if (next !== undefined) change({ kind: next });
          }}
        />
        <SelectField
          label="Ansprechpartner"
          field="contactPersonId"
          value={chosen ?? ''}
          invalid={marked === 'contactPersonId'}
          disabled={locked || contact === null}
          options={personOptions}
          onChange={(id) => change({ contactPersonId: id === '' ? null : id })}
        />
        <TextField
          label="Titel"
          field="title"
          value={value.title}
          maxLength={200}
          invalid={marked === 'title'}
          disabled={locked}
          wide
          onChange={(typed) => change({ title: typed })}
        />
        <TextArea
          label="Beschreibung"
          field="description"
          value={value.description}
          maxLength={4000}
          invalid={marked === 'description'}
          disabled={locked}
          onChange={(typed) => change({ description: typed })}
        />
      </div>
      <fieldset className="op-fieldset" disabled={locked}>
        <legend className="op-legend">Einsatzort</legend>
        <div className="op-grid">
          {site('street', 'Straße', 200)}
          {site('postalCode', 'PLZ', 32)}
          {site('city', 'Ort', 100)}
          {site('countryCode', 'Land (2 Buchstaben)', 2)}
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
        diff={(server) =>
          server.kind === 'workOrder' ? workOrderDiff(value, server.workOrder, contact) : []
        }
      />
      <DraftActions operations={operations} draft={draft} saveBlocked={saveBlocked} />
    </form>
  );
}
