// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AccessState } from '../controller/access-state';
import { AccessRoot } from './access-root';
import {
  createStubAccess,
  dana,
  hardLock,
  manualEnvironment,
  max,
  signedIn,
  voluntaryLock,
} from './test-support/stub-access';

afterEach(cleanup);

/** Workspace content with its own view state, to see whether it survives. */
function Workspace() {
  const [area, setArea] = useState('operations');
  return (
    <div data-testid="workspace" data-area={area}>
      <button type="button" onClick={() => setArea('erp-orders')}>
        Auftragsabwicklung
      </button>
    </div>
  );
}

function renderFrame(initial: Partial<AccessState> = signedIn()) {
  const access = createStubAccess(initial);
  const env = manualEnvironment();
  const onLogout = vi.fn();
  const onDiscardWorkAndLogout = vi.fn();
  const view = render(
    <AccessRoot
      access={access}
      onLogout={onLogout}
      onDiscardWorkAndLogout={onDiscardWorkAndLogout}
      environment={env.environment}
    >
      <Workspace />
    </AccessRoot>,
  );
  const $ = (selector: string) => view.container.querySelector<HTMLElement>(selector);
  return { access, env, view, $, onLogout, onDiscardWorkAndLogout, user: userEvent.setup() };
}

const liveText = (container: HTMLElement) =>
  container.querySelector('.visually-hidden[role="status"]')?.textContent;

describe('session countdown', () => {
  it.each([
    // remaining, top bar text, warning clock, warning words
    [301, 'Sitzung endet in 5:01', null, null],
    [300, null, '5:00', 'etwa 5 Minuten'],
    [299, null, '4:59', 'etwa 5 Minuten'],
    [61, null, '1:01', 'etwa 2 Minuten'],
    [60, null, '1:00', 'weniger als einer Minute'],
  ])('at %s seconds', (remaining, topBar, clock, words) => {
    const { $, view } = renderFrame(signedIn(dana, remaining));
    const remainingLine = $('.access-session-remaining');
    const warning = $('.access-warning');
    if (topBar === null) {
      expect(remainingLine).toBeNull();
    } else {
      expect(remainingLine?.querySelector('[aria-hidden="true"]')?.textContent).toBe(topBar);
      expect(remainingLine?.querySelector('.visually-hidden')?.textContent).toBe(
        'Sitzung endet in etwa 6 Minuten',
      );
    }
    if (clock === null) {
      expect(warning).toBeNull();
      expect(liveText(view.container)).toBe('');
      return;
    }
    expect(warning?.tagName).toBe('SECTION');
    expect(warning?.getAttribute('aria-label')).toBe('Hinweis zum Sitzungsablauf');
    expect(warning?.querySelector('p')?.textContent).toBe(
      `Ihre Sitzung läuft bald ab. Sie endet in ${words}. ` +
        'Danach ist eine erneute Anmeldung nötig; der Arbeitsstand bleibt erhalten.',
    );
    expect(warning?.querySelector('p strong')?.textContent).toBe('Ihre Sitzung läuft bald ab.');
    const countdown = warning?.querySelector('.access-countdown');
    expect(countdown?.textContent).toBe(clock);
    expect(countdown?.getAttribute('aria-hidden')).toBe('true');
    expect(liveText(view.container)).toBe(`Ihre Sitzung läuft bald ab. Sie endet in ${words}.`);
  });

  it('offers re-authentication from the warning, and keeps warning behind the voluntary dialog', async () => {
    const { access, $, user } = renderFrame(signedIn(dana, 200));
    await user.click(screen.getByRole('button', { name: 'Jetzt erneut anmelden' }));
    expect(access.openReauthentication).toHaveBeenCalledTimes(1);
    act(() => access.set(voluntaryLock(dana, 200)));
    expect($('.access-warning')).not.toBeNull();
    act(() => access.set(hardLock('expired')));
    expect($('.access-warning')).toBeNull();
    act(() => access.set({ ...voluntaryLock(dana, 200), phase: 'signing-out' }));
    expect($('.access-warning')).toBeNull();
  });
});

describe('workspace frame', () => {
  it('lays out top bar, banners, and the main element with the owner', () => {
    const { $, access } = renderFrame({
      ...signedIn(dana, 100),
      deadlineCheck: { kind: 'pending', since: 1 },
      connectivity: { kind: 'contract-violation', reference: null, since: 1 },
      notice: { code: 'sync-rejected', reference: null, at: 1 },
    });
    const shell = $('.access-app > .access-shell') as HTMLElement;
    expect([...shell.children].map((child) => child.className)).toEqual([
      'access-topbar',
      'access-warning',
      'access-connectivity',
      'access-connectivity',
      'access-notice',
      'access-main',
    ]);
    expect(shell.children[2]?.textContent).toBe(
      'Die Sitzungsfrist ist erreicht. Die Sitzung wird beim ERP-Server geprüft …',
    );
    expect(shell.children[3]?.querySelector('p')?.textContent).toBe(
      'Unerwartete Antwort des ERP-Servers beim Sitzungsabgleich - bitte den Betreiber informieren.',
    );
    // A pending deadline check makes the workspace unusable until it is answered.
    expect(shell.hasAttribute('inert')).toBe(true);
    const main = $('main.access-main') as HTMLElement;
    expect(main.tabIndex).toBe(-1);
    expect(main.dataset.workspaceOwner).toBe(dana.id);
    act(() => access.set({ deadlineCheck: { kind: 'none' } }));
    expect(shell.hasAttribute('inert')).toBe(false);
  });

  it('shows who is signed in and runs the session check and the guarded sign-out', async () => {
    const { access, onLogout, onDiscardWorkAndLogout, user, $ } = renderFrame();
    const bar = $('header.access-topbar') as HTMLElement;
    expect(bar.querySelector('.access-topbar-brand .access-wordmark')?.textContent).toBe(
      'Quendal Daroradavavi',
    );
    expect(bar.querySelector('.access-product')?.textContent).toBe('Hallwerk');
    expect(bar.querySelector('.access-user')?.textContent).toBe('Angemeldet als Dana Demo');
    expect(bar.querySelector('.access-user strong')?.textContent).toBe('Dana Demo');
    await user.click(within(bar).getByRole('button', { name: 'Sitzung prüfen' }));
    expect(access.calls.resync).toHaveBeenCalledWith('manual');
    await user.click(within(bar).getByRole('button', { name: 'Abmelden' }));
    expect(onLogout).toHaveBeenCalledTimes(1);
    expect(onDiscardWorkAndLogout).not.toHaveBeenCalled();

    act(() => access.set({ phase: 'signing-out' }));
    const buttons = within(bar).getAllByRole('button') as HTMLButtonElement[];
    expect(buttons.map((button) => [button.textContent, button.disabled])).toEqual([
      ['Sitzung prüfen', true],
      ['Abmeldung läuft …', true],
    ]);
    expect(($('.access-shell') as HTMLElement).hasAttribute('inert')).toBe(true);
  });

  it('keeps the workspace for the same owner and builds it anew for another', async () => {
    const { access, user, $ } = renderFrame();
    await user.click(screen.getByRole('button', { name: 'Auftragsabwicklung' }));
    expect(screen.getByTestId('workspace').dataset.area).toBe('erp-orders');

    act(() => access.set(hardLock('expired')));
    act(() => access.set(signedIn(dana)));
    expect(screen.getByTestId('workspace').dataset.area).toBe('erp-orders');

    act(() => access.set(hardLock('revoked')));
    act(() =>
      access.set({ ...signedIn(max), notice: { code: 'user-changed', reference: null, at: 1 } }),
    );
    expect(($('main') as HTMLElement).dataset.workspaceOwner).toBe(max.id);
    expect(screen.getByTestId('workspace').dataset.area).toBe('operations');
  });

  it('moves the focus to the main element when a sign-in succeeds', () => {
    const { access, $ } = renderFrame({
      phase: 'signing-in',
      login: { email: dana.email, busy: true, failure: null, throttle: null },
    });
    act(() => access.set(signedIn()));
    expect(document.activeElement).toBe($('main.access-main'));
  });

  it('starts the controller and follows focus and visibility while shown', () => {
    const { access, env, view } = renderFrame();
    expect(access.start).toHaveBeenCalledTimes(1);
    env.focus();
    env.visibility(false);
    env.visibility(true);
    expect(access.notifyFocus).toHaveBeenCalledTimes(1);
    expect(vi.mocked(access.notifyVisibility).mock.calls).toEqual([[false], [true]]);
    view.unmount();
    expect(env.listenerCount).toBe(0);
    expect(access.stop).toHaveBeenCalledTimes(1);
  });
});

describe('connectivity banner', () => {
  const unreachable = {
    kind: 'unreachable',
    reference: '5d4c3b2a-1f0e-4d9c-8b7a-6f5e4d3c2b1a',
    since: 1,
  } as const;

  it('retries with a manual check and says when the server is still away', async () => {
    const { access, user, $ } = renderFrame({ ...signedIn(), connectivity: unreachable });
    let finish: () => void = () => undefined;
    access.resync = vi.fn(
      () =>
        new Promise<void>((resolve) => {
          finish = resolve;
        }),
    );
    const banner = $('div.access-connectivity') as HTMLElement;
    expect(banner.querySelector('p')?.textContent).toBe(
      'Verbindung zum ERP-Server unterbrochen – die Sitzungsfrist wird lokal weitergezählt.',
    );
    expect(banner.querySelector('.access-reference code')?.textContent).toBe(unreachable.reference);
    const button = within(banner).getByRole('button', { name: 'Erneut verbinden' });
    await user.click(button);
    await user.click(button);
    expect(access.resync).toHaveBeenCalledTimes(1);
    expect(access.resync).toHaveBeenCalledWith('manual');
    expect(button.textContent).toBe('Verbindung wird geprüft …');
    expect(button.getAttribute('aria-disabled')).toBe('true');
    await act(async () => finish());
    expect(within(banner).getByRole('status').textContent).toBe(
      'Verbindungsprüfung fehlgeschlagen. Bitte erneut versuchen.',
    );
    expect(button.textContent).toBe('Erneut verbinden');
  });

  it('shows no failure line when the check was refused for running work', async () => {
    const { access, user, $ } = renderFrame({ ...signedIn(), connectivity: unreachable });
    access.resync = vi.fn(async () => {
      access.set({ notice: { code: 'work-blocked', reference: null, at: 5 } });
    });
    await user.click(screen.getByRole('button', { name: 'Erneut verbinden' }));
    expect(
      within($('div.access-connectivity') as HTMLElement).getByRole('status').textContent,
    ).toBe('');
  });

  it('hands the focus to the main element when it disappears under its button', async () => {
    const { access, user, $ } = renderFrame({ ...signedIn(), connectivity: unreachable });
    access.resync = vi.fn(async () => {
      access.set({ connectivity: { kind: 'online', reference: null, since: null } });
    });
    await user.click(screen.getByRole('button', { name: 'Erneut verbinden' }));
    expect($('div.access-connectivity')).toBeNull();
    expect(document.activeElement).toBe($('main.access-main'));
  });

  it('leaves the focus alone when it was elsewhere', async () => {
    const { access, user, $ } = renderFrame({ ...signedIn(), connectivity: unreachable });
    const check = screen.getByRole('button', { name: 'Sitzung prüfen' });
    await user.click(check);
    act(() => access.set({ connectivity: { kind: 'online', reference: null, since: null } }));
    expect($('div.access-connectivity')).toBeNull();
    expect(document.activeElement).toBe(check);
  });

  it('and a notice at the same time: the live region reads only the notice', () => {
    const { view, $ } = renderFrame({
      ...signedIn(),
      connectivity: unreachable,
      notice: { code: 'forbidden', reference: null, at: 1 },
    });
    expect($('div.access-connectivity')).not.toBeNull();
    expect($('.access-notice p')?.textContent).toBe(
      'Keine Berechtigung für diese Aktion. Ihre Sitzung bleibt gültig.',
    );
    expect(liveText(view.container)).toBe(
      'Keine Berechtigung für diese Aktion. Ihre Sitzung bleibt gültig.',
    );
  });
});
