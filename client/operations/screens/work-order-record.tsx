// An open work-order draft: its badge and facts, with the contact as a link
// when it is visible and "Nicht sichtbar" when the reader may not see it.
import { useId } from 'react';
import type { OperationalWorkOrder } from '../contract';
import type { OperationsController } from '../controller/operations-controller';
import { workOrdersWritable, type OperationsState } from '../controller/operations-state';
import { FactList, type Fact } from './fact-list';
import { addressLine, kindLabels, texts, valueOrMissing } from './operations-texts';
import { RecordHead, standing } from './record-head';

function Restricted({ what }: { readonly what: 'contact' | 'contact-person' }) {
  return <span data-op-restricted={what}>{texts.restricted}</span>;
}

function workOrderFacts(operations: OperationsController, workOrder: OperationalWorkOrder): Fact[] {
  const { contact, contactPerson } = workOrder;
  let person: Fact['value'] = texts.missing;
  if (contactPerson?.state === 'visible') person = contactPerson.name;
  else if (contactPerson?.state === 'restricted') person = <Restricted what="contact-person" />;
  return [
    { term: 'Art', value: kindLabels[workOrder.kind] },
    {
      term: 'Kontakt',
      value:
        contact.state === 'visible' ? (
          <button
            type="button"
            className="op-link"
            data-op-action="open-contact"
            onClick={() => operations.openRecord({ kind: 'contact', id: contact.id })}
          >
            {contact.displayName + (contact.archived ? ` (${texts.archived})` : '')}
          </button>
        ) : (
          <Restricted what="contact" />
        ),
    },
    { term: 'Ansprechpartner', value: person },
    { term: 'Beschreibung', value: valueOrMissing(workOrder.description), multiline: true },
    { term: 'Einsatzort', value: addressLine(workOrder.siteAddress) },
    { term: 'Stand', value: standing(workOrder.version, workOrder.archived) },
  ];
}

export function WorkOrderRecord({
  operations,
  state,
  workOrder,
}: {
  readonly operations: OperationsController;
  readonly state: OperationsState;
  readonly workOrder: OperationalWorkOrder;
}) {
  const titleId = useId();
  const visible = workOrder.contact.state === 'visible';
  return (
    <section className="op-panel" aria-labelledby={titleId} data-op-record="work-order">
      <RecordHead
        operations={operations}
        title={workOrder.title}
        titleId={titleId}
        onEdit={workOrdersWritable(state) && visible ? () => operations.editOpenWorkOrder() : null}
      />
      <p>
        <span className="op-badge" data-op-state="draft">
          {texts.draftBadge}
        </span>
      </p>
      <FactList facts={workOrderFacts(operations, workOrder)} />
      {visible ? null : <p className="op-hint">{texts.restrictedReference}</p>}
    </section>
  );
}
