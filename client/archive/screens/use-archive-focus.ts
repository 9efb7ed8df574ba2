// Carries out the controller's focus requests, each sequence number once per
// controller: a screen that is shown again does not replay an old request.
import { useEffect, type RefObject } from 'react';
import type { ArchiveState, FocusTarget } from '../controller/archive-state';

const carriedOut = new WeakMap<object, number>();
const originPattern = /^(?:row|relation)-[A-Za-z0-9-]{1,64}$/;

function first(section: HTMLElement, selector: string): HTMLElement | null {
  return section.querySelector<HTMLElement>(selector);
}

function originElement(section: HTMLElement, origin: string): HTMLElement | null {
  for (const element of section.querySelectorAll<HTMLElement>('[data-pp-origin]')) {
    if (element.dataset.ppOrigin === origin) return element;
  }
  return null;
}

/** The element a request names, with the fallbacks for what is not on screen. */
export function focusElement(section: HTMLElement, target: FocusTarget): HTMLElement | null {
  const heading = first(section, '[data-pp-focus="heading"]');
  switch (target.kind) {
    case 'heading':
      return heading;
    case 'list-heading':
      return first(section, '[data-pp-focus="list-heading"]') ?? heading;
    case 'record-heading':
      return first(section, '[data-pp-focus="record-heading"]') ?? heading;
    case 'notice':
      return first(section, '[data-pp-focus="notice"]') ?? heading;
    case 'origin':
      if (!originPattern.test(target.origin)) return heading;
      return (
        originElement(section, target.origin) ??
        first(section, '[data-pp-focus="record-heading"]') ??
        first(section, '[data-pp-focus="list-heading"]') ??
        heading
      );
  }
}

export function useArchiveFocus(
  controller: object,
  state: ArchiveState,
  section: RefObject<HTMLElement | null>,
): void {
  const request = state.focus;
  useEffect(() => {
    const element = section.current;
    if (request === null || element === null) return;
    if (request.sequence <= (carriedOut.get(controller) ?? 0)) return;
    carriedOut.set(controller, request.sequence);
    focusElement(element, request.target)?.focus();
  }, [controller, request, section]);
}
