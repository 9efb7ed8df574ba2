// Where the keyboard focus and the scroll position go around the record
// panel: to its heading when another record opens or its value arrives, back
// into view when the window crosses the one-column width, and the panel's
// maximum height follows the main area's height.
import { useEffect, useRef, type RefObject } from 'react';

/** At this width and below, list and panel stand in one column. */
export const oneColumnQuery = '(max-width: 1100px)';
export const minRecordHeight = 240;

const nonTextInputs = new Set([
  'button',
  'submit',
  'reset',
  'checkbox',
  'radio',
  'range',
  'color',
  'file',
  'image',
]);

/** A text field, drop-down or editable element: typing there must not be interrupted. */
export function isFormField(element: Element | null): boolean {
  if (element === null) return false;
  if (element instanceof HTMLInputElement) return !nonTextInputs.has(element.type);
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  return element instanceof HTMLElement && element.isContentEditable;
}

function isOneColumn(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(oneColumnQuery).matches;
}

function isListButtonOf(element: Element | null, id: string): boolean {
  return element instanceof HTMLElement && element.dataset.recordId === id;
}

export interface RecordFocusInput {
  readonly panel: RefObject<HTMLElement | null>;
  readonly heading: RefObject<HTMLElement | null>;
  readonly id: string;
  readonly hasValue: boolean;
  readonly dialogOpen: boolean;
}

export function useRecordFocus({ panel, heading, id, hasValue, dialogOpen }: RecordFocusInput) {
  const previous = useRef<{ id: string; hasValue: boolean } | null>(null);

  useEffect(() => {
    const before = previous.current;
    previous.current = { id, hasValue };
    if (before !== null && before.id === id && before.hasValue === hasValue) return;
    const element = panel.current;
    if (element === null || dialogOpen) return;
    const active = document.activeElement;
    if (isFormField(active)) return;
    const sameRecord = before !== null && before.id === id;
    const focusIsNeutral =
      active === null ||
      active === document.body ||
      element.contains(active) ||
      isListButtonOf(active, id);
    if (sameRecord && !focusIsNeutral) return;
    if (isOneColumn()) element.scrollIntoView({ block: 'start' });
    heading.current?.focus({ preventScroll: true });
  }, [panel, heading, id, hasValue, dialogOpen]);

  // Crossing the one-column width moves the panel; bring it back into view.
  const dialog = useRef(dialogOpen);
  useEffect(() => {
    dialog.current = dialogOpen;
  }, [dialogOpen]);
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return undefined;
    const query = window.matchMedia(oneColumnQuery);
    let frame = 0;
    const onChange = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => {
        const element = panel.current;
        const active = document.activeElement;
        if (element === null || dialog.current || isFormField(active)) return;
        if (active !== null && active !== document.body && !element.contains(active)) return;
        element.scrollIntoView({ block: 'nearest' });
      });
    };
    query.addEventListener('change', onChange);
    return () => {
      query.removeEventListener('change', onChange);
      cancelAnimationFrame(frame);
    };
  }, [panel]);

  // The panel never grows past the main area it scrolls in.
  useEffect(() => {
    const element = panel.current;
    const main = element?.closest('.product-main');
    if (element === null || element === undefined || !(main instanceof HTMLElement)) {
      return undefined;
    }
    const update = () => {
      const padding = Number.parseFloat(getComputedStyle(main).paddingBottom) || 0;
      const height = Math.max(minRecordHeight, main.clientHeight - padding - 32);
      element.style.setProperty('--erp-record-max', `${height}px`);
    };
    update();
    if (typeof ResizeObserver !== 'function') return undefined;
    const observer = new ResizeObserver(update);
    observer.observe(main);
    return () => observer.disconnect();
  }, [panel]);
}
