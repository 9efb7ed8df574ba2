// The screen of one ERP area: header, tabs for its collections, the notice
// and update warning, then the list with the open record beside it, and the
// command dialog while the controller holds one. It opens the area on the
// controller when it appears and closes it when it goes away; everything but
// the search text, the pending selection and the focus to return is read
// from the controller.
import { useCallback, useEffect, useRef, type KeyboardEvent } from 'react';
import { areaLabels } from '../catalogue/area-labels';
import { collectionView } from '../catalogue/collection-views';
import { erpActionRegistry, type ErpActionRegistry } from '../catalogue/command-actions';
import { areaCollections, isErpArea, type ErpArea } from '../controller/erp-areas';
import type { ErpWorkspaceController } from '../controller/erp-controller';
import { isSavingBlocked, type ErpState } from '../controller/erp-state';
import type { ErpOfficePort } from '../controller/office-port';
import { CollectionList } from './collection-list';
import { erpTexts, missingReadText } from './erp-texts';
import { FailureBlock } from './failure-block';
import { RecordPanel } from './record-panel';
import { erpScreenSlots, type ErpScreenSlots } from './screen-slots';
import { useSelectionHandover, type ErpSelectionTarget } from './selection-handover';
import { useErpState } from './use-erp-state';

export interface ErpAreaScreenProps {
  readonly controller: ErpWorkspaceController;
  /** The area name; anything else shows nothing. */
  readonly area: string;
  /** For the assignment panel; by default the controller's own. */
  readonly office?: ErpOfficePort | null;
  /** The overview's selection for this area, until the screen reports it settled. */
  readonly selection?: ErpSelectionTarget | null;
  readonly onSelectionSettled?: () => void;
  /** The command actions offered; the product's registry by default. */
  readonly actions?: ErpActionRegistry;
  /** The parts that fill the screen's slots; the product's by default. */
  readonly slots?: ErpScreenSlots;
}

const nothing = () => undefined;

function Tabs({
  controller,
  area,
  state,
}: {
  readonly controller: ErpWorkspaceController;
  readonly area: ErpArea;
  readonly state: ErpState;
}) {
  const collections = areaCollections(area);
  const list = useRef<HTMLDivElement>(null);
  if (collections.length < 2) return null;
  const shown = state.list.collection;

  const onKeyDown = (event: KeyboardEvent) => {
    const index = collections.indexOf(shown);
    const last = collections.length - 1;
    const next = { ArrowRight: index + 1, ArrowLeft: index - 1, Home: 0, End: last }[event.key];
    if (next === undefined) return;
    event.preventDefault();
    const target = collections[(next + collections.length) % collections.length];
    if (target === undefined) return;
    controller.showCollection(target);
    list.current?.querySelector<HTMLElement>(`[data-collection="${target}"]`)?.focus();
  };

  return (
    <div
      ref={list}
      className="erp-tabs"
      role="tablist"
      aria-label={erpTexts.tabs}
      onKeyDown={onKeyDown}
    >
      {collections.map((collection) => {
        const active = collection === shown;
        return (
          <button
            key={collection}
            type="button"
            role="tab"
            className={active ? 'erp-tab active' : 'erp-tab'}
            aria-selected={active}
            tabIndex={active ? 0 : -1}
            data-collection={collection}
            onClick={() => controller.showCollection(collection)}
          >
            {collectionView(collection).title}
          </button>
        );
      })}
    </div>
  );
}

function AreaScreen({
  controller,
  area,
  office,
  selection,
  onSelectionSettled,
  actions,
  slots,
}: Required<Omit<ErpAreaScreenProps, 'area'>> & { readonly area: ErpArea }) {
  const state = useErpState(controller);
  const heading = useRef<HTMLHeadingElement>(null);
  const section = useRef<HTMLElement>(null);
  const panel = useRef<HTMLElement>(null);
  const returnFocus = useRef<string | null>(null);
  const companyCursor = useRef<string | null>(null);

  useEffect(() => {
    controller.openArea(area);
    heading.current?.focus();
    return () => controller.closeArea();
  }, [controller, area]);

  useSelectionHandover(controller, state, area, selection, onSelectionSettled);

  // Closing a record gives the focus back to its row.
  useEffect(() => {
    const id = returnFocus.current;
    if (id === null || state.record !== null) return;
    returnFocus.current = null;
    const button = [
      ...(section.current?.querySelectorAll<HTMLElement>('[data-record-id]') ?? []),
    ].find((element) => element.dataset.recordId === id);
    button?.focus();
    button?.scrollIntoView({ block: 'nearest' });
  }, [state.record]);

  // A second company record must become visible, so that nobody edits one of two.
  const { list, generation } = state;
  useEffect(() => {
    if (list.collection !== 'company' || list.status !== 'ready') return;
    if (list.items.length !== 1 || list.nextCursor === null) return;
    const mark = `${generation}:${list.nextCursor}`;
    if (companyCursor.current === mark) return;
    companyCursor.current = mark;
    controller.loadMore();
  }, [controller, list, generation]);

  const openFromList = useCallback(
    (id: string) => {
      const current = controller.getState();
      if (current.record?.id === id && current.dialog === null) {
        panel.current?.scrollIntoView({ block: 'nearest' });
      }
      controller.openRecord(current.list.collection, id);
    },
    [controller],
  );

  const closeRecord = useCallback(() => {
    returnFocus.current = controller.getState().record?.id ?? null;
    controller.closeRecord();
  }, [controller]);

  const reload = useCallback(() => controller.reload(), [controller]);

  const labels = areaLabels[area];
  const headingId = `erp-${area}`;
  const shownHere = state.lifecycle === 'open' && state.area === area;
  const { context, record } = state;
  const view = collectionView(list.collection);

  let body;
  if (state.activation === 0) {
    body = <p className="product-idle">{erpTexts.signIn}</p>;
  } else if (shownHere && context.status === 'failed' && context.failure !== null) {
    body = <FailureBlock failure={context.failure} onRetry={reload} />;
  } else if (shownHere && context.status === 'ready' && context.value !== null) {
    if (!context.value.permissions.includes(view.read)) {
      body = <p className="erp-warning">{missingReadText(view.title)}</p>;
    } else {
      const Settings = list.collection === 'settings' ? slots.settings : null;
      body = (
        <div className={record === null ? 'erp-layout' : 'erp-layout with-record'}>
          {Settings !== null ? (
            <Settings controller={controller} state={state} actions={actions} />
          ) : (
            <CollectionList
              controller={controller}
              state={state}
              view={view}
              actions={actions}
              slots={slots}
              onOpen={openFromList}
            />
          )}
          {record !== null && (
            <RecordPanel
              controller={controller}
              state={state}
              record={record}
              view={collectionView(record.collection)}
              actions={actions}
              slots={slots}
              office={office}
              panel={panel}
              onClose={closeRecord}
            />
          )}
        </div>
      );
    }
  } else {
    body = (
      <p className="erp-loading" role="status">
        {erpTexts.permissionsLoading}
      </p>
    );
  }

  const Dialog = slots.dialog;
  return (
    <section ref={section} className="erp" aria-labelledby={headingId}>
      <header className="topbar">
        <p className="eyebrow">{labels.eyebrow}</p>
        <h1 id={headingId} ref={heading} tabIndex={-1}>
          {labels.label}
        </h1>
      </header>
      <Tabs controller={controller} area={area} state={state} />
      {state.notice !== null && (
        <p className="erp-notice" role="status">
          {state.notice}
        </p>
      )}
      {isSavingBlocked(state) && <p className="erp-warning">{erpTexts.saveBlocked}</p>}
      {body}
      {state.dialog !== null && Dialog !== null && (
        <Dialog controller={controller} state={state} actions={actions} />
      )}
    </section>
  );
}

export function ErpAreaScreen({
  controller,
  area,
  office,
  selection = null,
  onSelectionSettled = nothing,
  actions = erpActionRegistry,
  slots = erpScreenSlots,
}: ErpAreaScreenProps) {
  if (!isErpArea(area)) return null;
  return (
    <AreaScreen
      controller={controller}
      area={area}
      office={office === undefined ? controller.office : office}
      selection={selection}
      onSelectionSettled={onSelectionSettled}
      actions={actions}
      slots={slots}
    />
  );
}
