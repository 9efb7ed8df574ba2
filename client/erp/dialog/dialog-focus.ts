// Keeps a modal dialog modal: on opening the focus moves into it and every
// sibling of its ancestors is made inert; on closing exactly those are made
// active again and the focus goes back where it was. Escape and Tab act only
// while the dialog itself is not inside an inert region, so a dialog shown
// above it (the sign-in lock) keeps its own keys.
import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

export const focusableSelector =
  "input, select, textarea, button, a[href], iframe, [tabindex]:not([tabindex='-1'])";

const firstControlSelector = 'input, select, textarea, button';

/** Announcements must still reach assistive technology while the dialog is open. */
const liveRegionSelector = '[aria-live], [role="status"], [role="alert"], [role="log"]';

function isEnabled(element: HTMLElement): boolean {
  return !(element as HTMLButtonElement).disabled && element.tabIndex >= 0;
}

/** The dialog's elements that Tab may reach, in document order. */
export function tabStops(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(focusableSelector)].filter(isEnabled);
}

/** Makes the siblings of every ancestor inert; returns exactly those it changed. */
export function makeSurroundingsInert(box: HTMLElement): HTMLElement[] {
  const changed: HTMLElement[] = [];
  for (
    let ancestor = box.parentElement;
    ancestor !== null && ancestor !== document.body;
    ancestor = ancestor.parentElement
  ) {
    for (const sibling of ancestor.parentElement?.children ?? []) {
      if (sibling === ancestor || !(sibling instanceof HTMLElement)) continue;
      if (sibling.hasAttribute('inert') || sibling.matches(liveRegionSelector)) continue;
      sibling.setAttribute('inert', '');
      changed.push(sibling);
    }
  }
  return changed;
}

export interface DialogKeys {
  /** Escape may cancel now. */
  readonly canEscape: boolean;
  onEscape(): void;
}

export function useModalFocus(box: RefObject<HTMLElement | null>, keys: DialogKeys): void {
  const latest = useRef(keys);
  useEffect(() => {
    latest.current = keys;
  });

  useLayoutEffect(() => {
    const element = box.current;
    if (element === null) return undefined;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const inerted = makeSurroundingsInert(element);
    const first = element.querySelector<HTMLElement>(firstControlSelector);
    (first ?? element).focus();

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || element.closest('[inert]') !== null) return;
      if (event.key === 'Escape') {
        if (!latest.current.canEscape) return;
        event.preventDefault();
        latest.current.onEscape();
        return;
      }
      if (event.key !== 'Tab') return;
      const stops = tabStops(element);
      const [firstStop] = stops;
      const lastStop = stops[stops.length - 1];
      if (firstStop === undefined || lastStop === undefined) {
        event.preventDefault();
        return;
      }
      const active = document.activeElement;
      const inside = active instanceof Node && element.contains(active);
      if (!inside || active === (event.shiftKey ? firstStop : lastStop)) {
        event.preventDefault();
        (event.shiftKey ? lastStop : firstStop).focus();
      }
    };
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('keydown', onKeyDown);
      for (const sibling of inerted) sibling.removeAttribute('inert');
      if (opener !== null && opener.isConnected) opener.focus();
    };
  }, [box]);
}

/**
 * Keeps the focus inside the dialog when the control that had it is disabled
 * (while sending, say): it moves to the dialog box instead of the page body.
 */
export function useFocusKept(box: RefObject<HTMLElement | null>, locked: boolean): void {
  useLayoutEffect(() => {
    const element = box.current;
    if (element === null || element.closest('[inert]') !== null) return;
    const active = document.activeElement;
    const dropped =
      active === null ||
      active === document.body ||
      (active instanceof HTMLElement && element.contains(active) && active.matches(':disabled'));
    if (dropped) element.focus();
  }, [box, locked]);
}
