// The pure transition of the ERP workspace state. An event that does not
// apply answers the very same record, so that nobody is notified. Whether an
// answer is still wanted (its generation and ticket) is the runner's
// decision: answer events reach this function only when they apply.
import { belongsToArea, firstCollection, type ErpArea } from './erp-areas';
import { inputFailure } from './erp-failure';
import {
  freshList,
  idleContext,
  savedNotice,
  type ErpDialog,
  type ErpEvent,
  type ErpFailure,
  type ErpQuery,
  type ErpState,
} from './erp-state';

const outdatedFailure: ErpFailure = {
  kind: 'server-outdated',
  detail: null,
  field: null,
  reference: null,
};

/** Whether opening `area` keeps the list and record: only when already open on it. */
export function isOpenOn(state: ErpState, area: ErpArea): boolean {
  return state.lifecycle === 'open' && state.area === area;
}

function withDialog(state: ErpState, dialog: ErpDialog | null): ErpState {
  return dialog === state.dialog ? state : { ...state, dialog };
}

function mergeQuery(query: ErpQuery, partial: Partial<ErpQuery>): ErpQuery {
  const merged = { ...query, ...partial };
  const same = (Object.keys(merged) as (keyof ErpQuery)[]).every(
    (key) => merged[key] === query[key],
  );
  return same ? query : merged;
}

/** Host resets: a fresh list of the same collection, no record, an idle context. */
function resetForHost(state: ErpState, activation: number): ErpState {
  return {
    ...state,
    activation,
    generation: state.generation + 1,
    context: idleContext,
    list: freshList(state.list.collection),
    record: null,
  };
}

function dialogEvent(state: ErpState, event: ErpEvent): ErpState {
  const { dialog } = state;
  switch (event.type) {
    case 'dialog-started':
      if (dialog !== null && dialog.status !== 'editing') return state;
      return {
        ...state,
        notice: null,
        dialog: {
          actionId: event.actionId,
          targetId: event.targetId,
          values: event.values,
          status: 'editing',
          failure: null,
          key: event.key,
          dirty: false,
          record: event.record,
          sent: null,
          preview: null,
        },
      };
    case 'dialog-edited': {
      if (dialog === null || dialog.status === 'sending' || dialog.status === 'unknown') {
        return state;
      }
      const recovering = dialog.status === 'failed';
      return withDialog(state, {
        ...dialog,
        values: { ...dialog.values, [event.field]: event.value },
        dirty: true,
        preview: null,
        sent: null,
        status: 'editing',
        failure: recovering ? null : dialog.failure,
        key: recovering ? event.key : dialog.key,
      });
    }
    case 'dialog-invalid':
      if (dialog === null || dialog.status === 'sending') return state;
      return withDialog(state, {
        ...dialog,
        status: 'failed',
        failure: inputFailure(event.field, event.detail),
      });
    case 'preview-succeeded':
      if (dialog === null || (dialog.status !== 'editing' && dialog.status !== 'failed')) {
        return state;
      }
      return withDialog(state, {
        ...dialog,
        status: 'editing',
        preview: event.preview,
        failure: null,
        ...(dialog.status === 'failed' ? { key: event.key, sent: null } : {}),
      });
    case 'preview-failed':
      if (dialog === null || (dialog.status !== 'editing' && dialog.status !== 'failed')) {
        return state;
      }
      return withDialog(state, {
        ...dialog,
        status: 'failed',
        failure: event.failure,
        preview: null,
      });
    case 'dialog-sending':
      if (dialog === null || dialog.status === 'sending') return state;
      return withDialog(state, {
        ...dialog,
        status: 'sending',
        failure: null,
        sent: event.envelope,
      });
    case 'command-succeeded':
      return { ...state, dialog: null, notice: savedNotice };
    case 'command-failed': {
      if (dialog === null) return state;
      const { failure } = event;
      const unclear = failure.kind === 'outcome-unknown' || failure.kind === 'busy';
      return withDialog(state, {
        ...dialog,
        status: unclear ? 'unknown' : 'failed',
        failure,
        preview: failure.detail === 'PREVIEW_STALE' ? null : dialog.preview,
      });
    }
    case 'dialog-cancelled':
      if (dialog === null || dialog.status === 'sending') return state;
      return withDialog(state, null);
    case 'dialog-dropped':
      return withDialog(state, null);
    default:
      return state;
  }
}

export function transitionErp(state: ErpState, event: ErpEvent): ErpState {
  if (state.lifecycle === 'disposed') return state;
  switch (event.type) {
    case 'area-opened': {
      if (isOpenOn(state, event.area)) {
        return state.notice === null ? state : { ...state, notice: null };
      }
      return {
        ...state,
        lifecycle: 'open',
        area: event.area,
        notice: null,
        list: freshList(firstCollection(event.area)),
        record: null,
      };
    }
    case 'area-closed':
      if (state.lifecycle !== 'open') return state;
      return {
        ...state,
        lifecycle: 'closed',
        list: freshList(state.list.collection),
        record: null,
        notice: null,
      };
    case 'collection-shown':
      if (!belongsToArea(state.area, event.collection)) return state;
      return { ...state, list: freshList(event.collection), record: null };
    case 'query-merged': {
      const query = mergeQuery(state.list.query, event.query);
      return query === state.list.query ? state : { ...state, list: { ...state.list, query } };
    }
    case 'context-loading':
      return { ...state, context: { ...state.context, status: 'loading', failure: null } };
    case 'context-reset':
      return { ...state, context: { ...state.context, status: 'idle', failure: null } };
    case 'context-loaded':
      return {
        ...state,
        context:
          event.context.contractVersion === 'erp.v3'
            ? { status: 'ready', value: event.context, failure: null }
            : { status: 'failed', value: null, failure: outdatedFailure },
      };
    case 'context-failed':
      return { ...state, context: { status: 'failed', value: null, failure: event.failure } };
    case 'list-loading': {
      const { list } = state;
      return {
        ...state,
        list: event.more
          ? { ...list, status: 'loading', failure: null }
          : { ...list, status: 'loading', failure: null, items: [], nextCursor: null },
      };
    }
    case 'list-loaded':
      return {
        ...state,
        list: {
          ...state.list,
          status: 'ready',
          // A fresh load emptied the items, so appending covers both cases.
          items: [...state.list.items, ...event.items],
          nextCursor: event.nextCursor,
          failure: null,
        },
      };
    case 'list-failed':
      return { ...state, list: { ...state.list, status: 'failed', failure: event.failure } };
    case 'record-loading': {
      const previous = state.record;
      const same =
        previous !== null && previous.id === event.id && previous.collection === event.collection;
      return {
        ...state,
        record: {
          collection: event.collection,
          id: event.id,
          status: 'loading',
          value: same ? previous.value : null,
          failure: null,
          changed: same ? previous.changed : [],
        },
      };
    }
    case 'record-loaded':
      if (state.record === null) return state;
      return {
        ...state,
        record: {
          ...state.record,
          status: 'ready',
          value: event.value,
          failure: null,
          changed: event.changed.length > 0 ? event.changed : state.record.changed,
        },
      };
    case 'record-failed':
      if (state.record === null) return state;
      return {
        ...state,
        record: { ...state.record, status: 'failed', value: null, failure: event.failure },
      };
    case 'record-closed':
      return state.record === null ? state : { ...state, record: null };
    case 'host-bound':
      return resetForHost(state, event.activation);
    case 'host-released':
      return { ...resetForHost(state, 0), dialog: null, notice: null };
    case 'host-suspended': {
      const reset = resetForHost(state, 0);
      const { dialog } = state;
      return dialog?.status === 'sending'
        ? { ...reset, dialog: { ...dialog, status: 'unknown', failure: null } }
        : reset;
    }
    case 'update-blocked':
      return state.updateBlocked ? state : { ...state, updateBlocked: true };
    case 'update-block-ended':
      return state.updateBlocked ? { ...state, updateBlocked: false } : state;
    case 'save-blocked':
      return state.saveBlocked === event.blocked ? state : { ...state, saveBlocked: event.blocked };
    default:
      return dialogEvent(state, event);
  }
}
