// The open record beside the list: its heading and close button, the refresh
// state, the actions that may run on it, its facts (marked "geändert" where a
// newer version changed them), its detail cards and, for an order, the
// employee-assignment panel.
import { useRef, type KeyboardEvent, type RefObject } from 'react';
import type { ErpRecord } from '../contract';
import { RecordCards } from '../cards/record-cards';
import { recordActions, isPrimary, type ErpActionRegistry } from '../catalogue/command-actions';
import { recordHeading, type CollectionView } from '../catalogue/collection-views';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import { isSavingBlocked, type ErpRecordState, type ErpState } from '../controller/erp-state';
import type { ErpOfficePort } from '../controller/office-port';
import { erpTexts } from './erp-texts';
import { FailureBlock } from './failure-block';
import { useRecordFocus } from './record-focus';
import type { ErpScreenSlots } from './screen-slots';

export interface RecordPanelProps {
  readonly controller: ErpWorkspaceController;
  readonly state: ErpState;
  readonly record: ErpRecordState;
  readonly view: CollectionView;
  readonly actions: ErpActionRegistry;
  readonly slots: ErpScreenSlots;
  readonly office: ErpOfficePort | null;
  readonly panel: RefObject<HTMLElement | null>;
  /** The user closes the record (button or Escape). */
  onClose(): void;
}

function versionOf(value: ErpRecord | null): number | null {
  const version = (value as { readonly version?: unknown } | null)?.version;
  return typeof version === 'number' ? version : null;
}

function Facts({
  view,
  value,
  changed,
}: {
  readonly view: CollectionView;
  readonly value: ErpRecord;
  readonly changed: readonly string[];
}) {
  const shown = view.facts.filter((fact) => fact.when === undefined || fact.when(value));
  const isChanged = (members: readonly string[]) =>
    members.some((member) => changed.includes(member));
  const changedLabels = shown.filter((fact) => isChanged(fact.members)).map((fact) => fact.label);
  return (
    <>
      <dl className="erp-facts">
        {shown.map((fact) => {
          const marked = isChanged(fact.members);
          return (
            <div key={fact.label} className={marked ? 'erp-fact changed' : 'erp-fact'}>
              <dt>{fact.label}</dt>
              <dd>
                {fact.text(value)}
                {marked && <span className="erp-changed">{erpTexts.changed}</span>}
              </dd>
            </div>
          );
        })}
      </dl>
      <p className="visually-hidden" role="status">
        {changedLabels.length > 0 ? `Geändert: ${changedLabels.join(', ')}` : ''}
      </p>
    </>
  );
}

export function RecordPanel({
  controller,
  state,
  record,
  view,
  actions,
  slots,
  office,
  panel,
  onClose,
}: RecordPanelProps) {
  const heading = useRef<HTMLHeadingElement>(null);
  const value = record.value !== null && record.value.id === record.id ? record.value : null;
  const dialogOpen = state.dialog !== null;
  useRecordFocus({ panel, heading, id: record.id, hasValue: value !== null, dialogOpen });

  const refreshing = record.status === 'loading' && value !== null;
  const version = versionOf(value);
  const OfficePanel = slots.officePanel;

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || event.defaultPrevented || dialogOpen) return;
    event.preventDefault();
    onClose();
  };

  let body;
  if (record.status === 'failed' && record.failure !== null) {
    body = (
      <FailureBlock
        failure={record.failure}
        onRetry={() => controller.openRecord(record.collection, record.id)}
      />
    );
  } else if (value === null) {
    body = (
      <p className="erp-loading" role="status">
        {erpTexts.loading}
      </p>
    );
  } else {
    const offered = recordActions(view, actions, state.context.value, value);
    body = (
      <>
        {refreshing && (
          <p className="erp-record-refresh" role="status">
            {erpTexts.refreshing}
          </p>
        )}
        {offered.length > 0 && (
          <div className="erp-actions">
            {offered.map((action) => {
              const tone = action.danger
                ? 'danger'
                : isPrimary(action, value)
                  ? 'primary'
                  : 'secondary';
              return (
                <button
                  key={action.id}
                  type="button"
                  className={`button ${tone}`}
                  disabled={refreshing}
                  onClick={() =>
                    controller.startDialog(
                      action.id,
                      record.id,
                      { ...action.initial(value) },
                      value,
                    )
                  }
                >
                  {action.label}
                </button>
              );
            })}
          </div>
        )}
        <Facts view={view} value={value} changed={record.changed} />
        {/* Keyed by record: a viewer's shown bytes never outlive their record. */}
        <RecordCards
          key={`cards-${record.id}`}
          collection={record.collection}
          record={value}
          loader={controller}
        />
        {record.collection === 'orders' && OfficePanel !== null && office !== null && (
          <OfficePanel
            key={`office-${record.id}`}
            port={office}
            orderId={record.id}
            permissions={state.context.value?.permissions ?? []}
            saveBlocked={isSavingBlocked(state)}
          />
        )}
      </>
    );
  }

  return (
    // A region, not a complementary landmark: the panel sits inside the main area.
    <aside
      ref={panel}
      role="region"
      className="erp-record"
      aria-label={erpTexts.record}
      data-record={record.id}
      data-record-version={version ?? undefined}
      aria-busy={record.status === 'loading'}
      onKeyDown={onKeyDown}
    >
      <div className="erp-record-head">
        <h2 ref={heading} tabIndex={-1}>
          {value === null ? erpTexts.record : recordHeading(record.collection, value)}
        </h2>
        <button
          type="button"
          className="button secondary"
          aria-label={erpTexts.closeRecord}
          onClick={onClose}
        >
          {erpTexts.close}
        </button>
      </div>
      {body}
    </aside>
  );
}
