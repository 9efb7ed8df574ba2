// @vitest-environment jsdom
// The access screens over the real access controller, the real product host
// and the scripted test ERP server on loopback; time moves only by hand.
import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createProductHost, type ProductHost } from '../../foundation/host';
import {
  demo,
  monteur,
  startAccessFixture,
  type AccessFixture,
} from '../controller/test-support/access-harness';
import { AccessRoot } from './access-root';
import { manualEnvironment } from './test-support/stub-access';

let f: AccessFixture;
let host: ProductHost;
/** Whether a feature controller holds work that a voluntary sign-out must not drop. */
let holdsWork = false;

beforeEach(async () => {
  f = await startAccessFixture();
  holdsWork = false;
  host = createProductHost({
    access: f.access,
    gate: f.gate,
    customerReadActivation: 'disabled',
    voluntaryLogoutBlocked: () => holdsWork,
  });
  host.start();
});
afterEach(async () => {
  cleanup();
  host.stop();
  await f.close();
});

function renderApp() {
  const view = render(
    <AccessRoot
      access={f.access}
      onLogout={host.logout}
      onDiscardWorkAndLogout={host.discardWorkAndLogout}
      environment={manualEnvironment().environment}
    >
      <p data-testid="workspace">Arbeitsbereich</p>
    </AccessRoot>,
  );
  return { view, user: userEvent.setup() };
}

async function signInWith(
  user: ReturnType<typeof userEvent.setup>,
  credentials: { email: string; password: string },
) {
  await user.type(screen.getByLabelText('E-Mail-Adresse'), credentials.email);
  await user.type(screen.getByLabelText('Passwort'), `${credentials.password}{Enter}`);
}

const elapse = (ms: number) => act(() => f.time.elapse(ms));

describe('access screens against the test server', () => {
  it('signs in after a refused password, counts a rate limit down and lifts it', async () => {
    // Two attempts per three seconds of server time: the third waits until the window frees.
    // The wait is announced as a fixed three seconds, however slow the first attempts were.
    f.server.setRateLimit({ attempts: 2, windowMs: 3000, retryAfterSeconds: 3 });
    const { view, user } = renderApp();
    await signInWith(user, { email: demo.email, password: 'falsch' });
    await screen.findByText('Anmeldung nicht möglich');
    const password = screen.getByLabelText('Passwort') as HTMLInputElement;
    expect(document.activeElement).toBe(password);
    expect(password.value).toBe('');
    expect(screen.getByLabelText('E-Mail-Adresse')).toHaveProperty('value', demo.email);

    await user.type(password, 'falsch{Enter}');
    await screen.findByText('Anmeldung nicht möglich');
    await user.type(password, 'falsch{Enter}');
    await screen.findByText('Zu viele Anmeldeversuche');
    const submit = screen.getByRole('button', { name: 'Anmelden' }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    const countdown = () => view.container.querySelector('.access-throttle .access-countdown');
    expect(countdown()?.textContent).toBe('0:03');
    elapse(1000);
    expect(countdown()?.textContent).toBe('0:02');
    elapse(2000);
    expect(countdown()).toBeNull();
    expect(screen.queryByText('Zu viele Anmeldeversuche')).toBeNull();
    expect(view.container.querySelector('.access-notice p')?.textContent).toBe(
      'Die Sperre ist abgelaufen. Sie können sich erneut anmelden.',
    );
    expect(submit.disabled).toBe(false);

    await user.type(password, `${demo.password}{Enter}`);
    const main = await waitFor(() => {
      const element = view.container.querySelector<HTMLElement>('main.access-main');
      if (element === null) throw new Error('not signed in yet');
      return element;
    });
    expect(main.dataset.workspaceOwner).toBe('7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d');
    expect(document.activeElement).toBe(main);
    expect(within(main).getByTestId('workspace')).toBeTruthy();
    expect(view.container.querySelector('.access-session-remaining')?.textContent).toContain(
      'Sitzung endet in 15:00',
    );
  });

  it('refuses the guarded sign-out while work is held; the dialog discards and signs out', async () => {
    const { view, user } = renderApp();
    await signInWith(user, demo);
    await screen.findByText('Dana Demo');
    holdsWork = true;
    await user.click(screen.getByRole('button', { name: 'Abmelden' }));
    expect(f.access.getState().phase).toBe('signed-in');
    expect(view.container.querySelector('.access-notice p')?.textContent).toMatch(
      /^Das ist gerade nicht möglich/,
    );

    f.server.revokeSessions({ email: demo.email });
    await user.click(screen.getByRole('button', { name: 'Sitzung prüfen' }));
    const dialog = await screen.findByRole('dialog', { name: 'Sitzung beendet' });
    await user.click(
      within(dialog).getByRole('button', { name: 'Abmelden und Arbeitsstand verwerfen' }),
    );
    await screen.findByRole('heading', { level: 1, name: 'Anmelden' });
    expect(f.access.getState().phase).toBe('signed-out');
    // The lock already withdrew the token, so the server is not asked again.
    expect(view.container.querySelector('.access-notice p')?.textContent).toBe(
      'Sie wurden abgemeldet.',
    );
  });

  it('warns before expiry, locks at expiry and re-authenticates another user into a new workspace', async () => {
    f.server.setLifetimes({ idleMs: 400_000 });
    const { view, user } = renderApp();
    await signInWith(user, demo);
    await screen.findByText('Dana Demo');
    elapse(100_000);
    const warning = view.container.querySelector('.access-warning');
    expect(warning?.querySelector('.access-countdown')?.textContent).toBe('5:00');

    elapse(300_000);
    const dialog = await screen.findByRole('dialog', { name: 'Sitzung abgelaufen' });
    expect(within(dialog).getByLabelText('E-Mail-Adresse')).toHaveProperty('value', demo.email);
    const email = within(dialog).getByLabelText('E-Mail-Adresse');
    await user.clear(email);
    await user.type(email, monteur.email);
    await user.type(within(dialog).getByLabelText('Passwort'), `${monteur.password}{Enter}`);
    await screen.findByText('Max Monteur');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(view.container.querySelector('main')?.dataset.workspaceOwner).toBe(
      '2b8e4f10-6c3d-4a7e-8b1f-9d0c2e3a4b5c',
    );
    expect(view.container.querySelector('.access-notice p')?.textContent).toBe(
      'Ein anderer Benutzer hat sich angemeldet. Der vorherige Arbeitsstand wurde verworfen.',
    );
  });
});
