// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AccessState, LockReason } from '../controller/access-state';
import { AccessRoot } from './access-root';
import {
  createStubAccess,
  dana,
  hardLock,
  manualEnvironment,
  signedIn,
  voluntaryLock,
} from './test-support/stub-access';

afterEach(cleanup);

function renderLocked(initial: Partial<AccessState>) {
  const access = createStubAccess(initial);
  const onLogout = vi.fn();
  const onDiscardWorkAndLogout = vi.fn();
  const view = render(
    <AccessRoot
      access={access}
      onLogout={onLogout}
      onDiscardWorkAndLogout={onDiscardWorkAndLogout}
      environment={manualEnvironment().environment}
    >
      <button type="button">Im Arbeitsbereich</button>
    </AccessRoot>,
  );
  const dialog = () => screen.getByRole('dialog');
  return { access, view, dialog, onLogout, onDiscardWorkAndLogout, user: userEvent.setup() };
}

describe('lock dialog', () => {
  it.each<[LockReason, string, string]>([
    ['expired', 'Sitzung abgelaufen', 'Ihre Sitzung ist abgelaufen.'],
    ['deadline', 'Sitzung abgelaufen', 'Die Sitzungsfrist ist erreicht'],
    ['revoked', 'Sitzung beendet', 'Ihre Sitzung wurde serverseitig beendet.'],
    ['invalid', 'Sitzung ungültig', 'Der ERP-Server erkennt die Sitzung nicht mehr an.'],
    ['required', 'Anmeldung erforderlich', 'Für diese Sitzung liegt keine Anmeldung mehr vor.'],
  ])(
    'for %s: headline, explanation, the user e-mail and the password focused',
    (reason, headline, start) => {
      const { dialog, view } = renderLocked(hardLock(reason));
      const section = dialog();
      expect(section.className).toBe('access-dialog');
      expect(section.getAttribute('aria-modal')).toBe('true');
      expect(section.parentElement?.className).toBe('access-overlay');
      expect(screen.getByRole('dialog', { name: headline })).toBe(section);
      const description = document.getElementById(section.getAttribute('aria-describedby') ?? '');
      expect(description?.textContent?.startsWith(start)).toBe(true);
      expect(within(section).getByLabelText('E-Mail-Adresse')).toHaveProperty('value', dana.email);
      expect(document.activeElement).toBe(within(section).getByLabelText('Passwort'));
      expect(within(section).queryByRole('button', { name: 'Später' })).toBeNull();
      expect(view.container.querySelector('.access-shell')?.hasAttribute('inert')).toBe(true);
    },
  );

  it('swallows Escape in a hard lock', () => {
    const { access, dialog } = renderLocked(hardLock('expired'));
    const event = fireEvent.keyDown(within(dialog()).getByLabelText('Passwort'), { key: 'Escape' });
    expect(event).toBe(false); // default prevented
    expect(access.dismissReauthentication).not.toHaveBeenCalled();
  });

  it('closes the voluntary dialog with Escape or "Später", unless a re-authentication runs', async () => {
    const { access, dialog, user } = renderLocked(voluntaryLock());
    expect(within(dialog()).getByRole('heading', { level: 2 }).textContent).toBe('Erneut anmelden');
    await user.keyboard('{Escape}');
    expect(access.dismissReauthentication).toHaveBeenCalledTimes(1);
    await user.click(within(dialog()).getByRole('button', { name: 'Später' }));
    expect(access.dismissReauthentication).toHaveBeenCalledTimes(2);

    act(() =>
      access.set({ gate: { reason: 'voluntary', dismissible: true, failure: null, busy: true } }),
    );
    const event = fireEvent.keyDown(dialog(), { key: 'Escape' });
    expect(event).toBe(false);
    expect(access.dismissReauthentication).toHaveBeenCalledTimes(2);
    expect(within(dialog()).getByRole('button', { name: 'Später' })).toHaveProperty(
      'disabled',
      true,
    );
    expect(within(dialog()).getByRole('button', { name: 'Anmeldung läuft …' })).toBeTruthy();
  });

  it('keeps Tab inside the dialog', async () => {
    const { dialog, user } = renderLocked(voluntaryLock());
    const section = dialog();
    const email = within(section).getByLabelText('E-Mail-Adresse');
    const discard = within(section).getByRole('button', {
      name: 'Abmelden und Arbeitsstand verwerfen',
    });
    discard.focus();
    await user.tab();
    expect(document.activeElement).toBe(email);
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(discard);
    // Shift+Tab with the focus on the dialog itself (no control) goes to the last control.
    section.tabIndex = -1;
    section.focus();
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(discard);
  });

  it('signs out from the dialog by discarding the work, and disables everything meanwhile', async () => {
    const { access, dialog, onLogout, onDiscardWorkAndLogout, user } = renderLocked(
      hardLock('revoked'),
    );
    await user.click(
      within(dialog()).getByRole('button', { name: 'Abmelden und Arbeitsstand verwerfen' }),
    );
    expect(onDiscardWorkAndLogout).toHaveBeenCalledTimes(1);
    expect(onLogout).not.toHaveBeenCalled();

    act(() =>
      access.set({
        phase: 'signing-out',
        gate: { reason: 'revoked', dismissible: false, failure: null, busy: true },
      }),
    );
    const section = dialog();
    const controls = [
      ...section.querySelectorAll<HTMLInputElement | HTMLButtonElement>('input, button'),
    ];
    expect(controls.length).toBeGreaterThan(0);
    expect(controls.every((control) => control.disabled)).toBe(true);
    expect(
      within(section)
        .getAllByRole('button')
        .map((button) => button.textContent),
    ).toEqual(['Abmeldung läuft …', 'Abmeldung läuft …']);
  });

  it('begins the form afresh when the reason changes and shows the work-blocked hint', async () => {
    const { access, dialog, user } = renderLocked(voluntaryLock());
    await user.type(within(dialog()).getByLabelText('Passwort'), 'halb');
    act(() =>
      access.set({
        ...hardLock('expired'),
        notice: { code: 'work-blocked', reference: null, at: 3 },
      }),
    );
    const section = dialog();
    expect(within(section).getByLabelText('Passwort')).toHaveProperty('value', '');
    const hints = [...section.querySelectorAll(':scope > .access-hint')].map((p) => p.textContent);
    expect(hints).toEqual([
      'Bitte melden Sie sich erneut an, um weiterzuarbeiten.',
      expect.stringMatching(/^Das ist gerade nicht möglich: Der Arbeitsschutz sichert/),
    ]);
  });

  it('re-authenticates with the form and shows a failure in the dialog', async () => {
    const { access, dialog, user } = renderLocked(hardLock('expired'));
    await user.type(within(dialog()).getByLabelText('Passwort'), 'hallwerk-demo{Enter}');
    expect(access.calls.login).toHaveBeenCalledWith({
      email: dana.email,
      password: 'hallwerk-demo',
    });
    act(() =>
      access.set({
        gate: {
          reason: 'expired',
          dismissible: false,
          busy: false,
          failure: { kind: 'invalid-credentials', reference: null },
        },
      }),
    );
    expect(within(dialog()).getByRole('alert').textContent).toBe(
      'Anmeldung nicht möglich. E-Mail-Adresse oder Passwort ist nicht korrekt.',
    );
    expect(document.activeElement).toBe(within(dialog()).getByLabelText('Passwort'));
  });
});

describe('focus when the dialog closes', () => {
  it('returns to the element that had it when the dialog opened', async () => {
    const { access, user } = renderLocked(signedIn(dana, 250));
    const opener = screen.getByRole('button', { name: 'Jetzt erneut anmelden' });
    await user.click(opener);
    act(() => access.set(voluntaryLock(dana, 250)));
    expect(document.activeElement).toBe(screen.getByLabelText('Passwort'));
    act(() => access.set(signedIn(dana, 250)));
    expect(document.activeElement).toBe(opener);
  });

  it('goes to the main element when that element is gone', async () => {
    const { access, view } = renderLocked(signedIn());
    screen.getByRole('button', { name: 'Im Arbeitsbereich' }).focus();
    act(() => access.set(hardLock('expired')));
    // Another user signs in: the workspace and the element in it are rebuilt.
    act(() =>
      access.set(
        signedIn({
          id: 'f0e1d2c3-b4a5-4968-8776-655443322110',
          email: 'x@example.com',
          name: 'X',
          roles: [],
        }),
      ),
    );
    expect(document.activeElement).toBe(view.container.querySelector('main.access-main'));
  });
});
